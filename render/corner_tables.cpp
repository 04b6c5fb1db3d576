// Corners by additions. Every product of the corner transform depends on one grid coordinate, on
// the height, or on one grid point, and the sums wrap at 32 bits: so a column's four top corners
// take the products of one corner and step along the cell by sums, with the same rounding as the
// face set-up's transform. A top corner is projected once per frame and serves the top face, the
// column's own walls and the walls of the columns that meet it.
#include "render/corner_tables.h"

#include <cstring>

#include "render/face_geometry.h"
#include "render/face_setup.h"
#include "render/fixed_point.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr unsigned kOffsetToFraction14 = 2;  // 16.16 camera offset to 14 fraction bits
constexpr unsigned kPitchFractionBits = 14;
constexpr unsigned kFactorBits = 30;  // the projection's factor is 2^(30 + shift) / depth
constexpr int kHashSlots = 8192;      // buckets of the neighbour search, by grid place

// Which top corner of a column each corner of a wall is: the column's own (at its height) or the
// neighbour's (at the neighbour's height), in the wall's cycle order C0 to C3.
struct WallCorners {
    bool fromNeighbour[kCorners];
    int topCorner[kCorners];
};
constexpr WallCorners kWallXCorners = {{true, true, false, false}, {0, 3, 2, 1}};
constexpr WallCorners kWallZCorners = {{false, false, true, true}, {3, 2, 1, 0}};

inline int32_t PitchProduct(int32_t term, uint32_t value) {
    return MulShift(term, static_cast<int32_t>(value), kPitchFractionBits);
}

// Camera x and depth before the tilt of the grid point (x, z), wrapping as the transform's sums.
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

inline uint32_t HeightOf(const CornerTerms& t, int32_t y) {
    return static_cast<uint32_t>(y) * static_cast<uint32_t>(kNearPlane) + t.offsetY;
}

inline CameraPoint Tilt(const CornerTerms& t, PlanePoint p, uint32_t height) {
    return {static_cast<int32_t>(p.x),
            Add32(PitchProduct(t.rotation[4], height), PitchProduct(t.rotation[5], p.depth)),
            Add32(PitchProduct(t.rotation[6], height), PitchProduct(t.rotation[7], p.depth))};
}

// The projection of a corner in front of the near plane, as ProjectCorner computes it.
inline ScreenPoint Project(const CornerTerms& t, const CameraPoint& p) {
    const int64_t f = static_cast<int64_t>(t.projectionDividend / static_cast<uint32_t>(p.z));
    return {kCentreColumn + Sar64(int64_t{p.x} * f, kFactorBits),
            kCentreRow + Sar64(int64_t{p.y} * f, kFactorBits)};
}

inline bool Fits16(int64_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}

// Projects a corner into a screen point; false when it lies behind or projects beyond 16 bits.
inline bool ProjectInRange(const CornerTerms& t, const CameraPoint& p, ScreenPoint& point) {
    if (p.z <= kNearPlane) return false;
    point = Project(t, p);
    return Fits16(point.column) && Fits16(point.row);
}

uint32_t HashOfPlace(int32_t x, int32_t z) {
    return (static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u) >> 19;
}

bool IsTopAt(uint16_t record, int32_t x, int32_t z, int32_t height) {
    if (record >= program.recordCount) return false;
    const NuclideRecord& n = program.chartTable[record];
    return n.x == x && n.z == z && n.height == height;
}

