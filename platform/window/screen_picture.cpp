// Screen memory to pixels: the text screen through an 8 x 16 console font, the graphics frame
// through the DAC, and the 4:3 rectangle either is shown in.
#include "platform/window/screen_picture.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace platform::detail {
namespace {

// ---- PSF fonts ----------------------------------------------------------------------------------

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
// The version 2 magic is compared with memcmp against the first four bytes, after the two-byte
// version 1 test has failed.
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
// Version 1 glyphs begin right after its fixed four-byte header. Version 2 names its own header
// size, and 32 bytes is the least that is read.
constexpr size_t kPsf1HeaderBytes = 4;
constexpr size_t kPsf2HeaderBytes = 32;
// LoadConsoleFont stops reading once 1 MiB has been gathered, so a huge stream is cut short; the
// total may go over by less than one 4096-byte chunk.
constexpr size_t kLargestFontFile = 1 << 20;

// Builds a little-endian 32-bit value byte by byte, so host byte order and alignment don't matter:
// bytes 20 00 00 00 give 32.
uint32_t ReadLittle32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies the first 256 glyphs of an 8 x 16 font whose glyph data starts at `offset`.
bool TakeGlyphs(const uint8_t* data, size_t size, size_t offset, size_t glyphCount,
                size_t bytesPerGlyph, ConsoleFont* font) {
    // Rejects fonts with fewer than 256 glyphs or with glyphs that are not exactly 16 bytes, one
    // byte per row, the only shape ConsoleFont holds.
    if (glyphCount < kGlyphCount || bytesPerGlyph != kGlyphHeight) return false;
    // The length is tested by subtraction after the offset test, so a header size from the file
    // that is larger than the data can't wrap it. Example: 256 glyphs of 16 bytes need 4096 bytes
    // past the offset.
    if (offset > size || size - offset < kGlyphCount * bytesPerGlyph) return false;
    // Glyphs past 256, as in a 512-glyph file, are dropped.
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        std::memcpy(font->rows[glyph], data + offset + static_cast<size_t>(glyph) * bytesPerGlyph,
                    kGlyphHeight);
    }
    // Set only on success; every false return leaves the font as it was.
    font->fromFile = true;
    return true;
}

// ---- The built-in font --------------------------------------------------------------------------

// 3 x 5 pixel shapes for 20h to 5Fh, rows separated by '/', each pixel drawn as 2 x 2 in the cell.
constexpr const char* kSmallGlyphs[64] = {
    ".../.../.../.../...", ".#./.#./.#./.../.#.", "#.#/#.#/.../.../...", "#.#/###/#.#/###/#.#",
    ".##/##./.#./.##/##.", "#../..#/.#./#../..#", ".#./#.#/.#./#.#/.##", ".#./.#./.../.../...",
    "..#/.#./.#./.#./..#", "#../.#./.#./.#./#..", ".../#.#/.#./#.#/...", ".../.#./###/.#./...",
    ".../.../.../.#./#..", ".../.../###/.../...", ".../.../.../.../.#.", "..#/..#/.#./#../#..",
    "###/#.#/#.#/#.#/###", ".#./##./.#./.#./###", "###/..#/###/#../###", "###/..#/.##/..#/###",
    "#.#/#.#/###/..#/..#", "###/#../###/..#/###", "###/#../###/#.#/###", "###/..#/..#/.#./.#.",
    "###/#.#/###/#.#/###", "###/#.#/###/..#/###", ".../.#./.../.#./...", ".../.#./.../.#./#..",
    "..#/.#./#../.#./..#", ".../###/.../###/...", "#../.#./..#/.#./#..", "###/..#/.##/.../.#.",
    ".#./#.#/###/#../.##", ".#./#.#/###/#.#/#.#", "##./#.#/##./#.#/##.", ".##/#../#../#../.##",
    "##./#.#/#.#/#.#/##.", "###/#../##./#../###", "###/#../##./#../#..", ".##/#../#.#/#.#/.##",
    "#.#/#.#/###/#.#/#.#", "###/.#./.#./.#./###", "..#/..#/..#/#.#/.#.", "#.#/#.#/##./#.#/#.#",
    "#../#../#../#../###", "#.#/###/###/#.#/#.#", "##./#.#/#.#/#.#/#.#", ".#./#.#/#.#/#.#/.#.",
    "##./#.#/##./#../#..", ".#./#.#/#.#/##./.##", "##./#.#/##./#.#/#.#", ".##/#../.#./..#/##.",
    "###/.#./.#./.#./.#.", "#.#/#.#/#.#/#.#/###", "#.#/#.#/#.#/#.#/.#.", "#.#/#.#/###/###/#.#",
    "#.#/#.#/.#./#.#/#.#", "#.#/#.#/.#./.#./.#.", "###/..#/.#./#../###", ".##/.#./.#./.#./.##",
    "#../#../.#./..#/..#", "##./.#./.#./.#./##.", ".#./#.#/.../.../...", ".../.../.../.../###",
};
// kSmallGlyphs[0] is byte 20h, so a byte's shape index is the byte minus 20h.
constexpr int kSmallFirst = 0x20;
constexpr int kSmallLeft = 1;  // first pixel column of the doubled shape in the cell
constexpr int kSmallTop = 3;   // first scan line

