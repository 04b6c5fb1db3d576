// A chart laid out like the chart of nuclides (N 0 to 177, Z 0 to 118 along a band around the
// valley of stability), and the views the golden frames and the benchmark look at it from.
// Integer only, so every build lays out the same chart.
#pragma once

#include <cstdint>

#include "render/fixed_math.h"
#include "support/chart_writer.h"

namespace nuclide3d::support {

constexpr int kLargestN = 177;
constexpr int kLargestZ = 118;
constexpr int16_t kBandCell = 16;

// A small deterministic generator (xorshift), the same on every machine.
struct Scrambler {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// The band: for each Z the neutron numbers within a half-width of the valley's centre; the
// columns near the centre stand highest (smaller height values), the ramps follow the side of
// the valley. `seed` 0 gives the smooth chart, any other value scrambles heights and ramps. Grid
// x = 16 N and z = 16 Z, so the scales give back N and Z; the default view is all zero.
ChartDescription NuclideBand(uint32_t seed = 0);

// The smooth band made wider or narrower so that it holds exactly `columns` columns (up to the
// 5254 the loader accepts): the band's half-width scaled until it holds them, the last rows cut
// where the count is reached. Used to show how the redraw's cost grows with the chart.
ChartDescription NuclideBandOfColumns(int columns);

// 400 columns scattered far apart (x and z within 8000 of the origin), linked at random, with
// heights of all sizes and a third of the links missing: walls whose lower edge meets no top,
// corners close to the near plane and far off the view axis. Cell 40 by 25, projection shift 11.
ChartDescription FarFlungColumns();

// The sixteen ramps the band's charts use, ramp 0 a dark blue background.
std::vector<RampEntry> BandRamps();

// Camera settings: the offsets of the view state in whole units, and the angle words.
struct View {
    const char* name;
    int16_t x, y, z;
    uint16_t yaw, pitch;
};

// The view from the world point (ex, ey, ez) (ey negative is up) with the given angles: the view
// state holds the world origin relative to the camera, turned by the yaw. A yaw of 0 looks along
// +z (growing Z), 256 along +x (growing N); a negative pitch looks down.
View ViewFrom(const char* name, int ex, int ey, int ez, int yaw, int pitch);

// The three benchmark views: the whole chart from straight above, a low close-up just over the
// tallest columns of the lead region (many faces reach behind the camera), and a grazing view
// along the band from its light end.
View WholeChart();
View LowCloseUp();
View Grazing();

}  // namespace nuclide3d::support
