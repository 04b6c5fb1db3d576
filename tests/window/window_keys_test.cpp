// The window's key events as set-1 bytes: prefixes, make and break, repeats, and the fullscreen
// keys that never reach the program.
#include "platform/window/window_keys.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::detail {
namespace {

// Copies only the first count bytes, so an unmapped key gives an empty vector that gtest can
// compare and print.
std::vector<int> Bytes(const ScanBytes& scan) {
    std::vector<int> bytes;
    for (int i = 0; i < scan.count; ++i) bytes.push_back(scan.bytes[i]);
    return bytes;
}

// A grey key and its keypad twin share the code; only the grey one has E0h before make and break.
TEST(WindowKeys, GreyKeysCarryThePrefixTheirKeypadTwinsDoNot) {
    struct Pair {
        SDL_Scancode grey, keypad;
        int code;
    };
    // The last four pairs are not keypad twins: right Ctrl, right Alt, keypad Enter and keypad
    // divide share the byte of left Ctrl, left Alt, Return and slash, and differ only by the E0h
    // prefix.
    const Pair pairs[] = {
        {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 0x4B},
        {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_RCTRL, SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_RALT, SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_SLASH, 0x35},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(SDL_GetScancodeName(pair.grey));
        EXPECT_EQ(Bytes(SetOneBytes(pair.grey, false)), (std::vector<int>{0xE0, pair.code}));
        // The break is the make code with bit 0x80 set, and the prefix is sent again before it. Up
        // gives E0 48 on press and E0 C8 on release.
        EXPECT_EQ(Bytes(SetOneBytes(pair.grey, true)), (std::vector<int>{0xE0, pair.code | 0x80}));
        EXPECT_EQ(Bytes(SetOneBytes(pair.keypad, false)), (std::vector<int>{pair.code}));
        EXPECT_EQ(Bytes(SetOneBytes(pair.keypad, true)), (std::vector<int>{pair.code | 0x80}));
    }
}

// The letters follow the rows of the keyboard, each row numbered on from its first key.
TEST(WindowKeys, LettersFollowTheKeyboardRows) {
    const struct {
        const char* row;
        int firstCode;
    } rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const auto& row : rows) {
        for (int i = 0; row.row[i] != '\0'; ++i) {
            // Relies on SDL's letter scancodes running consecutively from SDL_SCANCODE_A.
            const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (row.row[i] - 'A'));
            SCOPED_TRACE(std::string(1, row.row[i]));
            EXPECT_EQ(Bytes(SetOneBytes(scancode, false)), (std::vector<int>{row.firstCode + i}));
            EXPECT_EQ(Bytes(SetOneBytes(scancode, true)),
                      (std::vector<int>{(row.firstCode + i) | 0x80}));
        }
    }
}

// F11 and F12 do not continue after F10 (0x44 is followed by 0x57 and 0x58). SetOneBytes maps F11
// like any other key; only KeyTranslator keeps it from the program.
TEST(WindowKeys, OtherKeysTheProgramReadsHaveTheirPlainCodes) {
    const struct {
        SDL_Scancode scancode;
        int code;
    } keys[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},      {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_LSHIFT, 0x2A},   {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F2, 0x3C},       {SDL_SCANCODE_F4, 0x3E},
        {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_5, 0x4C},     {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        EXPECT_EQ(Bytes(SetOneBytes(key.scancode, false)), (std::vector<int>{key.code}));
        EXPECT_EQ(Bytes(SetOneBytes(key.scancode, true)), (std::vector<int>{key.code | 0x80}));
    }
}

TEST(WindowKeys, MultiByteAndUnmappedKeys) {
    // Pause sends six bytes on press, which include its own break codes, and nothing at all on
    // release.
    EXPECT_EQ(Bytes(SetOneBytes(SDL_SCANCODE_PAUSE, false)),
              (std::vector<int>{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}));
    EXPECT_TRUE(Bytes(SetOneBytes(SDL_SCANCODE_PAUSE, true)).empty());
    EXPECT_EQ(Bytes(SetOneBytes(SDL_SCANCODE_PRINTSCREEN, false)),
              (std::vector<int>{0xE0, 0x2A, 0xE0, 0x37}));
    // Release sends both codes with bit 0x80 in reverse order: 37 becomes B7 first, then 2A
    // becomes AA.
    EXPECT_EQ(Bytes(SetOneBytes(SDL_SCANCODE_PRINTSCREEN, true)),
              (std::vector<int>{0xE0, 0xB7, 0xE0, 0xAA}));
    for (SDL_Scancode unmapped : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE}) {
        EXPECT_TRUE(Bytes(SetOneBytes(unmapped, false)).empty()) << unmapped;
    }
}

