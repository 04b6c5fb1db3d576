// The redraw timed: the view in force drawn again and again between two readings of the steady
// clock, with the back buffer kept aside and put back.
#include "shell/redraw_timing.h"

#include <chrono>
#include <cstring>

#include "render/redraw.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {

int64_t TimeRedraws(int frames) {
    if (frames < 1) frames = 1;
    uint8_t* backBuffer = program.workingMemory.backBuffer;
    static uint8_t kept[kScreenBytes];
    std::memcpy(kept, backBuffer, kScreenBytes);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) DrawFrame();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::memcpy(backBuffer, kept, kScreenBytes);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / frames;
}

}  // namespace nuclide3d
