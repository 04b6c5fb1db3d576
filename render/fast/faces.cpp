// The fast redraw's faces, in drawing order. A face whose four corners lie in front of the near
// plane takes its screen points from the frame's projected tops and goes straight to the fill;
// any other face is set up, cut and projected by the face set-up's own code, which keeps the
// clipping scratch area and the hand-off mode for the divide-error dump, and then filled.
#include "render/fast/faces.h"

#include "render/face_geometry.h"
#include "render/face_setup.h"
#include "render/fast/corners.h"
#include "render/fast/fill.h"
#include "render/fast/fill_clipped_piece.h"
#include "render/projection.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// A piece of a face the set-up has cut (or could not take from the tables): projected as the
// reference redraw projects it, with the hand-off mode kept, then filled.
void FillSetUpPiece(const FacePiece& piece, PieceKind kind) {
    ScreenPoint points[4];
    ProjectPiece(piece, kind, points);
    const FaceBeingDrawn& face = program.faceBeingDrawn;
    FillClippedPiece(points,
                     PieceFace{face.colour, face.labelled != 0, face.pickCandidate, 0, &face});
}

// One face in drawing order: from the projected column when its corners lie on the screen, from
// its kept corners when they lie in front of the near plane, or through the face set-up.
void DrawFace(uint16_t id) {
    const uint16_t record = RecordOfFace(id);
    const uint8_t kind = KindOfFace(id);
    ScreenCorner corners[kCorners];
    const ProjectedColumn& projected = ColumnSlot(record);
    if (IsFaceOnScreen(projected, kind)) {  // the common case
        program.faultRecord.cornersBehind = 0;
        FillFaceOnScreen(projected, record, kind);
        return;
    }
    if (IsFaceBesideTheScreen(projected, kind)) {  // common close up: nothing to draw
        program.faultRecord.cornersBehind = 0;
        return;
    }
    const CornerPlace place = ScreenCornersOfFace(record, kind, corners);
    if (place == CornerPlace::NotKept) {
        CameraPoint camera[kCorners];
        SetUpFace(id, camera);
        ClipAndHandOn(camera, FillSetUpPiece);
        return;
    }
    program.faultRecord.cornersBehind = 0;
    const ScreenPoint points[kCorners] = {{corners[0].column, corners[0].row},
                                          {corners[1].column, corners[1].row},
                                          {corners[2].column, corners[2].row},
                                          {corners[3].column, corners[3].row}};
    FillClippedPiece(points, PieceFaceOf(record, kind));
}

}  // namespace

void DrawSortedFaces() {
    const FaceKey* keys = SortBlock(1);
    const uint32_t count = program.visibleFaceCount;
    // The columns are projected in table order first: reading the chart in order and writing the
    // slots in order is quicker than doing each when its first face comes in drawing order.
    constexpr uint8_t kVisibleBits = TopVisible | WallXVisible | WallZVisible;
    for (uint16_t record = 0; record < program.recordCount; ++record) {
        if (program.faceTable[record].flags & kVisibleBits) ProjectColumn(record);
    }
    for (uint32_t slot = 0; slot < count; ++slot) DrawFace(keys[slot].faceId);
    ReleaseColumnSlots();
}

}  // namespace nuclide3d
