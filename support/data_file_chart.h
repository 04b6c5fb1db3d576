// A small chart of known nuclides with its data file, for the tests and the fuzzer of the readout
// and the search: the nine nuclides around 56Fe, a few light and heavy ones, and lines of the data
// file as the chart builder writes them (evaluated values), with the scales and cells of the
// default chart; some with their companion lines (values, ready text, isomers), so that the file
// can be written as it is today or as older builders wrote it, with nuclide lines alone. The
// default view looks straight down on 56Fe.
#pragma once

#include <string>

#include "support/chart_writer.h"

namespace nuclide3d::support {

constexpr int16_t kDataChartCell = 10;  // grid units per N and per Z
constexpr int16_t kDataChartStraightDown = -256;

struct KnownNuclide {
    int16_t n, z;
    const char* dataLine;  // the data file's line, without its line end; nullptr: none
    // Its companion lines as the builder writes them, each ended by a line end; nullptr: none.
    const char* companions = nullptr;
};

// Kept in the chart's record order, by Z then N.
inline constexpr KnownNuclide kKnownNuclides[] = {
    {1, 0,
     "1\t0\tn\t1\t1n\t609.8\ts\t0.6\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t0.782\tMeV"},
    {0, 1, "0\t1\tH\t1\t1H\tstbl\t\t\t\t99.9855(78) %\tstable\tE above valley\t0.000\tMeV"},
    {2, 1,
     "2\t1\tH\t3\t3H\t12.32\ty\t0.02\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t0.019\tMeV",
     "=nuclide\t2\t1\t1/"
     "2+*\t14949.81090\t0.00008\t1934\t6257.230\t0.000\t\t\t\t\t18.592\t0.000\t\t\t\n"
     "=text\t2\t1\t3H\t\u03b2\u2212 decay\t12.32(2) y\t\u03b2\u2212 100 %\t\t1/2+\tmass excess "
     "14949.81090(8) keV\tdiscovered 1934\tS(n) 6257.2301(4) keV\tQ(\u03b2\u2212) 18.59202(10) "
     "keV\t\t\n"},
    {29, 25,
     "29\t25\tMn\t54\t54Mn\t312.081\td\t0.032\tEC 100 %; \u03b2\u2212 0.93e-4 %; e+ 1.28e-7(25) %"
     "\t\tbeta+/EC\tE above valley\t1.377\tMeV"},
    {30, 25, "30\t25\tMn\t55\t55Mn\tstbl\t\t\t\t100 %\tstable\tE above valley\t0.000\tMeV"},
    {31, 25,
     "31\t25\tMn\t56\t56Mn\t2.5789\th\t0.0001\t\u03b2\u2212 100 %\t\tbeta-\tE above valley\t3.695"
     "\tMeV"},
    {29, 26,
     "29\t26\tFe\t55\t55Fe\t2.7562\ty\t0.0004\tEC 100 %\t\tbeta+/EC\tE above valley\t0.231\tMeV"},
    {30, 26, "30\t26\tFe\t56\t56Fe\tstbl\t\t\t\t91.754(106) %\tstable\tE above valley\t0.000\tMeV",
     "=nuclide\t30\t26\t0+\t-60607.16\t0.27\t1923\t11197.078\t0.404\t10183.591\t0.375\t-7612.566"
     "\t0.292\t-4566.660\t0.568\t-3695.490\t0.396\t\n"
     "=text\t30\t26\t56Fe\tstable\tstable\t\tabundance 91.754(106) %\t0+\tmass excess "
     "\u221260607.16(27) keV\tdiscovered 1923\tS(n) 11197.1(4) keV; S(p) 10183.6(4) keV\tQ(\u03b1) "
     "\u22127612.57(29) keV; Q(\u03b2\u2212) \u22124566.7(6) keV; Q(EC) \u22123695.5(4) keV\t\t\n"},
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
     "valley\t0.497\tMeV",
     "=nuclide\t66\t49\t9/2+*\t-89536.357\t0.012\t1924\t9037.875\t0.300\t6810.398\t0.280\t"
     "-3745.873\t1.500\t497.489\t0.019\t-1451.857\t0.700\t\n"
     "=text\t66\t49\t115In\tprimordial radionuclide: found in nature, half-life above 10\u2078 "
     "years\t441(25) Ty\t\u03b2\u2212 100 %\tabundance 95.719(52) %\t9/2+\tmass excess "
     "\u221289536.357(12) keV\tdiscovered 1924\tS(n) 9037.9(3) keV; S(p) 6810.40(28) "
     "keV\tQ(\u03b1) "
     "\u22123745.9(15) keV; Q(\u03b2\u2212) 497.489(19) keV; Q(EC) \u22121451.9(7) keV\t\tisomers: "
     "115mIn\n"
     "=isomer\t66\t49\t1\t115mIn\t336.244\t0.017\t4.486\th\t0.004\t1/2-*\t1961\tIT=95.0 7;B-=5.0 "
     "7\t\t336.244(17) keV\t4.486(4) h\tIT 95.0(7) %; \u03b2\u2212 5.0(7) %\t1/2\u2212\t\n"},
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
    {107, 73,
     "107\t73\tTa\t180\t180Ta\t8.154\th\t0.006\tEC 85(3) %; \u03b2\u2212 15(3) %\t\tbeta+/EC\tE "
     "above "
     "valley\t0.846\tMeV",
     "=nuclide\t107\t73\t1+\t-48933.6\t2.1\t1938\t6647.418\t2.581\t5759.571\t2.524\t2023.784\t"
     "2.419\t702.600\t2.524\t845.900\t2.524\t\n"
     "=text\t107\t73\t180Ta\telectron capture and \u03b2+ decay (\u03b5)\t8.154(6) h\tEC 85(3) %; "
     "\u03b2\u2212 15(3) %\t\t1+\tmass excess \u221248933.6(21) keV\tdiscovered 1938\tS(n) "
     "6647.4(26) "
     "keV; S(p) 5759.6(25) keV\tQ(\u03b1) 2023.8(24) keV; Q(\u03b2\u2212) 702.6(25) keV; Q(EC) "
     "845.9(25) keV\t\tisomers: 180mTa (found in nature), 180m2Ta\n"
     "=isomer\t107\t73\t1\t180mTa\t75.3\t1.4\tstbl\t\t>45 Py\t9-\t1940\tIS=0.01201 32;B- ?\t"
     "natural outlives-ground-state\t75.3(14) keV\tstable, half-life > 45 Py\t\u03b2\u2212 "
     "possible, "
     "not observed\t9\u2212\tfound in nature: 0.01201(32) %\n"
     "=isomer\t107\t73\t2\t180m2Ta\t1452.39\t0.22\t31.2\tus\t1.4\t15-\t1996\tIT=100\t\t"
     "1452.39(22) keV\t31.2(14) \u00b5s\tIT 100 %\t15\u2212\t\n"},
    {143, 92,
     "143\t92\tU\t235\t235U\t704\tMy\t1\t\u03b1 100 %; SF 7e-9(2) %; 20Ne 8e-10(4) %; 25Ne ~8e-10 "
     "%; 28Mg 8e-10 %\t0.7204(6) %\tprimordial\tE above valley\t0.000\tMeV",
     "=nuclide\t143\t92\t7/2-*\t40918.8\t1.1\t1935\t5297.518\t1.556\t6709.171\t4.148\t4678.084\t"
     "1.628\t-124.200\t1.780\t-1370.200\t14.043\t\n"
     "=text\t143\t92\t235U\tprimordial radionuclide: found in nature, half-life above 10\u2078 "
     "years\t704(1) My\t\u03b1 100 %; SF 7(2)\u00d710\u207b\u2079 %; 20Ne "
     "8(4)\u00d710\u207b\u00b9\u2070 "
     "%; 25Ne ~8\u00d710\u207b\u00b9\u2070 %; 28Mg 8\u00d710\u207b\u00b9\u2070 %\tabundance "
     "0.7204(6) "
     "%\t7/2\u2212\tmass excess 40918.8(11) keV\tdiscovered 1935\tS(n) 5297.5(16) keV; S(p) "
     "6709(4) "
     "keV\tQ(\u03b1) 4678.1(16) keV; Q(\u03b2\u2212) \u2212124.2(18) keV; Q(EC) \u22121370(14) "
     "keV\t\tisomers: 235mU, 235m2U\n"},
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

// The data file: the header, then the line of each known nuclide that has one, with its companion
// lines when asked (as today's builder writes it) or without (as older builders did).
inline std::string DataFileText(bool withCompanions = false) {
    std::string text = std::string(kDataFileHeader) + "\n";
    for (const KnownNuclide& nuclide : kKnownNuclides) {
        if (nuclide.dataLine != nullptr) text += std::string(nuclide.dataLine) + "\n";
        if (withCompanions && nuclide.companions != nullptr) text += nuclide.companions;
    }
    return text;
}

}  // namespace nuclide3d::support
