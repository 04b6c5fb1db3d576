// The two ways the machine meets the world: a window for people, or a key script for tests and
// batch use. Chosen once per run; the engine never sees which.
#pragma once

#include <cstdint>
#include <memory>

namespace platform::detail {

class Backend {
   public:
    virtual ~Backend() = default;
    // A video mode was set (the screen memory is already cleared).
    virtual void VideoModeSet(uint8_t mode) = 0;
    // Returns at the start of a vertical retrace; the frame copied right after it is shown.
    virtual void WaitVerticalRetrace() = 0;
    // Feeds the key events that have arrived to DeliverKeyboardByte. Returns nullptr, or a
    // '$'-terminated message when no input can ever come again.
    virtual const char* Poll() = 0;
    // The process is ending with this exit code: close the window, write dumps.
    virtual void Terminating(uint8_t exitCode) = 0;
    // The line beside the picture changed (a run without a window only keeps it).
    virtual void StatusLineChanged(const char* /*line*/) {}
};

struct HeadlessSettings;
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessSettings& settings);
std::unique_ptr<Backend> MakeWindowBackend();

}  // namespace platform::detail
