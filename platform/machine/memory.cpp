// The memory services, over the session's model of conventional memory.
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {

using detail::CurrentSession;

// Each of these services forwards to the memory model of the session that CurrentSession returns
// at the time of the call.
bool ResizeProgramBlock(uint16_t paragraphs) {
    return CurrentSession().memory.ResizeProgramBlock(paragraphs);
}

MemoryRequest AllocateMemory(uint16_t paragraphs) {
    // The request starts zeroed; Allocate is given pointers to its segment and largestFree fields,
    // so any field Allocate leaves alone reads 0.
    MemoryRequest request{};
    request.ok =
        CurrentSession().memory.Allocate(paragraphs, &request.segment, &request.largestFree);
    return request;
}

bool FreeMemory(uint16_t segment) {
    return CurrentSession().memory.Free(segment);
}

uint8_t* SegmentAddress(uint16_t segment) {
    return CurrentSession().memory.Address(segment);
}

}  // namespace platform
