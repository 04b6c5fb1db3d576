// The depth sort in its readable form: a binary radix sort over the four sort blocks, 16 rounds of
// two partition scans; the redraw uses the faster equivalent in depth_sort.cpp.
#include "render/depth_sort_reference.h"

#include <initializer_list>

#include "render/depth_sort.h"
#include "runtime/working_memory.h"

namespace nuclide3d {
namespace {

constexpr int kDistanceBits = 16;

void MarkEmpty(FaceKey& slot) {
    slot.faceId = static_cast<uint16_t>((slot.faceId & 0x00FF) | (uint16_t{kEmptyMarker} << 8));
}

// Every key of P then of Q goes to the same position of L (bit clear) or H (bit set); the other
// block keeps an empty slot there. The shared output index replaces any bucket count.
void Partition(FaceKey* p, FaceKey* q, FaceKey* low, FaceKey* high, uint32_t n, unsigned bit) {
    uint32_t k = 0;
    for (FaceKey* source : {p, q}) {
        for (uint32_t i = 0; i < n; ++i) {
            if (IsEmptySlot(source[i])) continue;
            FaceKey* destination = ((source[i].distance >> bit) & 1) ? high : low;
            destination[k++] = source[i];
            MarkEmpty(source[i]);
        }
    }
}

}  // namespace

void SortGatheredFacesByPartitions(uint32_t n) {
    FaceKey* const block1 = SortBlock(1);
    FaceKey* const block2 = SortBlock(2);
    FaceKey* const block3 = SortBlock(3);
    FaceKey* const block4 = SortBlock(4);
    for (unsigned bit = 0; bit < kDistanceBits; ++bit) {
        Partition(block1, block2, block3, block4, n, bit);
        Partition(block3, block4, block1, block2, n, bit);
    }
    // Block 2 holds the keys with the sign bit set, the smaller signed distances: they go first.
    uint32_t k = 0;
    for (FaceKey* source : {block2, block1}) {
        for (uint32_t i = 0; i < n; ++i) {
            if (IsEmptySlot(source[i])) continue;
            block3[k++] = source[i];
            MarkEmpty(source[i]);
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        block1[i] = block3[i];
        MarkEmpty(block3[i]);
    }
}

}  // namespace nuclide3d