void DrawSmallGlyph(const char* shape, uint8_t* rows) {
    std::memset(rows, 0, kGlyphHeight);
    int y = 0;
    int x = 0;
    for (const char* p = shape; *p != '\0'; ++p) {
        if (*p == '/') {
            ++y;
            x = 0;
            continue;
        }
        if (*p == '#') {
            const int left = kSmallLeft + x * 2;
            // C0h shifted right by the left column gives the two adjacent bits of a doubled pixel,
            // with bit 7 as pixel column 0. Example: x = 2 gives left 5 and bits 06h.
            const auto bits = static_cast<uint8_t>((0xC0 >> left) & 0xFF);
            rows[kSmallTop + y * 2] |= bits;
            rows[kSmallTop + y * 2 + 1] |= bits;
        }
        // Advances on '.' as well as '#', so the dots keep the columns aligned.
        ++x;
    }
}

// Which small shape stands for a byte: lower case as upper case, the four symbols of 7Bh to 7Eh
// as their nearest shapes, nothing for the rest.
int SmallShapeOf(int byte) {
    // Example: 'a' (61h) becomes 'A' (41h), shape index 21h.
    if (byte >= 'a' && byte <= 'z') byte -= 'a' - 'A';
    switch (byte) {
        case '`':
            byte = '\'';
            break;
        case '{':
            byte = '(';
            break;
        case '|':
            byte = '!';
            break;
        case '}':
            byte = ')';
            break;
        case '~':
            byte = '-';
            break;
        default:
            break;
    }
    // Control bytes below 20h and every byte from 7Fh up get no shape; 7Bh to 7Eh were remapped
    // above.
    if (byte < kSmallFirst || byte >= kSmallFirst + 64) return -1;
    return byte - kSmallFirst;
}

// ---- Colours ------------------------------------------------------------------------------------

constexpr uint32_t kOpaque = 0xFF000000u;
// The 16 colours as 0xRRGGBB; TextColour adds the opaque alpha byte.
constexpr uint32_t kTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int kSixBitMax = 63;
uint32_t EightBit(uint8_t sixBit) {
    // The mask keeps six bits, and the value is scaled from 0 to 63 onto 0 to 255 with truncation:
    // 63 gives 255, and 32 gives 8160 / 63 = 129.
    return (sixBit & 0x3Fu) * 255u / kSixBitMax;
}

}  // namespace

bool ParseConsoleFont(const uint8_t* data, size_t size, ConsoleFont* font) {
    // The four-byte length test comes first, so the magic bytes and the mode and size bytes at
    // offsets 2 and 3 are read inside the data.
    if (size >= kPsf1HeaderBytes && data[0] == kPsf1Magic[0] && data[1] == kPsf1Magic[1]) {
        const size_t glyphCount = (data[2] & 0x01) != 0 ? 512 : 256;  // mode bit 0: 512 glyphs
        // Byte 3 is the glyph size in bytes, and TakeGlyphs accepts only 16.
        return TakeGlyphs(data, size, kPsf1HeaderBytes, glyphCount, data[3], font);
    }
    if (size >= kPsf2HeaderBytes && std::memcmp(data, kPsf2Magic, sizeof kPsf2Magic) == 0) {
        // Header fields are read at fixed little-endian offsets; the header size gives where the
        // glyphs start.
        const uint32_t headerSize = ReadLittle32(data + 8);
        const uint32_t glyphCount = ReadLittle32(data + 16);
        const uint32_t bytesPerGlyph = ReadLittle32(data + 20);
        const uint32_t height = ReadLittle32(data + 24);
        const uint32_t width = ReadLittle32(data + 28);
        // Only an 8 x 16 font passes here; TakeGlyphs then also requires 16 bytes per glyph.
        if (width != kGlyphWidth || height != kGlyphHeight) return false;
        return TakeGlyphs(data, size, headerSize, glyphCount, bytesPerGlyph, font);
    }
    return false;
}

bool LoadConsoleFont(const std::string& path, ConsoleFont* font) {
    gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
    // A file that can't be opened returns false with the font untouched.
    if (file == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    int got = 0;
    // Reads until end of data, a read error (a negative count) or the size limit.
    while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() < kLargestFontFile) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    gzclose(file);
    // A read error throws away whatever was read. An empty file goes on to the parser and fails
    // its header checks.
    if (got < 0) return false;
    return ParseConsoleFont(bytes.data(), bytes.size(), font);
}

