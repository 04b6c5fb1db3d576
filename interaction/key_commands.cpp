// HandleKeys: every command whose key has a press waiting acts, all in one call, in the fixed
// order in which HandleKeys tests them (turning first, the help after the display switches, Space
// last). The keys and what they do are listed for users in data/help/keys.tsv.
#include "interaction/key_commands.h"

#include "interaction/help_viewer.h"
#include "interaction/readout.h"
#include "interaction/screenshot.h"
#include "interaction/selection_output.h"
#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "runtime/keyboard.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kLargestSpeedShift = 21;
constexpr int kDashShift = 22;
constexpr int32_t kSideStep = 0x10000;  // one world unit

int16_t AngleStep() {
    return static_cast<int16_t>(2 * program.viewState.fast + 1);
}
int32_t ClimbStep() {
    return Shl32(4 * program.viewState.fast + 1, program.viewState.speedShift);
}
int32_t DashStep() {
    return Shl32(8 * program.viewState.fast + 1, kDashShift);
}

// A repeating command acts on every pass while its key is held.
bool TakeRepeating(uint8_t scanCode) {
    if (!IsPressPending(scanCode)) return false;
    ConsumeRepeating(scanCode);
    program.viewState.redrawNeeded = 1;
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
    ViewState& view = program.viewState;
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
    view.yaw = static_cast<uint16_t>(view.yaw + step);
    const SineCosine turn = SinCos(static_cast<uint16_t>(step));
    const int32_t x = view.x;
    const int32_t z = view.z;
    view.x = Sub32(MulPositionFraction(x, turn.cosine), MulPositionFraction(z, turn.sine));
    view.z = Add32(MulPositionFraction(x, turn.sine), MulPositionFraction(z, turn.cosine));
    view.redrawNeeded = 1;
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
    // While the help is on the screen the line beside it names the help.
    ShowHelpLine(file == kFrenchHelpFile);
    ShowHelp(file);
    ShowReadoutAgain();
}

}  // namespace

void HandleKeys() {
    ViewState& view = program.viewState;
    view.fast = IsKeyHeld(ScanCode::Ctrl) ? 1 : 0;
    Turn();
    if (TakeRepeating(ScanCode::Q)) view.y = Add32(view.y, ClimbStep());
    if (TakeRepeating(ScanCode::PageDown))
        view.pitch = static_cast<uint16_t>(view.pitch + AngleStep());
    if (TakeRepeating(ScanCode::PageUp))
        view.pitch = static_cast<uint16_t>(view.pitch - AngleStep());
    if (TakeRepeating(ScanCode::Home)) view.z = Sub32(view.z, DashStep());
    if (TakeRepeating(ScanCode::End)) view.z = Add32(view.z, DashStep());
    if (TakeRepeating(ScanCode::A)) view.y = Sub32(view.y, ClimbStep());
    if (TakeOnce(ScanCode::Enter)) {
        SetDefaultView();
        view.redrawNeeded = 1;
    }
    if (TakeRepeating(ScanCode::V)) view.x = Add32(view.x, kSideStep);
    if (TakeRepeating(ScanCode::B)) view.x = Sub32(view.x, kSideStep);
    if (TakeRepeating(ScanCode::Up)) view.cruiseSpeed = Sub32(view.cruiseSpeed, ClimbStep());
    if (TakeRepeating(ScanCode::Down)) view.cruiseSpeed = Add32(view.cruiseSpeed, ClimbStep());
    if (TakeOnce(ScanCode::KeypadPlus)) {
        if (view.speedShift < kLargestSpeedShift) ++view.speedShift;
        view.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::KeypadMinus)) {
        if (view.speedShift > 0) --view.speedShift;
        view.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::KeypadStar)) {
        view.sideFacesOn ^= 1;
        view.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::Del)) {
        view.labelsOn ^= 1;
        view.redrawNeeded = 1;
    }
    if (TakeOnce(ScanCode::Backspace)) {
        // About-face: half a turn, done exactly without products.
        view.yaw = static_cast<uint16_t>(view.yaw + kHalfTurn);
        view.x = Neg32(view.x);
        view.z = Neg32(view.z);
        view.redrawNeeded = 1;
    }
    ChooseHelp();
    if (TakeOnce(ScanCode::S)) view.cruiseSpeed = 0;
    if (TakeOnce(ScanCode::F4)) SaveScreenshot();
    if (TakeOnce(ScanCode::Space)) ShootSelection();
}

}  // namespace nuclide3d
