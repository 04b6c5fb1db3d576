// The chart file loader: record count from the file size, walls and wall colours, and the charts
// it refuses before the display changes.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "runtime/program_state.h"
#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

using testing::ChartBytes;
using testing::ChartColumn;
using testing::ChartDescription;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Starts the program on a chart in-process; returns the exit code if start-up ended the program
// (the loader's refusals come before anything else can end it), else -1.
class LoaderTest : public ::testing::Test {
   protected:
    // Each call overwrites chart.bin and starts the engine anew; a refusal returns the exit code
    // and message, while a start that succeeds is stopped again and returns -1.
    int Load(const std::string& bytes) {
        WriteBytes("chart.bin", bytes);
        platform::RunResult ended;
        if (!testing::StartEngine("chart.bin", {}, &ended)) {
            output_ = ended.output;
            return ended.exitCode;
        }
        output_ = testing::StopEngine().output;
        return -1;
    }
    // Constructed before each test, so chart.bin always lands in a fresh directory.
    ScratchDirectory directory_;
    std::string output_;
};

TEST_F(LoaderTest, RecordCountFollowsTheFileSize) {
    ChartDescription chart;
    chart.ramps = {{0, 1, 2, 3}, {1, 63, 0, 0}};
    chart.columns = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}};
    const std::string bytes = ChartBytes(chart);
    // 64 = 23-byte header + 2 ramps of 4 bytes + 3 records of 11 bytes.
    ASSERT_EQ(bytes.size(), 64u);
    ASSERT_EQ(Load(bytes), -1);
    EXPECT_EQ(program.recordCount, 3);
    // 74 - 31 = 43 bytes of records, and 43 / 11 = 3 with 10 left over, so no fourth record
    // appears.
    chart.trailingBytes = 10;  // 74 bytes: the last 10 are ignored
    ASSERT_EQ(Load(ChartBytes(chart)), -1);
    EXPECT_EQ(program.recordCount, 3);
    EXPECT_EQ(program.chartHeader.rampCount, 2);
}

// Negative values and values above 255 are chosen so that a wrong byte order or a sign mistake
// shows.
TEST_F(LoaderTest, HeaderFieldsAreReadLittleEndian) {
    ChartDescription chart;
    chart.neutronScale = -2;
    chart.protonScale = 300;
    chart.cellWidth = 7;
    chart.cellDepth = 9;
    chart.projectionShift = 14;
    chart.defaultX = -1234;
    chart.defaultZ = 4321;
    chart.defaultY = -5;
    chart.defaultPitch = 1500;
    chart.defaultYaw = -700;
    ASSERT_EQ(Load(ChartBytes(chart)), -1);
    EXPECT_EQ(program.chartHeader.neutronScale, -2);
    EXPECT_EQ(program.chartHeader.protonScale, 300);
    EXPECT_EQ(program.chartHeader.cellWidth, 7);
    EXPECT_EQ(program.chartHeader.cellDepth, 9);
    EXPECT_EQ(program.chartHeader.projectionShift, 14);
    EXPECT_EQ(program.chartHeader.defaultX, -1234);
    EXPECT_EQ(program.chartHeader.defaultZ, 4321);
    EXPECT_EQ(program.chartHeader.defaultY, -5);
    EXPECT_EQ(program.chartHeader.defaultPitch, 1500);
    EXPECT_EQ(program.chartHeader.defaultYaw, -700);
}

TEST_F(LoaderTest, WallsExistWhereHeightsDifferAndTakeTheHigherColumnsRamp) {
    // Record 0 (height 5, ramp 3) links +x to record 1 and +z to record 2; the others link to
    // records whose heights decide the walls.
    ChartDescription chart;
    chart.ramps = {{1, 1, 1, 1}, {3, 1, 1, 1}, {7, 1, 1, 1}};
    chart.columns = {
        {0, 5, 0, 3, 1, 2},   // own 5; +x neighbour 2 (higher top): wall in ramp 7
        {10, 2, 0, 7, 3, 4},  // own 2; +x neighbour 5 (lower): own ramp 7; +z neighbour 2: none
        {0, 9, 10, 9, 0xFFFF, 0xFFFF},
        {20, 5, 0, 3, 0xFFFF, 0xFFFF},
        {10, 2, 10, 1, 5, 0xFFFF},
        {20, -1, 10, 4, 6, 0xFFFF},  // own -1, neighbour 1: -1 is the smaller, own ramp 4
        {30, 1, 10, 6, 0xFFFF, 0xFFFF},
    };
    ASSERT_EQ(Load(ChartBytes(chart)), -1);
    ASSERT_EQ(program.recordCount, 7);
    // Record 0: +x wall with the neighbour's ramp, +z wall (neighbour 9 is lower) with its own.
    EXPECT_EQ(program.faceTable[0].flags, HasWallX | HasWallZ);
    EXPECT_EQ(program.faceTable[0].wallXRamp, 7);
    EXPECT_EQ(program.faceTable[0].wallZRamp, 3);
    // heightX and heightZ hold the heights of the +x and +z neighbours, 2 and 9.
    EXPECT_EQ(program.chartTable[0].heightX, 2);
    EXPECT_EQ(program.chartTable[0].heightZ, 9);
    // Record 1: +x wall own ramp; +z neighbour of equal height: no wall.
    EXPECT_EQ(program.faceTable[1].flags, HasWallX);
    EXPECT_EQ(program.faceTable[1].wallXRamp, 7);
    // No links: top face only.
    EXPECT_EQ(program.faceTable[2].flags, 0);
    EXPECT_EQ(program.faceTable[2].topRamp, 9);
    // Signed comparison.
    EXPECT_EQ(program.faceTable[5].flags, HasWallX);
    EXPECT_EQ(program.faceTable[5].wallXRamp, 4);
    // Straight after loading, no face is marked visible or has a distance, and positions are
    // copied unchanged.
    for (uint16_t i = 0; i < program.recordCount; ++i) {
        EXPECT_EQ(program.faceTable[i].topDistance, 0);
        EXPECT_EQ(program.faceTable[i].flags & (TopVisible | WallXVisible | WallZVisible), 0);
        EXPECT_EQ(program.faceTable[i].topRamp, chart.columns[i].ramp);
        EXPECT_EQ(program.chartTable[i].x, chart.columns[i].x);
        EXPECT_EQ(program.chartTable[i].height, chart.columns[i].height);
        EXPECT_EQ(program.chartTable[i].z, chart.columns[i].z);
    }
}

