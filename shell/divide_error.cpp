// The divide-error handler: dump into an existing "error.err", beep, end the program.
#include "shell/divide_error.h"

#include <cstring>

#include "platform/platform.h"
#include "shell/exit.h"
#include "shell/messages.h"

namespace nuclide3d {

FaultRecord faultRecord;

namespace {

constexpr uint8_t kBell = 0x07;

void PutLittleEndian(uint8_t* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Location, clipping scratch area, the two working values, hand-off mode, corners behind.
void AssembleDump(uint16_t location, uint8_t* dump) {
    PutLittleEndian(dump, location, 2);
    for (int point = 0; point < 3; ++point) {
        for (int axis = 0; axis < 3; ++axis) {
            PutLittleEndian(dump + 2 + (point * 3 + axis) * 4,
                            static_cast<uint32_t>(faultRecord.clippingScratch[point][axis]), 4);
        }
    }
    PutLittleEndian(dump + 38, faultRecord.values.first, 4);
    PutLittleEndian(dump + 42, faultRecord.values.second, 2);
    dump[44] = faultRecord.projectionHandOff;
    dump[45] = faultRecord.cornersBehind;
}

}  // namespace

void DivideFault(FaultSite site, WorkingValues values) {
    faultRecord.values = values;
    platform::RaiseDivideError(static_cast<uint16_t>(site));
}

void DivideErrorHandler() {
    uint8_t dump[kErrorDumpBytes];
    AssembleDump(platform::FaultLocation(), dump);
    // The dump goes only into a file that already exists; nothing is created.
    platform::FileHandle file;
    if (platform::OpenFile(kErrorDumpFile, platform::OpenMode::ReadWrite, &file)) {
        platform::WriteFile(file, dump, kErrorDumpBytes);
        platform::CloseFile(file);
    }
    platform::WriteCharacter(kBell);
    ExitWithMessage(messages::kDivideByZero, kExitFailure);
}

}  // namespace nuclide3d
