// The visibility pass: one coarse 16-bit transform per face gives its sort distance and decides
// whether it can be on screen; the visible faces are counted against the face budget.
#pragma once

#include <cstdint>

#include "runtime/frame_state.h"

namespace nuclide3d {

constexpr int16_t kSquareRootDepth = 1000;  // nearer faces are ordered by true distance

// cos(yaw), -sin(yaw), sin(yaw), cos(yaw), cos(pitch), sin(pitch), -sin(pitch), cos(pitch).
void ComputeRotationTerms(uint16_t yaw, uint16_t pitch);

// Marks and counts the faces that can be on screen and stores every examined face's distance.
// Ends the program when more than the face budget are visible.
void RunVisibilityPass();

// Ends the program when `count` visible faces would not fit one sort block.
void EnforceFaceBudget(uint32_t count);

// A reference point in camera space as the pass sees it (exposed for tests).
struct CoarsePoint {
    int16_t x;
    int16_t y;
    int16_t depth;
};
CoarsePoint TransformCoarse(int16_t px, int16_t py, int16_t pz);
uint16_t FaceDistance(const CoarsePoint& point);
bool IsInView(const CoarsePoint& point);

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

}  // namespace nuclide3d
