// The reference redraw's faces: each sorted face's corners go through the face set-up and the
// near-plane cut, and each piece in front of the plane is projected and filled.
#include "render/reference/faces.h"

#include "render/face_geometry.h"
#include "render/face_setup.h"
#include "render/projection.h"
#include "render/reference/fill.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

void ProjectAndFill(const FacePiece& piece, PieceKind kind) {
    ScreenPoint points[4];
    ProjectPiece(piece, kind, points);
    FillQuad(points);
}

}  // namespace

void DrawFaces() {
    const FaceKey* keys = SortBlock(1);
    const uint32_t n = program.visibleFaceCount;
    for (uint32_t slot = 0; slot < n; ++slot) {
        CameraPoint corners[kCorners];
        SetUpFace(keys[slot].faceId, corners);
        ClipAndHandOn(corners, ProjectAndFill);
    }
}

}  // namespace nuclide3d
