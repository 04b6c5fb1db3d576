// The fast depth sort: the reference sort's two stable passes on the 8-bit digits of the order
// key, each taking the keys as four runs moved in turn so that keys with the same digit in a row
// no longer wait on one another's slot.
#include "render/fast/depth_sort.h"

#include <cstring>

#include "render/sort_key.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// The stable scatter of the reference sort with the keys taken as four runs, one after another,
// and the runs' keys moved in turn: each run has its own next slot per digit, placed after the
// earlier runs' keys of that digit, so the order is the same.
constexpr int kRuns = 4;
void ScatterInRuns(const FaceKey* from, FaceKey* to, uint32_t n, unsigned digitShift) {
    const uint32_t runLength = n / kRuns;
    const FaceKey* runs[kRuns];
    for (int run = 0; run < kRuns; ++run) runs[run] = from + run * runLength;
    uint32_t next[kRuns][kDigitValues] = {};
    auto digitOf = [digitShift](const FaceKey& key) {
        return (OrderKey(key.distance) >> digitShift) & 0xFF;
    };
    for (uint32_t i = 0; i < runLength; ++i) {
        for (int run = 0; run < kRuns; ++run) ++next[run][digitOf(runs[run][i])];
    }
    for (uint32_t i = kRuns * runLength; i < n; ++i) ++next[kRuns - 1][digitOf(from[i])];
    uint32_t position = 0;
    for (int digit = 0; digit < kDigitValues; ++digit) {
        for (int run = 0; run < kRuns; ++run) {
            const uint32_t count = next[run][digit];
            next[run][digit] = position;
            position += count;
        }
    }
    for (uint32_t i = 0; i < runLength; ++i) {
        for (int run = 0; run < kRuns; ++run) {
            const FaceKey key = runs[run][i];
            to[next[run][digitOf(key)]++] = key;
        }
    }
    for (uint32_t i = kRuns * runLength; i < n; ++i) {
        to[next[kRuns - 1][digitOf(from[i])]++] = from[i];
    }
}

}  // namespace

void SortFacesForRedraw(uint32_t n) {
    FaceKey* keys = SortBlock(1);
    FaceKey* spare = SortBlock(3);
    // A frame's distances mostly lie close together: when every key has the same high digit, the
    // keys are already in order of it and one pass on the low digit suffices.
    const unsigned highDigit = OrderKey(keys[0].distance) >> kHighDigitShift;
    uint32_t i = 0;
    while (i < n && (OrderKey(keys[i].distance) >> kHighDigitShift) == highDigit) ++i;
    ScatterInRuns(keys, spare, n, 0);
    if (i == n) {
        std::memcpy(keys, spare, n * sizeof(FaceKey));
    } else {
        ScatterInRuns(spare, keys, n, kHighDigitShift);
    }
    // Block 3 is empty again below the face budget, as every other user of the blocks expects.
    std::memset(spare, kEmptySlotFill, n * sizeof(FaceKey));
}

}  // namespace nuclide3d
