// Browser key codes to scan-code set-1 bytes: one make/break code per key, E0h before the grey
// keys, and the page's own keys held back from the program.
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/scan_codes.h"

namespace platform::detail {
namespace {

// One row of the key table: the browser's physical key name, the make code sent for it, and
// whether E0h goes before it. A key's row index is also its bit in the translator's down and
// swallowed sets.
struct WebKey {
    // Compared with strcmp against the event's code, so it must match the browser's spelling
    // exactly, case included.
    const char* domCode;
    uint8_t code;   // set-1 make code
    bool extended;  // sent with the E0h prefix
};

// clang-format off
constexpr WebKey kWebKeys[] = {
    {"Escape", KeyCode("Esc"), false},       {"Digit1", KeyCode("1"), false},
    {"Digit2", KeyCode("2"), false},         {"Digit3", KeyCode("3"), false},
    {"Digit4", KeyCode("4"), false},         {"Digit5", KeyCode("5"), false},
    {"Digit6", KeyCode("6"), false},         {"Digit7", KeyCode("7"), false},
    {"Digit8", KeyCode("8"), false},         {"Digit9", KeyCode("9"), false},
    {"Digit0", KeyCode("0"), false},         {"Minus", KeyCode("Minus"), false},
    {"Equal", KeyCode("Equals"), false},     {"Backspace", KeyCode("Backspace"), false},
    {"KeyQ", KeyCode("Q"), false},           {"KeyW", KeyCode("W"), false},
    {"KeyE", KeyCode("E"), false},           {"KeyR", KeyCode("R"), false},
    {"KeyT", KeyCode("T"), false},           {"KeyY", KeyCode("Y"), false},
    {"KeyU", KeyCode("U"), false},           {"KeyI", KeyCode("I"), false},
    {"KeyO", KeyCode("O"), false},           {"KeyP", KeyCode("P"), false},
    {"BracketLeft", KeyCode("LeftBracket"), false},
    {"BracketRight", KeyCode("RightBracket"), false},
    {"Enter", KeyCode("Enter"), false},      {"ControlLeft", KeyCode("Ctrl"), false},
    {"KeyA", KeyCode("A"), false},           {"KeyS", KeyCode("S"), false},
    {"KeyD", KeyCode("D"), false},           {"KeyF", KeyCode("F"), false},
    {"KeyG", KeyCode("G"), false},           {"KeyH", KeyCode("H"), false},
    {"KeyJ", KeyCode("J"), false},           {"KeyK", KeyCode("K"), false},
    {"KeyL", KeyCode("L"), false},           {"Semicolon", KeyCode("Semicolon"), false},
    {"Quote", KeyCode("Apostrophe"), false}, {"Backquote", KeyCode("Grave"), false},
    {"ShiftLeft", KeyCode("Shift"), false},  {"Backslash", KeyCode("Backslash"), false},
    {"KeyZ", KeyCode("Z"), false},           {"KeyX", KeyCode("X"), false},
    {"KeyC", KeyCode("C"), false},           {"KeyV", KeyCode("V"), false},
    {"KeyB", KeyCode("B"), false},           {"KeyN", KeyCode("N"), false},
    {"KeyM", KeyCode("M"), false},           {"Comma", KeyCode("Comma"), false},
    {"Period", KeyCode("Period"), false},    {"Slash", KeyCode("Slash"), false},
    {"ShiftRight", KeyCode("RightShift"), false},
    {"NumpadMultiply", KeyCode("KpStar"), false},
    {"AltLeft", KeyCode("Alt"), false},      {"Space", KeyCode("Space"), false},
    {"CapsLock", KeyCode("CapsLock"), false}, {"F1", KeyCode("F1"), false},
    {"F2", KeyCode("F2"), false},            {"F3", KeyCode("F3"), false},
    {"F4", KeyCode("F4"), false},            {"F5", KeyCode("F5"), false},
    {"F6", KeyCode("F6"), false},            {"F7", KeyCode("F7"), false},
    {"F8", KeyCode("F8"), false},            {"F9", KeyCode("F9"), false},
    {"F10", KeyCode("F10"), false},          {"NumLock", KeyCode("NumLock"), false},
    {"ScrollLock", KeyCode("ScrollLock"), false},
    {"Numpad7", KeyCode("Home"), false},     {"Numpad8", KeyCode("Up"), false},
    {"Numpad9", KeyCode("PgUp"), false},     {"NumpadSubtract", KeyCode("KpMinus"), false},
    {"Numpad4", KeyCode("Left"), false},     {"Numpad5", KeyCode("Kp5"), false},
    {"Numpad6", KeyCode("Right"), false},    {"NumpadAdd", KeyCode("KpPlus"), false},
    {"Numpad1", KeyCode("End"), false},      {"Numpad2", KeyCode("Down"), false},
    {"Numpad3", KeyCode("PgDn"), false},     {"Numpad0", KeyCode("Ins"), false},
    {"NumpadDecimal", KeyCode("Del"), false}, {"IntlBackslash", KeyCode("Iso102"), false},
    {"F11", KeyCode("F11"), false},          {"F12", KeyCode("F12"), false},
    // The grey keys: the same codes as their keypad twins, told apart only by the prefix.
    {"NumpadEnter", KeyCode("Enter"), true}, {"ControlRight", KeyCode("Ctrl"), true},
    {"NumpadDivide", KeyCode("Slash"), true}, {"AltRight", KeyCode("Alt"), true},
    {"Home", KeyCode("Home"), true},         {"ArrowUp", KeyCode("Up"), true},
    {"PageUp", KeyCode("PgUp"), true},       {"ArrowLeft", KeyCode("Left"), true},
    {"ArrowRight", KeyCode("Right"), true},  {"End", KeyCode("End"), true},
    {"ArrowDown", KeyCode("Down"), true},    {"PageDown", KeyCode("PgDn"), true},
    {"Insert", KeyCode("Ins"), true},        {"Delete", KeyCode("Del"), true},
    {"MetaLeft", KeyCode("LeftWin"), true},  {"MetaRight", KeyCode("RightWin"), true},
    {"ContextMenu", KeyCode("Menu"), true},
};
// clang-format on
constexpr int kWebKeyCount = static_cast<int>(sizeof kWebKeys / sizeof kWebKeys[0]);
// Print Screen and Pause send sequences of their own; they follow the table.
constexpr int kPrintScreenIndex = kWebKeyCount;
constexpr int kPauseIndex = kWebKeyCount + 1;
// Every index WebKeyIndex can return, the rows plus the two after them, is used as a bit position
// in the translator's 128-bit sets, so the table may grow only while Pause's index stays below
// 128.
static_assert(kPauseIndex < WebKeyTranslator::kKeySlots);

// Codes matched by Translate. Only the make code is compared, not the prefix, so a grey key with
// the same code counts too: NumpadDivide opens the search box like Slash, and Alt with NumpadEnter
// toggles fullscreen like Alt with Enter.
constexpr uint8_t kSlash = KeyCode("Slash");
constexpr uint8_t kF3 = KeyCode("F3");
constexpr uint8_t kF11 = KeyCode("F11");
constexpr uint8_t kEnter = KeyCode("Enter");
constexpr uint8_t kQ = KeyCode("Q");
constexpr uint8_t kA = KeyCode("A");

void Append(WebScanBytes* out, uint8_t byte) {
    // Callers put at most kMostWebScanBytes bytes into one WebScanBytes; Pause's six is the most
    // any key sends.
    out->bytes[out->count++] = byte;
}

// Finds the PC key list entry for the make code by a linear search and accepts it only if its name
// is one character, A to Z or 0 to 9; longer names such as "Esc" fail.
bool IsLetterOrDigit(uint8_t code) {
    for (const PcKey& key : kPcKeys) {
        if (key.code == code) {
            return key.name[1] == '\0' && ((key.name[0] >= 'A' && key.name[0] <= 'Z') ||
                                           (key.name[0] >= '0' && key.name[0] <= '9'));
        }
    }
    // A code absent from the PC key list counts as neither letter nor digit.
    return false;
}

// The bytes of a key of the table (or Print Screen, or Pause) going down or up.
WebScanBytes BytesOf(int index, bool released) {
    // Starts with count 0, so a case that appends nothing returns an empty result.
    WebScanBytes out;
    if (index == kPrintScreenIndex) {
        // A fake Shift around the key's own code, as the keyboard sends it.
        const uint8_t sequence[2][4] = {{0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}};
        // Row 0 goes out on the press and row 1 on the release, four bytes either way.
        for (uint8_t byte : sequence[released ? 1 : 0]) Append(&out, byte);
        return out;
    }
    if (index == kPauseIndex) {
        // Make and break together on the press; the release sends nothing.
        if (!released) {
            // All six bytes go out on the press, which is why WebScanBytes holds six.
            for (uint8_t byte : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) Append(&out, byte);
        }
        // A Pause release returns count 0, so Translate and ReleaseAll deliver nothing for it,
        // though its down bit is still cleared.
        return out;
    }
    const WebKey& key = kWebKeys[index];
    // Grey keys get E0h first on both the press and the release.
    if (key.extended) Append(&out, kWebExtendedPrefix);
    // The break code is the make code with bit 7 set: make 1Ch gives break 9Ch.
    Append(&out, released ? static_cast<uint8_t>(key.code | kWebBreakBit) : key.code);
    return out;
}

}  // namespace

// The index is the key's row, found by a linear strcmp search. A null or unknown code, Tab among
// them, gives -1, and Translate then ignores the event.
int WebKeyIndex(const char* domCode) {
    if (domCode == nullptr) return -1;
    for (int i = 0; i < kWebKeyCount; ++i) {
        if (std::strcmp(kWebKeys[i].domCode, domCode) == 0) return i;
    }
    // The two sequence keys come after all rows, at kWebKeyCount and kWebKeyCount + 1, the same
    // indexes BytesOf checks.
    if (std::strcmp(domCode, "PrintScreen") == 0) return kPrintScreenIndex;
    if (std::strcmp(domCode, "Pause") == 0) return kPauseIndex;
    return -1;
}

// Called only by ReleaseAll. It clears the key's down bit and returns its break bytes, skipping
// the shortcut and swallow checks that Translate makes.
WebKeyTranslator::Outcome WebKeyTranslator::Release(int index) {
    Outcome outcome;
    down_.reset(static_cast<size_t>(index));
    outcome.bytes = BytesOf(index, true);
    return outcome;
}

WebKeyTranslator::Outcome WebKeyTranslator::Translate(const char* domCode, bool pressed,
                                                      bool repeat, Modifiers modifiers) {
    Outcome outcome;
    const int index = WebKeyIndex(domCode);
    // An unknown key returns an all-false, empty outcome, so the browser keeps its default
    // handling of it.
    if (index < 0) return outcome;
    const auto slot = static_cast<size_t>(index);
    // Print Screen and Pause have no row and no single make code, so they get code 0 in the checks
    // below.
    const bool special = index >= kWebKeyCount;
    const uint8_t code = special ? 0 : kWebKeys[index].code;
    if (pressed) {
        // This test comes before the repeat test, so every auto-repeat after a swallowed press is
        // held from both the program and the browser.
        if (swallowed_.test(slot)) {  // auto-repeat of a swallowed key
            outcome.heldFromBrowser = true;
            return outcome;
        }
        const bool fullscreen = code == kF11 || (modifiers.alt && code == kEnter);
        const bool search = (code == kSlash || code == kF3) && modifiers.searchBox &&
                            !modifiers.ctrl && !modifiers.alt && !modifiers.system;
        // Only a fresh press starts a swallow, and the bit stays set until the release, which is
        // swallowed as well. Example: F11 down sets the bit and asks for fullscreen, its repeats
        // return at the test above, F11 up clears the bit, and the program never sees a byte.
        if (!repeat && (fullscreen || search)) {
            swallowed_.set(slot);
            outcome.toggleFullscreen = fullscreen;
            outcome.openSearch = search;
            outcome.heldFromBrowser = true;
            return outcome;
        }
    } else if (swallowed_.test(slot)) {
        swallowed_.reset(slot);
        outcome.heldFromBrowser = true;
        return outcome;
    }
    // Example: Ctrl+C is a letter with Ctrl, so the browser keeps it; Ctrl+Q and Ctrl+A are held
    // from it; any key with the system key goes to the browser.
    const bool browserShortcut =
        modifiers.system || (modifiers.ctrl && IsLetterOrDigit(code) && code != kQ && code != kA);
    // Browser shortcuts still send their scan codes below; only heldFromBrowser differs.
    outcome.heldFromBrowser = !browserShortcut;
    if (pressed) {
        // An auto-repeat press sets the bit again and sends the make bytes again, so a held key
        // keeps repeating its make code.
        down_.set(slot);
    } else if (!down_.test(slot)) {
        // A release whose press the program never had (the key went down before the picture had
        // the focus): the program hears nothing of it.
        return outcome;
    } else {
        down_.reset(slot);
    }
    // The down bit was cleared above before sending, so ReleaseAll will not send a second break
    // for this key.
    outcome.bytes = BytesOf(index, !pressed);
    return outcome;
}

}  // namespace platform::detail
