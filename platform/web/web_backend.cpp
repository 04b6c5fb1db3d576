// The page backend: shows the screen memory on the page's canvas, paces frames at the 70 Hz
// retrace of the graphics mode by sleeping in the browser's event loop, and turns the canvas's key
// events into set-1 bytes at the poll points. The program's loop stays as it is: each wait
// (the retrace, a poll with nothing to do) hands the browser its turn and resumes after it.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/machine/code_page.h"
#include "platform/machine/machine.h"
#include "platform/scan_codes.h"
#include "platform/web/page_session.h"
#include "platform/web/web_keys.h"

// ---- The page's side: Module.page, set up by the page's script before the program starts ------

// Sleeps in the browser's event loop for the time given, or until input arrives when asked to.
EM_ASYNC_JS(void, PageSleep, (int milliseconds, int wakeOnInput),
            { await Module.page.sleep(milliseconds, wakeOnInput != 0); });
EM_JS(void, PageInputArrived, (), { Module.page.inputArrived(); });
EM_JS(void, PagePresentPicture, (const uint8_t* rgba, int width, int height), {
    Module.page.presentPicture(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, PagePresentText,
      (const uint16_t* characters, const uint8_t* attributes, int columns, int rows), {
          const cells = columns * rows;
          Module.page.presentText(HEAPU16.slice(characters >> 1, (characters >> 1) + cells),
                                  HEAPU8.slice(attributes, attributes + cells), columns, rows);
      });
EM_JS(void, PageStatusLine, (const char* line),
      { Module.page.viewerTexts({status : UTF8ToString(line)}); });
// A file the program put in place whole: the saved view, which the browser keeps, or another
// (the screenshot), which the page offers.
EM_JS(void, PageFileReplaced, (const char* name, const uint8_t* bytes, int size, int savedView), {
    Module.page.fileReplaced(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), savedView != 0);
});
EM_JS(void, PageToggleFullscreen, (), { Module.page.toggleFullscreen(); });
EM_JS(void, PageOpenSearch, (), { Module.page.openSearch(); });

namespace platform::detail {
namespace {

constexpr const char* kPictureElement = "#nuclide3d-picture";  // the canvas, by its id
constexpr int kRetraceHz = 70;                                 // refresh rate of the graphics mode
constexpr int kIdleWaitMs = 250;  // longest sleep of an idle poll before it returns anyway
constexpr int kKeyQueueBytes = 256;
constexpr int kTypedGroups = 8;
constexpr int kTypedGroupBytes = 64;
constexpr int kTypedCharactersPerGroup = 12;  // two keys each with Shift: well within a pass
// More than the search line ever holds, and fewer than the keys one pass takes in order.
constexpr int kClearingBackspaces = 30;
constexpr int kSixBitMax = 63;
constexpr int kTextCells = kTextColumns * kTextRows;

// The start of each vertical retrace: ticks at 70 Hz counted from the first wait.
class RetraceClock {
   public:
    // Milliseconds from now to the next tick.
    int MillisecondsToNextTick() {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (!started_) {
            origin_ = now;
            started_ = true;
        }
        const int64_t elapsed = duration_cast<microseconds>(now - origin_).count();
        const int64_t tick = elapsed * kRetraceHz / kMicrosecondsPerSecond + 1;
        const int64_t due = tick * kMicrosecondsPerSecond / kRetraceHz;
        return static_cast<int>((due - elapsed + 999) / 1000);
    }

   private:
    static constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
    std::chrono::steady_clock::time_point origin_;
    bool started_ = false;
};

struct ShownScreen {
    uint8_t videoMode;
    uint8_t graphics[kScreenBytes];
    uint8_t text[kTextScreenBytes];
    uint8_t dac[kDacBytes];
};

class WebBackend;
WebBackend* activeBackend = nullptr;  // the backend of the run in progress, for the page's calls

class WebBackend final : public Backend {
   public:
    WebBackend() {
        activeBackend = this;
        emscripten_set_keydown_callback(kPictureElement, this, true, &WebBackend::OnKey);
        emscripten_set_keyup_callback(kPictureElement, this, true, &WebBackend::OnKey);
        emscripten_set_blur_callback(kPictureElement, this, true, &WebBackend::OnBlur);
    }

    ~WebBackend() override {
        emscripten_set_keydown_callback(kPictureElement, nullptr, true, nullptr);
        emscripten_set_keyup_callback(kPictureElement, nullptr, true, nullptr);
        emscripten_set_blur_callback(kPictureElement, nullptr, true, nullptr);
        if (activeBackend == this) activeBackend = nullptr;
    }

    void VideoModeSet(uint8_t) override { mustRepaint_ = true; }

    void WaitVerticalRetrace() override {
        PageSleep(retrace_.MillisecondsToNextTick(), 0);
        retraceSincePoll_ = true;
    }

    const char* Poll() override {
        const bool delivered = DeliverKeys();
        const bool typed = !delivered && DeliverTypedGroup();
        const bool presented = PresentIfChanged();
        // Nothing drawn, nothing shown, nothing typed: the program is idle (or waiting for a
        // key), so the browser has its turn until input arrives.
        if (!presented && !retraceSincePoll_ && !delivered && !typed) {
            PageSleep(kIdleWaitMs, 1);
            DeliverKeys();
            PresentIfChanged();
        }
        retraceSincePoll_ = false;
        return nullptr;
    }

    void Terminating(uint8_t) override {}

    void StatusLineChanged(const char* line) override { PageStatusLine(line); }

    void FileReplaced(const char* name) override {
        const int file = ::open(name, O_RDONLY | O_CLOEXEC);
        if (file < 0) return;
        std::vector<uint8_t> bytes;
        uint8_t block[4096];
        ssize_t got = 0;
        while ((got = ::read(file, block, sizeof block)) > 0)
            bytes.insert(bytes.end(), block, block + got);
        ::close(file);
        PageFileReplaced(name, bytes.data(), static_cast<int>(bytes.size()),
                         IsSavedViewFile(name) ? 1 : 0);
    }

    // The page's search box: the name typed into the program's search line, as a user would type
    // it, then Enter. The keys go in groups, one group per poll and only while the picture is
    // shown: "/" opens the line (on an open line it types nothing), the Backspaces clear what it
    // held, then the name, then Enter, which flies there or says on the line why it cannot. An
    // empty name closes the line. No group acts as a command whatever state the line was in.
    void TypeSearch(const char* text) {
        typedCount_ = 0;
        typedNext_ = 0;
        TypedGroup* group = NewGroup();
        AddKey(group, KeyCode("Slash"), false);
        group = NewGroup();
        for (int i = 0; i < kClearingBackspaces; ++i) AddKey(group, KeyCode("Backspace"), false);
        int inGroup = kTypedCharactersPerGroup;
        for (const char* p = text; *p != '\0'; ++p) {
            bool shifted = false;
            const uint8_t code = KeyOfCharacter(*p, &shifted);
            if (code == 0) continue;
            if (inGroup == kTypedCharactersPerGroup) {
                group = NewGroup();
                inGroup = 0;
            }
            if (group == nullptr) break;
            AddKey(group, code, shifted);
            ++inGroup;
        }
        AddKey(NewGroup(), KeyCode("Enter"), false);
        PageInputArrived();
    }

    // True while keys of the search box wait for their polls.
    bool SearchPending() const { return typedCount_ > 0; }
    // True while key bytes wait for the next poll.
    bool KeysPending() const { return queued_ > 0; }

   private:
    struct TypedGroup {
        uint8_t count;
        uint8_t bytes[kTypedGroupBytes];
    };

    // The key that types a character on the search line, or 0: letters (capitals with Shift),
    // digits, '-', '=', ',' and the blank.
    static uint8_t KeyOfCharacter(char c, bool* shifted) {
        char name[2] = {c, '\0'};
        *shifted = c >= 'A' && c <= 'Z';
        if (c >= 'a' && c <= 'z') name[0] = static_cast<char>(c - 'a' + 'A');
        if ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')) {
            return static_cast<uint8_t>(ScanCodeOf(name));
        }
        switch (c) {
            case '-':
                return KeyCode("Minus");
            case '=':
                return KeyCode("Equals");
            case ',':
                return KeyCode("Comma");
            case ' ':
                return KeyCode("Space");
            default:
                return 0;
        }
    }

    TypedGroup* NewGroup() {
        if (typedCount_ >= kTypedGroups) return nullptr;
        TypedGroup* group = &typed_[typedCount_++];
        group->count = 0;
        return group;
    }

    static void AddKey(TypedGroup* group, uint8_t code, bool shifted) {
        if (group == nullptr || group->count + 4 > kTypedGroupBytes) return;
        const uint8_t shift = KeyCode("Shift");
        if (shifted) group->bytes[group->count++] = shift;
        group->bytes[group->count++] = code;
        group->bytes[group->count++] = static_cast<uint8_t>(code | kWebBreakBit);
        if (shifted) group->bytes[group->count++] = static_cast<uint8_t>(shift | kWebBreakBit);
    }

    // One group of the search box's keys, in a poll of its own, while the picture shows (over the
    // help screen, "/" would only close the help).
    bool DeliverTypedGroup() {
        if (typedNext_ >= typedCount_ || machine.videoMode != kGraphicsMode) return false;
        const TypedGroup& group = typed_[typedNext_++];
        for (int i = 0; i < group.count; ++i) DeliverKeyboardByte(group.bytes[i]);
        if (typedNext_ >= typedCount_) typedCount_ = typedNext_ = 0;
        return true;
    }

    static EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void* userData) {
        auto* self = static_cast<WebBackend*>(userData);
        WebKeyTranslator::Modifiers modifiers;
        modifiers.alt = event->altKey != 0;
        modifiers.ctrl = event->ctrlKey != 0;
        modifiers.system = event->metaKey != 0;
        // Over the help screen "/" and F3 are keys like any other: they close it.
        modifiers.searchBox = machine.videoMode == kGraphicsMode;
        const WebKeyTranslator::Outcome outcome = self->keys_.Translate(
            event->code, eventType == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0, modifiers);
        if (outcome.toggleFullscreen) PageToggleFullscreen();
        if (outcome.openSearch) PageOpenSearch();
        for (int i = 0; i < outcome.bytes.count; ++i) self->QueueByte(outcome.bytes.bytes[i]);
        if (outcome.bytes.count > 0) PageInputArrived();
        return outcome.heldFromBrowser ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* userData) {
        auto* self = static_cast<WebBackend*>(userData);
        self->keys_.ReleaseAll([self](uint8_t byte) { self->QueueByte(byte); });
        PageInputArrived();
        return EM_FALSE;
    }

    void QueueByte(uint8_t byte) {
        if (queued_ < kKeyQueueBytes) queue_[queued_++] = byte;
    }

    // Feeds the key bytes that arrived since the last poll to the keyboard vector; true if any.
    bool DeliverKeys() {
        const int count = queued_;
        queued_ = 0;
        for (int i = 0; i < count; ++i) DeliverKeyboardByte(queue_[i]);
        return count > 0;
    }

    bool ScreenChanged() const {
        if (shown_.videoMode != machine.videoMode) return true;
        if (machine.videoMode == kGraphicsMode) {
            return std::memcmp(shown_.graphics, machine.graphics, kScreenBytes) != 0 ||
                   std::memcmp(shown_.dac, machine.dac, kDacBytes) != 0;
        }
        return std::memcmp(shown_.text, machine.text, kTextScreenBytes) != 0;
    }

    // Shows the screen if it differs from what was last shown.
    bool PresentIfChanged() {
        if (!mustRepaint_ && !ScreenChanged()) return false;
        mustRepaint_ = false;
        shown_.videoMode = machine.videoMode;
        std::memcpy(shown_.graphics, machine.graphics, kScreenBytes);
        std::memcpy(shown_.dac, machine.dac, kDacBytes);
        std::memcpy(shown_.text, machine.text, kTextScreenBytes);
        if (machine.videoMode == kGraphicsMode) {
            PresentGraphics();
        } else {
            PresentText();
        }
        return true;
    }

    // The palette indexes through the DAC's six-bit components, as red, green, blue, alpha bytes.
    void PresentGraphics() {
        uint8_t colours[kDacEntries][4];
        for (int entry = 0; entry < kDacEntries; ++entry) {
            for (int component = 0; component < 3; ++component) {
                colours[entry][component] =
                    static_cast<uint8_t>(machine.dac[entry * 3 + component] * 255 / kSixBitMax);
            }
            colours[entry][3] = 255;
        }
        for (int i = 0; i < kScreenBytes; ++i) {
            std::memcpy(&picture_[i * 4], colours[machine.graphics[i]], 4);
        }
        PagePresentPicture(picture_.data(), kScreenWidth, kScreenHeight);
    }

    // The text screen's characters as Unicode and their attributes; the page sets them as text.
    void PresentText() {
        for (int cell = 0; cell < kTextCells; ++cell) {
            textCharacters_[cell] = Cp437ToUnicode(machine.text[cell * 2]);
            textAttributes_[cell] = machine.text[cell * 2 + 1];
        }
        PagePresentText(textCharacters_, textAttributes_, kTextColumns, kTextRows);
    }

    WebKeyTranslator keys_;
    RetraceClock retrace_;
    uint8_t queue_[kKeyQueueBytes] = {};
    int queued_ = 0;
    TypedGroup typed_[kTypedGroups] = {};
    int typedCount_ = 0;
    int typedNext_ = 0;
    bool mustRepaint_ = true;
    bool retraceSincePoll_ = false;
    ShownScreen shown_{};
    std::vector<uint8_t> picture_ = std::vector<uint8_t>(kScreenBytes * 4);
    uint16_t textCharacters_[kTextCells] = {};
    uint8_t textAttributes_[kTextCells] = {};
};

}  // namespace

