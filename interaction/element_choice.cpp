// An element's preferred nuclide: stable before a known half-life before any data; among stable
// ones the larger abundance, among the others the longer half-life.
#include "interaction/element_choice.h"

#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// What an element's name prefers, lowest first.
enum ChoiceKind : uint8_t { kNoChoice, kAnyData, kHalfLifeKnown, kStable };

// Whether `candidate` goes before the element's present choice.
bool Outranks(const ElementChoice& candidate, const ElementChoice& present) {
    if (candidate.kind != present.kind) return candidate.kind > present.kind;
    if (candidate.exponent != present.exponent) return candidate.exponent > present.exponent;
    return candidate.value > present.value;
}

}  // namespace

void ConsiderForElement(const DataLine& line, int16_t z, uint16_t record) {
    if (z < 0 || z >= kElementCount) return;
    ElementChoice candidate{record, kAnyData, 0, 0};
    const CleanField life = Clean(line, kHalfLife, false);
    const CleanField unit = Clean(line, kUnit, false);
    if (Equals(life.text, life.length, "stbl")) {
        candidate.kind = kStable;
        const CleanField abundance = Clean(line, kAbundance, false);
        ParseAbundance(abundance.text, abundance.length, &candidate.value);
    } else if (HalfLifeKey(life.text, life.length, unit.text, unit.length, &candidate.exponent,
                           &candidate.value)) {
        candidate.kind = kHalfLifeKnown;
    }
    ElementChoice& present = program.nuclides.elementChoice[z];
    if (Outranks(candidate, present)) present = candidate;
}

}  // namespace nuclide3d
