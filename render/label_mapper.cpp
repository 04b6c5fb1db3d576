// The label mapper: builds a top face's label texture and maps it onto the rows of the face's
// polygon in perspective, picking the nuclide under the crosshair on the way.
#include "render/label_mapper.h"

#include <array>
#include <cstring>

#include "chart/palette.h"
#include "data/element_symbols.h"
#include "data/label_font.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "render/pick.h"
#include "render/projection_fill.h"
#include "render/row_coverage.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

// Where the label's parts sit in the texture, and how large a glyph pixel becomes.
struct GlyphPlacement {
    int top;
    int left;
    int blockWidth;
    int blockHeight;
};
constexpr int kSymbolTop = 18;
constexpr int kSymbolLeftColumn = 6;
constexpr int kSymbolRightColumn = 35;
constexpr int kSymbolBlockWidth = 4;
constexpr int kSymbolBlockHeight = 6;
constexpr int kDigitTop = 2;
constexpr int kDigitLeft = 2;
constexpr int kDigitPitch = 16;
constexpr int kDigitBlock = 2;
constexpr uint16_t kLargestMassShown = 999;

// Texture coordinates are the quotient times 64, kept to their low 6 bits.
constexpr int kTextureScale = kLabelSize;
constexpr uint32_t kTextureMask = kLabelSize - 1;
// kept: the 386 takes shift counts modulo 32.
constexpr unsigned kShiftCountMask = 31;

// Blits one glyph enlarged into the texture; ink falling outside the texture is dropped, which
// cuts the descenders of the symbol's bottom row at texel row 63.
void BlitGlyph(uint8_t* texture, const Glyph& glyph, GlyphPlacement at, uint8_t ink) {
    for (int i = 0; i < kGlyphRows; ++i) {
        for (int j = 0; j < kGlyphColumns; ++j) {
            if (!GlyphInk(glyph, i, j)) continue;
            const int top = at.top + at.blockHeight * i;
            const int left = at.left + at.blockWidth * j;
            for (int row = top; row < top + at.blockHeight && row < kLabelSize; ++row) {
                for (int column = left; column < left + at.blockWidth && column < kLabelSize;
                     ++column) {
                    texture[kLabelSize * row + column] = ink;
                }
            }
        }
    }
}

// sound form: a proton number without a table entry draws no symbol.
void DrawSymbol(uint8_t* texture, int16_t protonNumber, uint8_t ink) {
    if (protonNumber < 0 || protonNumber >= kElementCount) return;
    const ElementSymbol symbol = ElementSymbols[protonNumber];
    BlitGlyph(texture, LabelFont[symbol.left],
              {kSymbolTop, kSymbolLeftColumn, kSymbolBlockWidth, kSymbolBlockHeight}, ink);
    BlitGlyph(texture, LabelFont[symbol.right],
              {kSymbolTop, kSymbolRightColumn, kSymbolBlockWidth, kSymbolBlockHeight}, ink);
}

// The decimal digits of a mass number up to 999, without leading zeros; returns how many.
int MassDigits(uint16_t mass, uint8_t digits[3]) {
    int count = 0;
    if (mass >= 100) digits[count++] = static_cast<uint8_t>(mass / 100);
    if (mass >= 10) digits[count++] = static_cast<uint8_t>(mass % 100 / 10);
    digits[count++] = static_cast<uint8_t>(mass % 10);
    return count;
}

// sound form: a mass number without a three-digit form (1000 or more, or negative) draws none.
void DrawMassNumber(uint8_t* texture, uint16_t mass, uint8_t ink) {
    if (mass > kLargestMassShown) return;
    uint8_t digits[3];
    const int count = MassDigits(mass, digits);
    for (int k = 0; k < count; ++k) {
        BlitGlyph(texture, LabelFont['0' + digits[k]],
                  {kDigitTop, kDigitLeft + kDigitPitch * k, kDigitBlock, kDigitBlock}, ink);
    }
}

// One of the three sums as a plane over the pixel offsets from the screen centre:
// value = x * dx + y * dy + z, all wrapping at 32 bits.
struct ScreenPlane {
    uint32_t x;
    uint32_t y;
    uint32_t z;
};

// The exact 64-bit product shifted right by 16, kept to 32 bits.
constexpr int32_t LabelProduct(int32_t a, int32_t b) {
    return MulShift(a, b, 16);
}

