// The machine's screen memory as a picture: the graphics frame through the palette DAC, the text
// screen through a console font in the 16 text colours, and the 4:3 place of either in a window.
#pragma once

#include <cstdint>
#include <string>

namespace platform::detail {

// ---- Text screen --------------------------------------------------------------------------------

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kGlyphCount = 256;
constexpr int kTextPixelWidth = 80 * kGlyphWidth;    // 640
constexpr int kTextPixelHeight = 25 * kGlyphHeight;  // 400

// 256 glyphs of 8 x 16 pixels in code page 437 order: one byte per row, bit 7 the leftmost pixel.
struct ConsoleFont {
    uint8_t rows[kGlyphCount][kGlyphHeight];
    bool fromFile;
};

constexpr const char* kConsoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads an 8 x 16 PSF font (version 1 or 2, gzip-compressed or plain) whose glyphs are in code
// page 437 order. Returns false, leaving the font untouched, for anything else.
bool LoadConsoleFont(const std::string& path, ConsoleFont* font);
// Parses the bytes of an uncompressed PSF font.
bool ParseConsoleFont(const uint8_t* data, size_t size, ConsoleFont* font);
// The font shown when no console font can be read: printable ASCII only (lower case drawn as
// upper case); every other byte shows as a blank cell.
void LoadBuiltInFont(ConsoleFont* font);

// The hardware cursor as the CRT controller's registers place it.
struct TextCursor {
    bool visible;
    int row, column;
    int firstLine, lastLine;  // scan lines of the cell, 0 at the top
};
// crtRegisters: the 32 registers; 0Ah/0Bh give the lines, 0Eh/0Fh the cell.
TextCursor CursorFromRegisters(const uint8_t* crtRegisters);

// The 16 text colours as 0xAARRGGBB.
uint32_t TextColour(int index);

// Draws the 80 x 25 cells (character, attribute) into a 640 x 400 picture of 0xAARRGGBB pixels:
// foreground = attribute bits 0-3, background = bits 4-6 (bit 7, blink, is not shown).
void DrawTextScreen(const uint8_t* text, const ConsoleFont& font, const TextCursor& cursor,
                    uint32_t* pixels);

// ---- Graphics screen ----------------------------------------------------------------------------

// Converts the 320 x 200 palette indexes to 0xAARRGGBB through the DAC's six-bit components.
void DrawGraphicsScreen(const uint8_t* graphics, const uint8_t* dac, uint32_t* pixels);

// ---- Window -------------------------------------------------------------------------------------

struct PictureRect {
    int x, y, width, height;
};
// The largest 4:3 rectangle centred in a drawable area of this size (black bars fill the rest).
PictureRect FourByThreeRect(int areaWidth, int areaHeight);

}  // namespace platform::detail
