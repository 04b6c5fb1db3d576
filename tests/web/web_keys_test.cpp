// The page's key translation: browser key codes to set-1 bytes, the page's own keys kept from the
// program, the browser's shortcuts left to it, and the keys let go when the picture loses focus.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

using Modifiers = WebKeyTranslator::Modifiers;

std::vector<uint8_t> Bytes(const WebScanBytes& bytes) {
    return std::vector<uint8_t>(bytes.bytes, bytes.bytes + bytes.count);
}

struct KeyCase {
    const char* domCode;
    std::vector<uint8_t> press;
    std::vector<uint8_t> release;
};

TEST(WebKeys, EachKeySendsItsMakeAndBreakCodes) {
    const KeyCase cases[] = {
        {"KeyA", {0x1E}, {0x9E}},
        {"Escape", {0x01}, {0x81}},
        {"Digit0", {0x0B}, {0x8B}},
        {"Equal", {0x0D}, {0x8D}},
        {"Space", {0x39}, {0xB9}},
        {"F12", {0x58}, {0xD8}},
        {"NumpadAdd", {0x4E}, {0xCE}},
        // Keypad keys come without the prefix, their grey twins with it.
        {"Numpad4", {0x4B}, {0xCB}},
        {"ArrowLeft", {0xE0, 0x4B}, {0xE0, 0xCB}},
        {"NumpadDecimal", {0x53}, {0xD3}},
        {"Delete", {0xE0, 0x53}, {0xE0, 0xD3}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"PrintScreen", {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        // Pause sends make and break on the press, nothing on the release.
        {"Pause", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
    };
    for (const KeyCase& key : cases) {
        WebKeyTranslator keys;
        const auto press = keys.Translate(key.domCode, true, false, {});
        const auto release = keys.Translate(key.domCode, false, false, {});
        EXPECT_EQ(Bytes(press.bytes), key.press) << key.domCode;
        EXPECT_EQ(Bytes(release.bytes), key.release) << key.domCode;
        EXPECT_TRUE(press.heldFromBrowser) << key.domCode;
        EXPECT_FALSE(press.toggleFullscreen || press.openSearch) << key.domCode;
    }
}

TEST(WebKeys, KeysTheProgramNeverHearsOfStayWithTheBrowser) {
    // Tab moves the focus on; a key the table lacks, or no code at all, is not the program's.
    for (const char* code : {"Tab", "Lang1", "AudioVolumeUp", ""}) {
        WebKeyTranslator keys;
        const auto press = keys.Translate(code, true, false, {});
        EXPECT_EQ(press.bytes.count, 0) << code;
        EXPECT_FALSE(press.heldFromBrowser) << code;
    }
    WebKeyTranslator keys;
    EXPECT_EQ(keys.Translate(nullptr, true, false, {}).bytes.count, 0);
}

TEST(WebKeys, FullscreenAndSearchKeysAreThePagesMakeAndBreakAlike) {
    struct PageKey {
        const char* domCode;
        Modifiers modifiers;
        bool fullscreen;
    };
    const PageKey cases[] = {
        {"F11", {}, true},
        {"Enter", {true, false, false}, true},
        {"NumpadEnter", {true, false, false}, true},
        {"Slash", {}, false},
        {"NumpadDivide", {}, false},
        {"F3", {}, false},
    };
    for (const PageKey& key : cases) {
        WebKeyTranslator keys;
        const auto press = keys.Translate(key.domCode, true, false, key.modifiers);
        EXPECT_EQ(press.toggleFullscreen, key.fullscreen) << key.domCode;
        EXPECT_EQ(press.openSearch, !key.fullscreen) << key.domCode;
        EXPECT_EQ(press.bytes.count, 0) << key.domCode;
        EXPECT_TRUE(press.heldFromBrowser) << key.domCode;
        // The auto-repeat acts no more, and the release (Alt let go first or not) is swallowed.
        const auto repeat = keys.Translate(key.domCode, true, true, key.modifiers);
        EXPECT_FALSE(repeat.toggleFullscreen || repeat.openSearch) << key.domCode;
        EXPECT_EQ(repeat.bytes.count, 0) << key.domCode;
        const auto release = keys.Translate(key.domCode, false, false, {});
        EXPECT_EQ(release.bytes.count, 0) << key.domCode;
        EXPECT_TRUE(release.heldFromBrowser) << key.domCode;
        // The next press of the key is plain again.
        const auto next = keys.Translate(key.domCode, true, false, {});
        EXPECT_EQ(next.bytes.count == 0,
                  key.domCode != std::string("Enter") && key.domCode != std::string("NumpadEnter"))
            << key.domCode;
    }
}

TEST(WebKeys, SlashWithAModifierOrOverTheHelpReachesTheProgram) {
    WebKeyTranslator keys;
    const auto press = keys.Translate("Slash", true, false, {false, true, false});
    EXPECT_FALSE(press.openSearch);
    EXPECT_EQ(Bytes(press.bytes), std::vector<uint8_t>{0x35});
    Modifiers overTheHelp;
    overTheHelp.searchBox = false;
    const auto f3 = keys.Translate("F3", true, false, overTheHelp);
    EXPECT_FALSE(f3.openSearch);
    EXPECT_EQ(Bytes(f3.bytes), std::vector<uint8_t>{0x3D});
    EXPECT_EQ(Bytes(keys.Translate("F3", false, false, {}).bytes), std::vector<uint8_t>{0xBD});
}

TEST(WebKeys, TheBrowsersShortcutsStayWithIt) {
    struct Shortcut {
        const char* domCode;
        Modifiers modifiers;
        bool held;
    };
    const Shortcut cases[] = {
        {"KeyR", {false, true, false}, false},    // Ctrl+R reloads
        {"KeyT", {false, true, false}, false},    // Ctrl+T opens a tab
        {"Digit1", {false, true, false}, false},  // Ctrl+1 picks a tab
        {"KeyQ", {false, true, false}, true},     // Ctrl+Q: climb five times faster
        {"KeyA", {false, true, false}, true},     // Ctrl+A: sink five times faster
        {"ArrowLeft", {false, true, false}, true},
        {"PageUp", {false, true, false}, true},
        {"KeyL", {false, false, true}, false},  // any key with the system key
        {"F5", {}, true},                       // no reload while the picture has the focus
        {"F1", {}, true},
    };
    for (const Shortcut& key : cases) {
        WebKeyTranslator keys;
        const auto press = keys.Translate(key.domCode, true, false, key.modifiers);
        EXPECT_EQ(press.heldFromBrowser, key.held) << key.domCode;
        // The program hears the key all the same.
        EXPECT_GT(press.bytes.count, 0) << key.domCode;
    }
}

TEST(WebKeys, AReleaseWithoutItsPressIsNotHeard) {
    WebKeyTranslator keys;
    EXPECT_EQ(keys.Translate("KeyH", false, false, {}).bytes.count, 0);
    keys.Translate("KeyH", true, false, {});
    EXPECT_EQ(Bytes(keys.Translate("KeyH", false, false, {}).bytes), std::vector<uint8_t>{0xA3});
    EXPECT_EQ(keys.Translate("KeyH", false, false, {}).bytes.count, 0);
}

TEST(WebKeys, LosingTheFocusLetsGoOfEveryKeyHeld) {
    WebKeyTranslator keys;
    keys.Translate("ControlLeft", true, false, {});
    keys.Translate("ArrowLeft", true, false, {false, true, false});
    keys.Translate("KeyQ", true, false, {});
    keys.Translate("KeyQ", false, false, {});
    keys.Translate("F11", true, false, {});  // swallowed, and forgotten with the focus
    std::vector<uint8_t> released;
    keys.ReleaseAll([&released](uint8_t byte) { released.push_back(byte); });
    std::vector<uint8_t> expected = {0x9D, 0xE0, 0xCB};
    std::sort(released.begin(), released.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(released, expected);
    // Nothing is held any more, and F11 is a fresh press again.
    released.clear();
    keys.ReleaseAll([&released](uint8_t byte) { released.push_back(byte); });
    EXPECT_TRUE(released.empty());
    EXPECT_TRUE(keys.Translate("F11", true, false, {}).toggleFullscreen);
}

}  // namespace
}  // namespace platform::detail