// For each wall, a column whose top face holds the wall's lower corners. The search's buckets
// borrow sort block 4, which holds no key between sorts, and it is made empty again afterwards.
void FindNeighbours() {
    RedrawTables& tables = program.redrawTables;
    const uint16_t count = program.recordCount;
    const int32_t width = program.chartHeader.cellWidth;
    const int32_t depth = program.chartHeader.cellDepth;
    auto* bucket = reinterpret_cast<uint16_t*>(SortBlock(4));
    uint16_t* next = bucket + kHashSlots;
    std::memset(bucket, 0xFF, kHashSlots * sizeof(uint16_t));
    for (uint16_t i = count; i-- > 0;) {
        const uint32_t slot = HashOfPlace(program.chartTable[i].x, program.chartTable[i].z);
        next[i] = bucket[slot];
        bucket[slot] = i;
    }
    auto find = [&](int32_t x, int32_t z, int32_t height) -> uint16_t {
        for (uint16_t j = bucket[HashOfPlace(x, z)]; j != kNoNeighbour; j = next[j]) {
            if (IsTopAt(j, x, z, height)) return j;
        }
        return kNoNeighbour;
    };
    for (uint16_t i = 0; i < count; ++i) {
        const NuclideRecord& n = program.chartTable[i];
        const uint8_t flags = program.faceTable[i].flags;
        tables.wallXNeighbour[i] =
            flags & HasWallX ? find(n.x + width, n.z, n.heightX) : kNoNeighbour;
        tables.wallZNeighbour[i] =
            flags & HasWallZ ? find(n.x, n.z + depth, n.heightZ) : kNoNeighbour;
    }
    std::memset(bucket, kEmptySlotFill, (kHashSlots + count) * sizeof(uint16_t));
    tables.neighboursFound = true;
    tables.neighbourRecords = count;
    tables.neighbourCellWidth = program.chartHeader.cellWidth;
    tables.neighbourCellDepth = program.chartHeader.cellDepth;
}

// A corner of a wall that is no top corner of a known column: transformed and projected here.
bool ProjectWallCorner(int32_t x, int32_t y, int32_t z, ScreenPoint& point) {
    const CornerTerms& t = program.redrawTables.terms;
    return ProjectInRange(t, Tilt(t, PlaneOf(t, x, z), HeightOf(t, y)), point);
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
    t.projectionDividend = uint64_t{1} << (kFactorBits + program.chartHeader.projectionShift);
    t.wallsShareTopCorners =
        program.chartHeader.cellWidth >= 0 && program.chartHeader.cellDepth >= 0;

    if (++tables.frame == 0) {  // the stamps wrapped: none may look current
        for (ProjectedTop& top : tables.tops) top.stamp = 0;
        tables.frame = 1;
    }
    if (t.wallsShareTopCorners && program.viewState.sideFacesOn == 1 &&
        (!tables.neighboursFound || tables.neighbourRecords != program.recordCount ||
         tables.neighbourCellWidth != program.chartHeader.cellWidth ||
         tables.neighbourCellDepth != program.chartHeader.cellDepth)) {
        FindNeighbours();
    }
}

CameraPoint CameraCorner(int32_t x, int32_t y, int32_t z) {
    const CornerTerms& t = program.redrawTables.terms;
    return Tilt(t, PlaneOf(t, x, z), HeightOf(t, y));
}

void CameraTopCorners(uint16_t record, CameraPoint corners[4]) {
    const CornerTerms& t = program.redrawTables.terms;
    const NuclideRecord& n = program.chartTable[record];
    const uint32_t height = HeightOf(t, n.height);
    PlanePoint p = PlaneOf(t, n.x, n.z);
    corners[0] = Tilt(t, p, height);
    p = {p.x + t.topWidthStep[0], p.depth + t.topWidthStep[1]};
    corners[1] = Tilt(t, p, height);
    p = {p.x + t.topDepthStep[0], p.depth + t.topDepthStep[1]};
    corners[2] = Tilt(t, p, height);
    p = {p.x - t.topWidthStep[0], p.depth - t.topWidthStep[1]};
    corners[3] = Tilt(t, p, height);
}

