// What the data file says of a nuclide and of each of its isomers, item by item, as text to show:
// one way for the readout, a panel or a page to get it, written into the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interaction/data_line.h"
#include "interaction/text_line.h"

namespace nuclide3d {

// A field as the text pool keeps it: printable UTF-8, not ended by a zero; empty when the file
// has no such line or field.
struct TextView {
    const char* text;
    size_t length;
};

// A field of the record's line of that kind: a DataField of its nuclide line (from kSymbol on) or
// a TextField of its text line.
TextView NuclideField(uint16_t record, DataLineKind kind, int field);
// A field of an isomer's line (an IsomerField).
TextView IsomerField(uint16_t isomer, int field);
// Whether the record has a line of that kind in the data file.
bool HasLine(uint16_t record, DataLineKind kind);

// The items a nuclide's text is made of. From the ready text of the data file where it has one;
// otherwise, for a file of nuclide lines alone, composed from the nuclide line's values.
enum class NuclideItem : uint8_t {
    Name,                // 235U
    Class,               // primordial radionuclide: found in nature, half-life above 10⁸ years
    HalfLife,            // 704(1) My; stable, half-life > 9.9 Zy; half-life < 35 ns
    DecayModes,          // α 100 %; SF 7(2)×10⁻⁹ %; ...
    Abundance,           // abundance 0.7204(6) %
    Height,              // E above valley 1.145 MeV: the chart's own height
    SpinParity,          // 7/2−
    MassExcess,          // mass excess 40918.8(11) keV
    Discovery,           // discovered 1935; not observed by 2020
    SeparationEnergies,  // S(n) 5297.5(16) keV; S(p) 6709(4) keV
    QValues,             // Q(α) 4678.1(16) keV; ...
    Notes,               // contradicted: ...; the valley floor of this mass number is estimated ...
    Isomers,             // isomers: 235mU, 235m2U
};
constexpr int kNuclideItems = static_cast<int>(NuclideItem::Isomers) + 1;

// The items of an excited state.
enum class IsomerItem : uint8_t {
    Name,        // 180mTa
    Excitation,  // 75.3(14) keV; reported, found not to exist
    HalfLife,    // stable, half-life > 45 Py; 141(2) y
    DecayModes,  // IT 99.55(2) %; α 0.45(2) %; ...
    SpinParity,  // 9−
    Notes,       // found in nature: 0.01201(32) %
};
constexpr int kIsomerItems = static_cast<int>(IsomerItem::Notes) + 1;

// Appends the item's text to `out` (cut as TextLine cuts); returns the bytes appended, 0 when the
// data file says nothing of it. Nothing is allocated.
size_t AppendNuclideItem(uint16_t record, NuclideItem item, TextLine& out);
size_t AppendIsomerItem(uint16_t isomer, IsomerItem item, TextLine& out);

// The record's flags (NuclideFlag) and an isomer's (IsomerFlag).
uint8_t FlagsOf(uint16_t record);
uint8_t IsomerFlagsOf(uint16_t isomer);

// A record's isomers: how many, the i-th (0 first) in the isomer table, and the one with a state
// index (1 for 180mTa, 2 for 178m2Hf), or kNoIsomer.
uint8_t IsomerCountOf(uint16_t record);
uint16_t IsomerAt(uint16_t record, uint8_t index);
uint16_t FindIsomer(uint16_t record, uint8_t state);
// The record of an isomer's nuclide.
uint16_t RecordOfIsomer(uint16_t isomer);

// The short detail the readout line gives after the name: "12.32(2) y, β− 100 % — E above valley
// 0.019 MeV"; "primordial, " or "never observed, " before the half-life, and at most
// kReadoutModes decay modes, "…" standing for the rest. Nothing when the file has no line for it.
constexpr int kReadoutModes = 2;
void AppendReadoutDetail(uint16_t record, TextLine& out);
// Of an isomer: "isomer at 75.3(14) keV, found in nature, stable, half-life > 45 Py, β− possible,
// not observed".
void AppendIsomerReadoutDetail(uint16_t isomer, TextLine& out);

}  // namespace nuclide3d
