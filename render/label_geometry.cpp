// The label's numbers from the grid, the mass number's digits, and the planes of a face's label.
#include "render/label_geometry.h"

#include "runtime/divide_error.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

// kept: the 386 takes shift counts modulo 32.
constexpr unsigned kShiftCountMask = 31;

// The exact 64-bit product shifted right by 16, kept to 32 bits.
constexpr int32_t LabelProduct(int32_t a, int32_t b) {
    return MulShift(a, b, 16);
}

// a x b, each component the difference of two separately shifted products, with the depth term
// scaled by the focal length so that the ray through a pixel is (dx, dy, 1).
ScreenPlane CrossPlane(const LabelVector& a, const LabelVector& b, unsigned projectionShift) {
    const int32_t x = Sub32(LabelProduct(a.y, b.z), LabelProduct(a.z, b.y));
    const int32_t y = Sub32(LabelProduct(a.z, b.x), LabelProduct(a.x, b.z));
    const int32_t z = Sub32(LabelProduct(a.x, b.y), LabelProduct(a.y, b.x));
    return {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
            static_cast<uint32_t>(Shl32(z, projectionShift & kShiftCountMask))};
}

}  // namespace

NuclideNumbers LabelNumbers(GridPoint position) {
    const int16_t neutrons = ConvertGridCoordinate(position.x, program.chartHeader.neutronScale,
                                                   FaultSite::NeutronScaleOfLabel);
    const int16_t protons = ConvertGridCoordinate(position.z, program.chartHeader.protonScale,
                                                  FaultSite::ProtonScaleOfLabel);
    return {neutrons, protons, Add16(neutrons, protons)};
}

int MassDigits(uint16_t mass, uint8_t digits[3]) {
    int count = 0;
    if (mass >= 100) digits[count++] = static_cast<uint8_t>(mass / 100);
    if (mass >= 10) digits[count++] = static_cast<uint8_t>(mass % 100 / 10);
    digits[count++] = static_cast<uint8_t>(mass % 10);
    return count;
}

LabelPlanes PlanesOf(const LabelFace& face) {
    const unsigned shift = program.chartHeader.projectionShift;
    return {CrossPlane(face.origin, face.edgeV, shift), CrossPlane(face.edgeU, face.origin, shift),
            CrossPlane(face.edgeV, face.edgeU, shift)};
}

}  // namespace nuclide3d
