// Start-up: the command line, the handlers, the processor test, memory, the chart, the display
// and the palette, then the frame loop; Esc brings it back here for the credits.
#include "shell/startup.h"

#include <cstring>

#include "chart/chart_loader.h"
#include "chart/palette.h"
#include "interaction/nuclide_data.h"
#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/interrupts.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"
#include "runtime/working_memory.h"
#include "shell/frame_loop.h"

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
    if (length < sizeof program.nameField) std::memcpy(program.nameField, name, length);
    return program.nameField;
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

void StartProgram(const char* chartFile) {
    program.machineTakenOver = true;
    InstallHandlers();
    if (!IsAtLeast386()) ExitWithMessage(messages::kNeeds386, kExitFailure);
    ReserveWorkingMemory();
    PrepareBuffers();
    LoadChart(chartFile);
    LoadNuclideData(chartFile);
    platform::SetVideoMode(platform::kGraphicsMode);
    ProgramPalette();
    program.spanStorage.guardWord = kGuardMarker;
    program.guardArmed = true;
}

void ProgramEntry() {
    ResetProgramState();
    StartProgram(TakeChartFileName());
    RunFrameLoop();
    ExitWithMessage(messages::kCredits, kExitSuccess);
}

}  // namespace nuclide3d
