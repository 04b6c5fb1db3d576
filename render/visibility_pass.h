// The visibility pass: one coarse 16-bit transform per face gives its sort distance and decides
// whether it can be on screen; the visible faces are counted against the face budget.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Eight signed fractions (16384 = 1.0): terms 0 to 3 turn about the height axis, 4 to 7 tilt.
struct RotationTerms {
    int16_t term[8];
};

extern RotationTerms rotationTerms;
// Visibility bits set by the last pass.
extern uint16_t visibleFaceCount;

constexpr uint16_t kFaceBudget = 16000;     // keys that fill one sort block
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
