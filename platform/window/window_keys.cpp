// Key events to scan-code set-1 bytes: one make/break code per key, E0h before the grey keys,
// and the window's fullscreen keys held back from the program.
#include "platform/window/window_keys.h"

#include <SDL_scancode.h>

#include "platform/scan_codes.h"

namespace platform::detail {
namespace {

// One row of the key table: the SDL scancode it matches and the set-1 make code sent for it; the
// break code is the same code with kBreakBit set.
struct WindowKey {
    SDL_Scancode scancode;
    uint8_t code;   // set-1 make code
    bool extended;  // sent with the E0h prefix
};

// SetOneBytes searches this table in order and stops at the first match, so a scancode missing
// from it sends nothing. Both SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH send the Backslash
// code. The keypad digits send the navigation codes without a prefix, as a keypad does with Num
// Lock off.
constexpr WindowKey kWindowKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyCode("Esc"), false},
    {SDL_SCANCODE_1, KeyCode("1"), false},
    {SDL_SCANCODE_2, KeyCode("2"), false},
    {SDL_SCANCODE_3, KeyCode("3"), false},
    {SDL_SCANCODE_4, KeyCode("4"), false},
    {SDL_SCANCODE_5, KeyCode("5"), false},
    {SDL_SCANCODE_6, KeyCode("6"), false},
    {SDL_SCANCODE_7, KeyCode("7"), false},
    {SDL_SCANCODE_8, KeyCode("8"), false},
    {SDL_SCANCODE_9, KeyCode("9"), false},
    {SDL_SCANCODE_0, KeyCode("0"), false},
    {SDL_SCANCODE_MINUS, KeyCode("Minus"), false},
    {SDL_SCANCODE_EQUALS, KeyCode("Equals"), false},
    {SDL_SCANCODE_BACKSPACE, KeyCode("Backspace"), false},
    {SDL_SCANCODE_TAB, KeyCode("Tab"), false},
    {SDL_SCANCODE_Q, KeyCode("Q"), false},
    {SDL_SCANCODE_W, KeyCode("W"), false},
    {SDL_SCANCODE_E, KeyCode("E"), false},
    {SDL_SCANCODE_R, KeyCode("R"), false},
    {SDL_SCANCODE_T, KeyCode("T"), false},
    {SDL_SCANCODE_Y, KeyCode("Y"), false},
    {SDL_SCANCODE_U, KeyCode("U"), false},
    {SDL_SCANCODE_I, KeyCode("I"), false},
    {SDL_SCANCODE_O, KeyCode("O"), false},
    {SDL_SCANCODE_P, KeyCode("P"), false},
    {SDL_SCANCODE_LEFTBRACKET, KeyCode("LeftBracket"), false},
    {SDL_SCANCODE_RIGHTBRACKET, KeyCode("RightBracket"), false},
    {SDL_SCANCODE_RETURN, KeyCode("Enter"), false},
    {SDL_SCANCODE_LCTRL, KeyCode("Ctrl"), false},
    {SDL_SCANCODE_A, KeyCode("A"), false},
    {SDL_SCANCODE_S, KeyCode("S"), false},
    {SDL_SCANCODE_D, KeyCode("D"), false},
    {SDL_SCANCODE_F, KeyCode("F"), false},
    {SDL_SCANCODE_G, KeyCode("G"), false},
    {SDL_SCANCODE_H, KeyCode("H"), false},
    {SDL_SCANCODE_J, KeyCode("J"), false},
    {SDL_SCANCODE_K, KeyCode("K"), false},
    {SDL_SCANCODE_L, KeyCode("L"), false},
    {SDL_SCANCODE_SEMICOLON, KeyCode("Semicolon"), false},
    {SDL_SCANCODE_APOSTROPHE, KeyCode("Apostrophe"), false},
    {SDL_SCANCODE_GRAVE, KeyCode("Grave"), false},
    {SDL_SCANCODE_LSHIFT, KeyCode("Shift"), false},
    {SDL_SCANCODE_BACKSLASH, KeyCode("Backslash"), false},
    {SDL_SCANCODE_NONUSHASH, KeyCode("Backslash"), false},
    {SDL_SCANCODE_Z, KeyCode("Z"), false},
    {SDL_SCANCODE_X, KeyCode("X"), false},
    {SDL_SCANCODE_C, KeyCode("C"), false},
    {SDL_SCANCODE_V, KeyCode("V"), false},
    {SDL_SCANCODE_B, KeyCode("B"), false},
    {SDL_SCANCODE_N, KeyCode("N"), false},
    {SDL_SCANCODE_M, KeyCode("M"), false},
    {SDL_SCANCODE_COMMA, KeyCode("Comma"), false},
    {SDL_SCANCODE_PERIOD, KeyCode("Period"), false},
    {SDL_SCANCODE_SLASH, KeyCode("Slash"), false},
    {SDL_SCANCODE_RSHIFT, KeyCode("RightShift"), false},
    {SDL_SCANCODE_KP_MULTIPLY, KeyCode("KpStar"), false},
    {SDL_SCANCODE_LALT, KeyCode("Alt"), false},
    {SDL_SCANCODE_SPACE, KeyCode("Space"), false},
    {SDL_SCANCODE_CAPSLOCK, KeyCode("CapsLock"), false},
    {SDL_SCANCODE_F1, KeyCode("F1"), false},
    {SDL_SCANCODE_F2, KeyCode("F2"), false},
    {SDL_SCANCODE_F3, KeyCode("F3"), false},
    {SDL_SCANCODE_F4, KeyCode("F4"), false},
    {SDL_SCANCODE_F5, KeyCode("F5"), false},
    {SDL_SCANCODE_F6, KeyCode("F6"), false},
    {SDL_SCANCODE_F7, KeyCode("F7"), false},
    {SDL_SCANCODE_F8, KeyCode("F8"), false},
    {SDL_SCANCODE_F9, KeyCode("F9"), false},
    {SDL_SCANCODE_F10, KeyCode("F10"), false},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyCode("NumLock"), false},
    {SDL_SCANCODE_SCROLLLOCK, KeyCode("ScrollLock"), false},
    {SDL_SCANCODE_KP_7, KeyCode("Home"), false},
    {SDL_SCANCODE_KP_8, KeyCode("Up"), false},
    {SDL_SCANCODE_KP_9, KeyCode("PgUp"), false},
    {SDL_SCANCODE_KP_MINUS, KeyCode("KpMinus"), false},
    {SDL_SCANCODE_KP_4, KeyCode("Left"), false},
    {SDL_SCANCODE_KP_5, KeyCode("Kp5"), false},
    {SDL_SCANCODE_KP_6, KeyCode("Right"), false},
    {SDL_SCANCODE_KP_PLUS, KeyCode("KpPlus"), false},
    {SDL_SCANCODE_KP_1, KeyCode("End"), false},
    {SDL_SCANCODE_KP_2, KeyCode("Down"), false},
    {SDL_SCANCODE_KP_3, KeyCode("PgDn"), false},
    {SDL_SCANCODE_KP_0, KeyCode("Ins"), false},
    {SDL_SCANCODE_KP_PERIOD, KeyCode("Del"), false},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyCode("Iso102"), false},
    {SDL_SCANCODE_F11, KeyCode("F11"), false},
    {SDL_SCANCODE_F12, KeyCode("F12"), false},
    // The grey keys: the same codes as their keypad twins, told apart only by the prefix.
    {SDL_SCANCODE_KP_ENTER, KeyCode("Enter"), true},
    {SDL_SCANCODE_RCTRL, KeyCode("Ctrl"), true},
    {SDL_SCANCODE_KP_DIVIDE, KeyCode("Slash"), true},
    {SDL_SCANCODE_RALT, KeyCode("Alt"), true},
    {SDL_SCANCODE_HOME, KeyCode("Home"), true},
    {SDL_SCANCODE_UP, KeyCode("Up"), true},
    {SDL_SCANCODE_PAGEUP, KeyCode("PgUp"), true},
    {SDL_SCANCODE_LEFT, KeyCode("Left"), true},
    {SDL_SCANCODE_RIGHT, KeyCode("Right"), true},
    {SDL_SCANCODE_END, KeyCode("End"), true},
    {SDL_SCANCODE_DOWN, KeyCode("Down"), true},
    {SDL_SCANCODE_PAGEDOWN, KeyCode("PgDn"), true},
    {SDL_SCANCODE_INSERT, KeyCode("Ins"), true},
    {SDL_SCANCODE_DELETE, KeyCode("Del"), true},
    {SDL_SCANCODE_LGUI, KeyCode("LeftWin"), true},
    {SDL_SCANCODE_RGUI, KeyCode("RightWin"), true},
    {SDL_SCANCODE_APPLICATION, KeyCode("Menu"), true},
};

