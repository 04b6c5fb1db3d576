// The projection of a corner, with the processor's divide error where the quotient cannot fit,
// and of a piece's four corners in order.
#include "render/projection.h"

#include "render/fixed_point.h"
#include "runtime/divide_error.h"
#include "runtime/program_state.h"
#include "runtime/screen.h"

namespace nuclide3d {
namespace {

constexpr unsigned kDividendBits = 64;
constexpr uint64_t kQuotientLimit = uint64_t{1} << 32;  // a larger quotient faults

}  // namespace

ScreenPoint ProjectCorner(const CameraPoint& corner, uint8_t shift, uint8_t cornersLeft) {
    const unsigned exponent = kProjectionFactorBits + shift;
    const uint64_t depth = static_cast<uint32_t>(corner.z);
    // A shift beyond the design makes the quotient overflow; the processor's divide error ends
    // the program then, with the depth, the shift and the corners left in the dump.
    const uint64_t factor =
        exponent < kDividendBits ? (uint64_t{1} << exponent) / depth : kQuotientLimit;
    if (factor >= kQuotientLimit) {
        DivideFault(FaultSite::Projection,
                    WorkingValues{static_cast<uint32_t>(depth),
                                  static_cast<uint16_t>(shift | (cornersLeft << 8))});
    }
    const int64_t f = static_cast<int64_t>(factor);
    return ScreenPoint{kCentreColumn + Sar64(int64_t{corner.x} * f, kProjectionFactorBits),
                       kCentreRow + Sar64(int64_t{corner.y} * f, kProjectionFactorBits)};
}

void ProjectPiece(const FacePiece& piece, PieceKind kind, ScreenPoint points[4]) {
    if (kind == PieceKind::FirstOfOneBehind) program.faultRecord.projectionHandOff = kHandOffReturn;
    const uint8_t shift = program.chartHeader.projectionShift;
    for (int i = 0; i < 4; ++i) {
        points[i] = ProjectCorner(piece.corner[i], shift, static_cast<uint8_t>(4 - i));
    }
    if (kind == PieceKind::FirstOfOneBehind) {
        program.faultRecord.projectionHandOff = kHandOffContinue;
    }
}

}  // namespace nuclide3d
