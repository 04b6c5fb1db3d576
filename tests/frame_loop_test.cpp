// The frame loop: drawing only when the view changed, the crosshair, cruising, and Esc.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/crosshair.h"
#include "runtime/program_state.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ChartBytes;
using testing::ChartDescription;
using testing::RunHeadless;
using testing::ScratchDirectory;
using testing::WriteBytes;

bool OnCrosshair(int row, int column) {
    return (column == 160 && row >= 90 && row <= 109) ||
           (row == 100 && column >= 150 && column <= 169);
}

TEST(Crosshair, InvertsTheBarsAndKeepsTheCentre) {
    std::vector<uint8_t> image(64000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> original = image;
    ToggleCrosshair(image.data());
    int changed = 0;
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const size_t at = static_cast<size_t>(row * 320 + column);
            const bool inverted = OnCrosshair(row, column) && !(row == 100 && column == 160);
            EXPECT_EQ(image[at], inverted ? 255 - original[at] : original[at])
                << row << "," << column;
            changed += image[at] != original[at];
        }
    }
    EXPECT_EQ(changed, 38);  // 40 inversions over 39 pixels, the centre inverted twice
    ToggleCrosshair(image.data());
    EXPECT_EQ(image, original);
}

class FrameLoopTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ChartDescription chart;
        chart.defaultY = -1000;  // far above: nothing comes into view
        chart.columns = {{0, 0, 0, 1}};
        WriteBytes("nuc.bin", ChartBytes(chart));
    }
    ScratchDirectory directory_;
};

TEST_F(FrameLoopTest, AFrameWithNothingInViewShowsTheBackgroundAndTheCrosshair) {
    const platform::RunResult result = RunHeadless("Esc\n");
    ASSERT_EQ(result.screen.size(), 64000u);
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const bool lit = OnCrosshair(row, column) && !(row == 100 && column == 160);
            ASSERT_EQ(result.screen[static_cast<size_t>(row * 320 + column)], lit ? 255 : 0)
                << row << "," << column;
        }
    }
}

TEST_F(FrameLoopTest, IdlePassesDrawNothing) {
    EXPECT_EQ(RunHeadless("wait 20\nEsc\n").framesPresented, 1);
    // A key that changes nothing on the screen (S) draws nothing either.
    EXPECT_EQ(RunHeadless("S\nwait 3\nS\nEsc\n").framesPresented, 1);
    // One press of V: one more frame.
    EXPECT_EQ(RunHeadless("V\nwait 3\nEsc\n").framesPresented, 2);
}

TEST_F(FrameLoopTest, CruisingDrawsEveryPassAndMovesZEachTime) {
    // Pass 1 draws; its poll brings Up, which sets the cruise. Every later pass draws and moves.
    const platform::RunResult result = RunHeadless("Up\nwait 5\nEsc\n");
    EXPECT_EQ(result.framesPresented, 7);
    // Up acted in pass 1; passes 2 to 7 each added the cruise speed before their key commands.
    EXPECT_EQ(program.viewState.cruiseSpeed, -4096);
    EXPECT_EQ(program.viewState.z, -4096 * 6);
    const platform::RunResult stopped = RunHeadless("Up\nwait 2\nS\nwait 3\nEsc\n");
    EXPECT_EQ(program.viewState.cruiseSpeed, 0);
    EXPECT_EQ(program.viewState.z, -4096 * 3);
    EXPECT_EQ(stopped.framesPresented, 5);  // the pass that took S still moved and draws once more
}

TEST_F(FrameLoopTest, HeldQActsOnThreePasses) {
    RunHeadless("+Q\n\n-Q\nEsc\n");
    EXPECT_EQ(program.viewState.y, -1000 * 65536 + 3 * 4096);
}

TEST_F(FrameLoopTest, EscEndsOnlyAfterItIsReleased) {
    const platform::RunResult held = RunHeadless("+Esc\nwait 3\n");
    EXPECT_EQ(held.exitCode, 255);  // still waiting for the release when the script ran out
    EXPECT_EQ(held.output, "Key script ended.");
    const platform::RunResult released = RunHeadless("+Esc\nwait 3\n-Esc\n");
    EXPECT_EQ(released.exitCode, 0);
    EXPECT_EQ(released.output, "3D engine programmed by Orvandel.\r\n");
    EXPECT_EQ(released.framesPresented, 1);
}

}  // namespace
}  // namespace nuclide3d
