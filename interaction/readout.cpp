// The readout of the nuclide under the crosshair: its name, Z and N, and what the data file says
// of it, handed to the platform's status line only when the pick changed since the last one.
#include "interaction/readout.h"

#include "data/element_symbols.h"
#include "interaction/nuclide_detail.h"
#include "interaction/nuclide_index.h"
#include "platform/platform.h"
#include "render/fixed_point.h"
#include "render/pick.h"

namespace nuclide3d {
namespace {

constexpr char kNothingPicked[] = "no nuclide under the crosshair";
constexpr char kHelpLine[] = "help: any key returns to the chart";
constexpr char kFrenchHelpLine[] = "aide : une touche ram\u00e8ne \u00e0 la carte";

void Show(StatusShown what) {
    program.readout.shown = what;
    platform::ShowStatusLine(program.readout.line);
}

void AppendSymbol(int16_t z, uint16_t record, TextLine& out) {
    if (record != kNoRecord) {
        const NuclideDetail& detail = program.nuclides.detail[record];
        if (detail.symbolLength != 0) {
            out.Append(detail.symbol, detail.symbolLength);
            return;
        }
    }
    const ElementSymbol symbol = ElementSymbols[static_cast<size_t>(z)];
    for (const uint8_t c : {symbol.left, symbol.right}) {
        if (c != kBlank) out.Append(reinterpret_cast<const char*>(&c), 1);
    }
}

}  // namespace

void AppendElementName(int16_t z, TextLine& out) {
    if (z < 0 || z >= kElementCount) {
        out.Append("Z ");
        out.AppendNumber(z);
        return;
    }
    AppendSymbol(z, FindElement(z), out);
}

void AppendNuclideName(int16_t n, int16_t z, TextLine& out, uint8_t isomer) {
    const uint16_t record = FindNuclide(n, z);
    if (z < 0 || z >= kElementCount) {
        out.Append("Z ");
        out.AppendNumber(z);
        out.Append(", N ");
        out.AppendNumber(n);
        return;
    }
    out.AppendNumber(Add16(n, z));
    if (isomer != 0) out.Append("m");
    if (isomer > 1) out.AppendNumber(isomer);
    AppendSymbol(z, record, out);
}

// The record of the column a pick names, or kNoRecord.
uint16_t RecordOfPick(GridPoint pick) {
    const ChartHeader& header = program.chartHeader;
    int16_t n = 0;
    int16_t z = 0;
    if (IsNoPick(pick) || !TryConvertGridCoordinate(pick.x, header.neutronScale, &n) ||
        !TryConvertGridCoordinate(pick.z, header.protonScale, &z)) {
        return kNoRecord;
    }
    return FindNuclide(n, z);
}

uint16_t IsomerNamedFor(uint16_t record) {
    const uint16_t isomer = program.readout.isomer;
    return record != kNoRecord && RecordOfIsomer(isomer) == record ? isomer : kNoIsomer;
}

void ComposeReadout(GridPoint pick, TextLine& out) {
    if (IsNoPick(pick)) {
        out.Append(kNothingPicked);
        return;
    }
    const ChartHeader& header = program.chartHeader;
    int16_t n = 0;
    int16_t z = 0;
    if (!TryConvertGridCoordinate(pick.x, header.neutronScale, &n) ||
        !TryConvertGridCoordinate(pick.z, header.protonScale, &z)) {
        // A chart with a scale word of 0 has no N and Z to give.
        out.Append("grid position x ");
        out.AppendNumber(pick.x);
        out.Append(", z ");
        out.AppendNumber(pick.z);
        return;
    }
    if (n == 0 && z == 0) {
        out.Append(kNothingPicked);  // Space, too, takes this for no choice
        return;
    }
    const uint16_t record = FindNuclide(n, z);
    const uint16_t isomer = IsomerNamedFor(record);
    const bool ofIsomer = isomer != kNoIsomer;
    if (ofIsomer) {
        AppendIsomerItem(isomer, IsomerItem::Name, out);
    } else {
        AppendNuclideName(n, z, out);
    }
    if (z >= 0 && z < kElementCount) {
        out.Append(" (Z ");
        out.AppendNumber(z);
        out.Append(", N ");
        out.AppendNumber(n);
        out.Append(")");
    } else {
        out.Append(" (A ");
        out.AppendNumber(Add16(n, z));
        out.Append(")");
    }
    if (record == kNoRecord) return;
    const size_t named = out.length();
    out.Append(kPartSeparator);
    const size_t before = out.length();
    if (ofIsomer) {
        AppendIsomerReadoutDetail(isomer, out);
    } else {
        AppendReadoutDetail(record, out);
    }
    if (out.length() == before) out.CutTo(named);
}

void ShowReadout() {
    ReadoutState& readout = program.readout;
    if (program.search.open) return;
    const GridPoint pick = program.selectedNuclide;
    if (readout.shown == StatusShown::Pick && readout.shownPick.x == pick.x &&
        readout.shownPick.z == pick.z) {
        return;
    }
    // The isomer the search named is shown from when the pick reaches its nuclide, at the end of
    // the flight, until the pick leaves it.
    if (readout.isomer != kNoIsomer) {
        const bool onIt = RecordOfPick(pick) == RecordOfIsomer(readout.isomer);
        if (onIt) {
            readout.isomerReached = true;
        } else if (readout.isomerReached) {
            readout.isomer = kNoIsomer;
        }
    }
    TextLine line(readout.line, sizeof readout.line);
    ComposeReadout(pick, line);
    readout.shownPick = pick;
    Show(StatusShown::Pick);
}

void ShowReadoutAgain() {
    program.readout.shown = StatusShown::Nothing;
    ShowReadout();
}

void ShowHelpLine(bool french) {
    TextLine line(program.readout.line, sizeof program.readout.line);
    line.Append(french ? kFrenchHelpLine : kHelpLine);
    Show(StatusShown::Help);
}

}  // namespace nuclide3d
