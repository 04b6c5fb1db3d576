// The data file beside the chart and the readout composed from it: what the line says of each
// kind of nuclide, without the file, with a zero scale word, and whatever a broken or hostile
// file holds.
#include "interaction/nuclide_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "interaction/nuclide_index.h"
#include "interaction/printable_text.h"
#include "interaction/readout.h"
#include "support/data_file_chart.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using support::DataFileChart;
using support::DataFileText;
using testing::WriteBytes;

constexpr char kDash[] = " \u2014 ";
constexpr char kDataFile[] = "test.txt";  // beside the fixture's test.bin

GridPoint At(int n, int z) {
    return GridPoint{static_cast<int16_t>(n * support::kDataChartCell),
                     static_cast<int16_t>(z * support::kDataChartCell)};
}

std::string Readout(GridPoint pick) {
    char buffer[platform::kStatusLineBytes];
    TextLine line(buffer, sizeof buffer);
    ComposeReadout(pick, line);
    return buffer;
}

// A line like the data file's line of 56Fe, with the fields given.
std::string IronLine(const std::string& life, const std::string& decays,
                     const std::string& abundance = "91.754(106) %") {
    return "30\t26\tFe\t56\t56Fe\t" + life + "\t\t\t" + decays + "\t" + abundance +
           "\tstable\tE above valley\t0.000\tMeV\n";
}

const std::string kIron = "56Fe (Z 26, N 30)";
const std::string kIronData =
    kIron + kDash + "stable, abundance 91.754 %" + kDash + "E above valley 0.000 MeV";

class NuclideDataTest : public testing::EngineTest {
   protected:
    void StartWithData(const std::string& data,
                       const support::ChartDescription& chart = DataFileChart()) {
        WriteBytes(kDataFile, data);
        StartEngine("", chart);
    }
};

TEST(DataFileName, TheChartsNameWithTxt) {
    struct Case {
        const char* chart;
        const char* data;  // nullptr: none
    };
    const Case cases[] = {
        {"nuc.bin", "nuc.txt"},
        {"charts/mine.bin", "charts/mine.txt"},
        {"charts.v2/mine", "charts.v2/mine.txt"},
        {"a.b.bin", "a.b.txt"},
        {".chart", ".chart.txt"},
        {"dir/.chart", "dir/.chart.txt"},
        {"noextension", "noextension.txt"},
        {"nuc.txt", nullptr},  // the chart itself
    };
    for (const Case& c : cases) {
        char name[64];
        const bool named = DataFileName(c.chart, name, sizeof name);
        EXPECT_EQ(named, c.data != nullptr) << c.chart;
        if (named && c.data != nullptr) {
            EXPECT_STREQ(name, c.data) << c.chart;
        }
    }
    char tiny[7];
    EXPECT_FALSE(DataFileName("nuc.bin", tiny, sizeof tiny));  // "nuc.txt" and its zero: 8 bytes
    EXPECT_TRUE(DataFileName("nu.bin", tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "nu.txt");
}

TEST(KeepPrintable, DropsControlsMalformedBytesAndInvisibleCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"3H 12.32 y", "3H 12.32 y"},
        {"\u03b2\u2212 100 %; \u03b1 \u00b1", "\u03b2\u2212 100 %; \u03b1 \u00b1"},
        {"a\x01\x07\tb\r\n\x1b[2Jc\x7f", "ab[2Jc"},
        {std::string("x\0y", 3), "xy"},
        {"\xc2\x85\xc2\x9f-", "-"},                  // C1 controls
        {"\xff\xfe\xc0\xaf\xe0\x80\xaf ok", " ok"},  // bytes and overlong forms
        {"\xed\xa0\x80|\xf4\x90\x80\x80|", "||"},    // a surrogate, beyond U+10FFFF
        {"\xe2\x80\xae"
         "evil\xe2\x80\x8b\xef\xbb\xbf",
         "evil"},              // override, zero width, BOM
        {"cut \xce", "cut "},  // a sequence the end cuts short
    };
    for (const Case& c : cases) {
        char out[64];
        const size_t length = KeepPrintable(c.in.data(), c.in.size(), out, sizeof out);
        EXPECT_EQ(std::string(out, length), c.out) << c.in;
        EXPECT_EQ(out[length], '\0');
    }
    // A cut never splits a character: room for "a" and half a beta keeps "a".
    char small[3];
    EXPECT_EQ(KeepPrintable("a\u03b2", 3, small, sizeof small), 1u);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(KeepPrintable("abc", 3, small, sizeof small), 2u);  // plain bytes stop at the end too
    EXPECT_STREQ(small, "ab");
}

