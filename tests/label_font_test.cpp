// The label font and the element symbols: the reference glyphs, the drawing rules every glyph
// keeps, and the symbol table with the mended entries.
#include "data/label_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

#include "data/element_symbols.h"

namespace nuclide3d {
namespace {

// The label alphabet checked here: the capitals leave out J and Q, and the small letters leave out
// j, q, w and x.
const std::string kDigits = "0123456789";
const std::string kCapitals = "ABCDEFGHIKLMNOPRSTUVWXYZ";
const std::string kSmallLetters = "abcdefghiklmnoprstuvyz";
// The only letters whose glyphs use the bottom row.
const std::string kDescenders = "gpy";

// Every character the drawing-rule test checks, with the blank first.
std::string LabelCharacters() {
    return " " + kDigits + kCapitals + kSmallLetters;
}

// A glyph is empty when all of its rows are zero.
bool IsEmpty(const Glyph& glyph) {
    for (uint8_t row : glyph)
        if (row != 0) return false;
    return true;
}

TEST(LabelFont, ReferenceGlyphsAreExact) {
    const struct {
        char code;
        Glyph rows;
    } cases[] = {
        {'0', {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00}},
        {'1', {0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00}},
        {'A', {0x38, 0x44, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x00}},
        {'H', {0x82, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x82, 0x00}},
        {'e', {0x00, 0x00, 0x7C, 0x82, 0xFE, 0x80, 0x7E, 0x00}},
        {'n', {0x00, 0x00, 0xF8, 0x84, 0x84, 0x84, 0x84, 0x00}},
        {'g', {0x00, 0x00, 0x7E, 0x84, 0x84, 0x7C, 0x04, 0xF8}},
    };
    // LabelFont is indexed by the character code; every code used here is plain ASCII.
    for (const auto& c : cases) EXPECT_EQ(LabelFont[c.code], c.rows) << "glyph " << c.code;
}

TEST(LabelFont, EveryLabelCharacterKeepsTheDrawingRules) {
    for (char code : LabelCharacters()) {
        const Glyph& glyph = LabelFont[static_cast<uint8_t>(code)];
        SCOPED_TRACE(std::string("glyph '") + code + "'");
        // The blank must be empty, and no other label character may be.
        EXPECT_EQ(code == ' ', IsEmpty(glyph));
        for (int row = 0; row < kGlyphRows; ++row) {
            // No glyph puts ink in its rightmost column, in any row.
            EXPECT_FALSE(GlyphInk(glyph, row, kGlyphColumns - 1))
                << "rightmost column, row " << row;
        }
        const bool descends = kDescenders.find(code) != std::string::npos;
        // The bottom row has ink exactly for g, p and y.
        EXPECT_EQ(descends, glyph[kGlyphRows - 1] != 0) << "bottom row";
    }
}

// Capitals and digits stand from row 0 to row 6; the bodies of small letters fill rows 2 to 6
// and only the letters with ascenders (and the dot of i) reach above them.
TEST(LabelFont, LettersShareOneHeightAndBaseline) {
    for (char code : kDigits + kCapitals) {
        const Glyph& glyph = LabelFont[static_cast<uint8_t>(code)];
        EXPECT_NE(glyph[0], 0) << code;
        EXPECT_NE(glyph[6], 0) << code;
    }
    const std::string ascending = "bdfhiklt";
    for (char code : kSmallLetters) {
        const Glyph& glyph = LabelFont[static_cast<uint8_t>(code)];
        const bool ascends = ascending.find(code) != std::string::npos;
        EXPECT_EQ(ascends, glyph[0] != 0 || glyph[1] != 0) << code;
        EXPECT_NE(glyph[2], 0) << code;
        EXPECT_NE(glyph[6], 0) << code;
    }
}

TEST(ElementSymbols, EntriesFromTheNeutronToOganesson) {
    const struct {
        int z;
        const char* symbol;
    } cases[] = {
        {0, " n"},   {1, "H "},   {2, "He"},   {8, "O "},   {26, "Fe"},  {53, "I "},  {74, "W "},
        {80, "Hg"},  {92, "U "},  {103, "Lr"}, {109, "Mt"}, {110, "Ds"}, {111, "Rg"}, {112, "Cn"},
        {113, "Nh"}, {114, "Fl"}, {115, "Mc"}, {116, "Lv"}, {117, "Ts"}, {118, "Og"},
    };
    // 119 entries: one for Z = 0 and one for each Z from 1 to 118.
    ASSERT_EQ(ElementSymbols.size(), 119u);
    for (const auto& c : cases) {
        // A one-letter symbol carries a blank on the right, as H and O do; Z = 0 has its blank on
        // the left.
        EXPECT_EQ(ElementSymbols[c.z].left, static_cast<uint8_t>(c.symbol[0])) << "Z = " << c.z;
        EXPECT_EQ(ElementSymbols[c.z].right, static_cast<uint8_t>(c.symbol[1])) << "Z = " << c.z;
    }
}

// A slip in the long table (a lost or doubled entry) shifts or repeats symbols; every symbol is
// a capital with a blank or a small letter, distinct, and drawn with glyphs that have ink.
TEST(ElementSymbols, EverySymbolIsDistinctAndDrawable) {
    std::set<std::string> seen;
    // Starts at 1 because entry 0 begins with a blank, not a capital.
    for (int z = 1; z < kElementCount; ++z) {
        const ElementSymbol symbol = ElementSymbols[z];
        SCOPED_TRACE("Z = " + std::to_string(z));
        EXPECT_NE(kCapitals.find(static_cast<char>(symbol.left)), std::string::npos);
        EXPECT_TRUE(symbol.right == kBlank ||
                    kSmallLetters.find(static_cast<char>(symbol.right)) != std::string::npos);
        EXPECT_FALSE(IsEmpty(LabelFont[symbol.left]));
        if (symbol.right != kBlank) {
            EXPECT_FALSE(IsEmpty(LabelFont[symbol.right]));
        }
        // insert gives false as its second value when the pair was already seen, so a doubled
        // symbol fails here.
        EXPECT_TRUE(
            seen.insert({static_cast<char>(symbol.left), static_cast<char>(symbol.right)}).second);
    }
}

// Writes every label character enlarged as a grey picture when NUCLIDE3D_FONT_PICTURE names a
// file, to look at the glyphs while designing them.
TEST(LabelFont, PictureOnRequest) {
    const char* path = std::getenv("NUCLIDE3D_FONT_PICTURE");
    // Skipped unless the variable is set, so ordinary runs write no file.
    if (path == nullptr) GTEST_SKIP() << "set NUCLIDE3D_FONT_PICTURE to write the glyph picture";
    const std::string lines[] = {kDigits,
                                 kCapitals.substr(0, 12),
                                 kCapitals.substr(12),
                                 kSmallLetters.substr(0, 11),
                                 kSmallLetters.substr(11),
                                 "56Fe 208Pb",
                                 "4He 1n 12C",
                                 "294Og 293Lv",
                                 "197Au 238U"};
    constexpr int kScale = 8;
    // Each character cell is its glyph scaled by 8 plus a 2-pixel gap, and each line below is the
    // scaled glyph height plus 8 pixels.
    constexpr int kCell = kGlyphColumns * kScale + 2;
    int columns = 0;
    for (const std::string& line : lines) columns = std::max(columns, int(line.size()));
    const int width = columns * kCell;
    const int height = int(std::size(lines)) * (kGlyphRows * kScale + 8);
    // Background is 40; within a glyph, unlit pixels are 90 and ink is 255.
    std::string pixels(size_t(width) * height, char(40));
    for (size_t l = 0; l < std::size(lines); ++l) {
        for (size_t k = 0; k < lines[l].size(); ++k) {
            const Glyph& glyph = LabelFont[static_cast<uint8_t>(lines[l][k])];
            for (int y = 0; y < kGlyphRows * kScale; ++y) {
                for (int x = 0; x < kGlyphColumns * kScale; ++x) {
                    // Each scaled pixel maps back to glyph row y / 8 and column x / 8.
                    const bool ink = GlyphInk(glyph, y / kScale, x / kScale);
                    // Line l starts after l scaled line heights, and character k after k cells.
                    const size_t at = (l * (kGlyphRows * kScale + 8) + y) * width + k * kCell + x;
                    pixels[at] = char(ink ? 255 : 90);
                }
            }
        }
    }
    FILE* file = std::fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    // A binary PGM header with width, height and the largest grey value 255, followed by one byte
    // per pixel, row by row.
    std::fprintf(file, "P5\n%d %d\n255\n", width, height);
    EXPECT_EQ(std::fwrite(pixels.data(), 1, pixels.size(), file), pixels.size());
    std::fclose(file);
}

}  // namespace
}  // namespace nuclide3d
