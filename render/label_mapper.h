// The label mapper: paints a top face's element symbol and mass number onto the rows of its
// polygon in perspective, and applies the centre test on the way.
#pragma once

#include <cstdint>

#include "runtime/frame_state.h"

namespace nuclide3d {

constexpr int kLabelSize = 64;  // the texture is 64 x 64 texels
constexpr int kLabelTexels = kLabelSize * kLabelSize;

// A camera-space vector with 14 fraction bits.
struct LabelVector {
    int32_t x;
    int32_t y;
    int32_t z;
};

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

// Rebuilds the label texture: the face colour everywhere, the mass number in small digits at the
// top and the element symbol in large letters below it. A proton number outside 0 to 118 shows no
// symbol, a mass number outside 0 to 999 no number.
void BuildLabelTexture(uint8_t faceColour, int16_t protonNumber, int16_t massNumber);

// Draws rows firstRow to lastRow (both within 0 to 199) of a labelled top face's polygon, whose
// spans the fill has stored in the span list from entry 0 on: rebuilds the texture for the face,
// tests the centre and writes the mapped texel into every back-buffer pixel still empty.
void DrawLabelPolygon(const LabelFace& face, int firstRow, int lastRow);

// The redraw's label mapping of rows firstRow to lastRow, whose spans are sideA[i] and sideB[i]
// for row firstRow + i: the same pixels, pick and ink as DrawLabelPolygon, but only the empty
// pixels of rows not yet full are visited, and the label is read from one bit per texel (worked
// out only when a pixel takes a texel, and only once for faces with the same numbers in a frame)
// rather than from a texture built for each polygon. The chart's scale words must not be 0.
void MapLabelRows(const LabelFace& face, int firstRow, int lastRow, const uint16_t* sideA,
                  const uint16_t* sideB);

// The fill's hand-off: draws rows firstRow to lastRow of the current face's polygon with the
// colour, pick candidate and label vectors the face set-up fixed for it.
void DrawLabelledRows(int firstRow, int lastRow);

}  // namespace nuclide3d
