// Space and the two files a calling program reads, the default view, and the saved view read back
// at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "interaction/selection_output.h"
#include "runtime/little_endian.h"
#include "runtime/program_state.h"
#include "support/file_system_limits.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

constexpr char kShot[] = "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n";

// A started program whose chart header has known scales, cell sizes and default view.
class SelectionTest : public testing::EngineTest {
   protected:
    // Each test starts from a freshly started engine whose header has both scales at 2, so a pick
    // of 40 is written as 20.
    void SetUp() override { StartFresh(); }
    // The fixed values let the default-view and short-file checks below tell header values from
    // loaded ones, such as cell width 9 against a loaded 3.
    void StartFresh() {
        StartEngine("");
        ChartHeader& header = program.chartHeader;
        header.neutronScale = 2;
        header.protonScale = 2;
        header.cellWidth = 9;
        header.cellDepth = 7;
        header.defaultX = 100;
        header.defaultZ = 50;
        header.defaultY = 200;
        header.defaultPitch = -90;
        header.defaultYaw = 12;
    }
    // Presses Space on the given pick; returns the exit code, or -1 if the program went on.
    int Shoot(GridPoint pick) {
        program.selectedNuclide = pick;
        // ShootSelection either ends the process or returns; RunToEnd records which, so tests that
        // expect -1 can still check the output.
        result_ = RunToEnd(ShootSelection);
        return result_.exitCode;
    }
    platform::RunResult result_;
};

// Builds the expected file bytes as 16-bit little-endian words through StoreWord; a negative value
// wraps, so -3 becomes 0xFFFD, written FD FF.
std::string Words(std::initializer_list<int> words) {
    std::string out;
    for (int w : words) {
        uint8_t bytes[2];
        StoreWord(bytes, static_cast<uint16_t>(w));
        out.append(reinterpret_cast<const char*>(bytes), 2);
    }
    return out;
}

TEST_F(SelectionTest, SpaceWritesTheSelectionAndTheViewAndEndsWithCodeZero) {
    program.viewState.labelsOn = 0;
    program.viewState.sideFacesOn = 1;
    // The position is 16.16 fixed point and only its high word is saved, which floors: 0xFFFD8000
    // is -163840, its high word 0xFFFD reads as -3.
    program.viewState.x = static_cast<int32_t>(0xFFFD8000u);  // -2.5 is saved as -3
    program.viewState.y = 0x28000;                            // 2.5 is saved as 2
    program.viewState.z = -5 * 65536;
    program.viewState.yaw = 1500;
    program.viewState.pitch = 0xFF00;
    EXPECT_EQ(Shoot(GridPoint{40, 52}), 0);
    EXPECT_EQ(result_.output, kShot);
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 26}));
    // The view file is two flag bytes, labels then side faces, followed by seven words: cell
    // width, cell depth, x, y, z, yaw and pitch.
    EXPECT_EQ(ReadBytes("config.kiv"),
              std::string("\x00\x01", 2) + Words({9, 7, -3, 2, -5, 1500, 0xFF00}));
    // Finished files leave no ".new" temporary behind.
    EXPECT_FALSE(std::filesystem::exists("config.nz.new"));
    EXPECT_FALSE(std::filesystem::exists("config.kiv.new"));
}

TEST_F(SelectionTest, NegativeScalesMultiplyAndPositiveOnesTruncateTowardZero) {
    program.chartHeader.neutronScale = -2;
    program.chartHeader.protonScale = 2;
    // A scale of -2 multiplies by 2, so 40 gives 80, while 2 divides with truncation, so -7 gives
    // -3 and not -4.
    EXPECT_EQ(Shoot(GridPoint{40, -7}), 0);
    EXPECT_EQ(ReadBytes("config.nz"), Words({80, -3}));
}

