// The reference redraw's depth sort: one key per visible face gathered in table order, then put
// in drawing order by the shared sort.
#include "render/reference/depth_sort.h"

#include "render/depth_sort.h"
#include "render/face_geometry.h"
#include "runtime/program_state.h"

namespace nuclide3d {

uint32_t GatherVisibleFaces() {
    const uint16_t count = program.recordCount;
    EnforceRecordLimit(count);
    const FaceState* faceTable = program.faceTable;
    FaceKey* out = SortBlock(1);
    uint32_t n = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const FaceState& faces = faceTable[i];
        const uint8_t flags = faces.flags;
        if (flags & TopVisible) out[n++] = FaceKey{faces.topDistance, FaceId(i, kTopFace)};
        if (flags & WallXVisible) out[n++] = FaceKey{faces.wallXDistance, FaceId(i, kWallX)};
        if (flags & WallZVisible) out[n++] = FaceKey{faces.wallZDistance, FaceId(i, kWallZ)};
    }
    return n;
}

void SortVisibleFaces() {
    SortGatheredFaces(GatherVisibleFaces());
}

}  // namespace nuclide3d
