// The frame loop: a frame is drawn only when the view changed, and reaches the screen in one copy
// at the start of a vertical retrace.
#include "shell/frame_loop.h"

#include <cstring>

#include "interaction/key_commands.h"
#include "interaction/selection_output.h"
#include "interaction/view_state.h"
#include "platform/platform.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "shell/exit.h"
#include "shell/keyboard.h"
#include "shell/working_memory.h"

namespace nuclide3d {
namespace {

constexpr int kCrosshairColumn = 160;
constexpr int kCrosshairRow = 100;
constexpr int kCrosshairHalf = 10;  // each bar is 20 pixels long

void Invert(uint8_t* image, int row, int column) {
    uint8_t& pixel = image[row * platform::kScreenWidth + column];
    pixel = static_cast<uint8_t>(~pixel);
}

void PresentFrame() {
    ToggleCrosshair(workingMemory.backBuffer);
    platform::WaitVerticalRetrace();
    std::memcpy(platform::GraphicsScreen(), workingMemory.backBuffer, platform::kScreenBytes);
}

}  // namespace

void ToggleCrosshair(uint8_t* image) {
    // kept: the centre pixel belongs to both bars and is inverted twice, so it keeps the scene's
    // colour.
    for (int row = kCrosshairRow - kCrosshairHalf; row < kCrosshairRow + kCrosshairHalf; ++row) {
        Invert(image, row, kCrosshairColumn);
    }
    for (int column = kCrosshairColumn - kCrosshairHalf; column < kCrosshairColumn + kCrosshairHalf;
         ++column) {
        Invert(image, kCrosshairRow, column);
    }
}

void PollKeyboard() {
    if (const char* ended = platform::PollInput()) ExitWithMessage(ended, kExitFailure);
}

void RunFrameLoop() {
    LoadSavedView();
    for (;;) {
        if (viewState.redrawNeeded != 0) {
            DrawFrame();
            PresentFrame();
        }
        PollKeyboard();
        viewState.redrawNeeded = 0;
        if (viewState.cruiseSpeed != 0) {
            viewState.redrawNeeded = 1;
            viewState.z = Add32(viewState.z, viewState.cruiseSpeed);
        }
        if (IsPressPending(ScanCode::Esc)) {
            while (IsKeyHeld(ScanCode::Esc)) PollKeyboard();
            return;
        }
        HandleKeys();
    }
}

}  // namespace nuclide3d
