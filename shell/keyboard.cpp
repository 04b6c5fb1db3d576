// The keyboard handler and the consumers' indivisible updates of the key states.
#include "shell/keyboard.h"

#include "platform/platform.h"

namespace nuclide3d {

std::atomic<uint8_t> keyStateTable[kKeyCount];

namespace {

constexpr uint8_t kFirstPrefixByte = 0xE0;  // E0h, E1h and the releases of 60h..7Fh
constexpr uint8_t kReleaseBit = 0x80;
constexpr uint8_t kPressedAndTaken = KeyHeld;
constexpr uint8_t kPressedAndWaiting = KeyHeld | PressPending;

template <typename Change>
void Update(uint8_t scanCode, Change change) {
    std::atomic<uint8_t>& entry = keyStateTable[scanCode];
    uint8_t state = entry.load(std::memory_order_relaxed);
    while (!entry.compare_exchange_weak(state, change(state), std::memory_order_relaxed)) {
    }
}

}  // namespace

void ResetKeyStates() {
    for (std::atomic<uint8_t>& entry : keyStateTable) entry.store(0, std::memory_order_relaxed);
}

void ConsumeOnce(uint8_t scanCode) {
    keyStateTable[scanCode].fetch_and(static_cast<uint8_t>(~PressPending),
                                      std::memory_order_relaxed);
}

void ConsumeRepeating(uint8_t scanCode) {
    Update(scanCode, [](uint8_t state) {
        return static_cast<uint8_t>((state & KeyHeld) | ((state & KeyHeld) >> 1));
    });
}

void ClearKeyState(uint8_t scanCode) {
    keyStateTable[scanCode].store(0, std::memory_order_relaxed);
}

void ApplyScanByte(uint8_t byte) {
    // The byte after an E0h prefix counts as the key with that code: grey keys act as keypad keys.
    if (byte >= kFirstPrefixByte) return;
    const uint8_t scanCode = byte & static_cast<uint8_t>(~kReleaseBit);
    if (scanCode >= kKeyCount) return;
    if ((byte & kReleaseBit) != 0) {
        keyStateTable[scanCode].fetch_and(PressPending, std::memory_order_relaxed);
        return;
    }
    // The keyboard's repeat of a key whose press was already taken creates no new press.
    Update(scanCode,
           [](uint8_t state) { return state == kPressedAndTaken ? state : kPressedAndWaiting; });
}

void KeyboardHandler() {
    ApplyScanByte(platform::ReadKeyboardData());
    platform::EndOfInterrupt();
}

}  // namespace nuclide3d
