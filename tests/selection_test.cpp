// Space and the two files a calling program reads, the default view, and the saved view read back
// at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "chart/chart_tables.h"
#include "interaction/selection_output.h"
#include "interaction/view_state.h"
#include "render/pick.h"
#include "shell/exit.h"
#include "shell/interrupts.h"
#include "shell/working_memory.h"
#include "test_support.h"

namespace nuclide3d {
namespace {

using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

constexpr char kShot[] = "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n";

class SelectionTest : public ::testing::Test {
   protected:
    void SetUp() override {
        platform::StartMachine(platform::RunOptions{});
        LoadProgramImage();
        machineTakenOver = true;
        InstallHandlers();
        ReserveWorkingMemory();
        SetHeader();
    }
    static void SetHeader() {
        chartHeader.neutronScale = 2;
        chartHeader.protonScale = 2;
        chartHeader.cellWidth = 9;
        chartHeader.cellDepth = 7;
        chartHeader.defaultX = 100;
        chartHeader.defaultZ = 50;
        chartHeader.defaultY = 200;
        chartHeader.defaultPitch = -90;
        chartHeader.defaultYaw = 12;
    }
    void TearDown() override {
        if (!finished_) platform::ShutDownMachine(0);
    }
    // Presses Space on the given pick; returns the exit code, or -1 if the program went on.
    int Shoot(GridPoint pick) {
        selectedNuclide = pick;
        int code = -1;
        try {
            ShootSelection();
        } catch (const platform::ProcessExit& exit) {
            code = exit.code;
        }
        result_ = platform::ShutDownMachine(code);
        finished_ = true;
        return code;
    }
    ScratchDirectory directory_;
    platform::RunResult result_;
    bool finished_ = false;
};

std::string Words(std::initializer_list<int> words) {
    std::string out;
    for (int w : words) testing::PutWord(out, w);
    return out;
}

TEST_F(SelectionTest, SpaceWritesTheSelectionAndTheViewAndEndsWithCodeZero) {
    viewState.labelsOn = 0;
    viewState.sideFacesOn = 1;
    viewState.x = static_cast<int32_t>(0xFFFD8000u);  // -2.5 is saved as -3
    viewState.y = 0x28000;                            // 2.5 is saved as 2
    viewState.z = -5 * 65536;
    viewState.yaw = 1500;
    viewState.pitch = 0xFF00;
    EXPECT_EQ(Shoot(GridPoint{40, 52}), 0);
    EXPECT_EQ(result_.output, kShot);
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 26}));
    EXPECT_EQ(ReadBytes("config.kiv"),
              std::string("\x00\x01", 2) + Words({9, 7, -3, 2, -5, 1500, 0xFF00}));
    EXPECT_FALSE(std::filesystem::exists("config.nz.new"));
    EXPECT_FALSE(std::filesystem::exists("config.kiv.new"));
}

TEST_F(SelectionTest, NegativeScalesMultiplyAndPositiveOnesTruncateTowardZero) {
    chartHeader.neutronScale = -2;
    chartHeader.protonScale = 2;
    EXPECT_EQ(Shoot(GridPoint{40, -7}), 0);
    EXPECT_EQ(ReadBytes("config.nz"), Words({80, -3}));
}

TEST_F(SelectionTest, NothingSelectedBeepsAndWritesNothing) {
    chartHeader.neutronScale = 4;
    chartHeader.protonScale = 4;
    EXPECT_EQ(Shoot(GridPoint{1, 1}), -1);  // converts to (0, 0)
    EXPECT_EQ(result_.output, "\a");
    EXPECT_FALSE(std::filesystem::exists("config.nz"));
    EXPECT_FALSE(std::filesystem::exists("config.kiv"));
}

TEST_F(SelectionTest, ASelectionFileThatCannotBeWrittenEndsWith255AndWritesNoView) {
    std::filesystem::create_directory("config.nz");
    WriteBytes("config.kiv", "previous view!!!");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.kiv"), "previous view!!!");
    EXPECT_FALSE(std::filesystem::exists("config.nz.new"));
}

TEST_F(SelectionTest, AViewFileThatCannotBeWrittenKeepsTheSelectionAndEndsWith255) {
    std::filesystem::create_directory("config.kiv");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 20}));
    EXPECT_FALSE(std::filesystem::exists("config.kiv.new"));
}

TEST_F(SelectionTest, ADirectoryThatTakesNoNewFilesEndsWith255AndKeepsTheOldFiles) {
    if (::geteuid() == 0) {
        // root writes into read-only directories; make the temporary name unusable instead.
        std::filesystem::create_directory("config.nz.new");
        std::filesystem::create_directory("config.nz.new/x");
    } else {
        ::chmod(directory_.path().c_str(), 0555);
    }
    WriteBytes("config.nz", "old!");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 255);
    ::chmod(directory_.path().c_str(), 0755);
    EXPECT_EQ(ReadBytes("config.nz"), "old!");
}

