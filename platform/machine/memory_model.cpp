// The conventional-memory allocator: every block, used or free, is preceded by one control
// paragraph, so four quarters of the largest free block do not fit in it.
#include "platform/machine/memory_model.h"

#include <algorithm>

namespace platform::detail {

// The arena is freeParagraphs + 1 + kBaseSegment zeroed paragraphs, so a segment number indexes it
// directly: 0x1000 free paragraphs give 0x1101 paragraphs, 0x11010 bytes. The single starting
// block is the program's, at kBaseSegment.
void MemoryModel::Reset(uint16_t freeParagraphs) {
    // The arena holds the program's control paragraph, then everything it owns.
    const uint32_t total = uint32_t{freeParagraphs} + 1;
    bytes_.assign(static_cast<size_t>(total + kBaseSegment) * 16, 0);
    blocks_.clear();
    blocks_.reserve(64);
    blocks_.push_back(Block{kBaseSegment, freeParagraphs, true});
}

// A free block right behind the program block can be absorbed with its control paragraph: a
// 0x1000-paragraph program before a 0x500 free block may grow to 0x1501. A request above that
// fails and changes nothing; behind a used block the program can only shrink.
bool MemoryModel::ResizeProgramBlock(uint16_t paragraphs) {
    Block& program = blocks_.front();
    uint32_t available = program.size;
    if (blocks_.size() > 1 && !blocks_[1].used) available += blocks_[1].size + 1;
    if (paragraphs > available) return false;
    if (blocks_.size() > 1 && !blocks_[1].used) {
        program.size = available;
        blocks_.erase(blocks_.begin() + 1);
    }
    const uint32_t rest = program.size - paragraphs;
    program.size = paragraphs;
    if (rest >= 1) {
        // The space behind becomes a free block with its own control paragraph.
        blocks_.insert(blocks_.begin() + 1, Block{program.start + paragraphs + 1, rest - 1, false});
    }
    return true;
}

// First fit in address order. Taking 40 paragraphs from a 100-paragraph free block at 0x200 leaves
// a free block at 0x229 (0x200 + 40 + one control paragraph) of 59 paragraphs.
bool MemoryModel::Allocate(uint16_t paragraphs, uint16_t* segment, uint16_t* largestFree) {
    for (size_t i = 0; i < blocks_.size(); ++i) {
        Block& block = blocks_[i];
        if (block.used || block.size < paragraphs) continue;
        const uint32_t rest = block.size - paragraphs;
        block.used = true;
        if (rest >= 1) {
            block.size = paragraphs;
            blocks_.insert(blocks_.begin() + static_cast<long>(i) + 1,
                           Block{block.start + paragraphs + 1, rest - 1, false});
        }
        *segment = static_cast<uint16_t>(blocks_[i].start);
        *largestFree = LargestFree();
        return true;
    }
    *segment = 0;
    *largestFree = LargestFree();
    return false;
}

// The search starts at index 1, so the program's own block is never freed; an unknown or already
// free segment returns false.
bool MemoryModel::Free(uint16_t segment) {
    for (size_t i = 1; i < blocks_.size(); ++i) {
        if (blocks_[i].start == segment && blocks_[i].used) {
            blocks_[i].used = false;
            Merge();
            return true;
        }
    }
    return false;
}

uint8_t* MemoryModel::Address(uint16_t segment) {
    return bytes_.data() + static_cast<size_t>(segment) * 16;
}

void MemoryModel::Merge() {
    // i stays put after a merge, so a run of three free blocks becomes one.
    for (size_t i = 0; i + 1 < blocks_.size();) {
        if (!blocks_[i].used && !blocks_[i + 1].used) {
            blocks_[i].size += blocks_[i + 1].size + 1;
            blocks_.erase(blocks_.begin() + static_cast<long>(i) + 1);
        } else {
            ++i;
        }
    }
}

uint16_t MemoryModel::LargestFree() const {
    uint32_t largest = 0;
    for (const Block& block : blocks_) {
        if (!block.used) largest = std::max(largest, block.size);
    }
    return static_cast<uint16_t>(std::min<uint32_t>(largest, 0xFFFF));
}

}  // namespace platform::detail
