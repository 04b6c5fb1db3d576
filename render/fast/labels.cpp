// The fast label mapper. The label is held as one bit per texel, set where the reference texture
// has ink, and each pixel's sums are the planes' values there rather than sums carried along the
// span, so that only the empty pixels are visited.
#include "render/fast/labels.h"

#include <array>

#include "chart/palette.h"
#include "data/element_symbols.h"
#include "data/label_font.h"
#include "render/fast/row_coverage.h"
#include "render/label_geometry.h"
#include "render/pick.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

// The label as one bit per texel, set where BuildLabelTexture puts ink: the symbol's glyph pixels
// as blocks four texels wide and six high, the digits' as blocks two by two. A glyph row becomes a
// row of bits by a table that widens each glyph pixel into its block's columns; what lies beyond
// column 63 or row 63 is dropped, as the texture drops it.
template <int kWidth>
constexpr std::array<uint32_t, 256> WidenedGlyphRows() {
    std::array<uint32_t, 256> widened{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int j = 0; j < kGlyphColumns; ++j) {
            if ((bits >> (kGlyphColumns - 1 - j)) & 1) {
                widened[bits] |= ((uint32_t{1} << kWidth) - 1) << (kWidth * j);
            }
        }
    }
    return widened;
}
constexpr std::array<uint32_t, 256> kSymbolRowBits = WidenedGlyphRows<kSymbolBlockWidth>();
constexpr std::array<uint32_t, 256> kDigitRowBits = WidenedGlyphRows<kDigitBlock>();

void InkGlyph(uint64_t* ink, const Glyph& glyph, GlyphPlacement at,
              const std::array<uint32_t, 256>& widened) {
    for (int i = 0; i < kGlyphRows; ++i) {
        const uint64_t bits = uint64_t{widened[glyph[i]]} << at.left;
        const int top = at.top + at.blockHeight * i;
        for (int row = top; row < top + at.blockHeight && row < kLabelSize; ++row) ink[row] |= bits;
    }
}

// The ink of the face's label, worked out unless it is held already in this frame: it depends on
// the proton number and the mass number alone.
const uint64_t* InkOf(const LabelFace& face) {
    RedrawTables& tables = program.redrawTables;
    const NuclideNumbers numbers = LabelNumbers(face.candidate);
    uint64_t* ink = tables.labelInk;
    if (tables.inkHeld && tables.inkProtons == numbers.protons && tables.inkMass == numbers.mass) {
        return ink;
    }
    for (int row = 0; row < kLabelSize; ++row) ink[row] = 0;
    // sound form: no symbol without a table entry, no number without a three-digit form.
    if (numbers.protons >= 0 && numbers.protons < kElementCount) {
        const ElementSymbol symbol = ElementSymbols[numbers.protons];
        InkGlyph(ink, LabelFont[symbol.left], kSymbolLeft, kSymbolRowBits);
        InkGlyph(ink, LabelFont[symbol.right], kSymbolRight, kSymbolRowBits);
    }
    const uint16_t mass = static_cast<uint16_t>(numbers.mass);
    if (mass <= kLargestMassShown) {
        uint8_t digits[3];
        const int count = MassDigits(mass, digits);
        for (int k = 0; k < count; ++k) {
            InkGlyph(ink, LabelFont['0' + digits[k]], DigitPlacement(k), kDigitRowBits);
        }
    }
    tables.inkHeld = true;
    tables.inkProtons = numbers.protons;
    tables.inkMass = numbers.mass;
    return ink;
}

// The texel the ray with these sums meets, read from the label's ink.
inline uint8_t InkedTexel(const uint64_t* ink, uint32_t nu, uint32_t nv, uint32_t den,
                          uint8_t faceColour) {
    const int32_t denominator = static_cast<int32_t>(den);
    uint32_t textureColumn;
    uint32_t textureRow;
    if (denominator != 0 && TextureCoordinate(nu, denominator, textureColumn) &&
        TextureCoordinate(nv, denominator, textureRow)) {
        return (ink[textureRow] >> textureColumn) & 1 ? faceColour | kInkShade : faceColour;
    }
    return faceColour;  // sound form: an unmappable point shows the bare face
}

}  // namespace

void MapLabelRows(const LabelFace& face, int firstRow, int lastRow, const uint16_t* sideA,
                  const uint16_t* sideB) {
    const LabelPlanes planes = PlanesOf(face);
    const ScreenPlane& u = planes.u;
    const ScreenPlane& v = planes.v;
    const ScreenPlane& d = planes.d;
    const uint64_t* ink = nullptr;
    if (firstRow <= kCentreRow && kCentreRow <= lastRow) {
        const uint16_t a = sideA[kCentreRow - firstRow], b = sideB[kCentreRow - firstRow];
        const uint16_t left = a < b ? a : b, right = a < b ? b : a;
        if (right != 0 && left < kLastColumn) TestCentre(kCentreRow, left, right, face.candidate);
    }
    uint8_t drawn[kScreenRows];
    const int count = lastRow - firstRow + 1;
    if (!MarkDrawnRows(sideA, sideB, firstRow, count, drawn)) return;
    ForEachDrawnRow(drawn, count, [&](int entry) {
        const int row = firstRow + entry;
        const uint16_t left = sideA[entry] < sideB[entry] ? sideA[entry] : sideB[entry];
        const uint16_t right = sideA[entry] < sideB[entry] ? sideB[entry] : sideA[entry];
        int from = left, to = right;
        if (!OpenPart(row, from, to)) return;
        // The sums at a pixel are the plane's value there: the same wrapped values the mapper
        // reaches by adding, row by row and pixel by pixel.
        const uint32_t dy = static_cast<uint32_t>(row - kCentreRow);
        const uint32_t nuRow = u.y * dy + u.z;
        const uint32_t nvRow = v.y * dy + v.z;
        const uint32_t denRow = d.y * dy + d.z;
        uint8_t* pixels = program.workingMemory.backBuffer + kScreenColumns * row;
        ForEachEmptyPixel(pixels, from, to, [&](int column) {
            if (ink == nullptr) ink = InkOf(face);
            const uint32_t dx = static_cast<uint32_t>(column - kCentreColumn);
            pixels[column] =
                InkedTexel(ink, nuRow + u.x * dx, nvRow + v.x * dx, denRow + d.x * dx, face.colour);
        });
        NoteDrawnSpan(row, left, right, face.colour);
    });
}

}  // namespace nuclide3d
