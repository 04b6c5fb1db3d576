// A small chart of known nuclides with its data file, for the tests and the fuzzer of the readout
// and the search: the nine nuclides around 56Fe, a few light and heavy ones, and lines of the data
// file as the chart builder writes them (evaluated values), with the scales and cells of the
// default chart. The default view looks straight down on 56Fe.
#pragma once

#include <string>

#include "support/chart_writer.h"

namespace nuclide3d::support {

constexpr int16_t kDataChartCell = 10;  // grid units per N and per Z
constexpr int16_t kDataChartStraightDown = -256;

struct KnownNuclide {
    int16_t n, z;
    const char* dataLine;  // the data file's line, without its line end; nullptr: none
};

// Kept in the chart's record order, by Z then N.
inline constexpr KnownNuclide kKnownNuclides[] = {
    {1, 0,
     "1\t0\tn\t1\t1n\t609.8\ts\t0.6\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t0.782\tMeV"},
    {0, 1, "0\t1\tH\t1\t1H\tstbl\t\t\t\t99.9855(78) %\tstable\tE above valley\t0.000\tMeV"},
    {2, 1,
     "2\t1\tH\t3\t3H\t12.32\ty\t0.02\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t0.019\tMeV"},
    {29, 25,
     "29\t25\tMn\t54\t54Mn\t312.081\td\t0.032\tEC 100 %; \u03b2\u2212 0.93e-4 %; e+ 1.28e-7(25) %"
     "\t\tbeta+/EC\tE above valley\t1.377\tMeV"},
    {30, 25, "30\t25\tMn\t55\t55Mn\tstbl\t\t\t\t100 %\tstable\tE above valley\t0.000\tMeV"},
    {31, 25,
     "31\t25\tMn\t56\t56Mn\t2.5789\th\t0.0001\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t3.695"
     "\tMeV"},
    {29, 26,
     "29\t26\tFe\t55\t55Fe\t2.7562\ty\t0.0004\tEC 100 %\t\tbeta+/EC\tE above valley\t0.231\tMeV"},
    {30, 26, "30\t26\tFe\t56\t56Fe\tstbl\t\t\t\t91.754(106) %\tstable\tE above valley\t0.000\tMeV"},
    {31, 26, "31\t26\tFe\t57\t57Fe\tstbl\t\t\t\t2.119(29) %\tstable\tE above valley\t0.000\tMeV"},
    {29, 27,
     "29\t27\tCo\t56\t56Co\t77.236\td\t0.026\t\u03b2+ 100 %\t\tbeta+/EC\tE above "
     "valley\t4.567\tMeV"},
    {30, 27,
     "30\t27\tCo\t57\t57Co\t271.811\td\t0.032\tEC 100 %\t\tbeta+/EC\tE above valley\t0.836\tMeV"},
    {31, 27, nullptr},  // 58Co: in the chart, not in the data file
    {64, 49, "64\t49\tIn\t113\t113In\tstbl\t\t\t\t4.281(52) %\tstable\tE above valley\t0.000\tMeV"},
    {66, 49,
     "66\t49\tIn\t115\t115In\t441\tTy\t25\t\u03b2\u2212 100 %\t95.719(52) %\tprimordial\tE above "
     "valley\t0.497\tMeV"},
    {50, 50,
     "50\t50\tSn\t100\t100Sn\t1.18\ts\t0.08\t\u03b2+ 100 %; \u03b2+p <17 %\t\tbeta+/EC\tE above "
     "valley\t32.077\tMeV"},
    {62, 50,
     "62\t50\tSn\t112\t112Sn\tstbl\t\t\t2\u03b2+ ?\t0.97(1) %\tstable\tE above valley\t1.920\tMeV"},
    {70, 50, "70\t50\tSn\t120\t120Sn\tstbl\t\t\t\t32.58(9) %\tstable\tE above valley\t0.000\tMeV"},
    {43, 43,
     "43\t43\tTc\t86\t86Tc\t54\tms\t7\t\u03b2+ 100 %\t\tbeta+\tE above valley\t15.000\tMeV"},
    {54, 43,
     "54\t43\tTc\t97\t97Tc\t4.21\tMy\t0.16\tEC 100 %\t\tbeta+/EC\tE above valley\t0.321\tMeV"},
    {55, 43,
     "55\t43\tTc\t98\t98Tc\t4.2\tMy\t0.3\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t1.8\tMeV"},
    {143, 92,
     "143\t92\tU\t235\t235U\t704\tMy\t1\t\u03b1 100 %; SF 7e-9(2) %; 20Ne 8e-10(4) %; 25Ne ~8e-10 "
     "%; 28Mg 8e-10 %\t0.7204(6) %\tprimordial\tE above valley\t0.000\tMeV"},
    {146, 92,
     "146\t92\tU\t238\t238U\t4.463\tGy\t0.003\t\u03b1 100 %; SF 5.44e-5(7) %; 2\u03b2\u2212 "
     "2.2e-10(3) %\t99.2742(10) %\tprimordial\tE above valley\t1.145\tMeV"},
};

constexpr char kDataFileHeader[] =
    "#N\tZ\tsymbol\tA\tname\thalf-life\tunit\tuncertainty\tdecay modes\tabundance\tcolour\t"
    "height quantity\theight\theight unit\tdata: NUBASE2020";

// The chart: one flat column per known nuclide, straight below the default view over 56Fe.
inline ChartDescription DataFileChart() {
    ChartDescription chart;
    chart.neutronScale = kDataChartCell;
    chart.protonScale = kDataChartCell;
    chart.cellWidth = 9;
    chart.cellDepth = 9;
    chart.projectionShift = 8;
    chart.defaultX = 30 * kDataChartCell + 5;
    chart.defaultZ = 26 * kDataChartCell + 5;
    chart.defaultY = 100;
    chart.defaultPitch = kDataChartStraightDown;
    chart.ramps = {{0, 0, 0, 16}, {1, 63, 22, 22}, {2, 16, 38, 63}};
    chart.columns.clear();
    for (const KnownNuclide& nuclide : kKnownNuclides) {
        chart.columns.push_back(ChartColumn{static_cast<int16_t>(nuclide.n * kDataChartCell), 0,
                                            static_cast<int16_t>(nuclide.z * kDataChartCell),
                                            static_cast<uint8_t>(1 + nuclide.z % 2)});
    }
    return chart;
}

// The data file: the header, then the line of each known nuclide that has one.
inline std::string DataFileText() {
    std::string text = std::string(kDataFileHeader) + "\n";
    for (const KnownNuclide& nuclide : kKnownNuclides) {
        if (nuclide.dataLine != nullptr) text += std::string(nuclide.dataLine) + "\n";
    }
    return text;
}

}  // namespace nuclide3d::support
