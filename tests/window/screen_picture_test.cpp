// The window's picture of the screen memory: console fonts, the text cells in their colours, the
// graphics frame through the DAC, and the 4:3 place in the window.
#include "platform/window/screen_picture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

// ---- Fonts --------------------------------------------------------------------------------------

// A font whose glyph g has g in its first row and g ^ 0xFF in its last, so order and rows show.
std::vector<uint8_t> GlyphData(int glyphCount) {
    // Each glyph takes 16 bytes, one per pixel row. Only the first and last rows are set and rows
    // 1 to 14 stay zero. For g = 65, byte 1040 is 0x41 and byte 1055 is 0xBE.
    std::vector<uint8_t> data(static_cast<size_t>(glyphCount) * 16, 0);
    for (int g = 0; g < glyphCount; ++g) {
        data[g * 16] = static_cast<uint8_t>(g);
        data[g * 16 + 15] = static_cast<uint8_t>(g ^ 0xFF);
    }
    return data;
}

// The PSF1 file has a four-byte header and then the glyphs. The third header byte is 1 only for a
// 512-glyph font, and the fourth is the glyph height. The default height of 16 gives a file the
// parser accepts; other heights build files it must refuse.
std::vector<uint8_t> Psf1(int glyphCount, uint8_t height = 16) {
    std::vector<uint8_t> file = {0x36, 0x04, static_cast<uint8_t>(glyphCount == 512 ? 1 : 0),
                                 height};
    const std::vector<uint8_t> glyphs = GlyphData(glyphCount);
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    return file;
}

// Appends the value little-endian, so 32 becomes 20 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The magic plus seven 32-bit fields fill exactly 32 bytes, so the default headerSize adds no
// padding.
std::vector<uint8_t> Psf2(uint32_t width, uint32_t height, uint32_t headerSize = 32) {
    std::vector<uint8_t> file = {0x72, 0xB5, 0x4A, 0x86};
    Put32(file, 0);                           // version
    Put32(file, headerSize);                  // header size
    Put32(file, 0);                           // flags
    Put32(file, 256);                         // glyphs
    // Glyph width is rounded up to whole bytes, then multiplied by the height: 8x16 gives 16, 9x16
    // gives 32 and 8x8 gives 8.
    Put32(file, height * ((width + 7) / 8));  // bytes per glyph
    Put32(file, height);
    Put32(file, width);
    // Pads with zeros up to headerSize. A headerSize of 40 leaves eight zero bytes before the
    // glyphs, which the parser can only skip by reading the header-size field.
    file.resize(headerSize, 0);
    const std::vector<uint8_t> glyphs = GlyphData(256);
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    return file;
}

// The first and last row of each of the first 256 glyphs must hold its own index, so the parser
// kept file order and dropped or shifted nothing. fromFile must be set as well.
void ExpectGlyphsInOrder(const ConsoleFont& font) {
    for (int g = 0; g < 256; ++g) {
        ASSERT_EQ(font.rows[g][0], g);
        ASSERT_EQ(font.rows[g][15], g ^ 0xFF);
    }
    EXPECT_TRUE(font.fromFile);
}

TEST(ConsoleFontFile, ReadsPsf1AndPsf2InCodePageOrder) {
    // Covers PSF1 with 256 and with 512 glyphs, and PSF2 with a 32-byte and with a padded 40-byte
    // header.
    const std::vector<std::vector<uint8_t>> files = {Psf1(256), Psf1(512), Psf2(8, 16),
                                                     Psf2(8, 16, 40)};
    for (const auto& file : files) {
        ConsoleFont font{};
        ASSERT_TRUE(ParseConsoleFont(file.data(), file.size(), &font));
        ExpectGlyphsInOrder(font);
    }
}

TEST(ConsoleFontFile, RefusesWhatIsNotAnEightBySixteenFont) {
    // Loses the last glyph byte, so the data falls one byte short of 256 x 16.
    std::vector<uint8_t> truncated = Psf1(256);
    truncated.pop_back();
    std::vector<uint8_t> badMagic = Psf1(256);
    badMagic[0] = 0x37;
    const std::vector<std::vector<uint8_t>> files = {truncated,     badMagic,    Psf1(256, 8),
                                                     Psf1(256, 14), Psf2(9, 16), Psf2(8, 8),
                                                     {0x36, 0x04},  {}};
    for (size_t i = 0; i < files.size(); ++i) {
        ConsoleFont font{};
        // A marker byte: a refused file must leave the font exactly as it was, so the parser may
        // not write glyphs before the whole file has passed its checks.
        font.rows[65][3] = 0x5A;
        EXPECT_FALSE(ParseConsoleFont(files[i].data(), files[i].size(), &font)) << "file " << i;
        EXPECT_EQ(font.rows[65][3], 0x5A) << "file " << i << " changed the font";
    }
}

