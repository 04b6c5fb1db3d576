// What the renderer's stages hand each other while a frame is drawn: the rotation terms, the
// face being drawn with its camera-space vectors, and the nuclide picked under the crosshair.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Eight signed fractions (16384 = 1.0): terms 0 to 3 turn about the height axis, 4 to 7 tilt.
struct RotationTerms {
    int16_t term[8];
};

// A place on the chart's grid: a column's grid x and grid z.
struct GridPoint {
    int16_t x;
    int16_t z;
};

// A point in camera space, 14 fraction bits (16384 is one world unit): x right, y down, z ahead.
struct CameraPoint {
    int32_t x;
    int32_t y;
    int32_t z;
    friend bool operator==(const CameraPoint&, const CameraPoint&) = default;
};

// What the drawing of the current face needs; valid until the next face is set up.
struct FaceBeingDrawn {
    uint8_t colour;           // ramp * 16 + shade
    uint8_t labelled;         // the label flag: a top face while labels are on
    GridPoint pickCandidate;  // the nuclide's grid x and z for a top face, (0, 0) for a wall
    // From the transformed, unclipped corners of a labelled face: C3, C2 - C3 and C0 - C3.
    CameraPoint labelOrigin;
    CameraPoint labelEdgeU;
    CameraPoint labelEdgeV;
};

}  // namespace nuclide3d