// a x b, each component the difference of two separately shifted products, with the depth term
// scaled by the focal length so that the ray through a pixel is (dx, dy, 1).
ScreenPlane CrossPlane(const LabelVector& a, const LabelVector& b, unsigned projectionShift) {
    const int32_t x = Sub32(LabelProduct(a.y, b.z), LabelProduct(a.z, b.y));
    const int32_t y = Sub32(LabelProduct(a.z, b.x), LabelProduct(a.x, b.z));
    const int32_t z = Sub32(LabelProduct(a.x, b.y), LabelProduct(a.y, b.x));
    return {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
            static_cast<uint32_t>(Shl32(z, projectionShift & kShiftCountMask))};
}

// The position along an edge in 64ths, or false when the denominator is 0 or the quotient does
// not fit in 32 bits.
inline bool TextureCoordinate(uint32_t numerator, int32_t denominator, uint32_t& coordinate) {
    const int64_t quotient = int64_t{static_cast<int32_t>(numerator)} * kTextureScale / denominator;
    if (quotient < INT32_MIN || quotient > INT32_MAX) return false;
    coordinate = static_cast<uint32_t>(quotient) & kTextureMask;
    return true;
}

struct Span {
    uint16_t left;
    uint16_t right;
};

Span ReadSpan(int entry) {
    const uint16_t sideA = SpanWord(entry, kSideA);
    const uint16_t sideB = SpanWord(entry, kSideB);
    return sideA < sideB ? Span{sideA, sideB} : Span{sideB, sideA};
}

// The texel the ray with these sums meets.
inline uint8_t MappedTexel(const uint8_t* texture, uint32_t nu, uint32_t nv, uint32_t den,
                           uint8_t faceColour) {
    const int32_t denominator = static_cast<int32_t>(den);
    uint32_t textureColumn;
    uint32_t textureRow;
    if (denominator != 0 && TextureCoordinate(nu, denominator, textureColumn) &&
        TextureCoordinate(nv, denominator, textureRow)) {
        return texture[kLabelSize * textureRow + textureColumn];
    }
    return faceColour;  // sound form: an unmappable point shows the bare face
}

// Writes the mapped texel into every pixel of the span that is still empty; the three sums
// start at the span's first pixel and advance by additions only.
void MapSpan(uint8_t* pixels, Span span, uint32_t nu, uint32_t nv, uint32_t den,
             const ScreenPlane& u, const ScreenPlane& v, const ScreenPlane& d, uint8_t faceColour) {
    const uint8_t* texture = program.workingMemory.labelTexture;
    for (int column = span.left; column <= span.right; ++column) {
        uint8_t& pixel = pixels[column];
        if (pixel == 0) pixel = MappedTexel(texture, nu, nv, den, faceColour);
        nu += u.x;
        nv += v.x;
        den += d.x;
    }
}

// The redraw's label as one bit per texel, set where BuildLabelTexture puts ink: the symbol's glyph
// pixels as blocks four texels wide and six high, the digits' as blocks two by two. A glyph row
// becomes a row of bits by a table that widens each glyph pixel into its block's columns; what
// lies beyond column 63 or row 63 is dropped, as the texture drops it.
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
        InkGlyph(ink, LabelFont[symbol.left],
                 {kSymbolTop, kSymbolLeftColumn, kSymbolBlockWidth, kSymbolBlockHeight},
                 kSymbolRowBits);
        InkGlyph(ink, LabelFont[symbol.right],
                 {kSymbolTop, kSymbolRightColumn, kSymbolBlockWidth, kSymbolBlockHeight},
                 kSymbolRowBits);
    }
    const uint16_t mass = static_cast<uint16_t>(numbers.mass);
    if (mass <= kLargestMassShown) {
        uint8_t digits[3];
        const int count = MassDigits(mass, digits);
        for (int k = 0; k < count; ++k) {
            InkGlyph(ink, LabelFont['0' + digits[k]],
                     {kDigitTop, kDigitLeft + kDigitPitch * k, kDigitBlock, kDigitBlock},
                     kDigitRowBits);
        }
    }
    tables.inkHeld = true;
    tables.inkProtons = numbers.protons;
    tables.inkMass = numbers.mass;
    return ink;
}

// A texture coordinate dividing at 32 bits where 64 times the numerator fits them: the same
// truncated quotient, and a 32-bit division is much quicker than a 64-bit one.
constexpr int32_t kNarrowNumerator = int32_t{1} << 25;  // |64 * n| stays below 2^31
inline bool QuickCoordinate(uint32_t numerator, int32_t denominator, uint32_t& coordinate) {
    const int32_t n = static_cast<int32_t>(numerator);
    if (-kNarrowNumerator < n && n < kNarrowNumerator) {
        coordinate = static_cast<uint32_t>(n * kTextureScale / denominator) & kTextureMask;
        return true;
    }
    return TextureCoordinate(numerator, denominator, coordinate);
}