class ConsoleFontOnDisk : public ::testing::Test {
   protected:
    // Runs even after a failed assertion, so the temporary file never outlives the test.
    void TearDown() override { std::remove(path_.c_str()); }
    std::string path_ = ::testing::TempDir() + "window_font_test.psf";
};

TEST_F(ConsoleFontOnDisk, ReadsGzipCompressedAndPlainFiles) {
    const std::vector<uint8_t> psf = Psf2(8, 16);
    // Writes the PSF2 file through zlib, so the bytes on disk are gzip-compressed and the loader
    // has to inflate them.
    gzFile out = gzopen(path_.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, psf.data(), static_cast<unsigned>(psf.size())),
              static_cast<int>(psf.size()));
    gzclose(out);
    ConsoleFont font{};
    ASSERT_TRUE(LoadConsoleFont(path_, &font));
    ExpectGlyphsInOrder(font);

    // Overwrites the same path with an uncompressed PSF1 file, so the loader must also accept
    // plain bytes.
    FILE* plain = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(plain, nullptr);
    const std::vector<uint8_t> psf1 = Psf1(256);
    std::fwrite(psf1.data(), 1, psf1.size(), plain);
    std::fclose(plain);
    ConsoleFont again{};
    ASSERT_TRUE(LoadConsoleFont(path_, &again));
    ExpectGlyphsInOrder(again);

    // A path that does not exist must fail rather than leave a font marked as loaded.
    EXPECT_FALSE(LoadConsoleFont(path_ + ".missing", &again));
}

// The font the window uses (Debian's console-data, which the project installs).
TEST(ConsoleFontFile, TheConsoleFontHoldsTheCodePageGlyphs) {
    ConsoleFont font{};
    // Fails rather than skips when no font is installed at kConsoleFontPath.
    ASSERT_TRUE(LoadConsoleFont(kConsoleFontPath, &font)) << kConsoleFontPath;
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(font.rows[0xDB][line], 0xFF) << "full block, line " << line;
        EXPECT_EQ(font.rows[0x20][line], 0x00) << "space, line " << line;
    }
    EXPECT_EQ(font.rows[0xDF][0], 0xFF);   // upper half block: top filled
    EXPECT_EQ(font.rows[0xDF][15], 0x00);  // and bottom empty
    EXPECT_EQ(font.rows[0xDC][0], 0x00);   // lower half block: the other way round
    EXPECT_EQ(font.rows[0xDC][15], 0xFF);
}

TEST(BuiltInFont, ShowsPrintableAsciiAndNothingElse) {
    ConsoleFont font{};
    LoadBuiltInFont(&font);
    EXPECT_FALSE(font.fromFile);
    auto inked = [&](int glyph) {
        int count = 0;
        // __builtin_popcount counts the set bits of each row, so the lambda gives the number of
        // lit pixels in a glyph.
        for (uint8_t row : font.rows[glyph]) count += __builtin_popcount(row);
        return count;
    };
    std::set<std::vector<uint8_t>> shapes;
    for (int c = 0x21; c <= 0x7E; ++c) {
        EXPECT_GT(inked(c), 0) << "character " << c;
        // Only 0x21 to 0x5F are collected, because from 0x60 upward shapes may repeat, as lower
        // case does with the capitals. Those 63 codes must give 63 distinct shapes.
        if (c < 0x60) shapes.insert(std::vector<uint8_t>(font.rows[c], font.rows[c] + 16));
    }
    EXPECT_EQ(shapes.size(), 0x60u - 0x21u) << "two characters share a shape";
    EXPECT_EQ(std::memcmp(font.rows['a'], font.rows['A'], 16), 0);
    for (int c : {0x00, 0x20, 0x7F, 0x80, 0xDB, 0xFF}) EXPECT_EQ(inked(c), 0) << "character " << c;
}

// ---- Text screen --------------------------------------------------------------------------------

