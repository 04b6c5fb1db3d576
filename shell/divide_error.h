// The divide-error handler: a division by zero or an overflowing quotient writes a small dump into
// an existing "error.err", beeps and ends the program.
#pragma once

#include <cstdint>

namespace nuclide3d {

// Where a division can fault; the dump records it as the fault location.
enum class FaultSite : uint16_t {
    NeutronScaleOfSelection = 0x3401,
    ProtonScaleOfSelection = 0x3402,
    NeutronScaleOfLabel = 0x4601,
    ProtonScaleOfLabel = 0x4602,
    Projection = 0x4501,
};

// The two working values of the interrupted step (for the projection: the depth it divided by,
// and the projection shift with the count of corners still to project; for a scale conversion:
// the coordinate, and the scale word).
struct WorkingValues {
    uint32_t first;
    uint16_t second;
};

// Records the working values and raises the processor's divide error at `site`. Never returns.
[[noreturn]] void DivideFault(FaultSite site, WorkingValues values);

// The handler itself, installed on the divide-error vector.
void DivideErrorHandler();

}  // namespace nuclide3d