TEST_F(LoaderTest, LargestChartLoads) {
    ChartDescription chart;
    // 202 ramps and 5254 records sit exactly at the loader's limits, and the records are chained
    // by +x links.
    chart.ramps.assign(202, {1, 10, 20, 30});
    chart.columns.clear();
    for (int i = 0; i < 5254; ++i) {
        chart.columns.push_back(
            ChartColumn{static_cast<int16_t>(i), static_cast<int16_t>(i % 7), 0, 15,
                        static_cast<uint16_t>(i + 1 < 5254 ? i + 1 : 0xFFFF), 0xFFFF});
    }
    chart.trailingBytes = 10;
    ASSERT_EQ(Load(ChartBytes(chart)), -1) << output_;
    EXPECT_EQ(program.recordCount, 5254);
    EXPECT_EQ(program.faceTable[5253].flags, 0);
    // Record 5252's +x neighbour is 5253, whose height is 5253 % 7 = 3.
    EXPECT_EQ(program.chartTable[5252].heightX, 5253 % 7);
}

TEST_F(LoaderTest, RefusesChartsItCannotShow) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    ChartDescription good;
    ChartDescription manyRamps;
    // One ramp over the limit.
    manyRamps.ramps.assign(203, {1, 0, 0, 0});
    ChartDescription manyRecords;
    // One record over the limit.
    manyRecords.columns.assign(5255, ChartColumn{0, 0, 0, 1});
    ChartDescription farLink;
    // A link to index 1 with only one record points just past the end.
    farLink.columns = {{0, 0, 0, 1, 1, 0xFFFF}};
    ChartDescription farLinkZ;
    farLinkZ.columns = {{0, 0, 0, 1}, {10, 0, 0, 1, 0xFFFF, 2}};
    ChartDescription bigRamp;
    bigRamp.columns = {{0, 0, 0, 16}};
    ChartDescription bigShift;
    bigShift.projectionShift = 15;
    ChartDescription zeroWidth;
    zeroWidth.cellWidth = 0;
    ChartDescription negativeDepth;
    negativeDepth.cellDepth = -8;
    ChartDescription rampsPastTheEnd;
    rampsPastTheEnd.rampCountOverride = 9;  // claims ramps that eat the records
    // The short cases cut the file inside the header, at the end of the ramps, and one byte short
    // of an 11-byte record.
    const Case cases[] = {
        {"empty file", "", "Chart file too short."},
        {"half a header", ChartBytes(good).substr(0, 12), "Chart file too short."},
        {"header only", ChartBytes(good).substr(0, 23 + 8), "Chart file too short."},
        {"ten bytes short of a record", ChartBytes(good).substr(0, 23 + 8 + 10),
         "Chart file too short."},
        {"203 ramps", ChartBytes(manyRamps), "Chart file has more than 202 colour ramps."},
        {"5255 records", ChartBytes(manyRecords), "Chart file has more than 5254 nuclides."},
        {"link past the end", ChartBytes(farLink),
         "Chart file links to a nuclide that does not exist."},
        {"z link past the end", ChartBytes(farLinkZ),
         "Chart file links to a nuclide that does not exist."},
        {"ramp 16", ChartBytes(bigRamp), "Chart file gives a nuclide a colour ramp above 15."},
        {"shift 15", ChartBytes(bigShift), "Chart file has a projection shift above 14."},
        {"width 0", ChartBytes(zeroWidth), "Chart file has a cell width or depth of 0 or less."},
        {"negative depth", ChartBytes(negativeDepth),
         "Chart file has a cell width or depth of 0 or less."},
        {"ramps past the end", ChartBytes(rampsPastTheEnd), "Chart file too short."},
    };
    // Every refusal must end with 255 and exactly its own message.
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes), 255) << c.what;
        EXPECT_EQ(output_, c.message) << c.what;
    }
}

TEST_F(LoaderTest, ARefusedChartNeverReachesTheGraphicsMode) {
    // nuc.bin is the chart the headless run opens; the refusal must come before the Esc key is
    // ever used.
    WriteBytes("nuc.bin", "short");
    const platform::RunResult result = testing::RunHeadless("Esc\n");
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.output, "Chart file too short.");
    EXPECT_FALSE(result.graphicsEntered);
}

TEST_F(LoaderTest, ADirectoryIsNotAChart) {
    // A directory in nuc.bin's place fails at opening, with a message different from the loader's
    // size checks.
    std::filesystem::create_directory("nuc.bin");
    const platform::RunResult result = testing::RunHeadless("Esc\n");
    EXPECT_EQ(result.output, "Can't open file.");
    EXPECT_EQ(result.exitCode, 255);
}

}  // namespace
}  // namespace nuclide3d