std::unique_ptr<Backend> MakeDisplayBackend() {
    return std::make_unique<WebBackend>();
}

}  // namespace platform::detail

// ---- What the page's script calls --------------------------------------------------------------

extern "C" {

// The page's search box: the name to type into the program's search line, then Enter.
EMSCRIPTEN_KEEPALIVE void WebSearch(const char* text) {
    if (platform::detail::activeBackend != nullptr) {
        platform::detail::activeBackend->TypeSearch(text);
    }
}

EMSCRIPTEN_KEEPALIVE int WebSearchPending() {
    return platform::detail::activeBackend != nullptr &&
           platform::detail::activeBackend->SearchPending();
}

EMSCRIPTEN_KEEPALIVE int WebKeysPending() {
    return platform::detail::activeBackend != nullptr &&
           platform::detail::activeBackend->KeysPending();
}

// The screen memory and the palette DAC (six-bit components), for the page's checks.
EMSCRIPTEN_KEEPALIVE uint8_t* WebGraphicsScreen() {
    return platform::detail::machine.graphics;
}
EMSCRIPTEN_KEEPALIVE uint8_t* WebPalette() {
    return platform::detail::machine.dac;
}
EMSCRIPTEN_KEEPALIVE int WebVideoMode() {
    return platform::detail::machine.videoMode;
}

}  // extern "C"
