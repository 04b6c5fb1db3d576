// Conventional memory as the program's allocator sees it: paragraphs, a control paragraph before
// each block, first fit, and the program's own block that starts out owning everything.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::detail {

class MemoryModel {
   public:
    // `freeParagraphs` is everything the program owns when it starts.
    void Reset(uint16_t freeParagraphs);

    bool ResizeProgramBlock(uint16_t paragraphs);
    // Returns the block's segment, or 0 and the largest free block.
    bool Allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largestFree);
    bool Free(uint16_t segment);
    uint8_t* Address(uint16_t segment);

    static constexpr uint16_t kBaseSegment = 0x0100;  // the program's own block starts here

   private:
    struct Block {
        uint32_t start;  // first paragraph of the block proper (its control paragraph is start - 1)
        uint32_t size;
        bool used;
    };
    void Merge();
    uint16_t LargestFree() const;

    std::vector<uint8_t> bytes_;
    std::vector<Block> blocks_;  // in address order, covering the arena
};

}  // namespace platform::detail