const ProjectedTop& ProjectedTopOf(uint16_t record) {
    RedrawTables& tables = program.redrawTables;
    ProjectedTop& top = tables.tops[record];
    if (top.stamp == tables.frame) return top;
    CameraPoint corners[kTopCorners];
    CameraTopCorners(record, corners);
    top.behind = 0;
    top.outside = 0;
    for (int i = 0; i < kTopCorners; ++i) {
        if (corners[i].z <= kNearPlane) {
            top.behind |= static_cast<uint8_t>(1u << i);
            continue;
        }
        const ScreenPoint point = Project(tables.terms, corners[i]);
        if (!Fits16(point.column) || !Fits16(point.row)) {
            top.outside |= static_cast<uint8_t>(1u << i);
            continue;
        }
        top.column[i] = static_cast<int16_t>(point.column);
        top.row[i] = static_cast<int16_t>(point.row);
    }
    top.stamp = tables.frame;
    return top;
}

bool ScreenCornersOfFace(uint16_t record, uint8_t kind, ScreenPoint points[4]) {
    const ProjectedTop& own = ProjectedTopOf(record);
    if (kind == kTopFace) {
        if ((own.behind | own.outside) != 0) return false;
        for (int i = 0; i < kCorners; ++i) points[i] = {own.column[i], own.row[i]};
        return true;
    }
    const RedrawTables& tables = program.redrawTables;
    const NuclideRecord& n = program.chartTable[record];
    const int32_t width = program.chartHeader.cellWidth;
    const int32_t depth = program.chartHeader.cellDepth;
    if (!tables.terms.wallsShareTopCorners) {
        CameraPoint corners[kCorners];
        const int32_t xw = n.x + width, zd = n.z + depth;
        const int32_t low = kind == kWallX ? n.heightX : n.heightZ;
        if (kind == kWallX) {
            corners[0] = CameraCorner(xw, low, n.z);
            corners[1] = CameraCorner(xw, low, zd);
            corners[2] = CameraCorner(xw, n.height, zd);
            corners[3] = CameraCorner(xw, n.height, n.z);
        } else {
            corners[0] = CameraCorner(n.x, n.height, zd);
            corners[1] = CameraCorner(xw, n.height, zd);
            corners[2] = CameraCorner(xw, low, zd);
            corners[3] = CameraCorner(n.x, low, zd);
        }
        for (int i = 0; i < kCorners; ++i) {
            if (!ProjectInRange(tables.terms, corners[i], points[i])) return false;
        }
        return true;
    }
    const WallCorners& wall = kind == kWallX ? kWallXCorners : kWallZCorners;
    // The neighbour's top meets the wall where its place is the wall's far side and its height
    // the wall's lower edge.
    const int32_t nx = kind == kWallX ? n.x + width : n.x;
    const int32_t nz = kind == kWallX ? n.z : n.z + depth;
    const int32_t low = kind == kWallX ? n.heightX : n.heightZ;
    const uint16_t neighbour =
        kind == kWallX ? tables.wallXNeighbour[record] : tables.wallZNeighbour[record];
    const ProjectedTop* other =
        IsTopAt(neighbour, nx, nz, low) ? &ProjectedTopOf(neighbour) : nullptr;
    for (int i = 0; i < kCorners; ++i) {
        const int c = wall.topCorner[i];
        if (!wall.fromNeighbour[i]) {
            if (((own.behind | own.outside) >> c) & 1) return false;
            points[i] = {own.column[c], own.row[c]};
        } else if (other != nullptr) {
            if (((other->behind | other->outside) >> c) & 1) return false;
            points[i] = {other->column[c], other->row[c]};
        } else {
            // Top corner c of a column at (nx, low, nz) would be this corner.
            const int32_t cx = (c == 1 || c == 2) ? nx + static_cast<uint16_t>(width) : nx;
            const int32_t cz = (c == 2 || c == 3) ? nz + static_cast<uint16_t>(depth) : nz;
            if (!ProjectWallCorner(cx, low, cz, points[i])) return false;
        }
    }
    return true;
}

}  // namespace nuclide3d
