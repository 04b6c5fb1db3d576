// The label mapper: builds a top face's label texture and maps it onto the rows of the face's
// polygon in perspective, picking the nuclide under the crosshair on the way.
#include "render/label_mapper.h"

#include <cstring>

#include "chart/palette.h"
#include "data/element_symbols.h"
#include "data/label_font.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "render/pick.h"
#include "render/projection_fill.h"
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

// sound form: a mass number without a three-digit form (1000 or more, or negative) draws none.
void DrawMassNumber(uint8_t* texture, uint16_t mass, uint8_t ink) {
    if (mass > kLargestMassShown) return;
    uint8_t digits[3];
    int count = 0;
    if (mass >= 100) digits[count++] = static_cast<uint8_t>(mass / 100);
    if (mass >= 10) digits[count++] = static_cast<uint8_t>(mass % 100 / 10);
    digits[count++] = static_cast<uint8_t>(mass % 10);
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

// Writes the mapped texel into every pixel of the span that is still empty; the three sums
// start at the span's first pixel and advance by additions only.
void MapSpan(uint8_t* pixels, Span span, uint32_t nu, uint32_t nv, uint32_t den,
             const ScreenPlane& u, const ScreenPlane& v, const ScreenPlane& d, uint8_t faceColour) {
    const uint8_t* texture = program.workingMemory.labelTexture;
    for (int column = span.left; column <= span.right; ++column) {
        uint8_t& pixel = pixels[column];
        if (pixel == 0) {
            const int32_t denominator = static_cast<int32_t>(den);
            uint32_t textureColumn;
            uint32_t textureRow;
            if (denominator != 0 && TextureCoordinate(nu, denominator, textureColumn) &&
                TextureCoordinate(nv, denominator, textureRow)) {
                pixel = texture[kLabelSize * textureRow + textureColumn];
            } else {
                pixel = faceColour;  // sound form: an unmappable point shows the bare face
            }
        }
        nu += u.x;
        nv += v.x;
        den += d.x;
    }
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

void DrawLabelledRows(int firstRow, int lastRow) {
    const FaceBeingDrawn& face = program.faceBeingDrawn;
    DrawLabelPolygon({face.colour, face.pickCandidate, AsLabelVector(face.labelOrigin),
                      AsLabelVector(face.labelEdgeU), AsLabelVector(face.labelEdgeV)},
                     firstRow, lastRow);
}

}  // namespace nuclide3d