void LoadBuiltInFont(ConsoleFont* font) {
    // Clears all 256 glyphs first, so bytes without a shape draw as blank cells.
    std::memset(font->rows, 0, sizeof font->rows);
    for (int byte = 0; byte < kGlyphCount; ++byte) {
        const int shape = SmallShapeOf(byte);
        if (shape >= 0) DrawSmallGlyph(kSmallGlyphs[shape], font->rows[byte]);
    }
    font->fromFile = false;
}

TextCursor CursorFromRegisters(const uint8_t* crtRegisters) {
    constexpr uint8_t kCursorOff = 0x20;  // bit 5 of the cursor start register
    constexpr uint8_t kLineMask = 0x1F;
    // 0Eh holds the high byte of the cursor's cell address and 0Fh the low byte.
    const uint8_t start = crtRegisters[0x0A];
    const uint8_t end = crtRegisters[0x0B];
    const int location = crtRegisters[0x0E] << 8 | crtRegisters[0x0F];
    TextCursor cursor{};
    cursor.firstLine = start & kLineMask;
    cursor.lastLine = end & kLineMask;
    // Only the end line is clamped. A start line of 16 or more is caught by the visibility test
    // instead.
    if (cursor.lastLine > kGlyphHeight - 1) cursor.lastLine = kGlyphHeight - 1;
    // The address counts cells from the top left of the 80-column screen: location 165 is row 2,
    // column 5.
    cursor.row = location / 80;
    cursor.column = location % 80;
    // A start line past the end line hides the cursor, as on the VGA.
    cursor.visible = (start & kCursorOff) == 0 && (start & kLineMask) <= (end & kLineMask) &&
                     cursor.firstLine < kGlyphHeight && location < 80 * 25;
    return cursor;
}

uint32_t TextColour(int index) {
    // Only the low four bits choose the colour, so 17 gives the same colour as 1.
    return kOpaque | kTextColours[index & 0x0F];
}

void DrawTextScreen(const uint8_t* text, const ConsoleFont& font, const TextCursor& cursor,
                    uint32_t* pixels) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            // Each cell is two bytes, character then attribute, row after row: the cell at row 1,
            // column 0 starts at byte 160.
            const uint8_t character = text[(row * 80 + column) * 2];
            const uint8_t attribute = text[(row * 80 + column) * 2 + 1];
            const uint32_t foreground = TextColour(attribute & 0x0F);
            // Bit 7 is masked off, so a blinking cell's background is one of the first eight
            // colours.
            const uint32_t background = TextColour((attribute >> 4) & 0x07);
            const bool cursorHere = cursor.visible && cursor.row == row && cursor.column == column;
            for (int line = 0; line < kGlyphHeight; ++line) {
                uint8_t bits = font.rows[character][line];
                // Cursor lines fill the whole row in the foreground colour, whatever the glyph has
                // there.
                if (cursorHere && line >= cursor.firstLine && line <= cursor.lastLine) bits = 0xFF;
                uint32_t* out =
                    pixels + (row * kGlyphHeight + line) * kTextPixelWidth + column * kGlyphWidth;
                for (int x = 0; x < kGlyphWidth; ++x) {
                    // Bit 7 is the leftmost pixel, so 0x80 >> x tests pixel column x.
                    out[x] = (bits & (0x80 >> x)) != 0 ? foreground : background;
                }
            }
        }
    }
}

void DrawGraphicsScreen(const uint8_t* graphics, const uint8_t* dac, uint32_t* pixels) {
    uint32_t colours[256];
    // The 256 colours are built once per call, so each of the 64000 pixels is one table read. Each
    // DAC entry is three bytes, which go to red, green and blue in that order.
    for (int entry = 0; entry < 256; ++entry) {
        colours[entry] = kOpaque | EightBit(dac[entry * 3]) << 16 |
                         EightBit(dac[entry * 3 + 1]) << 8 | EightBit(dac[entry * 3 + 2]);
    }
    for (int i = 0; i < 320 * 200; ++i) pixels[i] = colours[graphics[i]];
}

PictureRect FourByThreeRect(int areaWidth, int areaHeight) {
    PictureRect rect{0, 0, areaWidth, areaHeight};
    // The aspect test uses cross multiplication to stay in integers. Example: 1920 x 1080 is too
    // wide, so the width becomes 1440 with x = 240; 1024 x 1024 is too tall, so the height becomes
    // 768 with y = 128.
    if (areaWidth * 3 > areaHeight * 4) {
        rect.width = areaHeight * 4 / 3;  // too wide: bars left and right
    } else {
        rect.height = areaWidth * 3 / 4;  // too tall: bars above and below
    }
    // When the spare space is odd, the division rounds down, so the extra pixel goes to the right
    // or the bottom bar.
    rect.x = (areaWidth - rect.width) / 2;
    rect.y = (areaHeight - rect.height) / 2;
    return rect;
}

}  // namespace platform::detail
