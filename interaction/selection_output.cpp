// The default view from the chart header, the saved view of the last selection, and Space: the
// nuclide under the crosshair handed back to the calling program through two small files.
#include "interaction/selection_output.h"

#include "platform/platform.h"
#include "render/fixed_point.h"
#include "runtime/exit.h"
#include "runtime/little_endian.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kBell = 0x07;

// sound form: the file is written as a new file beside the old one and renamed over it, every
// write checked and the bytes on the disk first, so a failure never leaves a half-written file in
// place, never reports success, and no file planted under any name can divert the write.
bool ReplaceFile(const char* name, const uint8_t* bytes, uint16_t count) {
    platform::FileHandle file;
    if (!platform::CreateReplacement(name, count, &file)) return false;
    if (platform::WriteFile(file, bytes, count) != count) {
        platform::AbandonReplacement(file);
        return false;
    }
    return platform::CommitReplacement(file);
}

void AssembleSavedView(uint8_t* file) {
    using namespace saved_view_file;
    const ViewState& view = program.viewState;
    file[kLabelsOn] = view.labelsOn;
    file[kSideFacesOn] = view.sideFacesOn;
    StoreWord(file + kCellWidth, static_cast<uint16_t>(program.chartHeader.cellWidth));
    StoreWord(file + kCellDepth, static_cast<uint16_t>(program.chartHeader.cellDepth));
    StoreWord(file + kX, static_cast<uint16_t>(IntegerPart(view.x)));
    StoreWord(file + kY, static_cast<uint16_t>(IntegerPart(view.y)));
    StoreWord(file + kZ, static_cast<uint16_t>(IntegerPart(view.z)));
    StoreWord(file + kYaw, view.yaw);
    StoreWord(file + kPitch, view.pitch);
}

}  // namespace

void SetDefaultView() {
    const ChartHeader& header = program.chartHeader;
    ViewState& view = program.viewState;
    view.x = WholeUnits(Neg16(header.defaultX));
    view.z = WholeUnits(Neg16(header.defaultZ));
    view.y = WholeUnits(header.defaultY);
    view.pitch = static_cast<uint16_t>(header.defaultPitch);
    view.yaw = static_cast<uint16_t>(header.defaultYaw);
    view.cruiseSpeed = 0;
}

void LoadSavedView() {
    using namespace saved_view_file;
    // Fields the file does not hold keep the default view's values.
    SetDefaultView();
    platform::FileHandle handle;
    // sound form: a saved view that is not a regular file (a FIFO, a device) is no saved view.
    if (!platform::OpenForReading(kSavedViewFile, &handle)) return;
    uint8_t file[kBytes];
    const int32_t got = platform::ReadFile(handle, file, kBytes);
    platform::CloseFile(handle);
    auto holds = [got](int offset, int size) { return got >= offset + size; };
    ViewState& view = program.viewState;
    ChartHeader& header = program.chartHeader;
    if (holds(kLabelsOn, 1)) view.labelsOn = file[kLabelsOn];
    if (holds(kSideFacesOn, 1)) view.sideFacesOn = file[kSideFacesOn];
    if (holds(kCellWidth, 2)) header.cellWidth = LoadSignedWord(file + kCellWidth);
    if (holds(kCellDepth, 2)) header.cellDepth = LoadSignedWord(file + kCellDepth);
    if (holds(kX, 2)) view.x = WholeUnits(LoadSignedWord(file + kX));
    if (holds(kY, 2)) view.y = WholeUnits(LoadSignedWord(file + kY));
    if (holds(kZ, 2)) view.z = WholeUnits(LoadSignedWord(file + kZ));
    if (holds(kYaw, 2)) view.yaw = LoadWord(file + kYaw);
    if (holds(kPitch, 2)) view.pitch = LoadWord(file + kPitch);
}

void ShootSelection() {
    const GridPoint pick = program.selectedNuclide;
    const int16_t n = ConvertGridCoordinate(pick.x, program.chartHeader.neutronScale,
                                            FaultSite::NeutronScaleOfSelection);
    const int16_t z = ConvertGridCoordinate(pick.z, program.chartHeader.protonScale,
                                            FaultSite::ProtonScaleOfSelection);
    if (n == 0 && z == 0) {
        platform::WriteCharacter(kBell);
        return;
    }
    uint8_t selection[selection_file::kBytes];
    StoreWord(selection + selection_file::kNeutronNumber, static_cast<uint16_t>(n));
    StoreWord(selection + selection_file::kProtonNumber, static_cast<uint16_t>(z));
    uint8_t view[saved_view_file::kBytes];
    AssembleSavedView(view);
    // sound form: the two files are written as a group, so that two viewers choosing at once in
    // one directory leave both files from the same one; the end of the run ends the group.
    if (!platform::BeginReplacementGroup(kSelectionFile) ||
        !ReplaceFile(kSelectionFile, selection, selection_file::kBytes)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    if (!ReplaceFile(kSavedViewFile, view, saved_view_file::kBytes)) {
        ExitWithMessage(messages::kCantOpenFile, kExitFailure);
    }
    platform::EndReplacementGroup();
    ExitWithMessage(messages::kShotNuclide, kExitSuccess);
}

}  // namespace nuclide3d