TEST_F(SelectionTest, ASymbolicLinkIsReplacedByARegularFile) {
    WriteBytes("target", "keep");
    std::filesystem::create_symlink("target", "config.nz");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 0);
    EXPECT_FALSE(std::filesystem::is_symlink("config.nz"));
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 20}));
    EXPECT_EQ(ReadBytes("target"), "keep");
}

TEST_F(SelectionTest, DefaultViewComesFromTheHeader) {
    viewState.cruiseSpeed = 777;
    SetDefaultView();
    EXPECT_EQ(viewState.x, -100 * 65536);
    EXPECT_EQ(viewState.z, -50 * 65536);
    EXPECT_EQ(viewState.y, 200 * 65536);
    EXPECT_EQ(viewState.pitch, static_cast<uint16_t>(-90));
    EXPECT_EQ(viewState.yaw, 12);
    EXPECT_EQ(viewState.cruiseSpeed, 0);
}

TEST_F(SelectionTest, SavedViewIsTakenAsItComes) {
    WriteBytes("config.kiv",
               std::string("\x05\x00", 2) + Words({-3, 0, -7, 8, 32767, 1500, 0x8000}));
    LoadSavedView();
    EXPECT_EQ(viewState.labelsOn, 5);
    EXPECT_EQ(viewState.sideFacesOn, 0);
    EXPECT_EQ(chartHeader.cellWidth, -3);
    EXPECT_EQ(chartHeader.cellDepth, 0);
    EXPECT_EQ(viewState.x, -7 * 65536);
    EXPECT_EQ(viewState.y, 8 * 65536);
    EXPECT_EQ(viewState.z, 32767 * 65536);
    EXPECT_EQ(viewState.yaw, 1500);  // not reduced to 476
    EXPECT_EQ(viewState.pitch, 0x8000);
    EXPECT_EQ(viewState.cruiseSpeed, 0);
    // Enter later: the header's default view, but the saved cell sizes stay.
    SetDefaultView();
    EXPECT_EQ(viewState.x, -100 * 65536);
    EXPECT_EQ(chartHeader.cellWidth, -3);
}

TEST_F(SelectionTest, AShortSavedViewKeepsTheDefaultViewForWhatItLacks) {
    const std::string full = std::string("\x00\x00", 2) + Words({3, 4, 5, 6, 7, 8, 9});
    for (size_t length = 0; length <= 16; ++length) {
        ResetViewState();
        SetHeader();
        WriteBytes("config.kiv", full.substr(0, length));
        LoadSavedView();
        EXPECT_EQ(viewState.labelsOn, length >= 1 ? 0 : 1) << length;
        EXPECT_EQ(viewState.sideFacesOn, length >= 2 ? 0 : 1) << length;
        EXPECT_EQ(chartHeader.cellWidth, length >= 4 ? 3 : 9) << length;
        EXPECT_EQ(chartHeader.cellDepth, length >= 6 ? 4 : 7) << length;
        EXPECT_EQ(viewState.x, (length >= 8 ? 5 : -100) * 65536) << length;
        EXPECT_EQ(viewState.y, (length >= 10 ? 6 : 200) * 65536) << length;
        EXPECT_EQ(viewState.z, (length >= 12 ? 7 : -50) * 65536) << length;
        EXPECT_EQ(viewState.yaw, length >= 14 ? 8 : 12) << length;
        EXPECT_EQ(viewState.pitch, length >= 16 ? 9 : static_cast<uint16_t>(-90)) << length;
    }
}

TEST_F(SelectionTest, ShotViewIsResumedAtTheNextStart) {
    platform::ShutDownMachine(0);
    finished_ = true;
    testing::ChartDescription chart;
    chart.defaultX = 100;
    chart.defaultZ = 50;
    WriteBytes("nuc.bin", testing::ChartBytes(chart));
    WriteBytes("config.kiv", std::string("\x01\x01", 2) + Words({9, 9, -20, 30, 40, 100, 200}));
    testing::RunHeadless("Esc\n");
    EXPECT_EQ(viewState.x, -20 * 65536);
    EXPECT_EQ(viewState.yaw, 100);
    // Enter keeps the saved cell sizes.
    testing::RunHeadless("Enter\nEsc\n");
    EXPECT_EQ(viewState.x, -100 * 65536);
    EXPECT_EQ(chartHeader.cellWidth, 9);
}

}  // namespace
}  // namespace nuclide3d
