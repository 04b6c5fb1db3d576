// Face set-up, shared by both redraws: a face's four corners go to camera space at full precision,
// the values its drawing needs are fixed, and what lies in front of the near plane goes on as one
// or two pieces.
#pragma once

#include <cstdint>

#include "runtime/frame_state.h"

namespace nuclide3d {

// Four corners in cycle order, each with z at the near plane or beyond; two equal neighbouring
// corners make a triangle.
struct FacePiece {
    CameraPoint corner[4];
};

constexpr int32_t kNearPlane = 16384;  // one world unit ahead; a corner at it or nearer is behind
constexpr unsigned kOffsetToFraction14 = 2;  // 16.16 camera offset to 14 fraction bits
constexpr unsigned kPitchFractionBits = 14;  // each pitch product keeps 14 fraction bits

// How a piece came about: the first piece of a face cut at one corner is projected from the
// clipping scratch area, and the projection's hand-off mode says so.
enum class PieceKind : uint8_t { Ordinary, FirstOfOneBehind };
using PieceSink = void (*)(const FacePiece& piece, PieceKind kind);

// The point of the segment from `front` (z > 16384) to `behind` (z <= 16384) at z = 16384.
CameraPoint NearPlaneCut(const CameraPoint& front, const CameraPoint& behind);

// Builds the face's corners and fixes its colour, label flag, pick candidate and label vectors.
void SetUpFace(uint16_t faceId, CameraPoint corners[4]);

// Counts the corners behind the near plane and hands the pieces in front of it to `sink`.
void ClipAndHandOn(const CameraPoint corners[4], PieceSink sink);

}  // namespace nuclide3d
