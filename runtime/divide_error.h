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

// Projection hand-off modes as the dump records them.
constexpr uint8_t kHandOffReturn = 0xC3;  // projecting the first piece of a face cut at one corner
constexpr uint8_t kHandOffContinue = 0x90;  // continuing into the fill
constexpr uint8_t kHandOffUnset = 0x4E;     // no such piece drawn since start-up

// What the dump records of the renderer, kept where the handler can read it at any moment. The
// face set-up uses clippingScratch as its scratch area for the near-plane cuts.
struct FaultRecord {
    int32_t clippingScratch[3][3] = {};  // three points, each x, y, z
    WorkingValues values = {};
    uint8_t projectionHandOff = kHandOffUnset;
    uint8_t cornersBehind = 0;  // corners of the current face behind the near plane, 0 to 4
};

constexpr char kErrorDumpFile[] = "error.err";

// The dump's layout, little-endian, written at the start of the file.
namespace error_dump {
constexpr int kLocation = 0;         // 2 bytes: the fault site
constexpr int kClippingScratch = 2;  // 3 x 3 coordinates of 4 bytes, point by point
constexpr int kCoordinateBytes = 4;
constexpr int kFirstValue = 38;   // 4 bytes
constexpr int kSecondValue = 42;  // 2 bytes
constexpr int kProjectionHandOff = 44;
constexpr int kCornersBehind = 45;
constexpr int kBytes = 46;
}  // namespace error_dump

// Records the working values and raises the processor's divide error at `site`. Never returns.
[[noreturn]] void DivideFault(FaultSite site, WorkingValues values);

// The handler itself, installed on the divide-error vector.
void DivideErrorHandler();

}  // namespace nuclide3d
