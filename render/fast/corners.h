// The fast redraw's corners: the camera transform of a chart corner from terms worked out once
// per frame, and each column's corners transformed and projected once per frame for its top face
// and its walls together.
#pragma once

#include <cstdint>

#include "runtime/frame_state.h"
#include "runtime/program_state.h"
#include "runtime/redraw_tables.h"
#include "runtime/working_memory.h"

namespace nuclide3d {

// Works out the frame's corner terms from the rotation terms, the view and the chart header, and
// where the projected columns go. The visibility pass must have marked the frame's faces.
void PrepareCornerTables();

// The projected columns live in sort blocks 2 to 4 while the sorted faces are drawn: the sort is
// done then, and every slot of those blocks is empty (FFh), which reads as "not projected yet".
// ReleaseColumnSlots fills what the frame used with FFh again, as every user of the blocks expects.
constexpr int kColumnsPerBlock = kFaceBudget * sizeof(FaceKey) / sizeof(ProjectedColumn);
static_assert(3 * kColumnsPerBlock >= kChartCapacity);
inline ProjectedColumn& ColumnSlot(uint16_t record) {
    return program.redrawTables.columnBlocks[record / kColumnsPerBlock][record % kColumnsPerBlock];
}
void ReleaseColumnSlots();

// The four corners of a column's top face in camera space (C0 to C3 of the face set-up).
void CameraTopCorners(uint16_t record, CameraPoint corners[4]);

// The column's corners on the screen, projected once per frame.
const ProjectedColumn& ProjectColumn(uint16_t record);
inline const ProjectedColumn& ProjectedColumnOf(uint16_t record) {
    const ProjectedColumn& column = ColumnSlot(record);
    return column.projected == kProjected ? column : ProjectColumn(record);
}

// Where each face's corners are kept in a projected column, in the face's cycle order: the top
// face's own four; the +x wall's lower corners, then top C2 and C1; top C3 and C2, then the +z
// wall's lower corners.
inline constexpr int kFaceCornerSlots[4][4] = {
    {0, 0, 0, 0}, {0, 1, 2, 3}, {4, 5, 2, 1}, {3, 2, 6, 7}};

// Where a face's corners are: not all kept (one lies behind the near plane or projects beyond the
// 16-bit range, or the walls do not share the top's corners: the face then takes the face
// set-up's own path), kept, or kept and all on the screen.
enum class CornerPlace : uint8_t { NotKept, Kept, OnScreen };

// The screen points of the four corners of a face in its cycle order, when they are kept.
CornerPlace ScreenCornersOfFace(uint16_t record, uint8_t kind, ScreenCorner points[4]);

// Whether a face of a projected column has its four corners kept and on the screen, and those
// corners in its cycle order.
inline bool IsFaceOnScreen(const ProjectedColumn& column, uint8_t kind) {
    return (column.facePlaces >> kind) & 1;
}
// Whether a face of a projected column has its four corners kept and its polygon wholly beside
// the screen: drawing it changes nothing but the count of corners behind (none).
inline bool IsFaceBesideTheScreen(const ProjectedColumn& column, uint8_t kind) {
    return (column.facePlaces >> (kOutsideBit + kind)) & 1;
}
inline void OnScreenCornersOfFace(const ProjectedColumn& column, uint8_t kind,
                                  ScreenCorner corners[4]) {
    const int* slots = kFaceCornerSlots[kind];
    for (int i = 0; i < 4; ++i) corners[i] = column.corner[slots[i]];
}

}  // namespace nuclide3d
