// The status line in the fullscreen border: code page 437 with ASCII stand-ins, the border's place
// beside or below the picture (never inside it), the wrapped rows, and their pixels.
#include "platform/window/status_border.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::detail {
namespace {

TEST(StatusBorder, CharactersTheCodePageLacksBecomeAscii) {
    struct Case {
        std::string utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"3H (Z 1, N 2)", "3H (Z 1, N 2)"},
        {"\u03b2\u2212 100 %; \u03b2+p", "b- 100 %; b+p"},
        {"238U \u2014 \u03b1 100 %", "238U - \xE0 100 %"},  // α is in the code page
        {"\u00b1 \u00e9 \u00b5s", "\xF1 \x82 \xE6s"},       // ± é µ
        {"\u4e2d\U0001F600", "??"},                         // neither
        {"a\x01\tb\x1b", "ab"},                             // controls dropped
        {"\xff\xce", "??"},                                 // malformed bytes
    };
    for (const Case& c : cases) EXPECT_EQ(StatusLineAsCp437(c.utf8), c.cp437) << c.utf8;
    EXPECT_EQ(StatusLineAsAscii("nuclide3d \u2014 238U, \u03b1 \u00b1"), "nuclide3d - 238U, ? ?");
}

bool Overlaps(const PictureRect& a, const PictureRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(StatusBorder, BesideOrBelowThePictureWhenThereIsRoom) {
    struct Case {
        int width, height;
        int scale, columns, rows;  // columns 0: no room
        bool beside;
    };
    const Case cases[] = {
        {1920, 1080, 1, 28, 66, true},  // bars of 240 left and right
        {2560, 1440, 2, 18, 44, true},
        {1280, 1024, 1, 158, 1, false},  // bars of 32 above and below
        {1024, 768, 1, 0, 0, false},     // exactly 4:3: no border
        {1050, 768, 1, 0, 0, false},     // a bar of 13: too narrow
        {800, 640, 1, 98, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const StatusBorder border = StatusBorderOf(c.width, c.height);
        EXPECT_EQ(border.columns, c.columns);
        if (c.columns == 0) continue;
        EXPECT_EQ(border.scale, c.scale);
        EXPECT_EQ(border.rows, c.rows);
        const PictureRect picture = FourByThreeRect(c.width, c.height);
        EXPECT_FALSE(Overlaps(border.place, picture));
        EXPECT_GE(border.place.x, 0);
        EXPECT_GE(border.place.y, 0);
        EXPECT_LE(border.place.x + border.place.width, c.width);
        EXPECT_LE(border.place.y + border.place.height, c.height);
        EXPECT_LE(border.columns * kGlyphWidth * border.scale, border.place.width);
        EXPECT_LE(border.rows * kGlyphHeight * border.scale, border.place.height);
        EXPECT_EQ(border.place.x + border.place.width <= picture.x, c.beside);
    }
}

TEST(StatusBorder, RowsBreakAfterBlanksAndEndInDotsWhenCut) {
    const std::string line = "235U (Z 92, N 143) - 704 My, \xE0 100 %";
    const std::vector<std::string> wide = {line};
    EXPECT_EQ(WrapStatusLine(line, 80, 3), wide);
    const std::vector<std::string> narrow = {"235U (Z 92, N", "143) - 704 My,", "\xE0 100 %"};
    EXPECT_EQ(WrapStatusLine(line, 14, 5), narrow);
    const std::vector<std::string> cut = {"235U (Z 92, N", "143) - 704 ..."};
    EXPECT_EQ(WrapStatusLine(line, 14, 2), cut);
    const std::vector<std::string> unbroken = {"abcdefghij", "klmnopqrst", "uvw"};
    EXPECT_EQ(WrapStatusLine("abcdefghijklmnopqrstuvw", 10, 4), unbroken);
    EXPECT_TRUE(WrapStatusLine(line, 0, 3).empty());
    EXPECT_TRUE(WrapStatusLine("   ", 10, 3).empty());
}

TEST(StatusBorder, GlyphsAreDrawnInGreyOnBlackAtTheirScale) {
    ConsoleFont font{};
    font.rows['A'][0] = 0x80;   // one pixel: the top left of the cell
    font.rows['A'][15] = 0x01;  // and the bottom right
    StatusBorder border{};
    border.place = PictureRect{0, 0, 40, 40};
    border.scale = 2;
    border.columns = 2;
    border.rows = 1;
    std::vector<uint32_t> pixels(40 * 40, 0);
    DrawStatusBorder({" A"}, font, border, pixels.data());
    const uint32_t grey = TextColour(7);
    const uint32_t black = TextColour(0);
    int inked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint32_t pixel = pixels[y * 40 + x];
            ASSERT_TRUE(pixel == grey || pixel == black);
            inked += pixel == grey;
        }
    }
    EXPECT_EQ(inked, 8);                   // two font pixels, each 2 x 2
    EXPECT_EQ(pixels[0 * 40 + 16], grey);  // the second cell starts at 8 x 2
    EXPECT_EQ(pixels[1 * 40 + 17], grey);
    EXPECT_EQ(pixels[30 * 40 + 30], grey);  // row 15, column 7: at 30 and 31
    EXPECT_EQ(pixels[31 * 40 + 31], grey);
}

}  // namespace
}  // namespace platform::detail
