// The FLAGS register as each processor class lets the program see it.
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace platform {

using detail::CurrentSession;
using detail::machine;

uint16_t ReadFlags() {
    constexpr uint16_t kHighNibble = 0xF000;
    switch (CurrentSession().options.processor) {
        case ProcessorClass::I8086:
            return static_cast<uint16_t>(machine.flags | kHighNibble);  // bits 12-15 stuck at 1
        case ProcessorClass::I286:
            return static_cast<uint16_t>(machine.flags & ~kHighNibble);  // real mode: stuck at 0
        case ProcessorClass::I386:
            break;
    }
    return static_cast<uint16_t>(machine.flags & 0x7FFF);  // bit 15 reads 0 on a 386
}

void WriteFlags(uint16_t flags) {
    machine.flags = static_cast<uint16_t>(flags | 0x0002);
}

}  // namespace platform
