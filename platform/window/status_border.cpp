// The status line drawn in the fullscreen border: code page 437 text, its place beside or below
// the picture, the rows it wraps into, and their pixels.
#include "platform/window/status_border.h"

#include "base/utf8.h"
#include "platform/machine/code_page.h"

namespace platform::detail {
namespace {

constexpr int kMarginCells = 1;       // a cell's width of border left and right of the text
constexpr int kGapPixels = 2;         // between the picture and the text below it
constexpr int kPixelsPerScale = 720;  // each 720 rows of the area draw the font one size larger
constexpr char kCutMark[] = "...";
constexpr int kTextGrey = 7;  // light grey of the text colours
constexpr int kTextBlack = 0;

// ASCII stand-ins for the characters the readout uses that code page 437 lacks.
struct StandIn {
    uint32_t code;
    const char* ascii;
};
constexpr StandIn kStandIns[] = {
    {0x03B2, "b"},  // β
    {0x2212, "-"},  // minus sign
    {0x2013, "-"},  // en dash
    {0x2014, "-"},  // em dash
    {0x2010, "-"},  // hyphen
    {0x2011, "-"},  // non-breaking hyphen
    {0x00D7, "x"},  // multiplication sign
};

// The next code point of well-formed UTF-8 at `at`, or 0xFFFD for a malformed byte (one byte used).
uint32_t NextCodePoint(const std::string& text, size_t* at) {
    uint32_t code = 0;
    const size_t size =
        utf8::Decode(reinterpret_cast<const uint8_t*>(text.data()) + *at, text.size() - *at, &code);
    if (size == 0) {
        ++*at;
        return 0xFFFD;
    }
    *at += size;
    return code;
}

// One character in code page 437, or in ASCII alone.
void AppendNarrow(std::string& out, uint32_t code, bool cp437) {
    if (code >= 0x20 && code < 0x7F) {
        out.push_back(static_cast<char>(code));
        return;
    }
    for (int byte = 0x80; byte <= 0xFF && cp437; ++byte) {
        if (Cp437ToUnicode(static_cast<uint8_t>(byte)) == code) {
            out.push_back(static_cast<char>(byte));
            return;
        }
    }
    for (const StandIn& standIn : kStandIns) {
        if (standIn.code == code) {
            out += standIn.ascii;
            return;
        }
    }
    if (code >= 0x20) out.push_back('?');  // control characters are dropped
}

}  // namespace

std::string StatusLineAsCp437(const std::string& utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) AppendNarrow(out, NextCodePoint(utf8, &at), true);
    return out;
}

std::string StatusLineAsAscii(const std::string& utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) AppendNarrow(out, NextCodePoint(utf8, &at), false);
    return out;
}

StatusBorder StatusBorderOf(int areaWidth, int areaHeight) {
    const PictureRect picture = FourByThreeRect(areaWidth, areaHeight);
    StatusBorder border{};
    border.scale = areaHeight / kPixelsPerScale > 1 ? areaHeight / kPixelsPerScale : 1;
    const int cellWidth = kGlyphWidth * border.scale;
    const int cellHeight = kGlyphHeight * border.scale;
    const int margin = kMarginCells * cellWidth;
    if (picture.x > 0) {
        // Wider than 4:3: the bar left of the picture.
        border.place = PictureRect{margin, margin, picture.x - 2 * margin, areaHeight - 2 * margin};
    } else {
        // Taller: the bar below it.
        const int top = picture.y + picture.height + kGapPixels * border.scale;
        border.place = PictureRect{margin, top, areaWidth - 2 * margin, areaHeight - top};
    }
    border.columns = border.place.width > 0 ? border.place.width / cellWidth : 0;
    border.rows = border.place.height > 0 ? border.place.height / cellHeight : 0;
    if (border.columns < kLeastBorderColumns || border.rows < 1) {
        border.columns = 0;
        border.rows = 0;
    }
    return border;
}

std::vector<std::string> WrapStatusLine(const std::string& cp437, int columns, int rows) {
    std::vector<std::string> wrapped;
    if (columns <= 0 || rows <= 0) return wrapped;
    const auto width = static_cast<size_t>(columns);
    size_t at = 0;
    while (at < cp437.size() && cp437[at] == ' ') ++at;
    while (at < cp437.size() && wrapped.size() < static_cast<size_t>(rows)) {
        size_t end = at + width;
        if (end >= cp437.size()) {
            end = cp437.size();
        } else {
            const size_t blank = cp437.rfind(' ', end);
            if (blank != std::string::npos && blank > at) end = blank;
        }
        std::string row = cp437.substr(at, end - at);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        wrapped.push_back(row);
        at = end;
        while (at < cp437.size() && cp437[at] == ' ') ++at;
    }
    if (at < cp437.size() && !wrapped.empty()) {
        std::string& last = wrapped.back();
        const size_t keep = width > sizeof kCutMark - 1 ? width - (sizeof kCutMark - 1) : 0;
        if (last.size() > keep) last.resize(keep);
        last += kCutMark;
    }
    return wrapped;
}

void DrawStatusBorder(const std::vector<std::string>& rows, const ConsoleFont& font,
                      const StatusBorder& border, uint32_t* pixels) {
    const int width = border.place.width;
    const int height = border.place.height;
    const uint32_t ink = TextColour(kTextGrey);
    const uint32_t paper = TextColour(kTextBlack);
    for (int i = 0; i < width * height; ++i) pixels[i] = paper;
    const int scale = border.scale;
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const auto character = static_cast<uint8_t>(rows[row][column]);
            for (int line = 0; line < kGlyphHeight; ++line) {
                const uint8_t bits = font.rows[character][line];
                for (int x = 0; x < kGlyphWidth; ++x) {
                    if ((bits & (0x80 >> x)) == 0) continue;
                    const int left = (static_cast<int>(column) * kGlyphWidth + x) * scale;
                    const int top = (static_cast<int>(row) * kGlyphHeight + line) * scale;
                    for (int dy = 0; dy < scale; ++dy) {
                        for (int dx = 0; dx < scale; ++dx) {
                            if (left + dx < width && top + dy < height) {
                                pixels[(top + dy) * width + left + dx] = ink;
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace platform::detail
