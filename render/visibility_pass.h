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

}  // namespace nuclide3d
