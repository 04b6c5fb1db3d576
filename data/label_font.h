// The label font: one 8 x 8 glyph per character code 0 to 127, for the element symbols and the
// mass numbers painted on the top faces.
#pragma once

#include <array>
#include <cstdint>

namespace nuclide3d {

constexpr int kGlyphCount = 128;
constexpr int kGlyphRows = 8;
constexpr int kGlyphColumns = 8;

// Byte i is pixel row i from the top; bit 7 is the leftmost pixel, a set bit is ink. The rightmost
// column stays empty, and the bottom row carries only the descenders of g, p and y.
using Glyph = std::array<uint8_t, kGlyphRows>;
extern const std::array<Glyph, kGlyphCount> LabelFont;

constexpr bool GlyphInk(const Glyph& glyph, int row, int column) {
    return ((glyph[row] >> (kGlyphColumns - 1 - column)) & 1) != 0;
}

}  // namespace nuclide3d
