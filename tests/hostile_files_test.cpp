// The executable among files a hostile or unlucky user leaves about: links and FIFOs planted where
// Space and F4 write, special files where it reads, a chart from a pipe, key scripts and settings
// that cannot serve, and no display. Each run must end within a few seconds.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/little_endian.h"
#include "support/test_fixtures.h"
#include "viewer_process.h"

namespace nuclide3d {
namespace {

namespace fs = std::filesystem;
using testing::ChartBytes;
using testing::ChartDescription;
using testing::ReadBytes;
using testing::RunViewer;
using testing::ScratchDirectory;
using testing::ViewerOutcome;
using testing::ViewerRun;
using testing::WriteBytes;

constexpr double kQuickSeconds = 5;  // "within a few seconds", with room for a loaded machine
constexpr double kHugeHelpSeconds = 2;
constexpr char kHeadless[] = "NUCLIDE3D_VIDEO=headless NUCLIDE3D_KEYS=keys ";
constexpr char kShot[] = "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n";
constexpr char kCredits[] = "3D engine programmed by Orvandel.\r\n";
constexpr char kCantOpen[] = "Can't open file.";
constexpr char kKept[] = "the link's target keeps its bytes";

// Fe-56 (N 30, Z 26) straight below the default camera, which looks down on it: Space picks it.
ChartDescription IronChart() {
    ChartDescription chart;
    chart.neutronScale = 10;
    chart.protonScale = 10;
    chart.cellWidth = 10;
    chart.cellDepth = 10;
    chart.defaultX = 305;
    chart.defaultZ = 265;
    chart.defaultY = 100;
    chart.defaultPitch = -256;
    chart.columns = {{300, 0, 260, 1}, {310, 0, 260, 1}, {300, 0, 270, 1}};
    return chart;
}

std::string IronSelection() {
    uint8_t bytes[4];
    StoreWord(bytes, 30);
    StoreWord(bytes + 2, 26);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

bool IsRegular(const char* name) {
    return fs::is_regular_file(fs::symlink_status(name));
}
// A file's bytes, read only when it is a regular file (a test must not hang on a FIFO either).
std::string Contents(const char* name) {
    return IsRegular(name) ? ReadBytes(name) : "(not a regular file)";
}
bool IsFifo(const char* name) {
    return fs::is_fifo(fs::symlink_status(name));
}

void SparseFile(const char* name, uintmax_t size) {
    WriteBytes(name, "");
    fs::resize_file(name, size);
}

void Fifo(const char* name) {
    ASSERT_EQ(::mkfifo(name, 0644), 0) << name;
}
void Link(const char* target, const char* name) {
    fs::create_symlink(target, name);
}
void Socket(const char* name) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // the socket file stays
}

// Regular files left under a temporary's name: none may stay after a run.
int LeftoverTemporaries(const char* directory = ".") {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".new") && fs::is_regular_file(entry.symlink_status())) ++count;
    }
    return count;
}

struct Case {
    const char* what;
    std::function<void()> plant;
    std::string keys;
    int exitCode;
    std::string output;
    std::function<void()> check = [] {};
    std::string environment = "";
    std::string arguments = "";
    std::string input = "";
    double seconds = kQuickSeconds;  // the run's time bound
    std::string limits = "";         // shell commands before the run ("ulimit -f 1")
    std::string errors = "-";        // standard error in full, unless "-"
};

class HostileFilesTest : public ::testing::Test {
   protected:
    // Each case in a fresh directory holding the iron chart and a file "target" a link may name.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ScratchDirectory directory;
            WriteBytes("nuc.bin", ChartBytes(IronChart()));
            WriteBytes("target", "keep");
            WriteBytes("keys", c.keys);
            c.plant();
            const ViewerOutcome got =
                RunViewer({kHeadless + c.environment, c.arguments, c.input, 0, c.limits});
            EXPECT_EQ(got.exitCode, c.exitCode) << got.errors;
            EXPECT_EQ(got.output, c.output) << got.errors;
            if (c.errors != "-") {
                EXPECT_EQ(got.errors, c.errors);
            }
            EXPECT_LT(got.seconds, c.seconds);
            EXPECT_EQ(Contents("target"), "keep") << kKept;
            EXPECT_EQ(LeftoverTemporaries(), 0);
            c.check();
        }
    }
};