TEST_F(SelectionTest, NothingSelectedBeepsAndWritesNothing) {
    program.chartHeader.neutronScale = 4;
    program.chartHeader.protonScale = 4;
    // 1 / 4 truncates to 0 on both axes, and a converted pick of (0, 0) counts as no selection:
    // the program goes on after a bell.
    EXPECT_EQ(Shoot(GridPoint{1, 1}), -1);  // converts to (0, 0)
    EXPECT_EQ(result_.output, "\a");
    EXPECT_FALSE(std::filesystem::exists("config.nz"));
    EXPECT_FALSE(std::filesystem::exists("config.kiv"));
}

TEST_F(SelectionTest, ASelectionFileThatCannotBeWrittenEndsWith255AndWritesNoView) {
    // A directory named like the selection file makes its open fail; because the selection is
    // written before the view, the old view file must stay untouched.
    std::filesystem::create_directory("config.nz");
    WriteBytes("config.kiv", "previous view!!!");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.kiv"), "previous view!!!");
    EXPECT_FALSE(std::filesystem::exists("config.nz.new"));
}

TEST_F(SelectionTest, AViewFileThatCannotBeWrittenKeepsTheSelectionAndEndsWith255) {
    // Here the selection file is already complete when the view write fails, and it stays in
    // place.
    std::filesystem::create_directory("config.kiv");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 20}));
    EXPECT_FALSE(std::filesystem::exists("config.kiv.new"));
}

TEST_F(SelectionTest, ADirectoryThatTakesNoNewFilesEndsWith255AndKeepsTheOldFiles) {
    WriteBytes("config.nz", "old!");
    ::chmod(scratch_.path().c_str(), 0555);
    int code = 0;
    {
        // Dropping privileges matters because a privileged user is not bound by the directory's
        // mode bits.
        const support::AsOrdinaryUser ordinary;
        code = Shoot(GridPoint{40, 40});
    }
    ::chmod(scratch_.path().c_str(), 0755);
    EXPECT_EQ(code, 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.nz"), "old!");
}

TEST_F(SelectionTest, AWriteThatFailsEndsWith255AndKeepsTheOldFiles) {
    WriteBytes("config.nz", "old!");
    WriteBytes("config.kiv", "previous view!!!");
    int code = 0;
    {
        const support::FileSizeLimit full(0);  // no byte can be written: a full disk
        code = Shoot(GridPoint{40, 40});
    }
    EXPECT_EQ(code, 255);
    EXPECT_EQ(result_.output, "Can't open file.");
    EXPECT_EQ(ReadBytes("config.nz"), "old!");
    EXPECT_EQ(ReadBytes("config.kiv"), "previous view!!!");
    // Counts every leftover ".new" entry, since a failed write must remove its temporary as well.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        entries += entry.path().extension() == ".new";
    }
    EXPECT_EQ(entries, 0u) << "no temporary stays";
}

TEST_F(SelectionTest, ASymbolicLinkIsReplacedByARegularFile) {
    WriteBytes("target", "keep");
    // The file is replaced by a new one, not written through the link, so the link's target keeps
    // its bytes.
    std::filesystem::create_symlink("target", "config.nz");
    EXPECT_EQ(Shoot(GridPoint{40, 40}), 0);
    EXPECT_FALSE(std::filesystem::is_symlink("config.nz"));
    EXPECT_EQ(ReadBytes("config.nz"), Words({20, 20}));
    EXPECT_EQ(ReadBytes("target"), "keep");
}

TEST_F(SelectionTest, DefaultViewComesFromTheHeader) {
    program.viewState.cruiseSpeed = 777;
    SetDefaultView();
    // The header's x and z are negated and y is kept, each scaled into 16.16 fixed point.
    EXPECT_EQ(program.viewState.x, -100 * 65536);
    EXPECT_EQ(program.viewState.z, -50 * 65536);
    EXPECT_EQ(program.viewState.y, 200 * 65536);
    // A pitch of -90 is held as the unsigned word 65446.
    EXPECT_EQ(program.viewState.pitch, static_cast<uint16_t>(-90));
    EXPECT_EQ(program.viewState.yaw, 12);
    // The default view also stops any cruise.
    EXPECT_EQ(program.viewState.cruiseSpeed, 0);
}

