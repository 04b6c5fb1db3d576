// What both visibility passes share: the frame's rotation terms, the coarse camera-space point of a
// face, the in-view test that decides whether it can be on the screen, and the face budget.
#pragma once

#include <cstdint>

#include "render/fixed_point.h"
#include "runtime/frame_state.h"

namespace nuclide3d {

constexpr int16_t kSquareRootDepth = 1000;  // nearer faces are ordered by true distance

// cos(yaw), -sin(yaw), sin(yaw), cos(yaw), cos(pitch), sin(pitch), -sin(pitch), cos(pitch).
void ComputeRotationTerms(uint16_t yaw, uint16_t pitch);

// Ends the program when `count` visible faces would not fit one sort block.
void EnforceFaceBudget(uint32_t count);

// A reference point in camera space as the visibility pass sees it.
struct CoarsePoint {
    int16_t x;
    int16_t y;
    int16_t depth;
};

constexpr unsigned kWidestShift = 16;  // beyond it every quotient but 0 is out of view

// The in-view test's bounds for the current chart and view, worked out once per pass.
struct InViewBounds {
    uint32_t box;         // twice the cell width: the box around the camera, and the box test
    int32_t nearDepth;    // twice the cell depth: up to it the box test decides
    uint32_t columnSpan;  // (160 >> shift) + 1: |X| < columnSpan * D keeps the quotient in view
    uint32_t rowSpan;     // (100 >> shift) + 1
};
InViewBounds CurrentInViewBounds();

// |value| at 32 bits, where -32768 has a magnitude.
inline uint32_t Magnitude(int16_t value) {
    return value < 0 ? static_cast<uint32_t>(-int32_t{value}) : static_cast<uint32_t>(value);
}

// Whether a face's reference point can be on the screen: beyond the near depth its projection
// falls within the screen, nearer it lies within the box around the camera.
inline bool InView(const InViewBounds& bounds, const CoarsePoint& p) {
    const uint32_t absX = Magnitude(p.x);
    const uint32_t absY = Magnitude(p.y);
    if (p.depth > bounds.nearDepth) {
        // The truncated quotient |X| / D, scaled by 2^shift, stays within 160 exactly when it is
        // at most 160 >> shift, that is when |X| < ((160 >> shift) + 1) * D; no division needed.
        const uint32_t depth = static_cast<uint32_t>(p.depth);
        return absX < bounds.columnSpan * depth && absY < bounds.rowSpan * depth;
    }
    if (p.depth < -bounds.nearDepth) return false;
    return absY <= bounds.box && absX <= bounds.box;
}

// The height of a wall's reference point: the mean of two heights, rounded toward minus infinity,
// without overflow.
inline int16_t MidHeight(int16_t a, int16_t b) {
    return Wrap16(Sar32(int32_t{a} + b, 1));
}

// The sum of the squares of a point's three coordinates, as the distance of a near face is the
// root of it; it fits 32 bits unsigned.
inline uint32_t SquaredLength(const CoarsePoint& p) {
    return static_cast<uint32_t>(int32_t{p.x} * p.x) + static_cast<uint32_t>(int32_t{p.y} * p.y) +
           static_cast<uint32_t>(int32_t{p.depth} * p.depth);
}

}  // namespace nuclide3d
