// Charts laid out like the chart of nuclides (N 0 to 177, Z 0 to 118 along a band around the
// valley of stability), for the golden frames, the property test and the benchmark. Integer only,
// so every build lays out the same chart.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/fixed_math.h"

namespace nuclide3d::layout {

constexpr int kLargestN = 177;
constexpr int kLargestZ = 118;
constexpr int16_t kCell = 16;

struct LaidOutColumn {
    int16_t x, height, z;
    uint8_t ramp;
    uint16_t linkX, linkZ;
};

struct LaidOutChart {
    int16_t cellWidth = kCell;
    int16_t cellDepth = kCell;
    uint8_t projectionShift = 8;
    std::vector<LaidOutColumn> columns;
};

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
// the valley. `seed` 0 gives the smooth chart, any other value scrambles heights and ramps.
inline LaidOutChart NuclideBand(uint32_t seed = 0) {
    LaidOutChart chart;
    Scrambler scramble{seed == 0 ? 1u : seed};
    std::vector<int> first(kLargestZ + 1), last(kLargestZ + 1), start(kLargestZ + 1);
    for (int z = 0; z <= kLargestZ; ++z) {
        const int centre = z + z * z / 150;
        const int half = 4 + z / 5;
        first[z] = centre - half < 0 ? 0 : centre - half;
        last[z] = centre + half > kLargestN ? kLargestN : centre + half;
        start[z] = static_cast<int>(chart.columns.size());
        for (int n = first[z]; n <= last[z]; ++n) {
            const int off = n - centre < 0 ? centre - n : n - centre;
            int height = -(4 + 60 * (half - off) / (half + 1));
            uint8_t ramp = static_cast<uint8_t>(n < centre ? 2 : (n > centre ? 4 : 1));
            if (n == centre && z % 3 == 0) ramp = 7;
            if (seed != 0) {
                height = -scramble.Below(120) + 20;
                ramp = static_cast<uint8_t>(scramble.Below(16));
            }
            chart.columns.push_back(
                LaidOutColumn{static_cast<int16_t>(n * kCell), static_cast<int16_t>(height),
                              static_cast<int16_t>(z * kCell), ramp, 0xFFFF, 0xFFFF});
        }
    }
    auto indexOf = [&](int n, int z) -> uint16_t {
        if (z > kLargestZ || n < first[z] || n > last[z]) return 0xFFFF;
        return static_cast<uint16_t>(start[z] + n - first[z]);
    };
    for (int z = 0; z <= kLargestZ; ++z) {
        for (int n = first[z]; n <= last[z]; ++n) {
            LaidOutColumn& c = chart.columns[indexOf(n, z)];
            c.linkX = indexOf(n + 1, z);
            c.linkZ = indexOf(n, z + 1);
        }
    }
    return chart;
}

// The chart file's bytes: header, 16 ramp entries, records, links.
inline std::vector<uint8_t> ChartFileBytes(const LaidOutChart& chart) {
    std::vector<uint8_t> bytes;
    auto word = [&bytes](int value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    word(kCell);  // neutron scale: N = x / 16
    word(kCell);  // proton scale
    word(0);
    word(chart.cellWidth);
    word(chart.cellDepth);
    bytes.push_back(chart.projectionShift);
    for (int i = 0; i < 5; ++i) word(0);
    word(16);
    for (int ramp = 0; ramp < 16; ++ramp) {
        // Ramp 0 is the background: a dark blue.
        const uint8_t entry[4] = {static_cast<uint8_t>(ramp),
                                  static_cast<uint8_t>(ramp == 0 ? 0 : (ramp * 23) & 63),
                                  static_cast<uint8_t>(ramp == 0 ? 0 : (ramp * 41 + 20) & 63),
                                  static_cast<uint8_t>(ramp == 0 ? 10 : (ramp * 13 + 40) & 63)};
        bytes.insert(bytes.end(), entry, entry + 4);
    }
    for (const LaidOutColumn& c : chart.columns) {
        word(c.x);
        word(c.height);
        word(c.z);
        bytes.push_back(c.ramp);
    }
    for (const LaidOutColumn& c : chart.columns) {
        word(c.linkX);
        word(c.linkZ);
    }
    return bytes;
}

inline bool WriteChartFile(const std::string& path, const LaidOutChart& chart) {
    const std::vector<uint8_t> bytes = ChartFileBytes(chart);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Camera settings: the offsets of the view state in whole units, and the angle words.
struct View {
    const char* name;
    int16_t x, y, z;
    uint16_t yaw, pitch;
};

// The view from the world point (ex, ey, ez) (ey negative is up) with the given angles: the view
// state holds the world origin relative to the camera, turned by the yaw. A yaw of 0 looks along
// +z (growing Z), 256 along +x (growing N); a negative pitch looks down.
inline View ViewFrom(const char* name, int ex, int ey, int ez, int yaw, int pitch) {
    const SineCosine turn = SinCos(static_cast<uint16_t>(yaw));
    const int32_t x = (turn.cosine * ex - turn.sine * ez) >> 14;
    const int32_t z = (turn.sine * ex + turn.cosine * ez) >> 14;
    return View{name,
                static_cast<int16_t>(-x),
                static_cast<int16_t>(-ey),
                static_cast<int16_t>(-z),
                static_cast<uint16_t>(yaw),
                static_cast<uint16_t>(pitch)};
}

// The three benchmark views: the whole chart from straight above, a low close-up just over the
// tallest columns of the lead region (many faces reach behind the camera), and a grazing view
// along the band from its light end.
inline View WholeChart() {
    return ViewFrom("whole-chart", 1416, -2700, 952, 0, -256);
}
inline View LowCloseUp() {
    return ViewFrom("low-close-up", 2016, -70, 1250, 0, -100);
}
inline View Grazing() {
    return ViewFrom("grazing", -200, -150, -150, 160, -20);
}

}  // namespace nuclide3d::layout
