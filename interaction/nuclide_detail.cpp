// The readout's text of a nuclide: its data line's fields made printable, uncertainties dropped
// from the decay modes and the abundance, joined as the readout shows them.
#include "interaction/nuclide_detail.h"

#include "interaction/text_line.h"

namespace nuclide3d {

size_t ComposeDetail(const DataLine& line, char* detail, size_t capacity) {
    TextLine out(detail, capacity);
    const CleanField life = Clean(line, kHalfLife, false);
    const CleanField unit = Clean(line, kUnit, false);
    const CleanField limit = Clean(line, kUncertainty, false);
    if (Equals(life.text, life.length, "stbl")) {
        out.Append("stable");
    } else if (StartsWith(life.text, life.length, "p-unst")) {
        out.Append("particle-unstable");
    } else if (life.length == 0) {
        out.Append(limit.length != 0 ? "half-life " : "half-life unknown");
        out.Append(limit.text);
    } else {
        out.Append(life.text);
        if (unit.length != 0) {
            out.Append(" ");
            out.Append(unit.text);
        }
    }
    const CleanField decays = Clean(line, kDecays, true);
    if (decays.length != 0) {
        out.Append(", ");
        out.Append(decays.text);
    }
    const CleanField abundance = Clean(line, kAbundance, true);
    if (abundance.length != 0) {
        out.Append(", abundance ");
        out.Append(abundance.text);
    }
    const CleanField quantity = Clean(line, kQuantity, false);
    const CleanField height = Clean(line, kHeight, false);
    const CleanField heightUnit = Clean(line, kHeightUnit, false);
    if (quantity.length != 0 && height.length != 0) {
        out.Append(kPartSeparator);
        out.Append(quantity.text);
        out.Append(" ");
        out.Append(height.text);
        if (heightUnit.length != 0) {
            out.Append(" ");
            out.Append(heightUnit.text);
        }
    }
    return out.length();
}

}  // namespace nuclide3d
