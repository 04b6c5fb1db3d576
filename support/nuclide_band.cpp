// The chart laid out like the chart of nuclides, and the views onto it.
#include "support/nuclide_band.h"

#include <vector>

namespace nuclide3d::support {

// Builds sixteen entries, ramp number first and then three components, each masked with & 63 so it
// stays within 0..63; ramp 2, for example, gives 46, 102 & 63 = 38 and 66 & 63 = 2.
std::vector<RampEntry> BandRamps() {
    std::vector<RampEntry> ramps;
    for (int ramp = 0; ramp < 16; ++ramp) {
        // Ramp 0 is the one exception to the formulas, with components 0, 0 and 10.
        ramps.push_back({static_cast<uint8_t>(ramp),
                         static_cast<uint8_t>(ramp == 0 ? 0 : (ramp * 23) & 63),
                         static_cast<uint8_t>(ramp == 0 ? 0 : (ramp * 41 + 20) & 63),
                         static_cast<uint8_t>(ramp == 0 ? 10 : (ramp * 13 + 40) & 63)});
    }
    return ramps;
}

namespace {

// The band with its half-width scaled by widthPercent / 100, cut after `limit` columns.
ChartDescription Band(uint32_t seed, int widthPercent, size_t limit) {
    ChartDescription chart;
    chart.neutronScale = kBandCell;
    chart.protonScale = kBandCell;
    chart.cellWidth = kBandCell;
    chart.cellDepth = kBandCell;
    chart.projectionShift = 8;
    chart.ramps = BandRamps();
    chart.columns.clear();
    // An xorshift state of zero stays zero forever, so seed 0 starts the generator at 1; the
    // generator is only drawn from when the seed is nonzero.
    Scrambler scramble{seed == 0 ? 1u : seed};
    // start[z] is the index in chart.columns of row z's first column, and first/last are the row's
    // N range; indexOf reads all three.
    std::vector<int> first(kLargestZ + 1), last(kLargestZ + 1), start(kLargestZ + 1);
    for (int z = 0; z <= kLargestZ; ++z) {
        // Worked example for z = 50: centre = 50 + 2500 / 150 = 66, half = 14 at 100 %, so N runs
        // from 52 to 80.
        const int centre = z + z * z / 150;
        const int half = (4 + z / 5) * widthPercent / 100;
        first[z] = centre - half < 0 ? 0 : centre - half;
        last[z] = centre + half > kLargestN ? kLargestN : centre + half;
        start[z] = static_cast<int>(chart.columns.size());
        // This trims the row so that the total never passes `limit`; with 10 columns already
        // placed and a limit of 15, a 29-column row keeps only its first 5.
        if (chart.columns.size() + static_cast<size_t>(last[z] - first[z] + 1) > limit) {
            last[z] = first[z] + static_cast<int>(limit - chart.columns.size()) - 1;
        }
        for (int n = first[z]; n <= last[z]; ++n) {
            const int off = n - centre < 0 ? centre - n : n - centre;
            // Heights are negative and deepest at the centre; for z = 50 the centre gets -(4 + 60
            // * 14 / 15) = -60 and the row's ends get -4.
            int height = -(4 + 60 * (half - off) / (half + 1));
            uint8_t ramp = static_cast<uint8_t>(n < centre ? 2 : (n > centre ? 4 : 1));
            if (n == centre && z % 3 == 0) ramp = 7;
            // A nonzero seed replaces both values: heights from 20 down to -99, and ramps 0..15.
            if (seed != 0) {
                height = -scramble.Below(120) + 20;
                ramp = static_cast<uint8_t>(scramble.Below(16));
            }
            chart.columns.push_back(ChartColumn{static_cast<int16_t>(n * kBandCell),
                                                static_cast<int16_t>(height),
                                                static_cast<int16_t>(z * kBandCell), ramp});
        }
    }
    // This gives kNoLink for a Z past the last row, for an N outside the row, and for any row the
    // limit cut away completely.
    auto indexOf = [&](int n, int z) -> uint16_t {
        if (z <= kLargestZ && start[z] >= static_cast<int>(chart.columns.size())) {
            return chart_file::kNoLink;
        }
        if (z > kLargestZ || n < first[z] || n > last[z]) return chart_file::kNoLink;
        return static_cast<uint16_t>(start[z] + n - first[z]);
    };
    // Links are set in a second pass because a +z link needs the next row's start, which is only
    // known once every row has been pushed.
    for (int z = 0; z <= kLargestZ; ++z) {
        for (int n = first[z]; n <= last[z]; ++n) {
            ChartColumn& c = chart.columns[indexOf(n, z)];
            c.linkX = indexOf(n + 1, z);
            c.linkZ = indexOf(n, z + 1);
        }
    }
    return chart;
}

}  // namespace

ChartDescription NuclideBand(uint32_t seed) {
    return Band(seed, 100, SIZE_MAX);
}

// Each step builds a whole uncut band, widening it by 5 % at a time from 10 % until it holds at
// least `columns`; the final build then cuts the extra columns from the last rows.
ChartDescription NuclideBandOfColumns(int columns) {
    int widthPercent = 10;
    while (Band(0, widthPercent, SIZE_MAX).columns.size() < static_cast<size_t>(columns)) {
        widthPercent += 5;
    }
    return Band(0, widthPercent, static_cast<size_t>(columns));
}

ChartDescription FarFlungColumns() {
    // Starts from the band so that it keeps the band's scales and ramps, and then replaces every
    // column.
    ChartDescription chart = NuclideBand();
    chart.columns.clear();
    chart.cellWidth = 40;
    chart.cellDepth = 25;
    chart.projectionShift = 11;
    Scrambler random{77};
    for (int i = 0; i < 400; ++i) {
        // A braced list is evaluated left to right, so the draws happen in a fixed order and seed
        // 77 always gives the same 400 columns; each link exists for 2 of Below(3)'s 3 results.
        chart.columns.push_back(
            ChartColumn{static_cast<int16_t>(random.Below(16000) - 8000),
                        static_cast<int16_t>(random.Below(4000) - 2000),
                        static_cast<int16_t>(random.Below(16000) - 8000),
                        static_cast<uint8_t>(random.Below(16)),
                        static_cast<uint16_t>(random.Below(3) ? random.Below(400) : 0xFFFF),
                        static_cast<uint16_t>(random.Below(3) ? random.Below(400) : 0xFFFF)});
    }
    return chart;
}

View ViewFrom(const char* name, int ex, int ey, int ez, int yaw, int pitch) {
    const SineCosine turn = SinCos(static_cast<uint16_t>(yaw));
    // The eye's x and z are turned by the yaw, and the shift by 14 removes the fixed-point scale
    // of the sine and cosine products.
    const int32_t x = (turn.cosine * ex - turn.sine * ez) >> 14;
    const int32_t z = (turn.sine * ex + turn.cosine * ez) >> 14;
    // The offsets are negated because the view state holds the origin as seen from the camera; a
    // negative yaw or pitch wraps as a uint16, so -256 becomes 65280.
    return View{name,
                static_cast<int16_t>(-x),
                static_cast<int16_t>(-ey),
                static_cast<int16_t>(-z),
                static_cast<uint16_t>(yaw),
                static_cast<uint16_t>(pitch)};
}

View WholeChart() {
    // 1416 and 952 are half of 177 * 16 and 119 * 16, which puts the eye over the middle of the
    // band's grid.
    return ViewFrom("whole-chart", 1416, -2700, 952, 0, -256);
}
View LowCloseUp() {
    return ViewFrom("low-close-up", 2016, -70, 1250, 0, -100);
}
View Grazing() {
    return ViewFrom("grazing", -200, -150, -150, 160, -20);
}

}  // namespace nuclide3d::support