TEST_F(NuclideDataTest, TheReadoutOfEachKindOfNuclide) {
    StartWithData(DataFileText());
    struct Case {
        GridPoint pick;
        std::string line;
    };
    const Case cases[] = {
        {At(30, 26), kIronData},
        {At(2, 1), "3H (Z 1, N 2)" + std::string(kDash) + "12.32 y, \u03b2\u2212 100 %" + kDash +
                       "E above valley 0.019 MeV"},
        {At(1, 0), "1n (Z 0, N 1)" + std::string(kDash) + "609.8 s, \u03b2\u2212 100 %" + kDash +
                       "E above valley 0.782 MeV"},
        // Uncertainties in parentheses are left out.
        {At(29, 25), "54Mn (Z 25, N 29)" + std::string(kDash) +
                         "312.081 d, EC 100 %; \u03b2\u2212 0.93e-4 %; e+ 1.28e-7 %" + kDash +
                         "E above valley 1.377 MeV"},
        {At(146, 92), "238U (Z 92, N 146)" + std::string(kDash) +
                          "4.463 Gy, \u03b1 100 %; SF 5.44e-5 %; 2\u03b2\u2212 2.2e-10 %, "
                          "abundance 99.2742 %" +
                          kDash + "E above valley 1.145 MeV"},
        {At(31, 27), "58Co (Z 27, N 31)"},  // in the chart, without a line in the file
        {GridPoint{0, 0}, "no nuclide under the crosshair"},
        {GridPoint{3, 4}, "no nuclide under the crosshair"},  // N and Z both 0, as for Space
        {GridPoint{0, 1500}, "Z 150, N 0 (A 150)"},           // no symbol for Z 150
    };
    for (const Case& c : cases) EXPECT_EQ(Readout(c.pick), c.line) << c.pick.x << "," << c.pick.z;
}

TEST_F(NuclideDataTest, WithoutTheFileTheViewersOwnSymbols) {
    StartEngine("", DataFileChart());
    EXPECT_EQ(Readout(At(30, 26)), kIron);
    EXPECT_EQ(Readout(At(1, 0)), "1n (Z 0, N 1)");
    EXPECT_EQ(Readout(At(146, 92)), "238U (Z 92, N 146)");
}

TEST_F(NuclideDataTest, AZeroScaleWordShowsTheGridPositionAndNeverFaults) {
    support::ChartDescription chart = DataFileChart();
    chart.protonScale = 0;
    StartWithData(DataFileText(), chart);
    EXPECT_EQ(Readout(At(30, 26)), "grid position x 300, z 260");
    EXPECT_EQ(Readout(GridPoint{-7, 5}), "grid position x -7, z 5");
    EXPECT_EQ(Readout(GridPoint{0, 0}), "no nuclide under the crosshair");
}