// One step of a key sequence and what it must give.
struct Step {
    SDL_Scancode scancode;
    // The first three flags are fed to Translate. toggles and bytes are the expected outcome.
    bool pressed, repeat, altHeld;
    bool toggles;
    std::vector<int> bytes;
};

void Play(const std::vector<Step>& steps) {
    // One translator serves the whole sequence, so a swallowed press is remembered across steps.
    // Each Play starts from a fresh translator.
    KeyTranslator translator;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        const KeyTranslator::Outcome outcome =
            translator.Translate(step.scancode, step.pressed, step.repeat, step.altHeld);
        EXPECT_EQ(outcome.toggleFullscreen, step.toggles);
        EXPECT_EQ(Bytes(outcome.bytes), step.bytes);
    }
}

TEST(WindowKeys, AutoRepeatGivesRepeatedMakeCodes) {
    // A repeat with pressed true gives the same make bytes as the first press; only the release
    // gives the break.
    Play({{SDL_SCANCODE_RIGHT, true, false, false, false, {0xE0, 0x4D}},
          {SDL_SCANCODE_RIGHT, true, true, false, false, {0xE0, 0x4D}},
          {SDL_SCANCODE_RIGHT, true, true, false, false, {0xE0, 0x4D}},
          {SDL_SCANCODE_RIGHT, false, false, false, false, {0xE0, 0xCD}}});
}

TEST(WindowKeys, F11TogglesFullscreenAndNeverReachesTheProgram) {
    // Only a fresh press toggles. Its repeats and release give neither bytes nor a toggle, and a
    // second fresh press toggles again.
    Play({{SDL_SCANCODE_F11, true, false, false, true, {}},
          {SDL_SCANCODE_F11, true, true, false, false, {}},
          {SDL_SCANCODE_F11, false, false, false, false, {}},
          {SDL_SCANCODE_F11, true, false, false, true, {}},
          {SDL_SCANCODE_F11, false, false, false, false, {}}});
}

// Alt itself still reaches the program; the Enter pressed with it does not, not even its
// release after Alt was let go first. A plain Enter afterwards is a key again.
TEST(WindowKeys, AltEnterTogglesFullscreenAndSwallowsTheEnter) {
    // After Alt's make 0x38, the fresh Return with Alt held toggles and sends nothing. Alt's
    // release still gives 0xB8. The Return release arrives with altHeld false but is swallowed
    // anyway, because the translator remembers the swallowed press rather than checking Alt again.
    Play({{SDL_SCANCODE_LALT, true, false, true, false, {0x38}},
          {SDL_SCANCODE_RETURN, true, false, true, true, {}},
          {SDL_SCANCODE_RETURN, true, true, true, false, {}},
          {SDL_SCANCODE_LALT, false, false, false, false, {0xB8}},
          {SDL_SCANCODE_RETURN, false, false, false, false, {}},
          {SDL_SCANCODE_RETURN, true, false, false, false, {0x1C}},
          {SDL_SCANCODE_RETURN, false, false, false, false, {0x9C}}});
}

// An Enter already down when Alt is pressed keeps repeating as a key: only a fresh press with
// Alt held is the toggle.
TEST(WindowKeys, EnterHeldBeforeAltStaysAKey) {
    // Right Alt gives E0 38. The Enter repeat with Alt held is not a fresh press, so it stays 1C,
    // and its release 9C reaches the program.
    Play({{SDL_SCANCODE_RETURN, true, false, false, false, {0x1C}},
          {SDL_SCANCODE_RALT, true, false, true, false, {0xE0, 0x38}},
          {SDL_SCANCODE_RETURN, true, true, true, false, {0x1C}},
          {SDL_SCANCODE_RETURN, false, false, true, false, {0x9C}}});
}

}  // namespace
}  // namespace platform::detail