constexpr uint32_t kBlack = 0xFF000000u;
// Colours are 0xAARRGGBB with full alpha, using the text palette's 0xAA and 0x55 channel steps.
constexpr uint32_t kBlue = 0xFF0000AAu;
constexpr uint32_t kLightGrey = 0xFFAAAAAAu;
constexpr uint32_t kYellow = 0xFFFFFF55u;
constexpr uint32_t kLightRed = 0xFFFF5555u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class TextScreenPicture : public ::testing::Test {
   protected:
    // The font is blank except 'L', 'R' and a fully lit 0xDB. All 2000 cells (80 x 25) start as a
    // space with attribute 0x07, so an untouched cell draws black.
    TextScreenPicture() : pixels_(kTextPixelWidth * kTextPixelHeight, 0) {
        std::memset(font_.rows, 0, sizeof font_.rows);
        font_.rows['L'][0] = 0x80;   // only the top-left pixel
        font_.rows['R'][15] = 0x01;  // only the bottom-right pixel
        std::memset(font_.rows[0xDB], 0xFF, 16);
        for (int cell = 0; cell < 2000; ++cell) {
            text_[cell * 2] = ' ';
            text_[cell * 2 + 1] = 0x07;
        }
    }
    void Put(int row, int column, uint8_t character, uint8_t attribute) {
        // The character byte comes first and the attribute second. Row 24, column 79 lands at
        // bytes 3998 and 3999.
        text_[(row * 80 + column) * 2] = character;
        text_[(row * 80 + column) * 2 + 1] = attribute;
    }
    uint32_t Pixel(int x, int y) const { return pixels_[y * kTextPixelWidth + x]; }
    void Draw(const TextCursor& cursor = TextCursor{}) {
        DrawTextScreen(text_, font_, cursor, pixels_.data());
    }

    ConsoleFont font_{};
    uint8_t text_[4000];
    std::vector<uint32_t> pixels_;
};

TEST_F(TextScreenPicture, CellsTakeTheirGlyphAndColoursAtTheirPlace) {
    Put(0, 0, 'L', 0x1F);     // white on blue
    Put(24, 79, 'R', 0x4E);   // yellow on red
    Put(12, 40, 0xDB, 0x9C);  // blink bit set: light red on blue, no blink, no bright background
    Put(12, 41, ' ', 0xF0);   // background 7 with the blink bit: light grey, not white
    Draw();
    // Glyph bit 0x80 is the leftmost pixel, so 'L' lights only (0, 0), in foreground 0xF. The rest
    // of the cell, down to (7, 15), is background 1.
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(1, 0), kBlue);
    EXPECT_EQ(Pixel(0, 1), kBlue);
    EXPECT_EQ(Pixel(7, 15), kBlue);
    // Cell (24, 79) starts at (632, 384). Bit 0x01 of row 15 is its last pixel, (639, 399), drawn
    // in foreground 0xE; every other pixel there is background 4.
    EXPECT_EQ(Pixel(639, 399), kYellow);
    EXPECT_EQ(Pixel(638, 399), 0xFFAA0000u);
    EXPECT_EQ(Pixel(632, 384), 0xFFAA0000u);
    // Cell (12, 40) spans x 320 to 327 and y 192 to 207. The full block covers it in foreground
    // 0xC, so the background under the set high bit never shows.
    for (int y = 192; y < 208; ++y) {
        for (int x = 320; x < 328; ++x) ASSERT_EQ(Pixel(x, y), kLightRed) << x << "," << y;
    }
    // With attribute 0xF0, only the low three bits of the high nibble pick the background, giving
    // 7 rather than 15.
    EXPECT_EQ(Pixel(330, 200), kLightGrey);
    EXPECT_EQ(Pixel(8, 0), kBlack);  // a blank cell, grey on black
    // This pixel lies in cell (11, 39), just above and left of the block, which keeps the default
    // attribute.
    EXPECT_EQ(Pixel(319, 191), kBlack);
}

TEST(TextColours, AreTheSixteenTextColours) {
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Indexes 8 to 15 add 0x55 to each channel of 0 to 7, except that index 6 has its green at
    // 0x55 where 14 has 0xFF.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(TextColour(i), 0xFF000000u | expected[i]) << i;
}