TEST_F(NuclideDataTest, ABrokenFileLeavesWhatTheViewerKnows) {
    const std::string header = std::string(support::kDataFileHeader) + "\n";
    const std::string iron = IronLine("stbl", "");
    const std::string longField(10000, 'x');
    struct Case {
        const char* what;
        std::string data;
        std::string line;  // the readout of 56Fe
    };
    const Case cases[] = {
        {"the file as written", header + iron, kIronData},
        {"lines ended by CR LF", header + iron.substr(0, iron.size() - 1) + "\r\n", kIronData},
        {"no line end at the end", iron.substr(0, iron.size() - 1), kIronData},
        {"the first of two lines holds", iron + IronLine("1 y", ""), kIronData},
        {"empty", "", kIron},
        {"only the header", header, kIron},
        {"a field too few", "30\t26\tFe\t56\t56Fe\tstbl\n", kIron},
        {"a field too many", iron.substr(0, iron.size() - 1) + "\textra\n", kIron},
        {"a header mark", "#" + iron, kIron},
        {"N not a number", "3O" + iron.substr(2), kIron},
        {"N with a sign", "+30" + iron.substr(2), kIron},
        {"N beyond 16 bits", "65566" + iron.substr(2), kIron},
        {"NUL bytes", std::string("\0\0", 2) + iron, kIron},
        {"bytes of every value", std::string(4096, '\x80') + "\n\xff\t\x01\n", kIron},
        {"control characters and escapes",
         IronLine("\x1b[2Jstbl", "\x07\u03b2\u2212\x1b]0;title\x07 100 %"),
         kIron + kDash + "[2Jstbl, \u03b2\u2212]0;title 100 %, abundance 91.754 %" + kDash +
             "E above valley 0.000 MeV"},
        {"malformed UTF-8",
         IronLine("st\xff\xc0\xaf"
                  "bl",
                  ""),
         kIronData},
        {"a direction override",
         IronLine("stbl", "",
                  "\xe2\x80\xae"
                  "91.754 %"),
         kIronData},
        {"an overlong field", IronLine("stbl", longField),
         kIron + kDash + "stable, " + std::string(kLongestDataField, 'x') + ", abundance 91.754 %" +
             kDash + "E above valley 0.000 MeV"},
        {"a symbol that is no symbol", "30\t26\tF3\t" + iron.substr(9), kIronData},
        {"the file's own symbol", "30\t26\tXq\t" + iron.substr(9),
         "56Xq (Z 26, N 30)" + kIronData.substr(kIron.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithData(c.data);
        EXPECT_EQ(Readout(At(30, 26)), c.line);
        EXPECT_EQ(Readout(At(31, 26)), "57Fe (Z 26, N 31)");  // no line for it in these files
        StopEngine();
    }
}

TEST_F(NuclideDataTest, OnlyARegularFileIsReadAndNothingBlocks) {
    struct Case {
        const char* what;
        void (*plant)();
        bool read;
    };
    const Case cases[] = {
        {"a directory", [] { std::filesystem::create_directory(kDataFile); }, false},
        // A FIFO without a writer: an open that waited for one would hang the start for ever.
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(kDataFile, 0644), 0); }, false},
        {"a link to nothing", [] { std::filesystem::create_symlink("absent", kDataFile); }, false},
        {"a link to a regular file",
         [] {
             WriteBytes("real.txt", DataFileText());
             std::filesystem::create_symlink("real.txt", kDataFile);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::ScratchDirectory directory;
        c.plant();
        StartEngine("", DataFileChart());
        EXPECT_EQ(program.nuclides.dataRead, c.read);
        EXPECT_EQ(Readout(At(30, 26)), c.read ? kIronData : kIron);
        StopEngine();
    }
}

TEST_F(NuclideDataTest, LinesForNuclidesNotInTheChartAreNotThere) {
    StartWithData("40\t26\tFe\t66\t66Fe\t351\tms\t6\tb- 100 %\t\tbeta-\tE\t1\tMeV\n" +
                  IronLine("stbl", ""));
    EXPECT_EQ(Readout(At(30, 26)), kIronData);
    EXPECT_EQ(FindNuclide(40, 26), kNoRecord);
    EXPECT_EQ(program.nuclides.textUsed, kIronData.size() - kIron.size() - sizeof kDash + 1);
}

TEST_F(NuclideDataTest, TheLongestLineStaysWithinTheStatusLine) {
    // Every field as long as a field may be, of two-byte characters.
    std::string field;
    while (field.size() + 2 <= kLongestDataField) field += "\u03b2";
    std::string line = "30\t26\tFe\t56";
    for (int i = 4; i < kDataFields; ++i) line += "\t" + field;
    StartWithData(line + "\n");
    const std::string readout = Readout(At(30, 26));
    EXPECT_LT(readout.size(), static_cast<size_t>(platform::kStatusLineBytes));
    EXPECT_EQ(readout.substr(0, kIron.size() + 7), kIron + kDash + "\u03b2");
    // Cut between characters: the whole line is well-formed.
    char again[platform::kStatusLineBytes];
    EXPECT_EQ(KeepPrintable(readout.data(), readout.size(), again, sizeof again), readout.size());
}

// The whole program headless over the data chart, looking straight down on 56Fe.
class ReadoutRun : public ::testing::Test {
   protected:
    void SetUp() override {
        WriteBytes("nuc.bin", support::ChartBytes(DataFileChart()));
        WriteBytes("nuc.txt", DataFileText());
    }
    support::ScratchDirectory directory_;
};

TEST_F(ReadoutRun, TheLineChangesOnlyWhenThePickChanges) {
    // Six frames over the same column: one line, shown with the first frame.
    platform::RunResult result = support::RunHeadless("Q\nQ\nQ\nA\nA\nA\nEsc\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.statusLine, kIronData);
    EXPECT_EQ(result.statusLineChanges, 1);
    // Ten steps left, ten frames, reach 55Fe: one line more.
    result = support::RunHeadless("V\nV\nV\nV\nV\nV\nV\nV\nV\nV\nEsc\n");
    EXPECT_EQ(result.statusLine.substr(0, 17), "55Fe (Z 26, N 29)");
    EXPECT_EQ(result.statusLineChanges, 2);
}

TEST_F(ReadoutRun, TheHelpIsNamedWhileItShows) {
    WriteBytes("kivo3den.hlp", "help\r\n");
    WriteBytes("kivo3dfr.hlp", "aide\r\n");
    EXPECT_EQ(support::RunHeadless("F1\n").statusLine, "help: any key returns to the chart");
    EXPECT_EQ(support::RunHeadless("F2\n").statusLine,
              "aide : une touche ram\u00e8ne \u00e0 la carte");
    // Any key returns to the chart, and the line to the readout.
    EXPECT_EQ(support::RunHeadless("H\nS\nEsc\n").statusLine, kIronData);
}

}  // namespace
}  // namespace nuclide3d
