// The flight to a column: from the camera's place and angles to the arrival above the column, in
// equal steps of its world position, heading and tilt, one per frame.
#include "interaction/flight.h"

#include "render/fixed_math.h"
#include "render/fixed_point.h"

namespace nuclide3d {
namespace {

constexpr int32_t kHalfUnit = 0x8000;  // 16.16
constexpr uint16_t kAngleMask = 1023;

int32_t Clamp16(int32_t value) {
    return value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value;
}

// The shortest signed turn from one angle to another.
int16_t TurnBetween(uint16_t from, uint16_t to) {
    return static_cast<int16_t>(((to - from + kHalfTurn) & kAngleMask) - kHalfTurn);
}

// The camera's world position for the view offsets at a heading: the offsets are the world
// origin relative to the camera turned by the yaw, so the camera is at minus them turned back.
void CameraPosition(const ViewState& view, int32_t* position) {
    const SineCosine turn = SinCos(view.yaw);
    position[0] = Sub32(Neg32(MulPositionFraction(view.x, turn.cosine)),
                        MulPositionFraction(view.z, turn.sine));
    position[1] = Neg32(view.y);
    position[2] =
        Sub32(MulPositionFraction(view.x, turn.sine), MulPositionFraction(view.z, turn.cosine));
}

// The view offsets of a camera at a world position with a heading.
void OffsetsAt(const int32_t* position, uint16_t yaw, ViewState& view) {
    const SineCosine turn = SinCos(yaw);
    view.x = Neg32(Sub32(MulPositionFraction(position[0], turn.cosine),
                         MulPositionFraction(position[2], turn.sine)));
    view.y = Neg32(position[1]);
    view.z = Neg32(Add32(MulPositionFraction(position[0], turn.sine),
                         MulPositionFraction(position[2], turn.cosine)));
}

int32_t Between(int32_t from, int32_t to, int step, int steps) {
    return Wrap32(from + (int64_t{to} - from) * step / steps);
}

void Arrive(const CameraView& arrival) {
    ViewState& view = program.viewState;
    view.x = arrival.x;
    view.y = arrival.y;
    view.z = arrival.z;
    view.yaw = arrival.yaw;
    view.pitch = arrival.pitch;
    view.cruiseSpeed = 0;
    view.redrawNeeded = 1;
}

CameraView FlightArrival() {
    const Flight& flight = program.flight;
    return CameraView{Neg32(flight.to[0]), Neg32(flight.to[1]), Neg32(flight.to[2]), kArrivalYaw,
                      kArrivalPitch};
}

}  // namespace

CameraView ArrivalAbove(uint16_t record) {
    const ChartHeader& header = program.chartHeader;
    const NuclideRecord& column = program.chartTable[record];
    const int32_t extent =
        header.cellWidth > header.cellDepth ? header.cellWidth : header.cellDepth;
    const int32_t reach = extent > 0 ? (extent << header.projectionShift) / kArrivalRows : 0;
    const int32_t above = reach < kLeastHeightAbove ? kLeastHeightAbove : Clamp16(reach);
    CameraView arrival{};
    // The centre of the top: half a cell in from the column's corner, in 16.16.
    arrival.x = Wrap32(-(int64_t{column.x} * 0x10000 + int64_t{header.cellWidth} * kHalfUnit));
    arrival.z = Wrap32(-(int64_t{column.z} * 0x10000 + int64_t{header.cellDepth} * kHalfUnit));
    // Heights grow downward: the camera stands `above` units over the top.
    arrival.y = WholeUnits(static_cast<int16_t>(Clamp16(above - int32_t{column.height})));
    arrival.yaw = kArrivalYaw;
    arrival.pitch = kArrivalPitch;
    return arrival;
}

void PlaceCameraAbove(uint16_t record) {
    program.flight.frames = 0;
    Arrive(ArrivalAbove(record));
}

void StartFlight(uint16_t record) {
    const CameraView arrival = ArrivalAbove(record);
    ViewState& view = program.viewState;
    Flight flight{};
    CameraPosition(view, flight.from);
    flight.to[0] = Neg32(arrival.x);
    flight.to[1] = Neg32(arrival.y);
    flight.to[2] = Neg32(arrival.z);
    int64_t longest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        int64_t way = int64_t{flight.to[axis]} - flight.from[axis];
        if (way < 0) way = -way;
        if (way > longest) longest = way;
    }
    if (longest > int64_t{kLongestFlight} * 0x10000) {
        PlaceCameraAbove(record);
        return;
    }
    flight.frames = kFlightFrames;
    flight.fromYaw = view.yaw;
    flight.turn = TurnBetween(view.yaw, arrival.yaw);
    flight.fromPitch = view.pitch;
    flight.tilt = TurnBetween(view.pitch, arrival.pitch);
    program.flight = flight;
    view.cruiseSpeed = 0;
}

bool FlightInProgress() {
    return program.flight.frames != 0;
}

void LandFlight() {
    if (!FlightInProgress()) return;
    const CameraView arrival = FlightArrival();
    program.flight.frames = 0;
    Arrive(arrival);
}

void AdvanceFlight() {
    Flight& flight = program.flight;
    if (flight.frames == 0) return;
    if (++flight.step >= flight.frames) {
        LandFlight();
        return;
    }
    ViewState& view = program.viewState;
    int32_t position[3];
    for (int axis = 0; axis < 3; ++axis) {
        position[axis] = Between(flight.from[axis], flight.to[axis], flight.step, flight.frames);
    }
    view.yaw = static_cast<uint16_t>(flight.fromYaw + flight.turn * flight.step / flight.frames);
    view.pitch =
        static_cast<uint16_t>(flight.fromPitch + flight.tilt * flight.step / flight.frames);
    OffsetsAt(position, view.yaw, view);
    view.redrawNeeded = 1;
}

}  // namespace nuclide3d
