// The working blocks reserved at start-up and held for the whole run: the back buffer, the face
// table, the label texture and the four sort blocks.
#pragma once

#include <cstdint>

#include "render/depth_sort.h"

namespace nuclide3d {

constexpr uint16_t kProgramParagraphs = 4096;
constexpr uint16_t kBackBufferParagraphs = 4096;
constexpr uint16_t kFaceBlockParagraphs = 4096;
constexpr uint16_t kLabelBlockParagraphs = 4096 / 16;
constexpr uint16_t kLargestSortBlock = 4096;
constexpr int kSortBlockCount = 4;

struct WorkingMemory {
    uint8_t* backBuffer;    // 320 x 200 palette indexes, 0 = empty
    uint8_t* labelTexture;  // 64 x 64
    FaceKey* sortBlocks[kSortBlockCount];
    uint32_t sortBlockSlots;  // four-byte slots in each sort block
    // Segments in allocation order: back buffer, face block, label block, sort blocks 1 to 4.
    uint16_t segments[7];
    uint8_t allocated;  // how many of them are held
};

extern WorkingMemory workingMemory;

// Reserves every block, or ends with "Not enough memory.".
void ReserveWorkingMemory();
// Fills sort blocks 2 to 4 with FFh and clears the back buffer.
void PrepareBuffers();
// Frees the sort blocks, the face block and the back buffer, ignoring errors.
void ReleaseWorkingMemory();

}  // namespace nuclide3d