// Writes at count, then advances it. There is no bounds check: the longest run built in one
// SetOneBytes call is six bytes, for Pause.
void Append(ScanBytes* out, uint8_t byte) {
    out->bytes[out->count++] = byte;
}

// F11 toggles fullscreen whatever modifiers are held. Return and keypad Enter toggle it only while
// Alt is held. The Alt key itself is never caught here, so the program still sees Alt go down and
// up around an Alt+Enter.
bool IsFullscreenKey(int sdlScancode, bool altHeld) {
    if (sdlScancode == SDL_SCANCODE_F11) return true;
    return altHeld && (sdlScancode == SDL_SCANCODE_RETURN || sdlScancode == SDL_SCANCODE_KP_ENTER);
}

}  // namespace

// Builds the bytes for one press or release. For example, releasing the grey Up arrow gives
// kExtendedPrefix followed by KeyCode("Up") | kBreakBit.
ScanBytes SetOneBytes(int sdlScancode, bool released) {
    ScanBytes out;
    if (sdlScancode == SDL_SCANCODE_PRINTSCREEN) {
        // A fake Shift around the key's own code, as the keyboard sends it.
        const uint8_t sequence[2][4] = {{0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}};
        // Row 0 is sent on the press and row 1 on the release.
        for (uint8_t byte : sequence[released ? 1 : 0]) Append(&out, byte);
        return out;
    }
    if (sdlScancode == SDL_SCANCODE_PAUSE) {
        // Make and break together on the press; the release sends nothing.
        if (!released) {
            for (uint8_t byte : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) Append(&out, byte);
        }
        return out;
    }
    // A scancode found nowhere in the table leaves out empty, so an unknown key is silently
    // dropped.
    for (const WindowKey& key : kWindowKeys) {
        if (key.scancode != sdlScancode) continue;
        if (key.extended) Append(&out, kExtendedPrefix);
        // A release sends the make code with the break bit set; a press sends the make code as it
        // is.
        Append(&out, released ? static_cast<uint8_t>(key.code | kBreakBit) : key.code);
        break;
    }
    return out;
}

