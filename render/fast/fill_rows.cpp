// The rows of a walked polygon: a labelled top face's to the label mapper, the others filled flat
// into the empty pixels of the rows that can still change.
#include "render/fast/fill_rows.h"

#include "render/fast/corners.h"
#include "render/fast/labels.h"
#include "render/fixed_point.h"
#include "render/label_geometry.h"

namespace nuclide3d {
namespace {

// Polygons of more rows first mark the rows they draw, many rows at a time.
constexpr int kRowsLookedAtOnce = 16;

// The label values of the face: its own vectors, or those of its column's unclipped top corners
// (the label origin is C3, the edges run to C2 and to C0).
LabelFace LabelFaceOf(const PieceFace& face) {
    if (face.vectors != nullptr) {
        return {face.colour, face.candidate, AsLabelVector(face.vectors->labelOrigin),
                AsLabelVector(face.vectors->labelEdgeU), AsLabelVector(face.vectors->labelEdgeV)};
    }
    CameraPoint c[kCorners];
    CameraTopCorners(face.record, c);
    return {face.colour,
            face.candidate,
            AsLabelVector(c[3]),
            {Sub32(c[2].x, c[3].x), Sub32(c[2].y, c[3].y), Sub32(c[2].z, c[3].z)},
            {Sub32(c[0].x, c[3].x), Sub32(c[0].y, c[3].y), Sub32(c[0].z, c[3].z)}};
}

}  // namespace

PieceFace PieceFaceOf(uint16_t record, uint8_t kind) {
    const bool top = kind == kTopFace;
    const NuclideRecord& column = program.chartTable[record];
    return PieceFace{ColourOfFace(record, kind), program.viewState.labelsOn == 1 && top,
                     top ? GridPoint{column.x, column.z} : GridPoint{0, 0}, record, nullptr};
}

void DrawRows(const PieceFace& face, int first, int last, const uint16_t* sideA,
              const uint16_t* sideB, bool pickOpen) {
    if (face.labelled && last - first + 1 >= kLabelledRows) {
        MapLabelRows(LabelFaceOf(face), first, last, sideA, sideB);
        return;
    }
    if (pickOpen) {
        const uint16_t a = sideA[kCentreRow - first], b = sideB[kCentreRow - first];
        const uint16_t left = a < b ? a : b, right = a < b ? b : a;
        if (!IsSkippedSpan(left, right)) TestCentre(kCentreRow, left, right, face.candidate);
    }
    auto fillRow = [&](int entry) {
        const int row = first + entry;
        const uint16_t a = sideA[entry], b = sideB[entry];
        const uint16_t left = a < b ? a : b;
        const uint16_t right = a < b ? b : a;
        if (right - left < 8) {
            FillShortSpan(row, left, right, face.colour);
        } else {
            FillEmptyPixels(row, left, right, face.colour);
        }
    };
    const int count = last - first + 1;
    if (count <= kRowsLookedAtOnce) {
        for (int entry = 0; entry < count; ++entry) {
            const uint16_t a = sideA[entry], b = sideB[entry];
            if (!IsSkippedSpan(a < b ? a : b, a < b ? b : a)) fillRow(entry);
        }
        return;
    }
    uint8_t drawn[kScreenRows];
    if (MarkDrawnRows(sideA, sideB, first, count, drawn)) ForEachDrawnRow(drawn, count, fillRow);
}

}  // namespace nuclide3d
