// The window backend: shows the screen memory in an SDL window at 4:3, paces frames at the
// 70 Hz retrace of the graphics mode, and turns key events into set-1 bytes at the poll points.
#include <SDL.h>
#include <langinfo.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/echoed_value.h"
#include "platform/machine/machine.h"
#include "platform/window/screen_picture.h"
#include "platform/window/status_border.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_keys.h"

namespace platform::detail {
namespace {

constexpr int kStartWidth = 960;  // three times 320 x 240
constexpr int kStartHeight = 720;
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 240;
constexpr int kRetraceHz = 70;    // refresh rate of the graphics mode
constexpr int kIdleWaitMs = 250;  // longest sleep of an idle poll before it returns anyway
constexpr uint8_t kEscMake = 0x01;
constexpr uint8_t kEscBreak = 0x81;
constexpr const char* kNoWindowMessage = "Can't open the window.$";
constexpr const char* kWindowTitle = "nuclide3d";
constexpr const char* kTitleSeparator = " \u2014 ";  // an em dash between the name and the line
// SDL's video drivers that show nothing; SDL falls back on one when there is no display.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool IsInvisibleDriver(const char* driver) {
    for (const char* invisible : kInvisibleDrivers) {
        if (SDL_strcasecmp(driver, invisible) == 0) return true;
    }
    return false;
}

// True when SDL_VIDEODRIVER (a driver name, or a list of them separated by commas) names the
// driver: the user asked for it.
bool AskedForByName(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const size_t length = std::strlen(driver);
    while (asked != nullptr && *asked != '\0') {
        const char* comma = std::strchr(asked, ',');
        const size_t nameLength =
            comma != nullptr ? static_cast<size_t>(comma - asked) : std::strlen(asked);
        if (nameLength == length && SDL_strncasecmp(asked, driver, length) == 0) return true;
        asked = comma != nullptr ? comma + 1 : nullptr;
    }
    return false;
}

// The window's title reaches the X server as UTF-8 only while the character type is a UTF-8 one;
// the program otherwise runs in the "C" locale, where every character beyond ASCII would be lost.
// False when no UTF-8 character type can be had.
bool TakeUtf8CharacterType() {
    for (const char* name : {"", "C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_CTYPE, name) != nullptr &&
            std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
            return true;
        }
    }
    std::setlocale(LC_CTYPE, "C");
    return false;
}

// The start of each vertical retrace: ticks at 70 Hz counted from the first wait.
class RetraceClock {
   public:
    void WaitForNextTick() {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (!started_) {
            origin_ = now;
            started_ = true;
        }
        const int64_t elapsed = duration_cast<nanoseconds>(now - origin_).count();
        const int64_t tick = elapsed * kRetraceHz / kNanosecondsPerSecond + 1;
        std::this_thread::sleep_until(origin_ +
                                      nanoseconds(tick * kNanosecondsPerSecond / kRetraceHz));
    }

   private:
    static constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
    std::chrono::steady_clock::time_point origin_;
    bool started_ = false;
};

// What is on the screen: the memory that was last presented, to tell whether it changed.
struct ShownScreen {
    uint8_t videoMode;
    uint8_t graphics[kScreenBytes];
    uint8_t text[kTextScreenBytes];
    uint8_t dac[kDacBytes];
    uint8_t cursorRegisters[4];  // 0Ah, 0Bh, 0Eh, 0Fh
};

void TakeCursorRegisters(uint8_t* out) {
    out[0] = machine.crtRegisters[0x0A];
    out[1] = machine.crtRegisters[0x0B];
    out[2] = machine.crtRegisters[0x0E];
    out[3] = machine.crtRegisters[0x0F];
}

class WindowBackend final : public Backend {
   public:
    ~WindowBackend() override { CloseWindow(); }

    void VideoModeSet(uint8_t mode) override {
        // The window opens with the first graphics mode; text mode only ever reuses it (the exit's
        // switch to text mode is never presented: the window closes before the next poll).
        if (mode == kGraphicsMode && window_ == nullptr && !failed_) OpenWindow();
    }

    void WaitVerticalRetrace() override {
        retrace_.WaitForNextTick();
        retraceSincePoll_ = true;
    }

