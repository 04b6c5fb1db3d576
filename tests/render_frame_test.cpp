// Whole frames of small charts whose images can be worked out by hand: one box from above, a
// nearer box hiding part of a farther one, a floor cut by the near plane.
#include <cstdlib>

#include "render/pick.h"
#include "render/redraw.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

constexpr int kStraightDown = -256;

// These frames show the flat fill, so they look with labels off; labelled top faces go to the
// label mapper and are tested with it.
class RenderFrame : public RenderMachine {
   protected:
    static void Look(int16_t x, int16_t y, int16_t z, int yaw, int pitch) {
        RenderMachine::Look(x, y, z, yaw, pitch);
        program.viewState.labelsOn = 0;
    }
};

// A 16 x 16 top face 64 units below the camera, seen straight down with a focal length of 256:
// 4 pixels per unit, so its corners land 32 pixels either side of the centre.
TEST_F(RenderFrame, SingleBoxFromAboveFillsItsSquareAndIsPicked) {
    SmallChart chart;
    chart.columns.push_back(ChartColumn{16, 0, 32, 3});
    StartWith(chart);
    Look(-24, 64, -40, 0, kStraightDown);
    DrawFrame();
    int filled = 0;
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const bool inside = column >= 128 && column <= 192 && row >= 68 && row <= 132;
            ASSERT_EQ(Pixel(column, row), inside ? 48 : 0) << column << "," << row;
            filled += inside;
        }
    }
    EXPECT_EQ(filled, 65 * 65);
    EXPECT_EQ(program.selectedNuclide.x, 16);
    EXPECT_EQ(program.selectedNuclide.z, 32);
}

// B's top is 32 units nearer than A's and covers columns 160 to 288; A's top would cover 128 to
// 192. B is later in the table but nearer, so it is drawn first and keeps columns 160 to 192; it
// is also the face picked at the centre.
TEST_F(RenderFrame, NearerBoxHidesTheFartherWhateverTheTableOrder) {
    SmallChart chart;
    chart.columns.push_back(ChartColumn{16, 0, 32, 3});    // A, 64 units down
    chart.columns.push_back(ChartColumn{24, -32, 32, 5});  // B, 32 units down
    StartWith(chart);
    Look(-24, 64, -40, 0, kStraightDown);
    DrawFrame();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const bool inB = column >= 160 && column <= 288 && row >= 36 && row <= 164;
            const bool inA = column >= 128 && column <= 192 && row >= 68 && row <= 132;
            const uint8_t expected = inB ? 80 : (inA ? 48 : 0);
            ASSERT_EQ(Pixel(column, row), expected) << column << "," << row;
        }
    }
    EXPECT_EQ(program.selectedNuclide.x, 24);
    EXPECT_EQ(program.selectedNuclide.z, 32);
}

// A floor 8 units below a level camera, 16 wide and 256 deep, starting 4 units behind the camera:
// two corners lie behind the near plane. A floor point at depth d lands 8 * 256 / d pixels below
// the centre and 8 * 256 / d pixels either side of it at the floor's edges, so row r of the floor
// reaches r - 100 columns either side; the far edge (depth 252) is at row 108.
TEST_F(RenderFrame, FloorCrossingTheNearPlaneFillsTheVisibleWedge) {
    SmallChart chart;
    chart.cellDepth = 256;
    chart.columns.push_back(ChartColumn{0, 0, 0, 2});
    StartWith(chart);
    Look(-8, 8, -4, 0, 0);
    DrawFrame();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const int half = row - 100;
            const int reach = std::abs(column - 160);
            if (row < 108) {
                ASSERT_EQ(Pixel(column, row), 0) << column << "," << row;
            } else if (reach < half - 1) {
                ASSERT_EQ(Pixel(column, row), 32) << column << "," << row;
            } else if (reach > half + 1) {
                ASSERT_EQ(Pixel(column, row), 0) << column << "," << row;
            }
        }
    }
    EXPECT_EQ(Pixel(160, 199), 32);
    EXPECT_EQ(Pixel(61, 199), 32);
}

// The same floor 320 units wide: its cut corners project 40960 columns either side of the centre,
// beyond a 16-bit screen coordinate. Row r then reaches 20 * (r - 100) columns either side, so
// from row 109 on the floor fills whole rows.
TEST_F(RenderFrame, FloorFarOffAxisAtTheNearPlaneStillFillsWholeRows) {
    SmallChart chart;
    chart.cellWidth = 320;
    chart.cellDepth = 256;
    chart.columns.push_back(ChartColumn{0, 0, 0, 2});
    StartWith(chart);
    Look(-160, 8, -4, 0, 0);
    DrawFrame();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            if (row < 108) {
                ASSERT_EQ(Pixel(column, row), 0) << column << "," << row;
            } else if (row >= 109) {
                ASSERT_EQ(Pixel(column, row), 32) << column << "," << row;
            }
        }
    }
    EXPECT_EQ(Pixel(160, 108), 32);
}

// The whole program: the box of the first test as the chart's default view; Space over it writes
// N = 16 / 16 and Z = 32 / 16; with the camera turned away Space only beeps.
TEST(RenderedProgram, SpaceOverAColumnChoosesItAndOverTheBackgroundBeeps) {
    ScratchDirectory scratch;
    ChartDescription chart;
    chart.neutronScale = 16;
    chart.protonScale = 16;
    chart.cellWidth = 16;
    chart.cellDepth = 16;
    chart.defaultX = 24;
    chart.defaultZ = 40;
    chart.defaultY = 64;
    chart.defaultPitch = kStraightDown;
    chart.columns = {{16, 0, 32, 1}};
    WriteBytes("nuc.bin", ChartBytes(chart));

    const platform::RunResult shot = RunHeadless("Space\n");
    EXPECT_EQ(shot.exitCode, 0);
    EXPECT_EQ(shot.output, "You shot a nuclide !\r\n3D engine programmed by Orvandel.\r\n");
    EXPECT_EQ(ReadBytes("config.nz"), std::string("\x01\x00\x02\x00", 4));
    ASSERT_EQ(shot.screen.size(), 64000u);
    EXPECT_EQ(shot.screen[100 * 320 + 130], 16);  // the top face, shade 0 of ramp 1
    EXPECT_EQ(shot.screen[10 * 320 + 10], 0);

    std::filesystem::remove("config.nz");
    std::filesystem::remove("config.kiv");
    chart.defaultPitch = 0;  // level: the box lies below the view
    WriteBytes("nuc.bin", ChartBytes(chart));
    const platform::RunResult missed = RunHeadless("Space\nEsc\n");
    EXPECT_EQ(missed.exitCode, 0);
    EXPECT_EQ(missed.output, "\a3D engine programmed by Orvandel.\r\n");
    EXPECT_FALSE(std::filesystem::exists("config.nz"));
}

}  // namespace
}  // namespace nuclide3d::testing
