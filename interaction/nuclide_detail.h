// The text the readout shows of a nuclide after its name, composed from its line of the data file.
#pragma once

#include <cstddef>

#include "interaction/data_line.h"

namespace nuclide3d {

// The half-life (or "stable", "particle-unstable"), the decay modes, the abundance and the height
// with its quantity, each only when the line gives it; written into `detail`, cut to `capacity`
// bytes. Returns the length.
size_t ComposeDetail(const DataLine& line, char* detail, size_t capacity);

}  // namespace nuclide3d