// The texel the ray with these sums meets, read from the label's ink.
inline uint8_t InkedTexel(const uint64_t* ink, uint32_t nu, uint32_t nv, uint32_t den,
                          uint8_t faceColour) {
    const int32_t denominator = static_cast<int32_t>(den);
    uint32_t textureColumn;
    uint32_t textureRow;
    if (denominator != 0 && QuickCoordinate(nu, denominator, textureColumn) &&
        QuickCoordinate(nv, denominator, textureRow)) {
        return (ink[textureRow] >> textureColumn) & 1 ? faceColour | kInkShade : faceColour;
    }
    return faceColour;  // sound form: an unmappable point shows the bare face
}

LabelVector AsLabelVector(const CameraPoint& point) {
    return {point.x, point.y, point.z};
}

}  // namespace

NuclideNumbers LabelNumbers(GridPoint position) {
    const int16_t neutrons = ConvertGridCoordinate(position.x, program.chartHeader.neutronScale,
                                                   FaultSite::NeutronScaleOfLabel);
    const int16_t protons = ConvertGridCoordinate(position.z, program.chartHeader.protonScale,
                                                  FaultSite::ProtonScaleOfLabel);
    return {neutrons, protons, Add16(neutrons, protons)};
}

void BuildLabelTexture(uint8_t faceColour, int16_t protonNumber, int16_t massNumber) {
    uint8_t* texture = program.workingMemory.labelTexture;
    const uint8_t ink = faceColour | kInkShade;
    std::memset(texture, faceColour, kLabelTexels);
    DrawSymbol(texture, protonNumber, ink);
    DrawMassNumber(texture, static_cast<uint16_t>(massNumber), ink);
}

void DrawLabelPolygon(const LabelFace& face, int firstRow, int lastRow) {
    const NuclideNumbers numbers = LabelNumbers(face.candidate);
    BuildLabelTexture(face.colour, numbers.protons, numbers.mass);

    const unsigned shift = program.chartHeader.projectionShift;
    const ScreenPlane u = CrossPlane(face.origin, face.edgeV, shift);  // numerator along U
    const ScreenPlane v = CrossPlane(face.edgeU, face.origin, shift);  // numerator along V
    const ScreenPlane d = CrossPlane(face.edgeV, face.edgeU, shift);   // denominator

    const uint32_t firstDy = static_cast<uint32_t>(firstRow - kCentreRow);
    uint32_t nuRow = u.y * firstDy + u.z;
    uint32_t nvRow = v.y * firstDy + v.z;
    uint32_t denRow = d.y * firstDy + d.z;
    for (int row = firstRow; row <= lastRow; ++row) {
        Span span = ReadSpan(row - firstRow);
        if (span.right != 0 && span.left < kLastColumn) {
            TestCentre(row, span.left, span.right, face.candidate);
            if (span.right > kLastColumn) span.right = kLastColumn;  // never past the row's end
            const uint32_t firstDx = static_cast<uint32_t>(span.left - kCentreColumn);
            MapSpan(program.workingMemory.backBuffer + kScreenColumns * row, span,
                    nuRow + u.x * firstDx, nvRow + v.x * firstDx, denRow + d.x * firstDx, u, v, d,
                    face.colour);
        }
        nuRow += u.y;
        nvRow += v.y;
        denRow += d.y;
    }
}

void MapLabelRows(const LabelFace& face, int firstRow, int lastRow, const uint16_t* sideA,
                  const uint16_t* sideB) {
    const unsigned shift = program.chartHeader.projectionShift;
    const ScreenPlane u = CrossPlane(face.origin, face.edgeV, shift);
    const ScreenPlane v = CrossPlane(face.edgeU, face.origin, shift);
    const ScreenPlane d = CrossPlane(face.edgeV, face.edgeU, shift);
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

void DrawLabelledRows(int firstRow, int lastRow) {
    const FaceBeingDrawn& face = program.faceBeingDrawn;
    DrawLabelPolygon({face.colour, face.pickCandidate, AsLabelVector(face.labelOrigin),
                      AsLabelVector(face.labelEdgeU), AsLabelVector(face.labelEdgeV)},
                     firstRow, lastRow);
}

}  // namespace nuclide3d
