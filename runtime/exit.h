// The one way out of the program.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Restores the machine, prints the '$'-terminated code page 437 message and ends the process.
[[noreturn]] void ExitWithMessage(const char* message, uint8_t exitCode);

constexpr uint8_t kExitSuccess = 0;
constexpr uint8_t kExitFailure = 255;

}  // namespace nuclide3d
