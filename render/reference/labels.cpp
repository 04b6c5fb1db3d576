// The reference label mapper: builds a top face's label texture and maps it onto the rows of the
// face's polygon in perspective, picking the nuclide under the crosshair on the way.
#include "render/reference/labels.h"

#include <cstring>

#include "chart/palette.h"
#include "data/element_symbols.h"
#include "data/label_font.h"
#include "render/label_geometry.h"
#include "render/pick.h"
#include "render/reference/span_list.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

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
    BlitGlyph(texture, LabelFont[symbol.left], kSymbolLeft, ink);
    BlitGlyph(texture, LabelFont[symbol.right], kSymbolRight, ink);
}

// sound form: a mass number without a three-digit form (1000 or more, or negative) draws none.
void DrawMassNumber(uint8_t* texture, uint16_t mass, uint8_t ink) {
    if (mass > kLargestMassShown) return;
    uint8_t digits[3];
    const int count = MassDigits(mass, digits);
    for (int k = 0; k < count; ++k) {
        BlitGlyph(texture, LabelFont['0' + digits[k]], DigitPlacement(k), ink);
    }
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
             const LabelPlanes& planes, uint8_t faceColour) {
    const uint8_t* texture = program.workingMemory.labelTexture;
    for (int column = span.left; column <= span.right; ++column) {
        uint8_t& pixel = pixels[column];
        if (pixel == 0) pixel = MappedTexel(texture, nu, nv, den, faceColour);
        nu += planes.u.x;
        nv += planes.v.x;
        den += planes.d.x;
    }
}

}  // namespace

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

    const LabelPlanes planes = PlanesOf(face);
    const ScreenPlane& u = planes.u;  // numerator along U
    const ScreenPlane& v = planes.v;  // numerator along V
    const ScreenPlane& d = planes.d;  // denominator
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
                    nuRow + u.x * firstDx, nvRow + v.x * firstDx, denRow + d.x * firstDx, planes,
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
