// The chart's records numbered and sorted by Z, then N (the record index breaking ties), and the
// binary search over them.
#include "interaction/nuclide_index.h"

#include <algorithm>

#include "render/fixed_point.h"

namespace nuclide3d {
namespace {

bool NumberedBefore(uint16_t a, uint16_t b) {
    const NuclideId& first = program.nuclides.numbers[a];
    const NuclideId& second = program.nuclides.numbers[b];
    if (first.z != second.z) return first.z < second.z;
    if (first.n != second.n) return first.n < second.n;
    // Ties on both numbers are broken by record index, so duplicate numbers sort in a fixed order
    // and the comparison stays a strict weak ordering.
    return a < b;
}

}  // namespace

void NumberRecords() {
    NuclideTables& tables = program.nuclides;
    // Element choices are cleared on every call, even when the chart turns out not to be numbered.
    for (ElementChoice& choice : tables.elementChoice) choice = ElementChoice{kNoRecord, 0, 0, 0};
    const ChartHeader& header = program.chartHeader;
    // When either scale is 0 nothing is numbered, and FindNuclide and FindElement return
    // kNoRecord.
    tables.numbered = header.neutronScale != 0 && header.protonScale != 0;
    if (!tables.numbered) return;
    for (uint16_t i = 0; i < program.recordCount; ++i) {
        const NuclideRecord& record = program.chartTable[i];
        // x is scaled by the neutron scale into N, and z by the proton scale into Z.
        TryConvertGridCoordinate(record.x, header.neutronScale, &tables.numbers[i].n);
        TryConvertGridCoordinate(record.z, header.protonScale, &tables.numbers[i].z);
        tables.byNumber[i] = i;
    }
    std::sort(tables.byNumber, tables.byNumber + program.recordCount, NumberedBefore);
}

namespace {

// The first position in the sorted records whose numbers are not below (n, z).
const uint16_t* LowerBound(int16_t n, int16_t z) {
    const NuclideTables& tables = program.nuclides;
    return std::lower_bound(tables.byNumber, tables.byNumber + program.recordCount, NuclideId{n, z},
                            [&](uint16_t record, const NuclideId& key) {
                                const NuclideId& numbers = tables.numbers[record];
                                return numbers.z != key.z ? numbers.z < key.z : numbers.n < key.n;
                            });
}

}  // namespace

uint16_t FindNuclide(int16_t n, int16_t z) {
    if (!program.nuclides.numbered) return kNoRecord;
    const uint16_t* found = LowerBound(n, z);
    if (found == program.nuclides.byNumber + program.recordCount) return kNoRecord;
    const NuclideId& numbers = program.nuclides.numbers[*found];
    // lower_bound only gives the first position not below the key, so an exact match on both
    // numbers is checked here.
    return numbers.n == n && numbers.z == z ? *found : kNoRecord;
}

uint16_t FindElement(int16_t z) {
    if (!program.nuclides.numbered) return kNoRecord;
    // INT16_MIN as N sorts below every N of that Z, so the search lands on the element's record
    // with the smallest N.
    const uint16_t* found = LowerBound(INT16_MIN, z);
    if (found == program.nuclides.byNumber + program.recordCount) return kNoRecord;
    return program.nuclides.numbers[*found].z == z ? *found : kNoRecord;
}

}  // namespace nuclide3d
