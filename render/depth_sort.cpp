// The depth sort: the gathered keys put in drawing order (nearest first) by a stable two-digit
// counting sort on the distance read as a signed number.
#include "render/depth_sort.h"

#include <cstring>

#include "runtime/exit.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr int kDigitValues = 256;  // the distance's 16 bits as two 8-bit digits
constexpr unsigned kHighDigitShift = 8;

// The order key of a distance: flipping the sign bit turns the signed order into the unsigned.
constexpr uint16_t kSignBit = 0x8000;
inline uint16_t OrderKey(uint16_t distance) {
    return static_cast<uint16_t>(distance ^ kSignBit);
}

// Stable scatter of n keys from `from` into `to` by one 8-bit digit of the order key, with the
// digit counts already taken.
void Scatter(const FaceKey* from, FaceKey* to, uint32_t n, unsigned digitShift,
             const uint32_t (&counts)[kDigitValues]) {
    uint32_t next[kDigitValues];
    uint32_t position = 0;
    for (int digit = 0; digit < kDigitValues; ++digit) {
        next[digit] = position;
        position += counts[digit];
    }
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned digit = (OrderKey(from[i].distance) >> digitShift) & 0xFF;
        to[next[digit]++] = from[i];
    }
}

}  // namespace

void EnforceRecordLimit(uint32_t count) {
    if (count >= kSortRecordLimit) ExitWithMessage(messages::kCredits, kExitFailure);
}

void SortGatheredFaces(uint32_t n) {
    // The visibility pass has already ended the program for more keys than the face budget, and
    // every sort block holds at least that many slots, so nothing below runs past a block.
    FaceKey* keys = SortBlock(1);
    FaceKey* spare = SortBlock(3);

    uint32_t lowCounts[kDigitValues] = {};
    uint32_t highCounts[kDigitValues] = {};
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t key = OrderKey(keys[i].distance);
        ++lowCounts[key & 0xFF];
        ++highCounts[key >> kHighDigitShift];
    }
    // Keys whose high digits are all alike (a frame's distances mostly lie close together) are
    // already in order of that digit: one stable pass on the low digit and a copy back suffice.
    const bool oneHighDigit = highCounts[OrderKey(keys[0].distance) >> kHighDigitShift] == n;
    // sound form: the partition sort's 16 rounds of two scans cost more than the whole redraw;
    // this sort gives the same order. Low digit first into block 3, then the high digit back into
    // block 1: both passes are stable, so equal distances keep the gather order.
    Scatter(keys, spare, n, 0, lowCounts);
    if (oneHighDigit) {
        std::memcpy(keys, spare, n * sizeof(FaceKey));
    } else {
        Scatter(spare, keys, n, kHighDigitShift, highCounts);
    }
    // Block 3 is empty again below the face budget, as every other user of the blocks expects.
    std::memset(spare, kEmptySlotFill, n * sizeof(FaceKey));
}

}  // namespace nuclide3d
