// The reference visibility pass: one coarse 16-bit transform per face gives its sort distance and
// decides whether it can be on screen; the visible faces are counted against the face budget.
#pragma once

#include <cstdint>

#include "render/in_view.h"

namespace nuclide3d {

// Marks and counts the faces that can be on screen and stores every examined face's distance.
// Ends the program when more than the face budget are visible.
void RunVisibilityPass();

// A face's reference point, its distance and the in-view test, one at a time (for tests).
CoarsePoint TransformCoarse(int16_t px, int16_t py, int16_t pz);
uint16_t FaceDistance(const CoarsePoint& point);
bool IsInView(const CoarsePoint& point);

}  // namespace nuclide3d
