// The dump a headless run leaves on request: the last graphics screen, its palette and the text
// screen as raw bytes, and the screen as a picture.
#pragma once

#include <string>

#include "platform/harness.h"

namespace platform::detail {

// Writes screen.bin, palette.bin, text.bin, screen.ppm and, once a status line was shown, its
// last line in readout.txt into the directory.
void WriteDump(const std::string& directory, const RunResult& result);

}  // namespace platform::detail
