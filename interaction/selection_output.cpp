// The default view from the chart header, the saved view of the last selection, and Space: the
// nuclide under the crosshair handed back to the calling program through two small files.
#include "interaction/selection_output.h"

#include <cstring>

#include "chart/chart_tables.h"
#include "interaction/view_state.h"
#include "platform/platform.h"
#include "render/fixed_point.h"
#include "render/pick.h"
#include "shell/exit.h"
#include "shell/messages.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kBell = 0x07;
constexpr char kTemporarySuffix[] = ".new";

void PutWord(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}
uint16_t GetWord(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

// sound form: the file is written under a temporary name and renamed over the old one, and every
// write and the close are checked, so a failure never leaves a half-written file in place and
// never reports success.
bool ReplaceFile(const char* name, const uint8_t* bytes, uint16_t count) {
    char temporary[sizeof kSelectionFile + sizeof kSavedViewFile + sizeof kTemporarySuffix];
    std::strcpy(temporary, name);
    std::strcat(temporary, kTemporarySuffix);
    platform::FileHandle file;
    if (!platform::CreateFile(temporary, &file)) return false;
    const bool written = platform::WriteFile(file, bytes, count) == count;
    const bool closed = platform::CloseFile(file);
    if (written && closed && platform::RenameFile(temporary, name)) return true;
    platform::RemoveFile(temporary);
    return false;
}

void AssembleSavedView(uint8_t* view) {
    view[0] = viewState.labelsOn;
    view[1] = viewState.sideFacesOn;
    PutWord(view + 2, static_cast<uint16_t>(chartHeader.cellWidth));
    PutWord(view + 4, static_cast<uint16_t>(chartHeader.cellDepth));
    PutWord(view + 6, static_cast<uint16_t>(IntegerPart(viewState.x)));
    PutWord(view + 8, static_cast<uint16_t>(IntegerPart(viewState.y)));
    PutWord(view + 10, static_cast<uint16_t>(IntegerPart(viewState.z)));
    PutWord(view + 12, viewState.yaw);
    PutWord(view + 14, viewState.pitch);
}

}  // namespace

void SetDefaultView() {
    viewState.x = WholeUnits(Neg16(chartHeader.defaultX));
    viewState.z = WholeUnits(Neg16(chartHeader.defaultZ));
    viewState.y = WholeUnits(chartHeader.defaultY);
    viewState.pitch = static_cast<uint16_t>(chartHeader.defaultPitch);
    viewState.yaw = static_cast<uint16_t>(chartHeader.defaultYaw);
    viewState.cruiseSpeed = 0;
}

void LoadSavedView() {
    // Fields the file does not hold keep the default view's values.
    SetDefaultView();
    platform::FileHandle file;
    if (!platform::OpenFile(kSavedViewFile, platform::OpenMode::ReadOnly, &file)) return;
    uint8_t view[kSavedViewBytes];
    const int32_t got = platform::ReadFile(file, view, kSavedViewBytes);
    platform::CloseFile(file);
    auto holds = [got](int offset, int size) { return got >= offset + size; };
    if (holds(0, 1)) viewState.labelsOn = view[0];
    if (holds(1, 1)) viewState.sideFacesOn = view[1];
    if (holds(2, 2)) chartHeader.cellWidth = static_cast<int16_t>(GetWord(view + 2));
    if (holds(4, 2)) chartHeader.cellDepth = static_cast<int16_t>(GetWord(view + 4));
    if (holds(6, 2)) viewState.x = WholeUnits(static_cast<int16_t>(GetWord(view + 6)));
    if (holds(8, 2)) viewState.y = WholeUnits(static_cast<int16_t>(GetWord(view + 8)));
    if (holds(10, 2)) viewState.z = WholeUnits(static_cast<int16_t>(GetWord(view + 10)));
    if (holds(12, 2)) viewState.yaw = GetWord(view + 12);
    if (holds(14, 2)) viewState.pitch = GetWord(view + 14);
}

void ShootSelection() {
    const int16_t n = ConvertGridCoordinate(selectedNuclide.x, chartHeader.neutronScale,
                                            FaultSite::NeutronScaleOfSelection);
    const int16_t z = ConvertGridCoordinate(selectedNuclide.z, chartHeader.protonScale,
                                            FaultSite::ProtonScaleOfSelection);
    if (n == 0 && z == 0) {
        platform::WriteCharacter(kBell);
        return;
    }
    uint8_t selection[kSelectionBytes];
    PutWord(selection, static_cast<uint16_t>(n));
    PutWord(selection + 2, static_cast<uint16_t>(z));
    if (!ReplaceFile(kSelectionFile, selection, kSelectionBytes)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    uint8_t view[kSavedViewBytes];
    AssembleSavedView(view);
    if (!ReplaceFile(kSavedViewFile, view, kSavedViewBytes)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    ExitWithMessage(messages::kShotNuclide, kExitSuccess);
}

}  // namespace nuclide3d
