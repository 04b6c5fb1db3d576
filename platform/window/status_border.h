// The status line in fullscreen, where no title shows: written in the window's text font into the
// spare border beside or below the 4:3 picture, wrapped to the border's width, never inside the
// picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/screen_picture.h"

namespace platform::detail {

// The status line (UTF-8) as code page 437: characters the code page lacks take an ASCII stand-in
// (β as b, the minus sign and dashes as -, anything else unknown as ?).
std::string StatusLineAsCp437(const std::string& utf8);
// The same in ASCII alone, for a title where UTF-8 cannot be had.
std::string StatusLineAsAscii(const std::string& utf8);

// Where the line goes in a drawable area of this size: the border left of the picture when the
// area is wider than 4:3, else the one below it, less a margin, and the text's size there. No
// room (not one row of kLeastBorderColumns cells) gives zero columns.
struct StatusBorder {
    PictureRect place;  // the text's rectangle, wholly outside the picture
    int scale;          // each font pixel drawn as scale x scale
    int columns;        // character cells a row
    int rows;
};
constexpr int kLeastBorderColumns = 12;
StatusBorder StatusBorderOf(int areaWidth, int areaHeight);

// The text cut into at most `rows` rows of at most `columns` characters, each broken after its
// last blank when it has one; when the text does not fit, the last row ends in "...".
std::vector<std::string> WrapStatusLine(const std::string& cp437, int columns, int rows);

// Draws the rows into a picture of place.width x place.height 0xAARRGGBB pixels: light grey on
// black, each font pixel scale x scale.
void DrawStatusBorder(const std::vector<std::string>& rows, const ConsoleFont& font,
                      const StatusBorder& border, uint32_t* pixels);

}  // namespace platform::detail
