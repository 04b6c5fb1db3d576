// Labels in whole frames: a column seen from straight above carries its label, Del takes the
// labels away without changing which pixels are covered, and Space picks the same nuclide
// either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

constexpr uint8_t kTopColour = 0x10;  // ramp 1, shade 0
constexpr uint8_t kInk = 0x1F;        // ramp 1, shade 15

// Nine columns at grid 10, 20, 30 on both axes (N and Z 1 to 3), the camera 30 units above the
// middle one's centre looking straight down, so that its top face covers the crosshair.
testing::ChartDescription NineColumns() {
    testing::ChartDescription chart;
    chart.neutronScale = 10;
    chart.protonScale = 10;
    chart.defaultX = 24;
    chart.defaultZ = 24;
    chart.defaultY = 30;
    chart.defaultPitch = -256;
    chart.columns.clear();
    for (int16_t z = 10; z <= 30; z += 10) {
        for (int16_t x = 10; x <= 30; x += 10) chart.columns.push_back({x, 0, z, 1});
    }
    return chart;
}

struct Shot {
    platform::RunResult result;
    std::string selection;
};

Shot ShootFromAbove(const std::string& keys) {
    testing::ScratchDirectory directory;
    testing::WriteBytes("nuc.bin", testing::ChartBytes(NineColumns()));
    Shot shot{testing::RunHeadless(keys), ""};
    shot.selection = testing::ReadBytes("config.nz");
    return shot;
}

TEST(LabelFrame, DelTakesTheLabelsAwayButNotThePick) {
    const Shot labelled = ShootFromAbove("wait 2\nSpace\n");
    const Shot plain = ShootFromAbove("Del\nwait 2\nSpace\n");
    ASSERT_EQ(labelled.result.exitCode, 0) << labelled.result.output;
    ASSERT_EQ(plain.result.exitCode, 0) << plain.result.output;
    EXPECT_EQ(labelled.selection, std::string("\x02\x00\x02\x00", 4));  // N = 2, Z = 2
    EXPECT_EQ(plain.selection, labelled.selection);

    const std::vector<uint8_t>& on = labelled.result.screen;
    const std::vector<uint8_t>& off = plain.result.screen;
    ASSERT_EQ(on.size(), 64000u);
    ASSERT_EQ(off.size(), 64000u);
    EXPECT_GT(std::count(on.begin(), on.end(), kInk), 500);
    EXPECT_EQ(std::count(off.begin(), off.end(), kInk), 0);
    int coverageDiffers = 0;
    for (size_t i = 0; i < on.size(); ++i) coverageDiffers += (on[i] != 0) != (off[i] != 0);
    EXPECT_EQ(coverageDiffers, 0);
}

}  // namespace
}  // namespace nuclide3d
