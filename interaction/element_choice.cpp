// An element's preferred nuclide: one found in nature before a stable one without an abundance
// before a known half-life before any data; among those found in nature the larger abundance,
// among the others the longer half-life.
#include "interaction/element_choice.h"

#include "interaction/nuclide_detail.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// What an element's name prefers, lowest first. A stable nuclide without an abundance (none in
// nature) outlives any radioactive one.
enum ChoiceKind : uint8_t { kNoChoice, kAnyData, kHalfLifeKnown, kStable, kAbundant };

// Whether `candidate` goes before the element's present choice.
bool Outranks(const ElementChoice& candidate, const ElementChoice& present) {
    if (candidate.kind != present.kind) return candidate.kind > present.kind;
    if (candidate.exponent != present.exponent) return candidate.exponent > present.exponent;
    return candidate.value > present.value;
}

}  // namespace

void ConsiderForElement(uint16_t record, int16_t z) {
    if (z < 0 || z >= kElementCount) return;
    ElementChoice candidate{record, kAnyData, 0, 0};
    const TextView life = NuclideField(record, kNuclideLine, kHalfLife);
    const TextView unit = NuclideField(record, kNuclideLine, kUnit);
    const TextView abundance = NuclideField(record, kNuclideLine, kAbundance);
    if (ParseAbundance(abundance.text, abundance.length, &candidate.value)) {
        candidate.kind = kAbundant;
    } else if (Equals(life.text, life.length, "stbl")) {
        candidate.kind = kStable;
    } else if (HalfLifeKey(life.text, life.length, unit.text, unit.length, &candidate.exponent,
                           &candidate.value)) {
        candidate.kind = kHalfLifeKnown;
    }
    ElementChoice& present = program.nuclides.elementChoice[z];
    if (Outranks(candidate, present)) present = candidate;
}

}  // namespace nuclide3d