TEST_F(SelectionTest, SavedViewIsTakenAsItComes) {
    WriteBytes("config.kiv",
               std::string("\x05\x00", 2) + Words({-3, 0, -7, 8, 32767, 1500, 0x8000}));
    LoadSavedView();
    EXPECT_EQ(program.viewState.labelsOn, 5);
    EXPECT_EQ(program.viewState.sideFacesOn, 0);
    EXPECT_EQ(program.chartHeader.cellWidth, -3);
    EXPECT_EQ(program.chartHeader.cellDepth, 0);
    EXPECT_EQ(program.viewState.x, -7 * 65536);
    EXPECT_EQ(program.viewState.y, 8 * 65536);
    EXPECT_EQ(program.viewState.z, 32767 * 65536);
    EXPECT_EQ(program.viewState.yaw, 1500);  // not reduced to 476
    EXPECT_EQ(program.viewState.pitch, 0x8000);
    EXPECT_EQ(program.viewState.cruiseSpeed, 0);
    // Enter later: the header's default view, but the saved cell sizes stay.
    SetDefaultView();
    EXPECT_EQ(program.viewState.x, -100 * 65536);
    EXPECT_EQ(program.chartHeader.cellWidth, -3);
}

TEST_F(SelectionTest, AShortSavedViewKeepsTheDefaultViewForWhatItLacks) {
    const std::string full = std::string("\x00\x00", 2) + Words({3, 4, 5, 6, 7, 8, 9});
    for (size_t length = 0; length <= 16; ++length) {
        // Restarts the engine on each pass so that every length begins from the header's values.
        StartFresh();
        WriteBytes("config.kiv", full.substr(0, length));
        LoadSavedView();
        // Each field is taken only when all of its bytes are present, so an odd length such as 3
        // leaves cell width at 9.
        EXPECT_EQ(program.viewState.labelsOn, length >= 1 ? 0 : 1) << length;
        EXPECT_EQ(program.viewState.sideFacesOn, length >= 2 ? 0 : 1) << length;
        EXPECT_EQ(program.chartHeader.cellWidth, length >= 4 ? 3 : 9) << length;
        EXPECT_EQ(program.chartHeader.cellDepth, length >= 6 ? 4 : 7) << length;
        EXPECT_EQ(program.viewState.x, (length >= 8 ? 5 : -100) * 65536) << length;
        EXPECT_EQ(program.viewState.y, (length >= 10 ? 6 : 200) * 65536) << length;
        EXPECT_EQ(program.viewState.z, (length >= 12 ? 7 : -50) * 65536) << length;
        EXPECT_EQ(program.viewState.yaw, length >= 14 ? 8 : 12) << length;
        EXPECT_EQ(program.viewState.pitch, length >= 16 ? 9 : static_cast<uint16_t>(-90)) << length;
    }
}

TEST_F(SelectionTest, ShotViewIsResumedAtTheNextStart) {
    // Ends the in-process engine so the whole program can run headless on its own chart file.
    StopEngine();
    testing::ChartDescription chart;
    chart.defaultX = 100;
    chart.defaultZ = 50;
    WriteBytes("nuc.bin", testing::ChartBytes(chart));
    WriteBytes("config.kiv", std::string("\x01\x01", 2) + Words({9, 9, -20, 30, 40, 100, 200}));
    // Leaving at once shows the saved position was applied at start-up.
    testing::RunHeadless("Esc\n");
    EXPECT_EQ(program.viewState.x, -20 * 65536);
    EXPECT_EQ(program.viewState.yaw, 100);
    // Enter keeps the saved cell sizes.
    testing::RunHeadless("Enter\nEsc\n");
    // Enter brings back the chart's default view, which negates defaultX 100 into -100.
    EXPECT_EQ(program.viewState.x, -100 * 65536);
    EXPECT_EQ(program.chartHeader.cellWidth, 9);
}

}  // namespace
}  // namespace nuclide3d
