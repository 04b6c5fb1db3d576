// The label texture: the nuclide numbers from the grid position, the mass number in small digits
// and the element symbol in large letters, on the face colour.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/element_symbols.h"
#include "data/label_font.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using LabelTexture = testing::LabelFixture;

// What a texel must hold, worked out backwards from the texel to the glyph pixel that covers it.
uint8_t ExpectedTexel(uint8_t colour, int protons, int mass, int row, int column) {
    const uint8_t ink = colour | 0x0F;
    const auto covers = [&](char code, int top, int left, int width, int height) {
        if (row < top || column < left) return false;
        const int i = (row - top) / height;
        const int j = (column - left) / width;
        return i < kGlyphRows && j < kGlyphColumns &&
               GlyphInk(LabelFont[static_cast<uint8_t>(code)], i, j);
    };
    if (protons >= 0 && protons <= 118) {
        const ElementSymbol symbol = ElementSymbols[protons];
        if (covers(char(symbol.left), 18, 6, 4, 6) || covers(char(symbol.right), 18, 35, 4, 6)) {
            return ink;
        }
    }
    if (mass >= 0 && mass <= 999) {
        const std::string digits = std::to_string(mass);
        for (size_t k = 0; k < digits.size(); ++k) {
            if (covers(digits[k], 2, 2 + 16 * int(k), 2, 2)) return ink;
        }
    }
    return colour;
}

TEST_F(LabelTexture, MatchesTheGlyphsTexelForTexel) {
    const struct {
        uint8_t colour;
        int16_t protons;
        int16_t mass;
    } cases[] = {
        {0x10, 0, 1},   {0x20, 26, 56},  {0x30, 80, 200}, {0xF0, 118, 294}, {0x50, 116, 293},
        {0x60, 12, 24}, {0x00, 1, 1},    {0x70, -1, 5},   {0x80, 119, 5},   {0x90, 26, 1000},
        {0xA0, 26, -1}, {0xB0, 26, 999}, {0xC0, 8, 0},    {0x40, 82, 9},    {0x40, 82, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Z = " + std::to_string(c.protons) + ", A = " + std::to_string(c.mass));
        BuildLabelTexture(c.colour, c.protons, c.mass);
        int mismatches = 0;
        for (int r = 0; r < kLabelSize; ++r) {
            for (int col = 0; col < kLabelSize; ++col) {
                if (Texel(r, col) != ExpectedTexel(c.colour, c.protons, c.mass, r, col)) {
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// The neutron: N = 1 comes from grid x 2 with a dividing scale, Z = 0 from a multiplying one.
TEST_F(LabelTexture, NeutronShowsSmallNOnTheRightAndTheDigitOne) {
    program.chartHeader.neutronScale = 2;
    program.chartHeader.protonScale = -3;
    const NuclideNumbers numbers = LabelNumbers({2, 0});
    EXPECT_EQ(numbers.neutrons, 1);
    EXPECT_EQ(numbers.protons, 0);
    EXPECT_EQ(numbers.mass, 1);

    BuildLabelTexture(0x20, numbers.protons, numbers.mass);
    const uint8_t ink = 0x2F;
    for (int r = 18; r < 64; ++r) {
        for (int col = 0; col < 35; ++col) ASSERT_EQ(Texel(r, col), 0x20) << r << "," << col;
    }
    EXPECT_EQ(Texel(30, 35), ink);   // top stroke of "n"
    EXPECT_EQ(Texel(30, 55), 0x20);  // right of it, the arch is open
    EXPECT_EQ(Texel(36, 55), ink);   // the right leg
    EXPECT_EQ(Texel(59, 38), ink);   // the left leg down to glyph row 6
    EXPECT_EQ(Texel(60, 35), 0x20);  // no descender
    EXPECT_EQ(Texel(2, 6), ink);     // top of "1"
    EXPECT_EQ(Texel(2, 2), 0x20);
    EXPECT_EQ(Texel(14, 2), ink);  // foot of "1"
}

// One, two or three digits at columns 2, 18 and 34.
TEST_F(LabelTexture, MassNumberTakesOneDigitSlotPerDigit) {
    const struct {
        int16_t mass;
        std::set<int> slots;
    } cases[] = {{9, {0}}, {10, {0, 1}}, {100, {0, 1, 2}}, {999, {0, 1, 2}}, {1000, {}}, {-1, {}}};
    for (const auto& c : cases) {
        BuildLabelTexture(0x30, 200, c.mass);  // no symbol
        std::set<int> inked;
        for (int slot = 0; slot < 4; ++slot) {
            for (int r = 0; r < 18; ++r) {
                for (int col = 2 + 16 * slot; col < 18 + 16 * slot && col < kLabelSize; ++col) {
                    if (Texel(r, col) != 0x30) inked.insert(slot);
                }
            }
        }
        EXPECT_EQ(inked, c.slots) << "A = " << c.mass;
    }
}

// The descender of "g" in Hg reaches glyph row 7, rows 60 to 65; the texture ends at 63.
TEST_F(LabelTexture, DescenderIsCutAtTheLastRow) {
    BuildLabelTexture(0x40, 80, 200);
    for (int col = 35; col < 55; ++col) {
        EXPECT_EQ(Texel(60, col), 0x4F) << col;
        EXPECT_EQ(Texel(63, col), 0x4F) << col;
    }
    EXPECT_EQ(Texel(63, 55), 0x40);
    EXPECT_EQ(Texel(54, 55), 0x4F);  // the stem of "g" above the tail
    // The guard behind the texture is checked on tear-down.
}

TEST_F(LabelTexture, NumbersFollowTheScaleRule) {
    const struct {
        int16_t neutronScale, protonScale;
        GridPoint position;
        NuclideNumbers expected;
    } cases[] = {
        {1, 1, {30, 26}, {30, 26, 56}},
        {2, 3, {61, 80}, {30, 26, 56}},                 // positive scales divide, truncating
        {2, 2, {-7, -3}, {-3, -1, -4}},                 // toward zero for negative positions
        {-1, -2, {30, 13}, {30, 26, 56}},               // negative scales multiply
        {-300, 1, {300, 0}, {24464, 0, 24464}},         // 90000 keeps its low 16 bits
        {1, 1, {30000, 30000}, {30000, 30000, -5536}},  // A wraps at 16 bits
    };
    for (const auto& c : cases) {
        program.chartHeader.neutronScale = c.neutronScale;
        program.chartHeader.protonScale = c.protonScale;
        const NuclideNumbers numbers = LabelNumbers(c.position);
        EXPECT_EQ(numbers.neutrons, c.expected.neutrons);
        EXPECT_EQ(numbers.protons, c.expected.protons);
        EXPECT_EQ(numbers.mass, c.expected.mass);
    }
}

}  // namespace
}  // namespace nuclide3d
