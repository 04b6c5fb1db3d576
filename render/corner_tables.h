// Corners by additions: the camera transform of a chart corner from terms worked out once per
// frame, and each column's corners transformed and projected once per frame for its top face and
// its walls together.
#pragma once

#include <cstdint>

#include "render/projection_fill.h"
#include "runtime/frame_state.h"
#include "runtime/program_state.h"
#include "runtime/redraw_tables.h"
#include "runtime/working_memory.h"

namespace nuclide3d {

// Works out the frame's corner terms from the rotation terms, the view and the chart header. The
// visibility pass must have marked the frame's faces.
void PrepareCornerTables();

// The projected columns live in sort blocks 2 to 4 while the sorted faces are drawn: the sort is
// done then, and every slot of those blocks is empty (FFh), which reads as "not projected yet".
// ReleaseColumnSlots fills what the frame used with FFh again, as every user of the blocks expects.
constexpr int kColumnsPerBlock = kFaceBudget * sizeof(FaceKey) / sizeof(ProjectedColumn);
static_assert(3 * kColumnsPerBlock >= kChartCapacity);
inline ProjectedColumn& ColumnSlot(uint16_t record) {
    return reinterpret_cast<ProjectedColumn*>(
        SortBlock(2 + record / kColumnsPerBlock))[record % kColumnsPerBlock];
}
void ReleaseColumnSlots();

// The camera-space point of the chart corner (x, y, z) in whole units: the same value as the face
// set-up's 32-bit transform, from the frame's terms.
CameraPoint CameraCorner(int32_t x, int32_t y, int32_t z);

// The four corners of a column's top face in camera space (C0 to C3 of the face set-up).
void CameraTopCorners(uint16_t record, CameraPoint corners[4]);

// The column's corners on the screen, projected once per frame.
const ProjectedColumn& ProjectColumn(uint16_t record);
inline const ProjectedColumn& ProjectedColumnOf(uint16_t record) {
    const ProjectedColumn& column = ColumnSlot(record);
    return column.projected == kProjected ? column : ProjectColumn(record);
}

// Where a face's corners are: not all kept (one lies behind the near plane or projects beyond the
// 16-bit range, or the walls do not share the top's corners: the face then takes the face
// set-up's own path), kept, or kept and all on the screen.
enum class CornerPlace : uint8_t { NotKept, Kept, OnScreen };

// The screen points of the four corners of a face in its cycle order, when they are kept.
CornerPlace ScreenCornersOfFace(uint16_t record, uint8_t kind, ScreenCorner points[4]);

}  // namespace nuclide3d