    const char* Poll() override {
        if (failed_) return kNoWindowMessage;
        if (window_ == nullptr) return nullptr;
        const bool delivered = TakeEvents();
        const bool presented = PresentIfChanged();
        // Nothing drawn, nothing shown, nothing typed: the program is idle (or busy-waiting on a
        // key), so sleep until something happens instead of letting it spin.
        if (!presented && !retraceSincePoll_ && !delivered) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, kIdleWaitMs) != 0) {
                HandleEvent(event);
                TakeEvents();
                PresentIfChanged();
            }
        }
        retraceSincePoll_ = false;
        return nullptr;
    }

    void Terminating(uint8_t) override { CloseWindow(); }

    void StatusLineChanged(const char* line) override {
        statusLine_ = line;
        if (window_ == nullptr) return;
        ShowTitle();
        if (IsFullscreen()) mustRepaint_ = true;
    }

   private:
    void OpenWindow() {
        utf8Titles_ = TakeUtf8CharacterType();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            Fail("SDL_Init");
            return;
        }
        sdlStarted_ = true;
        // sound form: the program is for people to see; a driver that shows nothing is taken only
        // on request, so that without a display the run ends with a message, not unseen.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || (IsInvisibleDriver(driver) && !AskedForByName(driver))) {
            std::fprintf(stderr,
                         "nuclide3d: no display: SDL found only its %s video driver, which shows "
                         "nothing (name it in SDL_VIDEODRIVER to use it)\n",
                         driver != nullptr ? driver : "(no)");
            failed_ = true;
            CloseWindow();
            return;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // Created hidden and shown once its renderer exists: the renderer may make SDL replace the
        // window with one of another kind, which should happen before anything is mapped.
        window_ = SDL_CreateWindow(
            "nuclide3d", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kStartWidth, kStartHeight,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            Fail("SDL_CreateWindow");
            return;
        }
        SDL_SetWindowMinimumSize(window_, kSmallestWidth, kSmallestHeight);
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ == nullptr) {
            Fail("SDL_CreateRenderer");
            return;
        }
        graphicsTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kScreenWidth, kScreenHeight);
        textTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kTextPixelWidth, kTextPixelHeight);
        if (graphicsTexture_ == nullptr || textTexture_ == nullptr) {
            Fail("SDL_CreateTexture");
            return;
        }
        if (!LoadConsoleFont(kConsoleFontPath, &font_)) {
            std::fprintf(stderr,
                         "nuclide3d: cannot read the console font %s; text mode uses a "
                         "small built-in font\n",
                         kConsoleFontPath);
            LoadBuiltInFont(&font_);
        }
        SDL_StopTextInput();  // keys only: no input method in the way
        ShowWindowIcon(window_);
        ShowTitle();
        SDL_ShowWindow(window_);
        mustRepaint_ = true;
    }

    void Fail(const char* step) {
        // SDL's reason may quote a setting (SDL_VIDEODRIVER), so it is shown as a value is.
        std::fprintf(stderr, "nuclide3d: %s failed: %s\n", step,
                     EchoedValue(SDL_GetError()).c_str());
        failed_ = true;
        CloseWindow();
    }

    void CloseWindow() {
        if (borderTexture_ != nullptr) SDL_DestroyTexture(borderTexture_);
        borderTexture_ = nullptr;
        if (textTexture_ != nullptr) SDL_DestroyTexture(textTexture_);
        if (graphicsTexture_ != nullptr) SDL_DestroyTexture(graphicsTexture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        textTexture_ = graphicsTexture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (sdlStarted_) SDL_Quit();
        sdlStarted_ = false;
    }

    // Drains the event queue; true if any byte reached the keyboard handler.
    bool TakeEvents() {
        bool delivered = false;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) delivered = HandleEvent(event) || delivered;
        if (closeRequested_) {
            // Closing acts as Esc pressed and released, at every poll until the program has ended
            // (from the help screen the first Esc only closes the help).
            DeliverKeyboardByte(kEscMake);
            DeliverKeyboardByte(kEscBreak);
            delivered = true;
        }
        return delivered;
    }

    bool HandleEvent(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    mustRepaint_ = true;
                }
                return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                return HandleKey(event.key);
            default:
                return false;
        }
    }

    bool HandleKey(const SDL_KeyboardEvent& key) {
        const bool altHeld = (key.keysym.mod & KMOD_ALT) != 0;
        const KeyTranslator::Outcome outcome =
            keys_.Translate(key.keysym.scancode, key.type == SDL_KEYDOWN, key.repeat != 0, altHeld);
        if (outcome.toggleFullscreen) ToggleFullscreen();
        for (int i = 0; i < outcome.bytes.count; ++i) DeliverKeyboardByte(outcome.bytes.bytes[i]);
        return outcome.bytes.count > 0;
    }

    // The program's name, then the status line.
    void ShowTitle() {
        std::string title = kWindowTitle;
        if (!statusLine_.empty()) {
            title += kTitleSeparator + statusLine_;
            if (!utf8Titles_) title = StatusLineAsAscii(title);
        }
        SDL_SetWindowTitle(window_, title.c_str());
    }

    bool IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

    void ToggleFullscreen() {
        SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        mustRepaint_ = true;
    }

    // In fullscreen no title shows: the status line goes into the border beside the picture,
    // when there is room for it.
    void DrawStatusInBorder(int width, int height) {
        if (statusLine_.empty() || !IsFullscreen()) return;
        const StatusBorder border = StatusBorderOf(width, height);
        if (border.columns == 0) return;
        const std::vector<std::string> rows =
            WrapStatusLine(StatusLineAsCp437(statusLine_), border.columns, border.rows);
        if (borderTexture_ == nullptr || borderWidth_ != border.place.width ||
            borderHeight_ != border.place.height) {
            if (borderTexture_ != nullptr) SDL_DestroyTexture(borderTexture_);
            borderTexture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  border.place.width, border.place.height);
            if (borderTexture_ == nullptr) return;
            borderWidth_ = border.place.width;
            borderHeight_ = border.place.height;
            borderPixels_.assign(static_cast<size_t>(borderWidth_) * borderHeight_, 0);
        }
        DrawStatusBorder(rows, font_, border, borderPixels_.data());
        if (SDL_UpdateTexture(borderTexture_, nullptr, borderPixels_.data(), borderWidth_ * 4) != 0)
            return;
        const SDL_Rect target{border.place.x, border.place.y, border.place.width,
                              border.place.height};
        SDL_RenderCopy(renderer_, borderTexture_, nullptr, &target);
    }

    bool ScreenChanged() const {
        uint8_t cursor[4];
        TakeCursorRegisters(cursor);
        if (shown_.videoMode != machine.videoMode) return true;
        if (machine.videoMode == kGraphicsMode) {
            return std::memcmp(shown_.graphics, machine.graphics, kScreenBytes) != 0 ||
                   std::memcmp(shown_.dac, machine.dac, kDacBytes) != 0;
        }
        return std::memcmp(shown_.text, machine.text, kTextScreenBytes) != 0 ||
               std::memcmp(shown_.cursorRegisters, cursor, sizeof cursor) != 0;
    }

    void RememberShown() {
        shown_.videoMode = machine.videoMode;
        std::memcpy(shown_.graphics, machine.graphics, kScreenBytes);
        std::memcpy(shown_.dac, machine.dac, kDacBytes);
        std::memcpy(shown_.text, machine.text, kTextScreenBytes);
        TakeCursorRegisters(shown_.cursorRegisters);
    }

    // Shows the screen if it differs from what was last shown (or the window needs it again).
    bool PresentIfChanged() {
        if (!mustRepaint_ && !ScreenChanged()) return false;
        RememberShown();
        mustRepaint_ = false;
        SDL_Texture* texture = UpdateTexture();
        if (texture == nullptr) return false;
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const PictureRect place = FourByThreeRect(width, height);
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture, nullptr, &target);
        DrawStatusInBorder(width, height);
        SDL_RenderPresent(renderer_);
        return true;
    }

    // Draws the current mode's screen memory into its texture.
    SDL_Texture* UpdateTexture() {
        const bool graphics = machine.videoMode == kGraphicsMode;
        if (graphics) {
            DrawGraphicsScreen(machine.graphics, machine.dac, pixels_.data());
        } else {
            DrawTextScreen(machine.text, font_, CursorFromRegisters(machine.crtRegisters),
                           pixels_.data());
        }
        SDL_Texture* texture = graphics ? graphicsTexture_ : textTexture_;
        const int pitch = (graphics ? kScreenWidth : kTextPixelWidth) * 4;
        if (SDL_UpdateTexture(texture, nullptr, pixels_.data(), pitch) != 0) return nullptr;
        return texture;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* graphicsTexture_ = nullptr;
    SDL_Texture* textTexture_ = nullptr;
    SDL_Texture* borderTexture_ = nullptr;
    int borderWidth_ = 0;
    int borderHeight_ = 0;
    std::vector<uint32_t> borderPixels_;
    std::string statusLine_;
    bool utf8Titles_ = false;
    bool sdlStarted_ = false;
    bool failed_ = false;
    bool closeRequested_ = false;
    bool mustRepaint_ = false;
    bool retraceSincePoll_ = false;
    RetraceClock retrace_;
    KeyTranslator keys_;
    ConsoleFont font_{};
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(kTextPixelWidth * kTextPixelHeight);
    ShownScreen shown_{};
};

}  // namespace

std::unique_ptr<Backend> MakeDisplayBackend() {
    return std::make_unique<WindowBackend>();
}

}  // namespace platform::detail
