// The redraw's drawing of the sorted faces. A face whose four corners lie in front of the near
// plane takes its screen points from the frame's projected tops and goes straight to the fill;
// any other face is set up, cut and projected by the face set-up's own code, which keeps the
// clipping scratch area and the hand-off mode for the divide-error dump, and then filled.
#include "render/face_drawing.h"

#include "render/corner_tables.h"
#include "render/face_geometry.h"
#include "render/face_setup.h"
#include "render/polygon_fill.h"
#include "render/projection_fill.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

uint8_t RampOfFace(const FaceState& faces, uint8_t kind) {
    return kind == kTopFace ? faces.topRamp : (kind == kWallX ? faces.wallXRamp : faces.wallZRamp);
}

// A piece of a face the set-up has cut (or could not take from the tables): projected as
// ProjectAndFill projects it, with the hand-off mode kept as it keeps it, then filled.
void FillSetUpPiece(const FacePiece& piece, PieceKind kind) {
    if (kind == PieceKind::FirstOfOneBehind) program.faultRecord.projectionHandOff = kHandOffReturn;
    const uint8_t shift = program.chartHeader.projectionShift;
    ScreenPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = ProjectCorner(piece.corner[i], shift, static_cast<uint8_t>(4 - i));
    }
    if (kind == PieceKind::FirstOfOneBehind) {
        program.faultRecord.projectionHandOff = kHandOffContinue;
    }
    const FaceBeingDrawn& face = program.faceBeingDrawn;
    FillPiece(points, PieceFace{face.colour, face.labelled != 0, face.pickCandidate, 0, &face});
}

}  // namespace

void DrawSortedFaces() {
    const FaceKey* keys = SortBlock(1);
    const uint32_t count = program.visibleFaceCount;
    const bool labelsOn = program.viewState.labelsOn == 1;
    // The columns are projected in table order first: reading the chart in order and writing the
    // slots in order is quicker than doing each when its first face comes in drawing order.
    constexpr uint8_t kVisibleBits = TopVisible | WallXVisible | WallZVisible;
    for (uint16_t record = 0; record < program.recordCount; ++record) {
        if (program.faceTable[record].flags & kVisibleBits) ProjectColumn(record);
    }
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint16_t id = keys[slot].faceId;
        const uint16_t record = RecordOfFace(id);
        const uint8_t kind = KindOfFace(id);
        ScreenCorner corners[kCorners];
        const CornerPlace place = ScreenCornersOfFace(record, kind, corners);
        if (place == CornerPlace::NotKept) {
            CameraPoint camera[kCorners];
            SetUpFace(id, camera);
            ClipAndHandOn(camera, FillSetUpPiece);
            continue;
        }
        program.faultRecord.cornersBehind = 0;
        const bool top = kind == kTopFace;
        const NuclideRecord& column = program.chartTable[record];
        const PieceFace face{FaceColour(RampOfFace(program.faceTable[record], kind), kind),
                             labelsOn && top, top ? GridPoint{column.x, column.z} : GridPoint{0, 0},
                             record, nullptr};
        if (place == CornerPlace::OnScreen) {
            FillPieceOnScreen(corners, face);
        } else {
            const ScreenPoint points[kCorners] = {{corners[0].column, corners[0].row},
                                                  {corners[1].column, corners[1].row},
                                                  {corners[2].column, corners[2].row},
                                                  {corners[3].column, corners[3].row}};
            FillPiece(points, face);
        }
    }
    ReleaseColumnSlots();
}

}  // namespace nuclide3d
