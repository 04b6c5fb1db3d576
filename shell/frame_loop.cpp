// The frame loop: a frame is drawn only when the view changed, and reaches the screen in one copy
// at the start of a vertical retrace.
#include "shell/frame_loop.h"

#include <cstring>

#include "interaction/key_commands.h"
#include "interaction/selection_output.h"
#include "platform/platform.h"
#include "render/crosshair.h"
#include "render/fixed_point.h"
#include "render/redraw.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

void PresentFrame() {
    uint8_t* backBuffer = program.workingMemory.backBuffer;
    ToggleCrosshair(backBuffer);
    platform::WaitVerticalRetrace();
    std::memcpy(platform::GraphicsScreen(), backBuffer, kScreenBytes);
}

}  // namespace

void RunFrameLoop() {
    ViewState& view = program.viewState;
    LoadSavedView();
    for (;;) {
        if (view.redrawNeeded != 0) {
            DrawFrame();
            PresentFrame();
        }
        PollKeyboard();
        view.redrawNeeded = 0;
        if (view.cruiseSpeed != 0) {
            view.redrawNeeded = 1;
            view.z = Add32(view.z, view.cruiseSpeed);
        }
        if (IsPressPending(ScanCode::Esc)) {
            while (IsKeyHeld(ScanCode::Esc)) PollKeyboard();
            return;
        }
        HandleKeys();
    }
}

}  // namespace nuclide3d
