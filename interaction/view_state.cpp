// The camera and display settings.
#include "interaction/view_state.h"

namespace nuclide3d {

ViewState viewState;

namespace {
constexpr uint8_t kInitialSpeedShift = 12;
}

void ResetViewState() {
    viewState = ViewState{};
    viewState.speedShift = kInitialSpeedShift;
    viewState.labelsOn = 1;
    viewState.sideFacesOn = 1;
    viewState.redrawNeeded = 1;
}

}  // namespace nuclide3d
