// Reserves the working blocks once at start-up and gives them back at the exit.
#include "shell/working_memory.h"

#include <cstring>

#include "chart/chart_tables.h"
#include "platform/platform.h"
#include "shell/exit.h"
#include "shell/messages.h"

namespace nuclide3d {

WorkingMemory workingMemory;

namespace {

enum BlockIndex { kBackBufferBlock, kFaceBlock, kLabelBlock, kFirstSortBlock };
constexpr uint16_t kLargestFreeRequest = 0xFFFF;  // cannot succeed; reports the largest free block
constexpr uint8_t kEmptyFill = 0xFF;

uint8_t* Allocate(uint16_t paragraphs) {
    const platform::MemoryRequest request = platform::AllocateMemory(paragraphs);
    if (!request.ok) ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    workingMemory.segments[workingMemory.allocated++] = request.segment;
    return platform::SegmentAddress(request.segment);
}

}  // namespace

void ReserveWorkingMemory() {
    if (!platform::ResizeProgramBlock(kProgramParagraphs)) {
        ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    }
    workingMemory.backBuffer = Allocate(kBackBufferParagraphs);
    faceTable = reinterpret_cast<FaceState*>(Allocate(kFaceBlockParagraphs));
    workingMemory.labelTexture = Allocate(kLabelBlockParagraphs);

    const platform::MemoryRequest probe = platform::AllocateMemory(kLargestFreeRequest);
    uint16_t quarter = static_cast<uint16_t>(probe.largestFree / kSortBlockCount);
    if (quarter > kLargestSortBlock) quarter = kLargestSortBlock;
    // sound form: a sort block must hold the whole face budget, or the sort could run past it.
    if (uint32_t{quarter} * platform::kParagraphBytes < uint32_t{kSortSlots} * sizeof(FaceKey)) {
        ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    }
    for (int block = 0; block < kSortBlockCount; ++block) {
        workingMemory.sortBlocks[block] = reinterpret_cast<FaceKey*>(Allocate(quarter));
    }
    workingMemory.sortBlockSlots = uint32_t{quarter} * platform::kParagraphBytes / sizeof(FaceKey);
}

void PrepareBuffers() {
    const size_t blockBytes = workingMemory.sortBlockSlots * sizeof(FaceKey);
    for (int block = 1; block < kSortBlockCount; ++block) {
        std::memset(workingMemory.sortBlocks[block], kEmptyFill, blockBytes);
    }
    std::memset(workingMemory.backBuffer, 0, platform::kScreenBytes);
}

void ReleaseWorkingMemory() {
    // Sort blocks 1 to 4, the face block, the back buffer; the label block stays with the
    // process, which returns it when it ends.
    const int order[] = {kFirstSortBlock,     kFirstSortBlock + 1, kFirstSortBlock + 2,
                         kFirstSortBlock + 3, kFaceBlock,          kBackBufferBlock};
    for (int index : order) {
        if (index < workingMemory.allocated) platform::FreeMemory(workingMemory.segments[index]);
    }
    workingMemory.allocated = 0;
}

}  // namespace nuclide3d
