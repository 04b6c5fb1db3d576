// Corners by additions. Every product of the corner transform depends on one grid coordinate, on
// the height, or on one grid point, and the sums wrap at 32 bits: so a column's corners take the
// products of one grid point and step along the cell by sums, with the same rounding as the face
// set-up's transform, and the four grid points of a column serve its top face and both walls.
// Each corner is projected once per frame, as ProjectCorner projects it.
#include "render/fast/corners.h"

#include <cstring>

#include "render/face_geometry.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "render/projection.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

// The bits of each face's corners in a projected column.
constexpr uint8_t kFaceCornerBits[4] = {0, 0x0F, 0x36, 0xCC};

inline int32_t PitchProduct(int32_t term, uint32_t value) {
    return MulShift(term, static_cast<int32_t>(value), kPitchFractionBits);
}

// A grid point's camera x and depth before the tilt, wrapping as the transform's sums.
struct PlanePoint {
    uint32_t x;
    uint32_t depth;
};

inline PlanePoint PlaneOf(const CornerTerms& t, int32_t x, int32_t z) {
    const uint32_t ux = static_cast<uint32_t>(x), uz = static_cast<uint32_t>(z);
    return {static_cast<uint32_t>(t.rotation[0]) * ux + static_cast<uint32_t>(t.rotation[1]) * uz +
                t.offsetX,
            static_cast<uint32_t>(t.rotation[2]) * ux + static_cast<uint32_t>(t.rotation[3]) * uz +
                t.offsetZ};
}

// The four grid points of a column's top face: (x, z), (x + W, z), (x + W, z + D), (x, z + D),
// the cell sizes read as unsigned words.
inline void ColumnPlane(const CornerTerms& t, const NuclideRecord& n, PlanePoint p[4]) {
    p[0] = PlaneOf(t, n.x, n.z);
    p[1] = {p[0].x + t.topWidthStep[0], p[0].depth + t.topWidthStep[1]};
    p[2] = {p[1].x + t.topDepthStep[0], p[1].depth + t.topDepthStep[1]};
    p[3] = {p[0].x + t.topDepthStep[0], p[0].depth + t.topDepthStep[1]};
}

inline uint32_t HeightOf(const CornerTerms& t, int32_t y) {
    return static_cast<uint32_t>(y) * static_cast<uint32_t>(kNearPlane) + t.offsetY;
}

// The tilt's products: of a height, and of a grid point's depth, each shifted on its own.
struct TiltTerms {
    int32_t y;
    int32_t z;
};
inline TiltTerms HeightTerms(const CornerTerms& t, uint32_t height) {
    return {PitchProduct(t.rotation[4], height), PitchProduct(t.rotation[6], height)};
}
inline TiltTerms DepthTerms(const CornerTerms& t, const PlanePoint& p) {
    return {PitchProduct(t.rotation[5], p.depth), PitchProduct(t.rotation[7], p.depth)};
}
inline CameraPoint Corner(const PlanePoint& p, TiltTerms height, TiltTerms depth) {
    return {static_cast<int32_t>(p.x), Add32(height.y, depth.y), Add32(height.z, depth.z)};
}

inline bool Fits16(int64_t value) {
    return static_cast<uint64_t>(value - INT16_MIN) <= static_cast<uint64_t>(INT16_MAX - INT16_MIN);
}

// Where a projected corner lies: on the screen, off it within 16 bits, or not kept (behind the
// near plane or beyond 16 bits).
enum class CornerLies : uint8_t { OnScreen, OffScreen, NotKept };

// Projects a corner as ProjectCorner does. A corner on the screen fits 16 bits, so the common
// case takes one test.
inline CornerLies ProjectInRange(const CornerTerms& t, const CameraPoint& p, ScreenCorner& corner) {
    if (p.z <= kNearPlane) return CornerLies::NotKept;
    // The quotient is below 2^31: the dividend is at most 2^44 and the depth above 2^14.
    const int64_t f = DivideToNarrowQuotient(t.projectionDividend, static_cast<uint32_t>(p.z));
    const int64_t column = kCentreColumn + Sar64(int64_t{p.x} * f, kProjectionFactorBits);
    const int64_t row = kCentreRow + Sar64(int64_t{p.y} * f, kProjectionFactorBits);
    corner = {static_cast<int16_t>(column), static_cast<int16_t>(row)};
    if (static_cast<uint64_t>(column) < kScreenColumns &&
        static_cast<uint64_t>(row) < kScreenRows) {
        return CornerLies::OnScreen;
    }
    return Fits16(column) && Fits16(row) ? CornerLies::OffScreen : CornerLies::NotKept;
}

// True when the face's kept corners put its polygon wholly above, below, left or right of the
// screen, where the fill draws nothing and picks nothing: every row lies off the screen, or the
// polygon spans rows and every column stored on them is limited to column 0 or to the last
// column, rows the fill skips, or it lies on one row wholly beyond a side edge.
bool LiesBesideTheScreen(const ProjectedColumn& column, uint8_t kind) {
    int first = INT16_MAX, last = INT16_MIN, left = INT16_MAX, right = INT16_MIN;
    for (int slot : kFaceCornerSlots[kind]) {
        const ScreenCorner corner = column.corner[slot];
        first = corner.row < first ? corner.row : first;
        last = corner.row > last ? corner.row : last;
        left = corner.column < left ? corner.column : left;
        right = corner.column > right ? corner.column : right;
    }
    if (last < 0 || first > kLastRow) return true;
    return first == last ? right < 0 || left > kLastColumn : right <= 0 || left >= kLastColumn;
}

}  // namespace