TEST(TextCursorRegisters, StartPastEndOrBitFiveHidesTheCursor) {
    const struct {
        uint8_t start, end, high, low;
        bool visible;
        int row, column;
    } cases[] = {
        {0x06, 0x07, 0x00, 0x00, true, 0, 0},   {0x0E, 0x0F, 0x00, 0x51, true, 1, 1},
        {0x00, 0x0F, 0x07, 0xCF, true, 24, 79}, {0x03, 0x01, 0x00, 0x00, false, 0, 0},
        {0x26, 0x07, 0x00, 0x00, false, 0, 0},  {0x07, 0x07, 0x00, 0x00, true, 0, 0},
        {0x06, 0x07, 0x07, 0xD0, false, 25, 0},
    };
    // Zeroed apart from the cursor start, cursor end and location high and low registers.
    for (const auto& c : cases) {
        uint8_t registers[32] = {};
        registers[0x0A] = c.start;
        registers[0x0B] = c.end;
        registers[0x0E] = c.high;
        registers[0x0F] = c.low;
        // Location 0x0051 is 81, which gives row 1, column 1; 0x07CF is 1999, which gives row 24,
        // column 79. 0x07D0 is 2000, past the last cell, and hides the cursor. Start above end, or
        // bit 0x20 in the start register, also hides it, while start equal to end still shows one
        // line.
        const TextCursor cursor = CursorFromRegisters(registers);
        EXPECT_EQ(cursor.visible, c.visible) << int(c.start) << "/" << int(c.end);
        if (c.visible) {
            EXPECT_EQ(cursor.row, c.row);
            EXPECT_EQ(cursor.column, c.column);
            EXPECT_EQ(cursor.firstLine, c.start & 0x1F);
            EXPECT_EQ(cursor.lastLine, c.end & 0x1F);
        }
    }
}

TEST_F(TextScreenPicture, AVisibleCursorFillsItsLinesInTheForeground) {
    Put(1, 2, ' ', 0x0E);
    Draw(TextCursor{true, 1, 2, 14, 15});
    EXPECT_EQ(Pixel(16, 16 + 13), kBlack);
    EXPECT_EQ(Pixel(16, 16 + 14), kYellow);
    EXPECT_EQ(Pixel(23, 16 + 15), kYellow);
    EXPECT_EQ(Pixel(24, 16 + 15), kBlack);  // the next cell has no cursor
    // The same lines with visible false draw only the cell itself.
    Draw(TextCursor{false, 1, 2, 14, 15});
    EXPECT_EQ(Pixel(16, 16 + 14), kBlack);
}

// ---- Graphics screen and window -----------------------------------------------------------------

TEST(GraphicsPicture, IndexesGoThroughTheDacScaledFromSixToEightBits) {
    // One index byte per pixel of a 320 x 200 frame. The DAC holds 256 entries of three bytes in
    // red, green, blue order, each taken as a 6-bit value.
    std::vector<uint8_t> graphics(64000, 0);
    std::vector<uint8_t> dac(768, 0);
    const uint8_t entry7[3] = {63, 32, 1};
    std::memcpy(&dac[7 * 3], entry7, 3);
    const uint8_t entry255[3] = {0x7F, 0, 21};  // bits above the sixth are not shown
    std::memcpy(&dac[255 * 3], entry255, 3);
    graphics[0] = 7;
    graphics[63999] = 255;
    graphics[320] = 7;
    std::vector<uint32_t> pixels(64000, 0);
    DrawGraphicsScreen(graphics.data(), dac.data(), pixels.data());
    // The results match v * 255 / 63 rounded down: 63 gives 255, 32 gives 129 and 1 gives 4.
    EXPECT_EQ(pixels[0], 0xFF000000u | 255u << 16 | 129u << 8 | 4u);
    EXPECT_EQ(pixels[320], pixels[0]);
    EXPECT_EQ(pixels[1], 0xFF000000u);
    // The red of 0x7F is read as 0x7F & 0x3F = 63, so it gives 255, and 21 gives 85.
    EXPECT_EQ(pixels[63999], 0xFF000000u | 255u << 16 | 0u << 8 | 85u);
}

TEST(WindowPlace, PictureIsTheLargestCentredFourByThreeRectangle) {
    const struct {
        int width, height;
        PictureRect rect;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},   {1200, 600, {200, 0, 800, 600}},
        {800, 800, {0, 100, 800, 600}}, {1366, 768, {171, 0, 1024, 768}},
        {320, 240, {0, 0, 320, 240}},   {321, 240, {0, 0, 320, 240}},
    };
    for (const auto& c : cases) {
        // Wide windows are limited by height and tall ones by width, and the leftover is split
        // evenly with the odd pixel dropped. For 1366x768 the picture is 1024x768, and x is 342 /
        // 2 = 171. For 321x240, x is 1 / 2 = 0.
        const PictureRect rect = FourByThreeRect(c.width, c.height);
        EXPECT_EQ(rect.x, c.rect.x) << c.width << "x" << c.height;
        EXPECT_EQ(rect.y, c.rect.y) << c.width << "x" << c.height;
        EXPECT_EQ(rect.width, c.rect.width) << c.width << "x" << c.height;
        EXPECT_EQ(rect.height, c.rect.height) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace platform::detail