void SelectionWritten() {
    EXPECT_TRUE(IsRegular("config.nz"));
    EXPECT_EQ(Contents("config.nz"), IronSelection());
    EXPECT_TRUE(IsRegular("config.kiv"));
    EXPECT_EQ(Contents("config.kiv").size(), 16u);
}

void ScreenshotWritten() {
    EXPECT_TRUE(IsRegular("kiv3dscr.pcx"));
    EXPECT_EQ(Contents("kiv3dscr.pcx").size(), 128u + 64000u + 1u + 768u);
}

TEST_F(HostileFilesTest, PlantedFilesCannotDivertWhatSpaceAndF4Write) {
    ChartDescription zeroScale = IronChart();
    zeroScale.neutronScale = 0;  // Space divides by it: the divide-error dump
    const std::string zeroScaleChart = ChartBytes(zeroScale);
    const std::vector<Case> cases = {
        {"config.nz.new is a link", [] { Link("target", "config.nz.new"); }, "Space\n", 0, kShot,
         [] {
             SelectionWritten();
             EXPECT_TRUE(fs::is_symlink("config.nz.new"));
         }},
        {"config.kiv.new is a link", [] { Link("target", "config.kiv.new"); }, "Space\n", 0, kShot,
         SelectionWritten},
        {"config.nz.new is a FIFO", [] { Fifo("config.nz.new"); }, "Space\n", 0, kShot,
         [] {
             SelectionWritten();
             EXPECT_TRUE(IsFifo("config.nz.new"));
         }},
        {"config.kiv.new is a FIFO", [] { Fifo("config.kiv.new"); }, "Space\n", 0, kShot,
         SelectionWritten},
        {"config.nz is a FIFO", [] { Fifo("config.nz"); }, "Space\n", 0, kShot, SelectionWritten},
        {"config.kiv is a link to nowhere", [] { Link("nowhere", "config.kiv"); }, "Space\n", 0,
         kShot,
         [] {
             SelectionWritten();
             EXPECT_FALSE(fs::exists("nowhere")) << "nothing written through the link";
         }},
        {"config.nz is a link to a directory",
         [] {
             fs::create_directory("elsewhere");
             Link("elsewhere", "config.nz");
         },
         "Space\n", 0, kShot,
         [] {
             SelectionWritten();
             EXPECT_TRUE(fs::is_empty("elsewhere"));
         }},
        {"kiv3dscr.pcx.new is a link", [] { Link("target", "kiv3dscr.pcx.new"); }, "F4\nEsc\n", 0,
         kCredits, ScreenshotWritten},
        {"kiv3dscr.pcx is a FIFO", [] { Fifo("kiv3dscr.pcx"); }, "F4\nEsc\n", 0, kCredits,
         ScreenshotWritten},
        {"kiv3dscr.pcx is a link", [] { Link("target", "kiv3dscr.pcx"); }, "F4\nEsc\n", 0, kCredits,
         ScreenshotWritten},
        {"error.err is a link",
         [zeroScaleChart] {
             WriteBytes("nuc.bin", zeroScaleChart);
             Link("target", "error.err");
         },
         "Space\n", 255, "\aDivide by 0 error."},
        {"error.err is a FIFO",
         [zeroScaleChart] {
             WriteBytes("nuc.bin", zeroScaleChart);
             Fifo("error.err");
         },
         "Space\n", 255, "\aDivide by 0 error.", [] { EXPECT_TRUE(IsFifo("error.err")); }},
        {"error.err is a regular file",
         [zeroScaleChart] {
             WriteBytes("nuc.bin", zeroScaleChart);
             WriteBytes("error.err", std::string(60, '.'));
         },
         "Space\n", 255, "\aDivide by 0 error.",
         [] {
             const std::string dump = Contents("error.err");
             ASSERT_EQ(dump.size(), 60u);
             EXPECT_NE(dump.substr(0, 46), std::string(46, '.')) << "the dump is written";
             EXPECT_EQ(dump.substr(46), std::string(14, '.'));
         }},
    };
    RunCases(cases);
}

