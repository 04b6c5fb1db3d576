// The ways the machine meets the world: a window (or, in a browser, a page) for people, or a key
// script for tests and batch use. Chosen once per run; the engine never sees which.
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
    // A file was put in place whole under this name (a page hands it on to the browser).
    virtual void FileReplaced(const char* /*name*/) {}
};

struct HeadlessSettings;
std::unique_ptr<Backend> MakeHeadlessBackend(const HeadlessSettings& settings);
// The backend that shows the program to a person: the window on a desktop, the page in a
// browser. Each build links the one of its kind.
std::unique_ptr<Backend> MakeDisplayBackend();

}  // namespace platform::detail
