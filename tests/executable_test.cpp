// The real executable, run headless from its environment as a calling program would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ChartBytes;
using testing::ChartDescription;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

struct Outcome {
    int exitCode;
    std::string output;
};

// Runs the viewer in the current directory with the given environment settings and arguments.
Outcome RunViewer(const std::string& environment, const std::string& arguments) {
    // The shell splits the arguments, so "a b" is two of them, and 2>&1 merges error output into
    // what is read back.
    const std::string command =
        "env " + environment + " " + NUCLIDE3D_EXECUTABLE + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = ::pclose(pipe);
    // A run that did not exit normally, such as one ended by a signal, is reported as -1.
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class ExecutableTest : public ::testing::Test {
   protected:
    // Every test starts with a default chart in nuc.bin, which the runs without a file argument
    // read.
    void SetUp() override { WriteBytes("nuc.bin", ChartBytes(ChartDescription{})); }
    ScratchDirectory directory_;
};

TEST_F(ExecutableTest, ExitCodesAndMessages) {
    WriteBytes("esc.keys", "Esc\n");
    struct Case {
        std::string environment;
        std::string arguments;
        Outcome expected;
    };
    // Without NUCLIDE3D_KEYS the script is empty, so the first key poll ends the run with "Key
    // script ended."; the memory numbers are decimal, so 036864 is accepted while 010 is read as
    // 10 and refused.
    const Case cases[] = {
        {"NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=esc.keys",
         "",
         {0, "3D engine programmed by Orvandel.\r\n"}},
        {"NUCLIDE3D_VIDEO=headless", "missing.bin", {255, "Can't open file."}},
        {"NUCLIDE3D_VIDEO=headless", "a b", {255, "Too many arguments."}},
        {"NUCLIDE3D_VIDEO=headless", "", {255, "Key script ended."}},
        {"NUCLIDE3D_VIDEO=headless NUCLIDE3D_CPU=286",
         "",
         {255, "This program requires a 386 or better processor.\r\n"}},
        {"NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=20000", "", {255, "Not enough memory."}},
        // Settings numbers are decimal: a leading zero makes no octal number.
        {"NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=esc.keys NUCLIDE3D_MEMORY=036864",
         "",
         {0, "3D engine programmed by Orvandel.\r\n"}},
        {"NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=010", "", {255, "Not enough memory."}},
        // Exits before the graphics mode never need a display, even in the window backend.
        {"DISPLAY= WAYLAND_DISPLAY= NUCLIDE3D_VIDEO=window", "a b", {255, "Too many arguments."}},
        {"DISPLAY= WAYLAND_DISPLAY=", "missing.bin", {255, "Can't open file."}},
    };
    // Each case runs as a separate process in the same scratch directory.
    for (const Case& c : cases) {
        const Outcome got = RunViewer(c.environment, c.arguments);
        EXPECT_EQ(got.exitCode, c.expected.exitCode) << c.environment << " " << c.arguments;
        EXPECT_EQ(got.output, c.expected.output) << c.environment << " " << c.arguments;
    }
}

TEST_F(ExecutableTest, BadSettingsAreRefusedBeforeTheProgramRuns) {
    // Each setting is malformed: an unknown name, a missing file, stray spaces, a sign,
    // hexadecimal, 65535, or "-0"; all of them must exit with 255 and a message starting
    // "nuclide3d:".
    const char* settings[] = {"NUCLIDE3D_VIDEO=vga",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=none.keys",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=lots",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=' 36864'",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY='36864 '",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=+36864",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=-0",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=0x9000",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_MEMORY=65535",
                              "NUCLIDE3D_VIDEO=headless NUCLIDE3D_CPU=Z80"};
    for (const char* setting : settings) {
        const Outcome got = RunViewer(setting, "");
        EXPECT_EQ(got.exitCode, 255) << setting;
        EXPECT_NE(got.output.find("nuclide3d:"), std::string::npos) << setting;
    }
    // A bad key name is reported with its line number in the script: the second line here.
    WriteBytes("bad.keys", "Esc\nFlyAway\n");
    const Outcome got = RunViewer("NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=bad.keys", "");
    EXPECT_EQ(got.exitCode, 255);
    EXPECT_NE(got.output.find("line 2: unknown key FlyAway"), std::string::npos) << got.output;
}

TEST_F(ExecutableTest, DumpHoldsTheLastFrameAndItsPalette) {
    ChartDescription chart;
    chart.ramps = {{0, 10, 20, 30}};
    WriteBytes("nuc.bin", ChartBytes(chart));
    WriteBytes("esc.keys", "Esc\n");
    std::filesystem::create_directory("dump");
    const Outcome got =
        RunViewer("NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=esc.keys NUCLIDE3D_DUMP=dump", "");
    ASSERT_EQ(got.exitCode, 0);
    const std::string screen = ReadBytes("dump/screen.bin");
    const std::string palette = ReadBytes("dump/palette.bin");
    // 64000 = 320 * 200 screen bytes, and 768 = 256 palette entries of 3 bytes each.
    ASSERT_EQ(screen.size(), 64000u);
    ASSERT_EQ(palette.size(), 768u);
    // The first palette entry holds ramp 0's components 10, 20 and 30.
    EXPECT_EQ(palette.substr(0, 3), std::string("\x0A\x14\x1E", 3));
    // The pixel at row 100, column 151 must be 255 over the background.
    EXPECT_EQ(static_cast<uint8_t>(screen[100 * 320 + 151]), 255);  // crosshair over background
    EXPECT_EQ(ReadBytes("dump/text.bin").size(), 4000u);
    // The PPM image uses the binary P6 header for a 320 by 200 image with a maximum value of 255.
    EXPECT_EQ(ReadBytes("dump/screen.ppm").substr(0, 15), "P6\n320 200\n255\n");
}

TEST_F(ExecutableTest, SpaceOverTheBackgroundBeepsAndTheRunGoesOn) {
    WriteBytes("esc.keys", "Space\nEsc\n");
    const Outcome got = RunViewer("NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=esc.keys", "");
    EXPECT_EQ(got.exitCode, 0);
    // The leading \a is the beep, written before the exit message; the run still ends with 0.
    EXPECT_EQ(got.output,
              "\a3D engine programmed by Orvandel.\r\n");  // nothing under the crosshair
}

}  // namespace
}  // namespace nuclide3d
