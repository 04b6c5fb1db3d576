// Turns the page's key events, named by the browser's physical key codes ("KeyA", "ArrowLeft"),
// into the scan-code set-1 bytes a PC keyboard sends, and keeps the page's own keys (fullscreen,
// the search box) away from the program.
#pragma once

#include <bitset>
#include <cstdint>

namespace platform::detail {

constexpr uint8_t kWebExtendedPrefix = 0xE0;
constexpr uint8_t kWebBreakBit = 0x80;
constexpr int kMostWebScanBytes = 6;  // Pause sends six bytes

struct WebScanBytes {
    uint8_t count = 0;
    uint8_t bytes[kMostWebScanBytes] = {};
};

// The index of a browser key code in the page's key table, or -1 for a key the program never
// hears of (Tab, which moves the focus on, among them).
int WebKeyIndex(const char* domCode);

// Decides, event by event, what reaches the program and whether the browser may still act on the
// key. F11 and Alt+Enter toggle the picture's fullscreen; "/" and F3 open the page's search box;
// both are swallowed, make and break alike. Every other key of the table reaches the program and
// is held from the browser, except a letter or digit with Ctrl (but Ctrl+Q and Ctrl+A, the fast
// climb and sink) or any key with the system key, so that the browser's own shortcuts still work.
class WebKeyTranslator {
   public:
    struct Outcome {
        bool toggleFullscreen = false;
        bool openSearch = false;
        bool heldFromBrowser = false;
        WebScanBytes bytes;
    };
    struct Modifiers {
        bool alt = false;
        bool ctrl = false;
        bool system = false;    // the Windows, Command or Super key
        bool searchBox = true;  // "/" and F3 open the search box (false: they reach the program)
    };
    // repeat: the keyboard's auto-repeat of a key that is already down.
    Outcome Translate(const char* domCode, bool pressed, bool repeat, Modifiers modifiers);
    // The focus left the picture: the break codes of every key the program holds down, since
    // their releases will not reach it. Calls `deliver` once per byte.
    template <typename Deliver>
    void ReleaseAll(Deliver deliver);

    static constexpr int kKeySlots = 128;

   private:
    Outcome Release(int index);
    std::bitset<kKeySlots> swallowed_;
    std::bitset<kKeySlots> down_;
};

template <typename Deliver>
void WebKeyTranslator::ReleaseAll(Deliver deliver) {
    for (int index = 0; index < kKeySlots; ++index) {
        if (!down_.test(static_cast<size_t>(index))) continue;
        const Outcome released = Release(index);
        for (int i = 0; i < released.bytes.count; ++i) deliver(released.bytes.bytes[i]);
    }
    swallowed_.reset();
}

}  // namespace platform::detail
