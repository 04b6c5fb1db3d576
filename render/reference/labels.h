// The reference label mapper: builds a top face's label texture and paints it onto the rows of the
// face's polygon in perspective, applying the centre test on the way.
#pragma once

#include <cstdint>

#include "render/label_geometry.h"

namespace nuclide3d {

// Rebuilds the label texture: the face colour everywhere, the mass number in small digits at the
// top and the element symbol in large letters below it. A proton number outside 0 to 118 shows no
// symbol, a mass number outside 0 to 999 no number.
void BuildLabelTexture(uint8_t faceColour, int16_t protonNumber, int16_t massNumber);

// Draws rows firstRow to lastRow (both within 0 to 199) of a labelled top face's polygon, whose
// spans the fill has stored in the span list from entry 0 on: rebuilds the texture for the face,
// tests the centre and writes the mapped texel into every back-buffer pixel still empty.
void DrawLabelPolygon(const LabelFace& face, int firstRow, int lastRow);

// The fill's hand-off: draws rows firstRow to lastRow of the current face's polygon with the
// colour, pick candidate and label vectors the face set-up fixed for it.
void DrawLabelledRows(int firstRow, int lastRow);

}  // namespace nuclide3d
