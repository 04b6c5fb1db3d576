// What both label mappers share: a top face's label values, its nuclide's numbers, where the
// symbol and the mass number sit in the 64 x 64 label, and the planes that map a pixel of the
// screen to a texel of the label in perspective.
#pragma once

#include <cstdint>

#include "render/fixed_point.h"
#include "runtime/frame_state.h"

namespace nuclide3d {

constexpr int kLabelSize = 64;  // the label is 64 x 64 texels
constexpr int kLabelTexels = kLabelSize * kLabelSize;
constexpr int kLabelledRows = 8;  // a labelled polygon of this many rows or more is mapped

// A camera-space vector with 14 fraction bits.
struct LabelVector {
    int32_t x;
    int32_t y;
    int32_t z;
};
inline LabelVector AsLabelVector(const CameraPoint& point) {
    return {point.x, point.y, point.z};
}

// What the face set-up knows of the face being drawn. The vectors are taken before near-plane
// clipping: origin is the top face's corner at (x, height, z + cellDepth), edgeU runs from it to
// the corner at x + cellWidth, edgeV to the corner at z.
struct LabelFace {
    uint8_t colour;       // topRamp * 16: shade 0 of the face's ramp
    GridPoint candidate;  // the face's nuclide on the grid
    LabelVector origin;
    LabelVector edgeU;
    LabelVector edgeV;
};

struct NuclideNumbers {
    int16_t neutrons;
    int16_t protons;
    int16_t mass;
};

// N and Z from a grid position with the chart's scale words; a zero scale ends the program
// through the divide-error exit. A = N + Z wraps at 16 bits.
NuclideNumbers LabelNumbers(GridPoint position);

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
constexpr GlyphPlacement kSymbolLeft{kSymbolTop, kSymbolLeftColumn, kSymbolBlockWidth,
                                     kSymbolBlockHeight};
constexpr GlyphPlacement kSymbolRight{kSymbolTop, kSymbolRightColumn, kSymbolBlockWidth,
                                      kSymbolBlockHeight};
constexpr GlyphPlacement DigitPlacement(int k) {
    return {kDigitTop, kDigitLeft + kDigitPitch * k, kDigitBlock, kDigitBlock};
}

// The decimal digits of a mass number up to 999, without leading zeros; returns how many.
int MassDigits(uint16_t mass, uint8_t digits[3]);

// One of the three sums as a plane over the pixel offsets from the screen centre:
// value = x * dx + y * dy + z, all wrapping at 32 bits.
struct ScreenPlane {
    uint32_t x;
    uint32_t y;
    uint32_t z;
};

// The planes of the numerator along U, the numerator along V and the denominator of a face.
struct LabelPlanes {
    ScreenPlane u;
    ScreenPlane v;
    ScreenPlane d;
};
LabelPlanes PlanesOf(const LabelFace& face);

// Texture coordinates are the quotient times 64, kept to their low 6 bits.
constexpr int kTextureScale = kLabelSize;
constexpr uint32_t kTextureMask = kLabelSize - 1;

// The position along an edge in 64ths, or false when the denominator is 0 or the quotient does
// not fit in 32 bits.
inline bool TextureCoordinate(uint32_t numerator, int32_t denominator, uint32_t& coordinate) {
    const int64_t quotient = int64_t{static_cast<int32_t>(numerator)} * kTextureScale / denominator;
    if (quotient < INT32_MIN || quotient > INT32_MAX) return false;
    coordinate = static_cast<uint32_t>(quotient) & kTextureMask;
    return true;
}

}  // namespace nuclide3d
