// The redraw's visibility pass. Its arithmetic is the visibility pass's own, 16-bit products and
// sums, but a column's three faces share their products of the same coordinate (the top face and
// the +z wall the middle x, the top face and the +x wall the middle z), a distance is worked out
// only for a face in view, and the keys are written as the faces are found.
#include "render/visible_faces.h"

#include "render/depth_sort.h"
#include "render/face_geometry.h"
#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "render/visibility_pass.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr unsigned kWidestShift = 16;  // beyond it every quotient but 0 is out of view

// The in-view test's bounds, as the visibility pass works them out.
struct Bounds {
    uint32_t box;
    int32_t nearDepth;
    uint32_t columnSpan;
    uint32_t rowSpan;
};

uint32_t Magnitude(int16_t value) {
    return value < 0 ? static_cast<uint32_t>(-int32_t{value}) : static_cast<uint32_t>(value);
}

Bounds CurrentBounds() {
    const ChartHeader& header = program.chartHeader;
    const unsigned shift =
        header.projectionShift < kWidestShift ? header.projectionShift : kWidestShift;
    return {2 * Magnitude(header.cellWidth), static_cast<int32_t>(2 * Magnitude(header.cellDepth)),
            (uint32_t{kCentreColumn} >> shift) + 1, (uint32_t{kCentreRow} >> shift) + 1};
}

inline int16_t Product(int16_t coordinate, int16_t fraction) {
    return MulCoordinateFraction(coordinate, fraction);
}

// The rest of the transform once x and the depth before the tilt are known.
struct Tilted {
    int16_t x;
    int16_t y;
    int16_t depth;
};

inline Tilted Tilt(const int16_t* r, int16_t x, int16_t zh, int16_t yh) {
    return {x, Add16(Product(yh, r[4]), Product(zh, r[5])),
            Add16(Product(yh, r[6]), Product(zh, r[7]))};
}

inline bool InView(const Bounds& bounds, const Tilted& p) {
    const uint32_t absX = Magnitude(p.x);
    const uint32_t absY = Magnitude(p.y);
    if (p.depth > bounds.nearDepth) {
        const uint32_t depth = static_cast<uint32_t>(p.depth);
        return absX < bounds.columnSpan * depth && absY < bounds.rowSpan * depth;
    }
    if (p.depth < -bounds.nearDepth) return false;
    return absY <= bounds.box && absX <= bounds.box;
}

inline uint16_t Distance(const Tilted& p) {
    if (p.depth > kSquareRootDepth) return static_cast<uint16_t>(p.depth);
    const uint32_t sum = static_cast<uint32_t>(int32_t{p.x} * p.x) +
                         static_cast<uint32_t>(int32_t{p.y} * p.y) +
                         static_cast<uint32_t>(int32_t{p.depth} * p.depth);
    return IntSqrt(sum);
}

inline int16_t MidHeight(int16_t a, int16_t b) {
    return Wrap16(Sar32(int32_t{a} + b, 1));
}

}  // namespace

void GatherFacesInView() {
    const int16_t* r = program.rotationTerms.term;
    const int16_t cx = IntegerPart(program.viewState.x);
    const int16_t cy = IntegerPart(program.viewState.y);
    const int16_t cz = IntegerPart(program.viewState.z);
    const Bounds bounds = CurrentBounds();
    const int16_t width = program.chartHeader.cellWidth;
    const int16_t depth = program.chartHeader.cellDepth;
    const int16_t halfWidth = Wrap16(Sar32(width, 1));
    const int16_t halfDepth = Wrap16(Sar32(depth, 1));
    const bool wallsExamined = program.viewState.sideFacesOn == 1;
    constexpr uint8_t kVisibleBits = TopVisible | WallXVisible | WallZVisible;

    FaceKey* keys = SortBlock(1);
    uint32_t count = 0;
    // More faces than the budget end the program below; none is written past it.
    auto keep = [&](uint16_t distance, uint16_t id) {
        if (count < kFaceBudget) keys[count] = FaceKey{distance, id};
        ++count;
    };
    const uint16_t recordCount = program.recordCount;
    for (uint16_t i = 0; i < recordCount; ++i) {
        const NuclideRecord& n = program.chartTable[i];
        FaceState& faces = program.faceTable[i];
        uint8_t flags = static_cast<uint8_t>(faces.flags & ~kVisibleBits);

        const int16_t middleX = Add16(n.x, halfWidth);
        const int16_t middleZ = Add16(n.z, halfDepth);
        const int16_t middleX0 = Product(middleX, r[0]), middleX2 = Product(middleX, r[2]);
        const int16_t middleZ1 = Product(middleZ, r[1]), middleZ3 = Product(middleZ, r[3]);
        const Tilted topPoint = Tilt(r, Add16(Add16(middleX0, middleZ1), cx),
                                     Add16(Add16(middleX2, middleZ3), cz), Add16(n.height, cy));
        if (InView(bounds, topPoint)) {
            flags |= TopVisible;
            faces.topDistance = Distance(topPoint);
            keep(faces.topDistance, FaceId(i, kTopFace));
        }
        if (wallsExamined) {
            if (flags & HasWallX) {
                const int16_t far = Add16(n.x, width);
                const Tilted wall = Tilt(r, Add16(Add16(Product(far, r[0]), middleZ1), cx),
                                         Add16(Add16(Product(far, r[2]), middleZ3), cz),
                                         Add16(MidHeight(n.height, n.heightX), cy));
                if (InView(bounds, wall)) {
                    flags |= WallXVisible;
                    faces.wallXDistance = Distance(wall);
                    keep(faces.wallXDistance, FaceId(i, kWallX));
                }
            }
            if (flags & HasWallZ) {
                const int16_t far = Add16(n.z, depth);
                const Tilted wall = Tilt(r, Add16(Add16(middleX0, Product(far, r[1])), cx),
                                         Add16(Add16(middleX2, Product(far, r[3])), cz),
                                         Add16(MidHeight(n.height, n.heightZ), cy));
                if (InView(bounds, wall)) {
                    flags |= WallZVisible;
                    faces.wallZDistance = Distance(wall);
                    keep(faces.wallZDistance, FaceId(i, kWallZ));
                }
            }
        }
        faces.flags = flags;
    }
    EnforceFaceBudget(count);
    program.visibleFaceCount = static_cast<uint16_t>(count);
}

}  // namespace nuclide3d
