// Reading typed nuclide names: every usual spelling, elements alone, Z and N as numbers, and text
// that names nothing.
#include "interaction/nuclide_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nuclide3d {
namespace {

struct NameCase {
    const char* typed;
    NameKind kind;
    int16_t n;
    int16_t z;
};

TEST(NuclideNames, EachSpellingGivesItsNuclideOrElement) {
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
        const NameQuery query = ParseNuclideName(c.typed, std::strlen(c.typed));
        EXPECT_EQ(query.kind, c.kind) << c.typed;
        if (query.kind == NameKind::Nuclide) {
            EXPECT_EQ(query.n, c.n) << c.typed;
        }
        EXPECT_EQ(query.z, c.z) << c.typed;
    }
}

TEST(NuclideNames, TextThatNamesNoNuclideIsRefused) {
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
        const NameQuery query = ParseNuclideName(typed, std::strlen(typed));
        EXPECT_EQ(query.kind, NameKind::NotAName) << typed;
    }
}

}  // namespace
}  // namespace nuclide3d
