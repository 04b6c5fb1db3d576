// Turns the window's key events into the scan-code set-1 bytes a PC keyboard sends, and keeps the
// window's own keys (the fullscreen toggle) away from the program.
#pragma once

#include <bitset>
#include <cstdint>

namespace platform::detail {

constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kBreakBit = 0x80;
constexpr int kMostScanBytes = 6;  // Pause sends six bytes

struct ScanBytes {
    uint8_t count = 0;
    uint8_t bytes[kMostScanBytes] = {};
};

// The bytes a PC keyboard sends when the key with this SDL scancode goes down (released = false)
// or up. Grey cursor-block keys carry the E0h prefix; keypad keys come without it. Unmapped keys
// give no bytes.
ScanBytes SetOneBytes(int sdlScancode, bool released);

// Decides, event by event, what reaches the program: F11 and Alt+Enter toggle fullscreen and are
// swallowed, make and break alike (the Enter's break is swallowed even when Alt is let go first).
class KeyTranslator {
   public:
    struct Outcome {
        bool toggleFullscreen = false;
        ScanBytes bytes;
    };
    // repeat: the keyboard's auto-repeat of a key that is already down (a repeated make code).
    Outcome Translate(int sdlScancode, bool pressed, bool repeat, bool altHeld);

   private:
    static constexpr int kScancodeSlots = 512;  // SDL_NUM_SCANCODES
    std::bitset<kScancodeSlots> swallowed_;
};

}  // namespace platform::detail