void PrepareCornerTables() {
    RedrawTables& tables = program.redrawTables;
    CornerTerms& t = tables.terms;
    for (int i = 0; i < 8; ++i) t.rotation[i] = program.rotationTerms.term[i];
    t.offsetX = static_cast<uint32_t>(Sar32(program.viewState.x, kOffsetToFraction14));
    t.offsetY = static_cast<uint32_t>(Sar32(program.viewState.y, kOffsetToFraction14));
    t.offsetZ = static_cast<uint32_t>(Sar32(program.viewState.z, kOffsetToFraction14));
    // The top face reads the cell sizes as unsigned words.
    const uint32_t width = static_cast<uint16_t>(program.chartHeader.cellWidth);
    const uint32_t depth = static_cast<uint16_t>(program.chartHeader.cellDepth);
    t.topWidthStep[0] = static_cast<uint32_t>(t.rotation[0]) * width;
    t.topWidthStep[1] = static_cast<uint32_t>(t.rotation[2]) * width;
    t.topDepthStep[0] = static_cast<uint32_t>(t.rotation[1]) * depth;
    t.topDepthStep[1] = static_cast<uint32_t>(t.rotation[3]) * depth;
    t.projectionDividend = uint64_t{1}
                           << (kProjectionFactorBits + program.chartHeader.projectionShift);
    // The walls read them as signed words: the same points while neither is negative.
    t.wallsShareTopCorners =
        program.chartHeader.cellWidth >= 0 && program.chartHeader.cellDepth >= 0;
    for (int block = 0; block < 3; ++block) {
        tables.columnBlocks[block] = reinterpret_cast<ProjectedColumn*>(SortBlock(2 + block));
    }
}

void CameraTopCorners(uint16_t record, CameraPoint corners[4]) {
    const CornerTerms& t = program.redrawTables.terms;
    PlanePoint p[kCorners];
    ColumnPlane(t, program.chartTable[record], p);
    const TiltTerms height = HeightTerms(t, HeightOf(t, program.chartTable[record].height));
    for (int i = 0; i < kCorners; ++i) corners[i] = Corner(p[i], height, DepthTerms(t, p[i]));
}

const ProjectedColumn& ProjectColumn(uint16_t record) {
    const CornerTerms& t = program.redrawTables.terms;
    const NuclideRecord& n = program.chartTable[record];
    const uint8_t flags = program.faceTable[record].flags;
    ProjectedColumn& column = ColumnSlot(record);
    PlanePoint p[kCorners];
    ColumnPlane(t, n, p);
    TiltTerms depth[kCorners];
    for (int i = 0; i < kCorners; ++i) depth[i] = DepthTerms(t, p[i]);
    uint8_t unusable = 0;
    uint8_t offScreen = 0;
    auto keep = [&](int slot, int point, TiltTerms height) {
        const CornerLies lies =
            ProjectInRange(t, Corner(p[point], height, depth[point]), column.corner[slot]);
        if (lies == CornerLies::NotKept) unusable |= static_cast<uint8_t>(1u << slot);
        if (lies == CornerLies::OffScreen) offScreen |= static_cast<uint8_t>(1u << slot);
    };
    const TiltTerms top = HeightTerms(t, HeightOf(t, n.height));
    for (int i = 0; i < kCorners; ++i) keep(i, i, top);
    if (flags & WallXVisible) {  // (x + W, heightX, z) and (x + W, heightX, z + D)
        const TiltTerms low = HeightTerms(t, HeightOf(t, n.heightX));
        keep(4, 1, low);
        keep(5, 2, low);
    }
    if (flags & WallZVisible) {  // (x + W, heightZ, z + D) and (x, heightZ, z + D)
        const TiltTerms low = HeightTerms(t, HeightOf(t, n.heightZ));
        keep(6, 2, low);
        keep(7, 3, low);
    }
    column.unusable = unusable;
    column.offScreen = offScreen;
    column.projected = kProjected;
    uint8_t place = 0;
    const uint8_t visible[4] = {0, TopVisible, WallXVisible, WallZVisible};
    for (uint8_t kind = kTopFace; kind <= kWallZ; ++kind) {
        const bool kept = kind == kTopFace || t.wallsShareTopCorners;
        const uint8_t bits = kFaceCornerBits[kind];
        if (!(flags & visible[kind]) || !kept || (unusable & bits)) continue;
        if (!(offScreen & bits)) {
            place |= static_cast<uint8_t>(1u << kind);
        } else if (LiesBesideTheScreen(column, kind)) {
            place |= static_cast<uint8_t>(1u << (kOutsideBit + kind));
        }
    }
    column.facePlaces = place;
    return column;
}

void ReleaseColumnSlots() {
    const int count = program.recordCount;
    for (int first = 0, block = 2; first < count; first += kColumnsPerBlock, ++block) {
        const int columns = count - first < kColumnsPerBlock ? count - first : kColumnsPerBlock;
        std::memset(SortBlock(block), kEmptySlotFill, columns * sizeof(ProjectedColumn));
    }
}

CornerPlace ScreenCornersOfFace(uint16_t record, uint8_t kind, ScreenCorner points[4]) {
    if (kind != kTopFace && !program.redrawTables.terms.wallsShareTopCorners) {
        return CornerPlace::NotKept;
    }
    const ProjectedColumn& column = ProjectedColumnOf(record);
    const uint8_t bits = kFaceCornerBits[kind];
    if (column.unusable & bits) return CornerPlace::NotKept;
    const int* slots = kFaceCornerSlots[kind];
    for (int i = 0; i < kCorners; ++i) points[i] = column.corner[slots[i]];
    return column.offScreen & bits ? CornerPlace::Kept : CornerPlace::OnScreen;
}

}  // namespace nuclide3d
