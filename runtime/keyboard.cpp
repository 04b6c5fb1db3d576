// The keyboard handler, the consumers' updates of the key states, and the poll that delivers key
// bytes to the handler.
#include "runtime/keyboard.h"

#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kFirstPrefixByte = 0xE0;  // E0h, E1h and the releases of 60h..7Fh
constexpr uint8_t kReleaseBit = 0x80;
constexpr uint8_t kPressedAndTaken = KeyHeld;
constexpr uint8_t kPressedAndWaiting = KeyHeld | PressPending;

uint8_t& Entry(uint8_t scanCode) {
    return program.keyStateTable[scanCode];
}

}  // namespace

bool IsPressPending(uint8_t scanCode) {
    return (Entry(scanCode) & PressPending) != 0;
}

bool IsKeyHeld(uint8_t scanCode) {
    return (Entry(scanCode) & KeyHeld) != 0;
}

void ConsumeOnce(uint8_t scanCode) {
    Entry(scanCode) &= static_cast<uint8_t>(~PressPending);
}

void ConsumeRepeating(uint8_t scanCode) {
    uint8_t& entry = Entry(scanCode);
    entry = static_cast<uint8_t>((entry & KeyHeld) | ((entry & KeyHeld) >> 1));
}

void ClearKeyState(uint8_t scanCode) {
    Entry(scanCode) = 0;
}

void ConsumeAllPresses() {
    for (uint8_t& entry : program.keyStateTable) entry &= static_cast<uint8_t>(~PressPending);
}

bool AnyPressPending() {
    for (const uint8_t entry : program.keyStateTable) {
        if ((entry & PressPending) != 0) return true;
    }
    return false;
}

void ForgetTypedKeys() {
    program.typedKeys.count = 0;
}

void ApplyScanByte(uint8_t byte) {
    // The byte after an E0h prefix counts as the key with that code: grey keys act as keypad keys.
    if (byte >= kFirstPrefixByte) return;
    const uint8_t scanCode = byte & static_cast<uint8_t>(~kReleaseBit);
    if (scanCode >= kKeyCount) return;
    uint8_t& entry = Entry(scanCode);
    if ((byte & kReleaseBit) != 0) {
        entry &= PressPending;
        return;
    }
    // The keyboard's repeat of a key whose press was already taken creates no new press.
    if (entry != kPressedAndTaken) entry = kPressedAndWaiting;
    TypedKeys& typed = program.typedKeys;
    if (typed.count < kTypedKeyCapacity) {
        const bool shifted = IsKeyHeld(ScanCode::Shift) || IsKeyHeld(ScanCode::RightShift);
        typed.keys[typed.count++] = static_cast<uint8_t>(scanCode | (shifted ? TypedWithShift : 0));
    }
}

void KeyboardHandler() {
    ApplyScanByte(platform::ReadKeyboardData());
    platform::EndOfInterrupt();
}

void PollKeyboard() {
    if (const char* ended = platform::PollInput()) ExitWithMessage(ended, kExitFailure);
}

}  // namespace nuclide3d
