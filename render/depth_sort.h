// The depth sort: one FaceKey per visible face, put in drawing order, nearest first.
#pragma once

#include <cstdint>

namespace nuclide3d {

struct FaceKey {
    uint16_t distance;  // ordered as a signed number
    uint16_t faceId;    // 4 * nuclide index + kind; FFh in the high byte marks an empty slot
};

constexpr uint8_t kEmptyMarker = 0xFF;
constexpr uint16_t kSortSlots = 16000;  // slots every sort block must hold (the face budget)
constexpr uint16_t kSortRecordLimit = 15360;  // 4 * count reaches F000h: ids would look empty

inline bool IsEmptySlot(const FaceKey& key) { return (key.faceId >> 8) == kEmptyMarker; }

// Gathers and sorts the visible faces into slots 0 to n - 1 of sort block 1.
void SortVisibleFaces();

}  // namespace nuclide3d
