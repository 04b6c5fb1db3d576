// The faces of a column, named once: the three kinds, the face id that packs a record index and a
// kind into a sort key, the colour each kind is drawn in, and the cycle of a face's four corners.
#pragma once

#include <cstdint>

#include "chart/palette.h"

namespace nuclide3d {

// Face kinds within a nuclide: the top face, the wall in the plane x + cellWidth, the wall in the
// plane z + cellDepth.
constexpr uint8_t kTopFace = 1;
constexpr uint8_t kWallX = 2;
constexpr uint8_t kWallZ = 3;

// A face id is 4 * record index + kind.
constexpr int kFaceIdKindBits = 2;
constexpr uint16_t kFaceIdKindMask = (1u << kFaceIdKindBits) - 1;

constexpr uint16_t FaceId(uint16_t recordIndex, uint8_t kind) {
    return static_cast<uint16_t>((recordIndex << kFaceIdKindBits) + kind);
}
constexpr uint16_t RecordOfFace(uint16_t faceId) {
    return static_cast<uint16_t>(faceId >> kFaceIdKindBits);
}
constexpr uint8_t KindOfFace(uint16_t faceId) {
    return static_cast<uint8_t>(faceId & kFaceIdKindMask);
}

// Each kind is drawn in its own shade of the face's ramp.
constexpr uint8_t ShadeOfFace(uint8_t kind) {
    return kind == kTopFace ? kTopShade : (kind == kWallX ? kWallXShade : kWallZShade);
}
constexpr uint8_t FaceColour(uint8_t ramp, uint8_t kind) {
    return PaletteIndex(ramp, ShadeOfFace(kind));
}

// A face's four corners in cycle order: the next, the previous and the opposite corner.
constexpr int kCorners = 4;
constexpr int NextCorner(int i) {
    return (i + 1) & 3;
}
constexpr int PreviousCorner(int i) {
    return (i + 3) & 3;
}
constexpr int OppositeCorner(int i) {
    return (i + 2) & 3;
}

}  // namespace nuclide3d
