// Reading typed nuclide names: every usual spelling, isomers, elements alone, Z and N as numbers,
// and text that names nothing.
#include "interaction/nuclide_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nuclide3d {
namespace {

// One expected reading of a typed name; n is the neutron count, so for 235U it is 235 − 92 = 143,
// and for an Element row only z is checked.
struct NameCase {
    const char* typed;
    NameKind kind;
    int16_t n;
    int16_t z;
};

TEST(NuclideNames, EachSpellingGivesItsNuclideOrElement) {
    // Rows cover prefix, suffix and dashed mass numbers, any letter case, padding spaces,
    // lowercase n as the neutron, and Z/N given as keys in either order with commas or spaces.
    const NameCase cases[] = {
        {"235U", NameKind::Nuclide, 143, 92},
        {"U235", NameKind::Nuclide, 143, 92},
        {"U-235", NameKind::Nuclide, 143, 92},
        {"u-235", NameKind::Nuclide, 143, 92},
        {"235-U", NameKind::Nuclide, 143, 92},
        {" U 235 ", NameKind::Nuclide, 143, 92},
        {"Fe56", NameKind::Nuclide, 30, 26},
        {"FE56", NameKind::Nuclide, 30, 26},
        {"56fe", NameKind::Nuclide, 30, 26},
        {"H3", NameKind::Nuclide, 2, 1},
        {"3H", NameKind::Nuclide, 2, 1},
        {"1H", NameKind::Nuclide, 0, 1},
        {"n", NameKind::Nuclide, 1, 0},
        {"1n", NameKind::Nuclide, 1, 0},
        {"n1", NameKind::Nuclide, 1, 0},
        {"1N", NameKind::Nuclide, 1, 0},  // nitrogen 1 cannot be: the neutron
        {"N14", NameKind::Nuclide, 7, 7},
        {"n14", NameKind::Nuclide, 7, 7},
        {"208Pb", NameKind::Nuclide, 126, 82},
        {"100Sn", NameKind::Nuclide, 50, 50},
        {"294Og", NameKind::Nuclide, 176, 118},
        {"Z=50 N=50", NameKind::Nuclide, 50, 50},
        {"z=26, n=30", NameKind::Nuclide, 30, 26},
        {"N = 30 Z = 26", NameKind::Nuclide, 30, 26},
        {"Z=0 N=1", NameKind::Nuclide, 1, 0},
        {"Sn", NameKind::Element, 0, 50},
        {"sn", NameKind::Element, 0, 50},
        {"N", NameKind::Element, 0, 7},  // capital N alone: nitrogen
        {"Og", NameKind::Element, 0, 118},
        {"Z=50", NameKind::Element, 0, 50},
    };
    for (const NameCase& c : cases) {
        // The length is passed alongside the text and measured with strlen, so no case string may
        // hold an embedded zero byte.
        const NameQuery query = ParseNuclideName(c.typed, std::strlen(c.typed));
        EXPECT_EQ(query.kind, c.kind) << c.typed;
        // For an element the parser's n is not compared, so the table's 0 there is only a
        // placeholder.
        if (query.kind == NameKind::Nuclide) {
            EXPECT_EQ(query.n, c.n) << c.typed;
        }
        // z is compared whatever kind came back, so a wrong kind also reports the z it produced.
        EXPECT_EQ(query.z, c.z) << c.typed;
    }
}

TEST(NuclideNames, IsomersByTheirStateIndex) {
    // isomer 0 means the ground state, and a bare m counts as state 1, the same as m1.
    struct Case {
        const char* typed;
        int16_t n;
        int16_t z;
        uint8_t isomer;
    };
    const Case cases[] = {
        {"180mTa", 107, 73, 1},
        {"242mAm", 147, 95, 1},
        {"178m2Hf", 106, 72, 2},
        {"178m1Hf", 106, 72, 1},
        {"Ta180m", 107, 73, 1},
        {"Ta-180m", 107, 73, 1},
        {"Hf178m2", 106, 72, 2},
        {"hf-178M2", 106, 72, 2},
        {"180-mTa", 107, 73, 1},
        {"180MTa", 107, 73, 1},
        {"99mTc", 56, 43, 1},
        {"16mO", 8, 8, 1},    // "m" before a capital: the mark, though "mO" spells Mo
        {"56mn", 31, 25, 0},  // letters that spell a symbol: manganese
        {"96Mo", 54, 42, 0},
        {"266Mt", 157, 109, 0},
        {"180Ta", 107, 73, 0},
    };
    // Every row must read as a Nuclide; n, z and isomer are still compared when the kind is wrong,
    // which adds to the failure message.
    for (const Case& c : cases) {
        const NameQuery query = ParseNuclideName(c.typed, std::strlen(c.typed));
        EXPECT_EQ(query.kind, NameKind::Nuclide) << c.typed;
        EXPECT_EQ(query.n, c.n) << c.typed;
        EXPECT_EQ(query.z, c.z) << c.typed;
        EXPECT_EQ(query.isomer, c.isomer) << c.typed;
    }
    // Refused forms: state index 0 or two digits, a mark with no mass or no element, doubled
    // marks, the mark before the mass or after the symbol's letters, a spaced m, and a mark after
    // the Z/N keys.
    const char* refused[] = {"178m0Hf", "178m12Hf", "180m",   "mTa",  "Ta180mm",
                             "180mmTa", "m180Ta",   "Tam180", "Ta m", "Z=73 N=107 m"};
    for (const char* typed : refused) {
        EXPECT_EQ(ParseNuclideName(typed, std::strlen(typed)).kind, NameKind::NotAName) << typed;
    }
}

TEST(NuclideNames, TextThatNamesNoNuclideIsRefused) {
    // Covers blank text, a mass alone, stray or doubled dashes, impossible masses such as 1U and
    // 0n, trailing junk, unknown symbols, N without Z, repeated or unknown keys, Z too large,
    // non-ASCII bytes and overlong input.
    const char* cases[] = {
        "",
        "  ",
        "Xx",
        "235",
        "U-",
        "U--235",
        "-235U",
        "235U-",
        "2350U",
        "1U",
        "0n",
        "Fe56x",
        "Fe 5 6 x",
        "Uub235",
        "Z=",
        "N=50",
        "Z=50 Z=50",
        "Z=50 X=3",
        "Z=1000",
        "Z=5 0",
        "hello world",
        "U235U",
        "56Fe56",
        "Z=50 N=50 8",
        "\xce\xb2-",
        "U2351234567890123456789012345678901234567890",
    };
    for (const char* typed : cases) {
        // Only the kind is checked; n and z of a refused query carry no expected value.
        const NameQuery query = ParseNuclideName(typed, std::strlen(typed));
        EXPECT_EQ(query.kind, NameKind::NotAName) << typed;
    }
}

}  // namespace
}  // namespace nuclide3d
