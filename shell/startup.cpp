// Start-up: the command line, the handlers, the processor test, memory, the chart, the display
// and the palette, then the frame loop; Esc brings it back here for the credits.
#include "shell/startup.h"

#include <cstring>

#include "chart/chart_tables.h"
#include "chart/palette.h"
#include "interaction/view_state.h"
#include "platform/platform.h"
#include "render/pick.h"
#include "shell/divide_error.h"
#include "shell/exit.h"
#include "shell/frame_loop.h"
#include "shell/interrupts.h"
#include "shell/keyboard.h"
#include "shell/messages.h"
#include "shell/program_area.h"
#include "shell/working_memory.h"

namespace nuclide3d {
namespace {

constexpr char kDefaultChartFile[] = "nuc.bin";
constexpr uint16_t kFlagsHighNibble = 0xF000;  // bits 12 to 15
constexpr uint16_t kFlags386Bits = 0x7000;     // bits 12 to 14

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The argument list stands for the command tail: blank or empty arguments are skipped, one
// argument is the chart file name without its surrounding blanks, two are refused.
const char* TakeChartFileName() {
    const platform::CommandLine line = platform::CommandArguments();
    const char* name = nullptr;
    size_t length = 0;
    for (int i = 0; i < line.count; ++i) {
        const char* begin = line.arguments[i];
        while (IsBlank(*begin)) ++begin;
        const char* end = begin + std::strlen(begin);
        while (end > begin && IsBlank(end[-1])) --end;
        if (end == begin) continue;
        if (name != nullptr) ExitWithMessage(messages::kTooManyArguments, kExitFailure);
        name = begin;
        length = static_cast<size_t>(end - begin);
    }
    if (name == nullptr) return kDefaultChartFile;
    // sound form: any name the system can open fits; a longer one is left empty, which no open
    // accepts, so it ends with "Can't open file." rather than opening a truncated name.
    if (length < sizeof nameField) std::memcpy(nameField, name, length);
    return nameField;
}

// The FLAGS test: an 8086 keeps bits 12 to 15 set, a 286 in real mode keeps bits 12 to 14 clear.
bool IsAtLeast386() {
    const uint16_t original = platform::ReadFlags();
    platform::WriteFlags(static_cast<uint16_t>(original & ~kFlagsHighNibble));
    const bool is8086 = (platform::ReadFlags() & kFlagsHighNibble) == kFlagsHighNibble;
    bool is286 = false;
    if (!is8086) {
        platform::WriteFlags(static_cast<uint16_t>(original | kFlags386Bits));
        is286 = (platform::ReadFlags() & kFlags386Bits) == 0;
    }
    platform::WriteFlags(original);
    return !is8086 && !is286;
}

}  // namespace

void LoadProgramImage() {
    std::memset(nameField, 0, sizeof nameField);
    std::memset(&spanStorage, 0, sizeof spanStorage);
    guardArmed = false;
    machineTakenOver = false;
    workingMemory = WorkingMemory{};
    chartHeader = ChartHeader{};
    std::memset(chartTable, 0, sizeof chartTable);
    faceTable = nullptr;
    recordCount = 0;
    selectedNuclide = GridPoint{0, 0};
    faultRecord = FaultRecord{};
    faultRecord.projectionHandOff = kHandOffUnset;
    ResetKeyStates();
    ResetViewState();
}

void ProgramEntry() {
    LoadProgramImage();
    const char* chartFile = TakeChartFileName();
    machineTakenOver = true;
    InstallHandlers();
    if (!IsAtLeast386()) ExitWithMessage(messages::kNeeds386, kExitFailure);
    ReserveWorkingMemory();
    PrepareBuffers();
    LoadChart(chartFile);
    platform::SetVideoMode(platform::kGraphicsMode);
    ProgramPalette();
    spanStorage.guardWord = kGuardMarker;
    guardArmed = true;
    RunFrameLoop();
    ExitWithMessage(messages::kCredits, kExitSuccess);
}

}  // namespace nuclide3d