// Keeps one bit per scancode in swallowed_ for keys taken as fullscreen toggles. That key's
// auto-repeats and its release are then held back, so the program never sees half of a key. Every
// other event becomes set-1 bytes.
KeyTranslator::Outcome KeyTranslator::Translate(int sdlScancode, bool pressed, bool repeat,
                                                bool altHeld) {
    Outcome outcome;
    // Scancodes outside the bitset's range get an empty outcome: no bytes and no toggle.
    if (sdlScancode < 0 || sdlScancode >= kScancodeSlots) return outcome;
    const auto slot = static_cast<size_t>(sdlScancode);
    if (pressed) {
        // A key already swallowed stays swallowed while it is held. SDL's repeats of it are
        // dropped, and they cannot toggle fullscreen again.
        if (swallowed_.test(slot)) return outcome;  // auto-repeat of a swallowed key
        // Only a fresh press toggles. A repeat of a key held down before Alt was pressed neither
        // toggles nor gets swallowed; it goes to the program as a make code.
        if (!repeat && IsFullscreenKey(sdlScancode, altHeld)) {
            swallowed_.set(slot);
            outcome.toggleFullscreen = true;
            return outcome;
        }
    } else if (swallowed_.test(slot)) {
        swallowed_.reset(slot);
        return outcome;
    }
    // Repeats of ordinary keys reach here too and send the make code again, as a keyboard's
    // typematic repeat does. A Pause release yields no bytes.
    outcome.bytes = SetOneBytes(sdlScancode, !pressed);
    return outcome;
}

}  // namespace platform::detail
