// The frame loop: a frame is drawn only when the view changed, and reaches the screen in one copy
// at the start of a vertical retrace.
#include "shell/frame_loop.h"

#include <cstring>

#include "interaction/flight.h"
#include "interaction/key_commands.h"
#include "interaction/nuclide_search.h"
#include "interaction/readout.h"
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

// The keys of one pass. While the search line is open they type into it, Esc included. Else Esc
// ends the loop; a key pressed during a flight first lands it and acts on the next pass, over the
// frame of the arrival; otherwise "/" or F3 may open the search and the commands act.
// Returns false on Esc.
bool TakeKeys() {
    if (program.search.open) {
        TakeSearchKeys();
        return true;
    }
    if (IsPressPending(ScanCode::Esc)) {
        while (IsKeyHeld(ScanCode::Esc)) PollKeyboard();
        return false;
    }
    if (FlightInProgress() && AnyPressPending()) {
        LandFlight();
        return true;
    }
    OpenSearchOnKey();
    HandleKeys();
    if (!program.search.open) ForgetTypedKeys();
    return true;
}

}  // namespace

void RunFrameLoop() {
    ViewState& view = program.viewState;
    LoadSavedView();
    GoToRequestedNuclide();
    for (;;) {
        if (view.redrawNeeded != 0) {
            DrawFrame();
            PresentFrame();
            ShowReadout();
        }
        PollKeyboard();
        view.redrawNeeded = 0;
        if (view.cruiseSpeed != 0) {
            view.redrawNeeded = 1;
            view.z = Add32(view.z, view.cruiseSpeed);
        }
        if (!TakeKeys()) return;
        AdvanceFlight();
    }
}

}  // namespace nuclide3d
