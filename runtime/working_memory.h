// The working blocks reserved at start-up and held for the whole run: the back buffer, the face
// table, the label texture and the four sort blocks, numbered 1 to 4, with the keys they hold.
#pragma once

#include <cstdint>

namespace nuclide3d {

constexpr uint16_t kProgramParagraphs = 4096;
constexpr uint16_t kBackBufferParagraphs = 4096;
constexpr uint16_t kFaceBlockParagraphs = 4096;
constexpr uint16_t kLabelBlockParagraphs = 4096 / 16;
constexpr uint16_t kLargestSortBlock = 4096;
constexpr int kSortBlockCount = 4;

// One visible face in a sort block: its distance and which face it is.
struct FaceKey {
    uint16_t distance;  // ordered as a signed number
    uint16_t faceId;    // the face's id; FFh in the high byte marks an empty slot
};

// The face budget: visible faces a frame may hold, and so the keys every sort block must hold.
constexpr uint16_t kFaceBudget = 16000;
// Sort blocks 2 to 4 are filled with this byte below the face budget: every slot reads empty.
constexpr uint8_t kEmptySlotFill = 0xFF;
constexpr uint8_t kEmptyMarker = 0xFF;

inline bool IsEmptySlot(const FaceKey& key) {
    return (key.faceId >> 8) == kEmptyMarker;
}

struct WorkingMemory {
    uint8_t* backBuffer;                   // 320 x 200 palette indexes, 0 = empty
    uint8_t* labelTexture;                 // 64 x 64
    FaceKey* sortBlocks[kSortBlockCount];  // reached through SortBlock(1 to 4)
    uint32_t sortBlockSlots;               // four-byte slots in each sort block
    // Segments in allocation order: back buffer, face block, label block, sort blocks 1 to 4.
    uint16_t segments[7];
    uint8_t allocated;  // how many of them are held
};

// Sort block 1 to 4.
FaceKey* SortBlock(int number);

// Reserves every block, or ends with "Not enough memory.".
void ReserveWorkingMemory();
// Fills sort blocks 2 to 4 with FFh and clears the back buffer.
void PrepareBuffers();
// Frees the sort blocks, the face block and the back buffer, ignoring errors.
void ReleaseWorkingMemory();

}  // namespace nuclide3d
