// The divide-error handler: dump into an existing "error.err", beep, end the program.
#include "runtime/divide_error.h"

#include <cstring>

#include "platform/platform.h"
#include "runtime/exit.h"
#include "runtime/little_endian.h"
#include "runtime/messages.h"
#include "runtime/program_state.h"

namespace nuclide3d {

namespace {

constexpr uint8_t kBell = 0x07;

// Location, clipping scratch area, the two working values, hand-off mode, corners behind.
void AssembleDump(uint16_t location, uint8_t* dump) {
    const FaultRecord& record = program.faultRecord;
    StoreWord(dump + error_dump::kLocation, location);
    uint8_t* scratch = dump + error_dump::kClippingScratch;
    for (const auto& point : record.clippingScratch) {
        for (int32_t coordinate : point) {
            StoreDoubleWord(scratch, static_cast<uint32_t>(coordinate));
            scratch += error_dump::kCoordinateBytes;
        }
    }
    StoreDoubleWord(dump + error_dump::kFirstValue, record.values.first);
    StoreWord(dump + error_dump::kSecondValue, record.values.second);
    dump[error_dump::kProjectionHandOff] = record.projectionHandOff;
    dump[error_dump::kCornersBehind] = record.cornersBehind;
}

}  // namespace

void DivideFault(FaultSite site, WorkingValues values) {
    program.faultRecord.values = values;
    platform::RaiseDivideError(static_cast<uint16_t>(site));
}

void DivideErrorHandler() {
    uint8_t dump[error_dump::kBytes];
    AssembleDump(platform::FaultLocation(), dump);
    // The dump goes only into a file that already exists; nothing is created. sound form: only a
    // regular file, and never through a link, so the dump cannot be sent anywhere else.
    platform::FileHandle file;
    if (platform::OpenExistingForUpdate(kErrorDumpFile, &file)) {
        platform::WriteFile(file, dump, error_dump::kBytes);
        platform::CloseFile(file);
    }
    platform::WriteCharacter(kBell);
    ExitWithMessage(messages::kDivideByZero, kExitFailure);
}

}  // namespace nuclide3d
