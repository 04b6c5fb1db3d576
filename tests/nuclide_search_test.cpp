// Going to a nuclide by its name: the search line as the keys type it, Esc, Backspace, Enter with
// names the chart lacks, keys typed into the line never acting as commands, Space choosing the
// nuclide typed, isomers named in the readout, and a calling program's NUCLIDE3D_GOTO.
#include "interaction/nuclide_search.h"

#include <gtest/gtest.h>

#include <string>

#include "interaction/selection_output.h"
#include "runtime/little_endian.h"
#include "shell/startup.h"
#include "support/data_file_chart.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

constexpr char kDash[] = " \u2014 ";
constexpr char kHint[] =
    "   (a nuclide: 235U, U-235, Fe56, 180mTa, n, Sn or Z=50 N=50; Enter flies there, Esc closes)";
constexpr char kAtIron[] =
    "56Fe (Z 26, N 30) \u2014 stable, abundance 91.754 % \u2014 E above valley 0.000 MeV";
constexpr int kArrivalPolls = 30;

// Key-script lines typing `text`, capitals with Shift held.
std::string Typed(const std::string& text) {
    std::string lines;
    for (const char c : text) {
        std::string name(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        if (c == '-') name = "Minus";
        if (c == '=') name = "Equals";
        if (c == ' ') name = "Space";
        lines += (c >= 'A' && c <= 'Z') ? "+Shift " + name + " -Shift\n" : name + "\n";
    }
    return lines;
}

std::string Search(const std::string& name) {
    return "Slash\n" + Typed(name) + "Enter\n";
}

class NuclideSearchTest : public ::testing::Test {
   protected:
    void SetUp() override {
        WriteBytes("nuc.bin", support::ChartBytes(support::DataFileChart()));
        WriteBytes("nuc.txt", support::DataFileText());
    }

    // A run from the chart's default view: a view saved by an earlier Space is removed.
    platform::RunResult Run(const std::string& script, const std::string& requested = "") {
        std::filesystem::remove(kSavedViewFile);
        platform::RunOptions options;
        options.keyScript = script;
        options.requestedNuclide = requested;
        return platform::RunProgram(options, ProgramEntry);
    }

    // The N and Z that Space wrote, or (-1, -1).
    static std::pair<int, int> Chosen() {
        if (!std::filesystem::exists(kSelectionFile)) return {-1, -1};
        const std::string bytes = ReadBytes(kSelectionFile);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        return {LoadSignedWord(data), LoadSignedWord(data + 2)};
    }

    // Whether the camera is where the chart's default view puts it.
    static bool AtTheDefaultView() {
        const ViewState& view = program.viewState;
        const ChartHeader& header = program.chartHeader;
        return view.x == WholeUnits(Neg16(header.defaultX)) &&
               view.z == WholeUnits(Neg16(header.defaultZ)) &&
               view.y == WholeUnits(header.defaultY) &&
               view.pitch == static_cast<uint16_t>(header.defaultPitch) &&
               view.yaw == static_cast<uint16_t>(header.defaultYaw);
    }

    support::ScratchDirectory directory_;
};

TEST_F(NuclideSearchTest, TheLineAsTheKeysTypeIt) {
    struct Case {
        const char* what;
        std::string script;
        std::string line;  // when the key script ends, the search still open
    };
    const Case cases[] = {
        {"the empty line", "Slash\n", std::string("go to: _") + kHint},
        {"F3 opens it too", "F3\n" + Typed("n"), "go to: n_"},
        {"capitals with Shift", "Slash\n" + Typed("U-235"), "go to: U-235_"},
        {"Caps Lock", "Slash\nCapsLock F E CapsLock\n5 6\n", "go to: FE56_"},
        {"Z and N", "Slash\n" + Typed("Z=50 N=50"), "go to: Z=50 N=50_"},
        {"Backspace edits", "Slash\n" + Typed("235X") + "Backspace\n" + Typed("U"), "go to: 235U_"},
        {"Backspace on the empty line", "Slash\nBackspace\nBackspace\n",
         std::string("go to: _") + kHint},
        {"keys in the opener's poll", "Slash U 2 3\n", "go to: u23_"},
        {"keys that type nothing", "Slash\nLeft F1 Tab Home\n" + Typed("n"), "go to: n_"},
        {"a line full", "Slash\n" + Typed(std::string(40, '1')),
         "go to: " + std::string(23, '1') + "_"},
        {"an unknown name", Search("Xx"),
         std::string("go to: Xx_") + kDash + "not the name of a nuclide"},
        {"a nuclide not in the chart", Search("300U"),
         std::string("go to: 300U_") + kDash + "300U is not in the chart"},
        {"an element not in the chart", Search("Pb"),
         std::string("go to: Pb_") + kDash + "Pb is not in the chart"},
        {"an edit clears the problem", Search("Xx") + "Backspace\n", "go to: X_"},
    };
    for (const Case& c : cases) {
        const platform::RunResult result = Run(c.script);
        EXPECT_EQ(result.output, "Key script ended.") << c.what;
        EXPECT_EQ(result.statusLine, c.line) << c.what;
        EXPECT_TRUE(AtTheDefaultView()) << c.what << ": nothing moves";
    }
}

TEST_F(NuclideSearchTest, EscClosesTheSearchWithoutMovingOrEnding) {
    platform::RunResult result = Run("Slash\n" + Typed("235U") + "Esc\nwait 3\n");
    EXPECT_EQ(result.output, "Key script ended.");  // not the credits of Esc
    EXPECT_EQ(result.statusLine, kAtIron);
    EXPECT_TRUE(AtTheDefaultView());
    // The next Esc, with no search open, ends the program.
    result = Run("Slash\nEsc\nEsc\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "3D engine programmed by Orvandel.\r\n");
}

TEST_F(NuclideSearchTest, KeysTypedIntoTheLineNeverActAsCommands) {
    WriteBytes("kivo3den.hlp", "help\r\n");
    // H would show the help, V, B, Q and A move, S, Del and keypad * change settings, Space
    // would choose. The line, emptied again, closes with Enter.
    std::string emptied;
    for (int i = 0; i < 10; ++i) emptied += "Backspace\n";
    const platform::RunResult result =
        Run("Slash\n" + Typed("hvbqa sdel") + "Del\nKpStar\n" + emptied + "Enter\nwait 3\n");
    EXPECT_EQ(result.output, "Key script ended.");
    EXPECT_EQ(result.statusLine, kAtIron);
    EXPECT_TRUE(AtTheDefaultView());
    EXPECT_EQ(program.viewState.labelsOn, 1);
    EXPECT_EQ(program.viewState.sideFacesOn, 1);
    EXPECT_FALSE(std::filesystem::exists(kSelectionFile));
    // With no search open, Enter still brings back the default view.
    Run("V\nV\nEnter\nwait 1\n");
    EXPECT_TRUE(AtTheDefaultView());
}

TEST_F(NuclideSearchTest, SpaceAfterTheFlightChoosesTheNuclideTyped) {
    struct Case {
        const char* typed;
        int n, z;
    };
    const Case cases[] = {
        {"235U", 143, 92}, {"u-235", 143, 92}, {"Mn56", 31, 25},      {"56Co", 29, 27},
        {"n", 1, 0},       {"3H", 2, 1},       {"Z=27 N=31", 31, 27},  // without a data line
        {"Sn", 70, 50},                                                // the most abundant isotope
        {"In", 66, 49},  // 115In (95.7 %) before the stable 113In (4.3 %)
        {"U", 146, 92},  // the most abundant
        {"Tc", 54, 43},  // 4.21 My against 4.2 My
        {"Co", 30, 27},  // 271.8 d against 77.2 d; 58Co has no line
        {"H", 0, 1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(kSelectionFile);
        const platform::RunResult result =
            Run(Search(c.typed) + "wait " + std::to_string(kArrivalPolls) + "\nSpace\n");
        EXPECT_EQ(result.exitCode, 0) << c.typed;
        EXPECT_EQ(Chosen(), std::make_pair(c.n, c.z)) << c.typed;
    }
}

TEST_F(NuclideSearchTest, AnIsomerIsNamedWhileItsNuclideIsUnderTheCrosshair) {
    WriteBytes("nuc.txt", support::DataFileText(true));
    const std::string arrive = "wait " + std::to_string(kArrivalPolls) + "\n";
    const std::string isomer = std::string("180mTa (Z 73, N 107)") + kDash +
                               "isomer at 75.3(14) keV, found in nature, stable, half-life > 45 "
                               "Py, \u03b2\u2212 possible, "
                               "not observed";
    const std::string ground = std::string("180Ta (Z 73, N 107)") + kDash +
                               "8.154(6) h, EC 85(3) %; \u03b2\u2212 15(3) %" + kDash +
                               "E above valley 0.846 MeV";
    struct Case {
        const char* what;
        std::string script;
        std::string line;
    };
    const Case cases[] = {
        {"180mTa", Search("180mTa") + arrive, isomer},
        {"Ta-180m", Search("Ta-180m") + arrive, isomer},
        {"the second", Search("180m2Ta") + arrive,
         std::string("180m2Ta (Z 73, N 107)") + kDash +
             "isomer at 1452.39(22) keV, 31.2(14) \u00b5s, IT 100 %"},
        {"the ground state", Search("180Ta") + arrive, ground},
        // A step aside and back: the pick left the nuclide, and the readout names it again.
        {"until the pick leaves", Search("180mTa") + arrive + "V\nV\nV\nV\nV\nB\nB\nB\nB\nB\n",
         ground},
        {"a column, then the isomer in the same place",
         Search("180Ta") + arrive + Search("180mTa") + arrive, isomer},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(kSelectionFile);
        const platform::RunResult result = Run(c.script + "Space\n");
        EXPECT_EQ(result.statusLine, c.line) << c.what;
        EXPECT_EQ(Chosen(), std::make_pair(107, 73)) << c.what << ": Space takes the nuclide";
    }
    // An isomer the data file does not list: said so on the line, and nothing moves.
    const std::string missing =
        std::string("go to: 180m3Ta_") + kDash + "180m3Ta: no such isomer in the data file";
    platform::RunResult result = Run(Search("180m3Ta"));
    EXPECT_EQ(result.statusLine, missing);
    EXPECT_TRUE(AtTheDefaultView());
    WriteBytes("nuc.txt", support::DataFileText());  // nuclide lines alone: no isomers
    EXPECT_EQ(Run(Search("180m3Ta")).statusLine, missing);
    std::filesystem::remove("nuc.txt");
    EXPECT_EQ(Run(Search("180mTa")).statusLine,
              std::string("go to: 180mTa_") + kDash +
                  "180mTa: no such isomer in the data file (no data file beside the chart)");
    // A calling program's setting names it too.
    WriteBytes("nuc.txt", support::DataFileText(true));
    result = Run("Space\n", "Ta180m");
    EXPECT_EQ(result.statusLine, isomer);
    EXPECT_EQ(Chosen(), std::make_pair(107, 73));
    result = Run("Esc\n", "180m5Ta");
    EXPECT_EQ(result.notes,
              "nuclide3d: NUCLIDE3D_GOTO=180m5Ta names no nuclide in the chart (180m5Ta: no such "
              "isomer in the data file); the setting is ignored\n");
}

TEST_F(NuclideSearchTest, TheFlightTakesAFewFramesAndAKeyLandsIt) {
    platform::RunResult result = Run(Search("235U") + "wait 2\n");
    EXPECT_NE(result.statusLine.substr(0, 4), "235U");  // still on its way
    const int framesBefore = result.framesPresented;
    result = Run(Search("235U") + "wait " + std::to_string(kArrivalPolls) + "\n");
    EXPECT_EQ(result.statusLine.substr(0, 4), "235U");
    EXPECT_GE(result.framesPresented - framesBefore, 8);
    // Space during the flight lands it first, then chooses from the arrival's frame.
    result = Run(Search("235U") + "Space\nwait 1\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Chosen(), std::make_pair(143, 92));
}

TEST_F(NuclideSearchTest, WithoutTheDataFileAnElementNeedsAMassNumber) {
    std::filesystem::remove("nuc.txt");
    const platform::RunResult result = Run(Search("Sn"));
    EXPECT_EQ(result.statusLine, std::string("go to: Sn_") + kDash +
                                     "Sn: type its mass number too (no data file beside the "
                                     "chart)");
    Run(Search("120Sn") + "wait " + std::to_string(kArrivalPolls) + "\nSpace\n");
    EXPECT_EQ(Chosen(), std::make_pair(70, 50));
}

TEST_F(NuclideSearchTest, AChartWithAZeroScaleHasNoNamesToGoTo) {
    support::ChartDescription chart = support::DataFileChart();
    chart.neutronScale = 0;
    chart.defaultY = 3000;  // so high that no top is large enough for a label, which would fault
    WriteBytes("nuc.bin", support::ChartBytes(chart));
    const platform::RunResult result = Run(Search("56Fe"));
    EXPECT_EQ(result.statusLine, std::string("go to: 56Fe_") + kDash +
                                     "the chart gives no N and Z (a scale word is 0)");
}

TEST_F(NuclideSearchTest, ACallingProgramStartsTheViewerAtANuclide) {
    platform::RunResult result = Run("Space\n", "U-235");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.notes, "");
    EXPECT_EQ(Chosen(), std::make_pair(143, 92));
    struct Case {
        const char* requested;
        const char* why;
    };
    const Case refused[] = {
        {"Xx", "not the name of a nuclide"},
        {"300U", "300U is not in the chart"},
        {"Pb", "Pb is not in the chart"},
        {"\x1b]0;evil\x07", "not the name of a nuclide"},
    };
    for (const Case& c : refused) {
        result = Run("Esc\n", c.requested);
        EXPECT_EQ(result.exitCode, 0) << c.requested;
        EXPECT_EQ(result.statusLine, kAtIron) << c.requested << ": the default view";
        std::string shown;
        for (const char* p = c.requested; *p != '\0'; ++p) {
            if (*p >= 0x20 && *p < 0x7F) shown += *p;
        }
        EXPECT_EQ(result.notes, "nuclide3d: NUCLIDE3D_GOTO=" + shown +
                                    " names no nuclide in the chart (" + c.why +
                                    "); the setting is ignored\n");
    }
}

}  // namespace
}  // namespace nuclide3d
