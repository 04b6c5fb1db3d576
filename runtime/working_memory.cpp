// Reserves the working blocks once at start-up and gives them back at the exit.
#include "runtime/working_memory.h"

#include <cstring>

#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

enum BlockIndex { kBackBufferBlock, kFaceBlock, kLabelBlock, kFirstSortBlock };
constexpr uint16_t kLargestFreeRequest = 0xFFFF;  // cannot succeed; reports the largest free block

uint8_t* Allocate(uint16_t paragraphs) {
    WorkingMemory& memory = program.workingMemory;
    const platform::MemoryRequest request = platform::AllocateMemory(paragraphs);
    if (!request.ok) ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    memory.segments[memory.allocated++] = request.segment;
    return platform::SegmentAddress(request.segment);
}

}  // namespace

FaceKey* SortBlock(int number) {
    return program.workingMemory.sortBlocks[number - 1];
}

void ReserveWorkingMemory() {
    WorkingMemory& memory = program.workingMemory;
    if (!platform::ResizeProgramBlock(kProgramParagraphs)) {
        ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    }
    memory.backBuffer = Allocate(kBackBufferParagraphs);
    program.faceTable = reinterpret_cast<FaceState*>(Allocate(kFaceBlockParagraphs));
    memory.labelTexture = Allocate(kLabelBlockParagraphs);

    const platform::MemoryRequest probe = platform::AllocateMemory(kLargestFreeRequest);
    uint16_t quarter = static_cast<uint16_t>(probe.largestFree / kSortBlockCount);
    if (quarter > kLargestSortBlock) quarter = kLargestSortBlock;
    // sound form: a sort block must hold the whole face budget, or the sort could run past it.
    if (uint32_t{quarter} * platform::kParagraphBytes < uint32_t{kFaceBudget} * sizeof(FaceKey)) {
        ExitWithMessage(messages::kNotEnoughMemory, kExitFailure);
    }
    for (int block = 0; block < kSortBlockCount; ++block) {
        memory.sortBlocks[block] = reinterpret_cast<FaceKey*>(Allocate(quarter));
    }
    memory.sortBlockSlots = uint32_t{quarter} * platform::kParagraphBytes / sizeof(FaceKey);
}

void PrepareBuffers() {
    const size_t blockBytes = program.workingMemory.sortBlockSlots * sizeof(FaceKey);
    for (int number = 2; number <= kSortBlockCount; ++number) {
        std::memset(SortBlock(number), kEmptySlotFill, blockBytes);
    }
    std::memset(program.workingMemory.backBuffer, 0, platform::kScreenBytes);
}

void ReleaseWorkingMemory() {
    WorkingMemory& memory = program.workingMemory;
    // Sort blocks 1 to 4, the face block, the back buffer; the label block stays with the
    // process, which returns it when it ends.
    const int order[] = {kFirstSortBlock,     kFirstSortBlock + 1, kFirstSortBlock + 2,
                         kFirstSortBlock + 3, kFaceBlock,          kBackBufferBlock};
    for (int index : order) {
        if (index < memory.allocated) platform::FreeMemory(memory.segments[index]);
    }
    memory.allocated = 0;
}

}  // namespace nuclide3d