TEST_F(HostileFilesTest, SpecialFilesAreRefusedOrMissingWithoutAHang) {
    const std::vector<Case> cases = {
        {"the chart is a FIFO", [] { Fifo("chart.fifo"); }, "Esc\n", 255, kCantOpen, [] {}, "",
         "chart.fifo"},
        {"the chart is a link to /dev/zero", [] { Link("/dev/zero", "zero.bin"); }, "Esc\n", 255,
         kCantOpen, [] {}, "", "zero.bin"},
        {"the chart is a socket", [] { Socket("chart.socket"); }, "Esc\n", 255, kCantOpen, [] {},
         "", "chart.socket"},
        {"the chart is a device", [] {}, "Esc\n", 255, kCantOpen, [] {}, "", "/dev/null"},
        {"the chart comes from a pipe", [] {}, "Esc\n", 255, kCantOpen, [] {}, "", "/dev/stdin",
         "cat nuc.bin"},
        {"the saved view is a FIFO", [] { Fifo("config.kiv"); }, "Esc\n", 0, kCredits},
        {"the saved view is a link to /dev/zero", [] { Link("/dev/zero", "config.kiv"); }, "Esc\n",
         0, kCredits},
        // A help file that is missing takes F1 and the next Esc ends the program; a help shown
        // would take that Esc itself and the key script would run out.
        {"the English help is a FIFO", [] { Fifo("kivo3den.hlp"); }, "F1\nEsc\n", 0, kCredits},
        {"the English help is a link to /dev/zero", [] { Link("/dev/zero", "kivo3den.hlp"); },
         "H\nEsc\n", 0, kCredits},
        {"the French help is a directory", [] { fs::create_directory("kivo3dfr.hlp"); },
         "F2\nEsc\n", 0, kCredits},
    };
    RunCases(cases);
}

