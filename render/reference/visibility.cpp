// The reference visibility pass: one coarse 16-bit transform per face gives its sort distance and
// decides whether it can be on screen; the visible faces are counted against the face budget.
#include "render/reference/visibility.h"

#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "render/in_view.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

struct CameraOffsets {
    int16_t x, y, z;
};

// Turns the point about the vertical axis through terms 0 to 3, adds the camera offsets, then
// tilts y and the offset z through terms 4 to 7. Every step is a 16-bit sum, so the result is only
// a coarse point for sorting and culling.
CoarsePoint Transform(const RotationTerms& r, const CameraOffsets& offset, int16_t px, int16_t py,
                      int16_t pz) {
    const int16_t x =
        Add16(Add16(MulCoordinateFraction(px, r.term[0]), MulCoordinateFraction(pz, r.term[1])),
              offset.x);
    const int16_t zh =
        Add16(Add16(MulCoordinateFraction(px, r.term[2]), MulCoordinateFraction(pz, r.term[3])),
              offset.z);
    const int16_t yh = Add16(py, offset.y);
    const int16_t y =
        Add16(MulCoordinateFraction(yh, r.term[4]), MulCoordinateFraction(zh, r.term[5]));
    const int16_t depth =
        Add16(MulCoordinateFraction(yh, r.term[6]), MulCoordinateFraction(zh, r.term[7]));
    return CoarsePoint{x, y, depth};
}

// Past kSquareRootDepth the depth alone serves as the sort distance; nearer points take the
// integer square root of their squared length.
uint16_t Distance(const CoarsePoint& p) {
    if (p.depth > kSquareRootDepth) return static_cast<uint16_t>(p.depth);
    return IntSqrt(SquaredLength(p));
}

// Only the integer parts of the view position go into the coarse transform.
CameraOffsets CurrentOffsets() {
    return CameraOffsets{IntegerPart(program.viewState.x), IntegerPart(program.viewState.y),
                         IntegerPart(program.viewState.z)};
}

}  // namespace

CoarsePoint TransformCoarse(int16_t px, int16_t py, int16_t pz) {
    return Transform(program.rotationTerms, CurrentOffsets(), px, py, pz);
}

uint16_t FaceDistance(const CoarsePoint& point) {
    return Distance(point);
}

bool IsInView(const CoarsePoint& point) {
    return InView(CurrentInViewBounds(), point);
}

void RunVisibilityPass() {
    // Reads program.rotationTerms as they stand, so ComputeRotationTerms has to run first, as the
    // reference redraw does before calling this pass.
    const RotationTerms r = program.rotationTerms;
    const CameraOffsets offset = CurrentOffsets();
    const InViewBounds bounds = CurrentInViewBounds();
    const int16_t width = program.chartHeader.cellWidth;
    const int16_t depth = program.chartHeader.cellDepth;
    // A face is sampled at its middle: with a cell width of 10 the half width is 5, so a nuclide
    // at x = 20 has its top sampled at x = 25 and its +x wall at x = 30.
    const int16_t halfWidth = Wrap16(Sar32(width, 1));
    const int16_t halfDepth = Wrap16(Sar32(depth, 1));
    const bool wallsExamined = program.viewState.sideFacesOn == 1;
    constexpr uint8_t kVisibleBits = TopVisible | WallXVisible | WallZVisible;

    uint32_t count = 0;
    const uint16_t recordCount = program.recordCount;
    const NuclideRecord* chartTable = program.chartTable;
    FaceState* faceTable = program.faceTable;
    for (uint16_t i = 0; i < recordCount; ++i) {
        const NuclideRecord& n = chartTable[i];
        FaceState& faces = faceTable[i];
        // Only the three visible bits are reset for each nuclide; HasWallX and HasWallZ survive
        // and decide below which walls are tried.
        uint8_t flags = static_cast<uint8_t>(faces.flags & ~kVisibleBits);

        const int16_t middleX = Add16(n.x, halfWidth);
        const int16_t middleZ = Add16(n.z, halfDepth);
        const CoarsePoint top = Transform(r, offset, middleX, n.height, middleZ);
        faces.topDistance = Distance(top);
        if (InView(bounds, top)) {
            flags |= TopVisible;
            ++count;
        }
        // With side faces off, both wall bits stay clear and the wall distances keep whatever they
        // held before.
        if (wallsExamined) {
            if (flags & HasWallX) {
                // The wall is sampled halfway between this nuclide's height and the neighbouring
                // height stored for that side.
                const CoarsePoint wall = Transform(r, offset, Add16(n.x, width),
                                                   MidHeight(n.height, n.heightX), middleZ);
                faces.wallXDistance = Distance(wall);
                if (InView(bounds, wall)) {
                    flags |= WallXVisible;
                    ++count;
                }
            }
            if (flags & HasWallZ) {
                const CoarsePoint wall = Transform(
                    r, offset, middleX, MidHeight(n.height, n.heightZ), Add16(n.z, depth));
                faces.wallZDistance = Distance(wall);
                if (InView(bounds, wall)) {
                    flags |= WallZVisible;
                    ++count;
                }
            }
        }
        faces.flags = flags;
    }
    // The budget is checked before the count is narrowed to 16 bits and stored.
    EnforceFaceBudget(count);
    program.visibleFaceCount = static_cast<uint16_t>(count);
}

}  // namespace nuclide3d
