// HandleKeys: every command whose key has a press waiting acts, in the fixed order of the command
// table, all in one call.
#include "interaction/key_commands.h"

#include "interaction/help_viewer.h"
#include "interaction/screenshot.h"
#include "interaction/selection_output.h"
#include "interaction/view_state.h"
#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "shell/keyboard.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kLargestSpeedShift = 21;
constexpr int kDashShift = 22;
constexpr int32_t kSideStep = 0x10000;  // one world unit

int16_t AngleStep() {
    return static_cast<int16_t>(2 * viewState.fast + 1);
}
int32_t ClimbStep() {
    return Shl32(4 * viewState.fast + 1, viewState.speedShift);
}
int32_t DashStep() {
    return Shl32(8 * viewState.fast + 1, kDashShift);
}

// A repeating command acts on every pass while its key is held.
bool TakeRepeating(uint8_t scanCode) {
    if (!IsPressPending(scanCode)) return false;
    ConsumeRepeating(scanCode);
    viewState.redrawNeeded = 1;
    return true;
}

// A single-press command acts once per physical press.
bool TakeOnce(uint8_t scanCode) {
    if (!IsPressPending(scanCode)) return false;
    ConsumeOnce(scanCode);
    return true;
}

// Turning also turns the camera offset, so the camera turns in place about its own vertical axis.
void Turn() {
    const bool left = IsPressPending(ScanCode::Left);
    const bool right = IsPressPending(ScanCode::Right);
    if (left == right) {
        // kept: both (or neither) pending forgets both keys; a key still down acts again only on
        // the keyboard's next make code for it.
        ClearKeyState(ScanCode::Left);
        ClearKeyState(ScanCode::Right);
        return;
    }
    const uint8_t key = left ? ScanCode::Left : ScanCode::Right;
    ConsumeRepeating(key);
    const int16_t step = left ? Neg16(AngleStep()) : AngleStep();
    viewState.yaw = static_cast<uint16_t>(viewState.yaw + step);
    const SineCosine turn = SinCos(static_cast<uint16_t>(step));
    const int32_t x = viewState.x;
    const int32_t z = viewState.z;
    viewState.x = Sub32(MulPositionFraction(x, turn.cosine), MulPositionFraction(z, turn.sine));
    viewState.z = Add32(MulPositionFraction(x, turn.sine), MulPositionFraction(z, turn.cosine));
    viewState.redrawNeeded = 1;
}

void ChooseHelp() {
    const char* file = nullptr;
    if (IsPressPending(ScanCode::F2)) {
        file = kFrenchHelpFile;
    } else if (IsPressPending(ScanCode::H) || IsPressPending(ScanCode::F1)) {
        file = kEnglishHelpFile;
    }
    if (file == nullptr) return;
    ConsumeOnce(ScanCode::F1);
    ConsumeOnce(ScanCode::H);
    ConsumeOnce(ScanCode::F2);
    ShowHelp(file);
}

}  // namespace

void HandleKeys() {
    viewState.fast = IsKeyHeld(ScanCode::Ctrl) ? 1 : 0;
    Turn();
    if (TakeRepeating(ScanCode::Q)) viewState.y = Add32(viewState.y, ClimbStep());
    if (TakeRepeating(ScanCode::PageDown))
        viewState.pitch = static_cast<uint16_t>(viewState.pitch + AngleStep());
    if (TakeRepeating(ScanCode::PageUp))
        viewState.pitch = static_cast<uint16_t>(viewState.pitch - AngleStep());
    if (TakeRepeating(ScanCode::Home)) viewState.z = Sub32(viewState.z, DashStep());
    if (TakeRepeating(ScanCode::End)) viewState.z = Add32(viewState.z, DashStep());
    if (TakeRepeating(ScanCode::A)) viewState.y = Sub32(viewState.y, ClimbStep());
    if (TakeOnce(ScanCode::Enter)) {
        SetDefaultView();
        viewState.redrawNeeded = 1;
    }
    if (TakeRepeating(ScanCode::V)) viewState.x = Add32(viewState.x, kSideStep);
    if (TakeRepeating(ScanCode::B)) viewState.x = Sub32(viewState.x, kSideStep);
    if (TakeRepeating(ScanCode::Up))
        viewState.cruiseSpeed = Sub32(viewState.cruiseSpeed, ClimbStep());
    if (TakeRepeating(ScanCode::Down))
        viewState.cruiseSpeed = Add32(viewState.cruiseSpeed, ClimbStep());
    if (TakeOnce(ScanCode::KeypadPlus)) {
        if (viewState.speedShift < kLargestSpeedShift) ++viewState.speedShift;
        viewState.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::KeypadMinus)) {
        if (viewState.speedShift > 0) --viewState.speedShift;
        viewState.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::KeypadStar)) {
        viewState.sideFacesOn ^= 1;
        viewState.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::Del)) {
        viewState.labelsOn ^= 1;
        viewState.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::Backspace)) {
        // About-face: half a turn, done exactly without products.
        viewState.yaw = static_cast<uint16_t>(viewState.yaw + kHalfTurn);
        viewState.x = Neg32(viewState.x);
        viewState.z = Neg32(viewState.z);
        viewState.redrawNeeded = 1;
    }
    ChooseHelp();
    if (TakeOnce(ScanCode::S)) viewState.cruiseSpeed = 0;
    if (TakeOnce(ScanCode::F4)) SaveScreenshot();
    if (TakeOnce(ScanCode::Space)) ShootSelection();
}

}  // namespace nuclide3d