TEST_F(HostileFilesTest, KeyScriptsAndDumpDirectoriesThatCannotServeAreNamedBeforeTheRun) {
    struct Refusal {
        const char* what;
        std::function<void()> plant;
        std::string environment;
        std::string errors;
    };
    const std::vector<Refusal> refusals = {
        {"a FIFO", [] { Fifo("keys.special"); }, "NUCLIDE3D_KEYS=keys.special",
         "nuclide3d: cannot read the key script keys.special\n"},
        {"a directory", [] { fs::create_directory("keys.special"); }, "NUCLIDE3D_KEYS=keys.special",
         "nuclide3d: cannot read the key script keys.special\n"},
        {"/dev/zero", [] {}, "NUCLIDE3D_KEYS=/dev/zero",
         "nuclide3d: cannot read the key script /dev/zero\n"},
        {"a missing key script", [] {}, "NUCLIDE3D_KEYS=keys.missing",
         "nuclide3d: cannot read the key script keys.missing\n"},
        {"a dump directory that is a file", [] {}, "NUCLIDE3D_DUMP=nuc.bin",
         "nuclide3d: cannot write into the dump directory nuc.bin\n"},
        {"a dump directory that does not exist", [] {}, "NUCLIDE3D_DUMP=missing",
         "nuclide3d: cannot write into the dump directory missing\n"},
        // sound form: what is named is shown safely: printable ASCII, '?' for any other byte, at
        // most 64 bytes of it.
        {"a setting that colours the terminal", [] {},
         "NUCLIDE3D_MEMORY=\"$(printf '\\033[31mred\\033[0m')\"",
         "nuclide3d: NUCLIDE3D_MEMORY=?[31mred?[0m is not a valid setting\n"},
        {"a setting that fakes a line of its own", [] {},
         "NUCLIDE3D_CPU=\"$(printf '386\\nnuclide3d: all is well')\"",
         "nuclide3d: NUCLIDE3D_CPU=386?nuclide3d: all is well is not a valid setting\n"},
        {"a long setting", [] {}, "NUCLIDE3D_VIDEO=" + std::string(5000, 'v'),
         "nuclide3d: NUCLIDE3D_VIDEO=" + std::string(64, 'v') + "... is not a valid setting\n"},
        {"a key script name that clears the screen", [] {},
         "NUCLIDE3D_KEYS=\"$(printf 'k\\033[2J')\"",
         "nuclide3d: cannot read the key script k?[2J\n"},
        {"a long key script name", [] {}, "NUCLIDE3D_KEYS=" + std::string(200, 'k'),
         "nuclide3d: cannot read the key script " + std::string(64, 'k') + "...\n"},
        {"a dump directory name that sets the title", [] {},
         "NUCLIDE3D_DUMP=\"$(printf 'd\\033]0;owned\\007')\"",
         "nuclide3d: cannot write into the dump directory d?]0;owned?\n"},
        {"an unknown key that sets the title",
         [] { WriteBytes("bad.keys", "Esc\n\x1b]0;owned\x07\n"); }, "NUCLIDE3D_KEYS=bad.keys",
         "nuclide3d: key script: line 2: unknown key ?]0;owned?\n"},
        {"a long unknown key", [] { WriteBytes("bad.keys", std::string(100000, 'x') + "\n"); },
         "NUCLIDE3D_KEYS=bad.keys",
         "nuclide3d: key script: line 1: unknown key " + std::string(64, 'x') + "...\n"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        ScratchDirectory directory;
        WriteBytes("nuc.bin", ChartBytes(IronChart()));
        WriteBytes("keys", "Esc\n");
        r.plant();
        const ViewerOutcome got = RunViewer({kHeadless + r.environment, "", "", 0, ""});
        EXPECT_EQ(got.exitCode, 255);
        EXPECT_EQ(got.output, "") << "the program never started";
        EXPECT_EQ(got.errors, r.errors);
        EXPECT_LT(got.seconds, kQuickSeconds);
    }
}

TEST_F(HostileFilesTest, AChartWhoseSizeCannotBeSoughtIsJudgedByItsBytes) {
    // A file of the process file system has no size to seek to; read whole, the status of the
    // viewer's own process ("Name:\tnuclide3d\nUmask:...") has bytes 21 and 22 ":\t", a ramp
    // count of 093Ah, which is what the loader must say rather than a count of records it never
    // read.
    const std::vector<Case> cases = {
        {"/proc/self/status", [] {}, "Esc\n", 255, "Chart file has more than 202 colour ramps.",
         [] {}, "", "/proc/self/status"},
    };
    RunCases(cases);
}

TEST_F(HostileFilesTest, LargeInputsCostNeitherTimeNorMemory) {
    std::string longWaits = "Esc\n";
    for (int i = 0; i < 20; ++i) longWaits += "wait 10000000\n";
    const std::vector<Case> cases = {
        // 20 MB without a line end, read in blocks: a fraction of a second, where a byte per
        // call takes seconds. The second Esc ends the program once the first has closed the help.
        {"a help file of 20 MB without a CR",
         [] { WriteBytes("kivo3den.hlp", std::string(20 << 20, 'x')); }, "F1\nEsc\nEsc\n", 0,
         kCredits, [] {}, "", "", "", kHugeHelpSeconds},
        // Sparse files cost no disk, and read as zeros: no line end ever ends the layout. Only the
        // first bytes a screen can show are read.
        {"a sparse help file of 5 GiB", [] { SparseFile("kivo3den.hlp", 5ull << 30); },
         "F1\nEsc\nEsc\n", 0, kCredits, [] {}, "", "", "", kHugeHelpSeconds},
        {"a sparse help file of 50 GiB", [] { SparseFile("kivo3dfr.hlp", 50ull << 30); },
         "F2\nEsc\nEsc\n", 0, kCredits, [] {}, "", "", "", kHugeHelpSeconds},
        // 200 million polls of waiting, which the run never reaches, held in a few bytes.
        {"a key script of long waits", [] {}, longWaits, 0, kCredits},
    };
    RunCases(cases);
}

// sound form: a write beyond the file-size limit (ulimit -f, in blocks of 512 bytes) fails like a
// write to a full disk, where it would kill the viewer.
TEST_F(HostileFilesTest, AWriteBeyondTheFileSizeLimitFailsLikeAFullDisk) {
    const std::vector<Case> cases = {
        {"F4 keeps the old screenshot", [] { WriteBytes("kiv3dscr.pcx", "old shot"); }, "F4\nEsc\n",
         0, kCredits, [] { EXPECT_EQ(Contents("kiv3dscr.pcx"), "old shot"); }, "", "", "",
         kQuickSeconds, "ulimit -f 1"},
        {"Space keeps the old selection", [] { WriteBytes("config.nz", "old!"); }, "Space\n", 255,
         kCantOpen,
         [] {
             EXPECT_EQ(Contents("config.nz"), "old!");
             EXPECT_FALSE(fs::exists("config.kiv"));
         },
         "", "", "", kQuickSeconds, "ulimit -f 0"},
        {"the dump names what it could not write", [] { fs::create_directory("dump"); }, "Esc\n", 0,
         kCredits,
         [] {
             EXPECT_EQ(LeftoverTemporaries("dump"), 0);
             EXPECT_EQ(Contents("dump/readout.txt").back(), '\n') << "a small file is written";
             EXPECT_FALSE(fs::exists("dump/screen.bin"));
         },
         "NUCLIDE3D_DUMP=dump", "", "", kQuickSeconds, "ulimit -f 1",
         "nuclide3d: cannot write the dump file dump/screen.bin\n"
         "nuclide3d: cannot write the dump file dump/palette.bin\n"
         "nuclide3d: cannot write the dump file dump/text.bin\n"
         "nuclide3d: cannot write the dump file dump/screen.ppm\n"},
    };
    RunCases(cases);
}

// sound form: once the new file is renamed into place the run reports what the files say; a
// directory whose flush fails after the rename only makes the change less sure to survive a power
// cut, and a note says so.
TEST_F(HostileFilesTest, AfterTheRenameTheExitCodeSaysWhatTheFilesSay) {
    const std::string failingFlush = std::string("LD_PRELOAD=") +
                                     NUCLIDE3D_FAILING_DIRECTORY_FLUSH +
                                     " ASAN_OPTIONS=verify_asan_link_order=0 ";
    auto note = [](const char* name) {
        return std::string("nuclide3d: the new ") + name +
               " is in place, but its directory could not be flushed to the disk: a power cut "
               "may undo the change\n";
    };
    const std::vector<Case> cases = {
        {"Space", [] { WriteBytes("config.nz", "old!"); }, "Space\n", 0, kShot, SelectionWritten,
         failingFlush, "", "", kQuickSeconds, "", note("config.nz") + note("config.kiv")},
        {"F4", [] {}, "F4\nEsc\n", 0, kCredits, ScreenshotWritten, failingFlush, "", "",
         kQuickSeconds, "", note("kiv3dscr.pcx")},
    };
    RunCases(cases);
}

// The window backend without any display: SDL would fall back on a driver that shows nothing.
TEST(NoDisplay, TheWindowThatCannotOpenSaysSo) {
    struct WindowCase {
        const char* what;
        std::string environment;
        int endAfterSeconds;
        int exitCode;
        std::string output;
    };
    // Leaks inside the video libraries are not the program's (the sanitizer build).
    const std::string base =
        "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u NUCLIDE3D_VIDEO "
        "ASAN_OPTIONS=detect_leaks=0 ";
    const WindowCase cases[] = {
        {"no display variables", base, 0, 255, "Can't open the window."},
        {"no display, the window asked for by name", base + "NUCLIDE3D_VIDEO=window", 0, 255,
         "Can't open the window."},
        {"an unknown driver", base + "SDL_VIDEODRIVER=nosuch", 0, 255, "Can't open the window."},
        // A driver named by the user is taken: the viewer runs unseen until it is told to end.
        {"the off-screen driver by name, in capitals", base + "SDL_VIDEODRIVER=OFFSCREEN", 2, 0,
         kCredits},
        {"the dummy driver by name", base + "SDL_VIDEODRIVER=dummy", 2, 0, kCredits},
        {"a list that ends with the off-screen driver", base + "SDL_VIDEODRIVER=x11,offscreen", 2,
         0, kCredits},
        // SDL's reason quotes the driver asked for, which is shown as any value is.
        {"a driver name that colours the terminal",
         base + "SDL_VIDEODRIVER=\"$(printf 'x\\033[31mred')\"", 0, 255, "Can't open the window."},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        WriteBytes("nuc.bin", ChartBytes(IronChart()));
        const ViewerOutcome got = RunViewer({c.environment, "", "", c.endAfterSeconds, ""});
        EXPECT_EQ(got.exitCode, c.exitCode) << got.errors;
        EXPECT_EQ(got.output, c.output) << got.errors;
        EXPECT_LT(got.seconds, kQuickSeconds + c.endAfterSeconds);
        if (c.exitCode == 255) {
            EXPECT_NE(got.errors.find("nuclide3d: "), std::string::npos) << "the reason";
        }
        EXPECT_EQ(got.errors.find('\x1b'), std::string::npos) << "no escape sequence";
    }
}

}  // namespace
}  // namespace nuclide3d
