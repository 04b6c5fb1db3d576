// The redraw's fast path against the reference redraw: on many seeded random views of several
// charts (the default chart as a user loads it, smooth and scrambled bands, far-flung columns,
// huge cells, odd saved views) both draw the same frame, pick the same nuclide, gather the same
// keys and leave the same fault record (clipping scratch area, hand-off mode, corners behind) for
// the divide-error dump. Run it under the sanitizers too.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "interaction/selection_output.h"
#include "render/redraw.h"
#include "render/reference/redraw.h"
#include "support/saved_views.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

// Everything a redraw leaves that a later frame, Space or the divide-error dump can see.
struct Outcome {
    std::vector<uint8_t> frame;
    GridPoint pick;
    uint16_t visibleFaces;
    std::vector<uint16_t> sortedIds;
    std::vector<uint16_t> sortedDistances;
    std::vector<uint8_t> flags;
    FaultRecord fault;
};

Outcome Capture() {
    Outcome out;
    const uint8_t* frame = program.workingMemory.backBuffer;
    out.frame.assign(frame, frame + kScreenBytes);
    out.pick = program.selectedNuclide;
    out.visibleFaces = program.visibleFaceCount;
    for (uint32_t i = 0; i < program.visibleFaceCount; ++i) {
        out.sortedIds.push_back(SortBlock(1)[i].faceId);
        out.sortedDistances.push_back(SortBlock(1)[i].distance);
    }
    for (uint16_t i = 0; i < program.recordCount; ++i)
        out.flags.push_back(program.faceTable[i].flags);
    out.fault = program.faultRecord;
    return out;
}

int FirstDifferentPixel(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<int>(i);
    }
    return -1;
}

class FastPath : public ::testing::Test {
   protected:
    void TearDown() override { Stop(); }

    void StartOnFile(const std::string& path) {
        Stop();
        ASSERT_TRUE(support::StartEngine(path)) << path;
        started_ = true;
    }
    void StartOn(const ChartDescription& chart) {
        ASSERT_TRUE(WriteChartFile("test.bin", chart));
        StartOnFile("test.bin");
    }
    void Stop() {
        if (started_) support::StopEngine();
        started_ = false;
    }

    // Draws the view both ways from the same fault record and expects the same outcome.
    void ExpectSameRedraw(const std::string& what) {
        const FaultRecord before = program.faultRecord;
        DrawFrameReference();
        const Outcome reference = Capture();
        program.faultRecord = before;
        DrawFrame();
        const Outcome fast = Capture();
        ++compared_;
        ASSERT_EQ(FirstDifferentPixel(fast.frame, reference.frame), -1) << what;
        ASSERT_EQ(fast.pick.x, reference.pick.x) << what;
        ASSERT_EQ(fast.pick.z, reference.pick.z) << what;
        ASSERT_EQ(fast.visibleFaces, reference.visibleFaces) << what;
        ASSERT_EQ(fast.sortedIds, reference.sortedIds) << what;
        ASSERT_EQ(fast.sortedDistances, reference.sortedDistances) << what;
        ASSERT_EQ(fast.flags, reference.flags) << what;
        ASSERT_EQ(std::memcmp(fast.fault.clippingScratch, reference.fault.clippingScratch,
                              sizeof fast.fault.clippingScratch),
                  0)
            << what;
        ASSERT_EQ(fast.fault.projectionHandOff, reference.fault.projectionHandOff) << what;
        ASSERT_EQ(fast.fault.cornersBehind, reference.fault.cornersBehind) << what;
        drawnSomething_ += reference.visibleFaces > 0;
        labelled_ += program.viewState.labelsOn == 1 && reference.visibleFaces > 0;
        cut_ += reference.fault.cornersBehind != 0;
    }

    static void Look(const support::View& v) {
        ViewState& view = program.viewState;
        view.x = WholeUnits(v.x);
        view.y = WholeUnits(v.y);
        view.z = WholeUnits(v.z);
        view.yaw = v.yaw;
        view.pitch = v.pitch;
    }

    void ExpectSortBlocksTwoToFourEmpty() {
        for (int block = 2; block <= 4; ++block) {
            for (uint32_t slot = 0; slot < kFaceBudget; ++slot) {
                ASSERT_TRUE(IsEmptySlot(SortBlock(block)[slot])) << block << ":" << slot;
            }
        }
    }

    // Random views over the chart's extent: cameras high and low, some right at a column's top
    // corner (corners on the near plane), any yaw, usual and extreme pitches, the display switches
    // at their usual and odd values, and now and then cell sizes a saved view may bring.
    void CompareRandomViews(int views, uint32_t seed, bool oddCells) {
        ViewState& view = program.viewState;
        const ChartHeader chart = program.chartHeader;
        int low = 32767, high = -32768;
        for (uint16_t i = 0; i < program.recordCount; ++i) {
            const NuclideRecord& n = program.chartTable[i];
            low = std::min({low, int{n.x}, int{n.z}});
            high = std::max({high, int{n.x}, int{n.z}});
        }
        support::Scrambler random{seed};
        for (int v = 0; v < views; ++v) {
            program.chartHeader = chart;
            const int kind = random.Below(4);
            int x, y, z;
            if (kind == 0) {  // at a column's top corner, a little above or below it
                const NuclideRecord& n = program.chartTable[random.Below(program.recordCount)];
                x = n.x + random.Below(3) * chart.cellWidth / 2;
                z = n.z + random.Below(3) * chart.cellDepth / 2;
                y = n.height + random.Below(9) - 4;
            } else {
                x = low - 200 + random.Below(high - low + 400);
                z = low - 200 + random.Below(high - low + 400);
                y = -random.Below(kind == 1 ? 3000 : 300) + 20;
            }
            const int pitch = random.Below(3) == 0 ? random.Below(65536) : random.Below(400) - 330;
            const support::View at =
                support::ViewFrom("random", x, y, z, random.Below(65536), pitch);
            view.x = WholeUnits(at.x) + random.Below(65536);
            view.y = WholeUnits(at.y) + random.Below(65536);
            view.z = WholeUnits(at.z) + random.Below(65536);
            view.yaw = at.yaw;
            view.pitch = at.pitch;
            const uint8_t switches[] = {0, 1, 1, 1, 2, 0xFF};
            view.labelsOn = switches[random.Below(6)];
            view.sideFacesOn = switches[random.Below(6)];
            if (oddCells && random.Below(6) == 0) {
                const int16_t sizes[] = {-32768, -8016, -1, 0, 1, 3, 700, 16384, 32766, 32767};
                program.chartHeader.cellWidth = sizes[random.Below(10)];
                program.chartHeader.cellDepth = sizes[random.Below(10)];
            }
            ExpectSameRedraw("view " + std::to_string(v) + " seed " + std::to_string(seed));
            if (::testing::Test::HasFatalFailure()) return;
        }
        program.chartHeader = chart;
        ExpectSortBlocksTwoToFourEmpty();
    }

    void ExpectTheViewsShowedSomething(int atLeast) {
        EXPECT_GE(drawnSomething_, atLeast) << "of " << compared_;
        EXPECT_GT(labelled_, 0);
        EXPECT_GT(cut_, 0);
    }

    support::ScratchDirectory scratch_;
    int compared_ = 0;
    int drawnSomething_ = 0;
    int labelled_ = 0;
    int cut_ = 0;

   private:
    bool started_ = false;
};

constexpr char kDefaultChart[] = NUCLIDE3D_BINARY_DIR "/nuc.bin";

// The saved views that cost the reference redraw most: labels on with the widest cells, odd flag
// bytes with a negative depth, huge cells looking down.
const support::SavedView kCostlyViews[] = {
    {"wide-labelled-cells", "01ff0080fe7f46fdf6fd8000c7ff6f64"},
    {"odd-flags", "06d08e61b0e0faedfcef8534acae20e9"},
    {"huge-cells-labelled", "011a00400180cefce20466b05e00444a"},
};

TEST_F(FastPath, DefaultChartFromRandomAndCostlyViews) {
    ASSERT_TRUE(std::filesystem::exists(kDefaultChart));
    StartOnFile(kDefaultChart);
    SetDefaultView();
    ExpectSameRedraw("default view");
    for (const support::SavedView& saved : kCostlyViews) {
        support::UseSavedView(support::SavedViewFromHex(saved.bytes));
        ExpectSameRedraw(saved.name);
    }
    CompareRandomViews(120, 2024, true);
    ExpectTheViewsShowedSomething(40);
}

// The default chart with its scale words changed as a chart file may hold them: a label shows
// the numbers they give.
TEST_F(FastPath, DefaultChartWithOtherScaleWords) {
    std::string bytes = ReadBytes(kDefaultChart);
    ASSERT_GT(bytes.size(), 4u);
    const uint8_t scales[] = {0xFD, 0xFF, 0x00, 0x80};  // -3 (neutron), -32768 (proton)
    std::memcpy(bytes.data(), scales, sizeof scales);
    WriteBytes("changed.bin", bytes);
    StartOnFile("changed.bin");
    support::UseSavedView(support::SavedViewFromHex(kCostlyViews[2].bytes));
    ExpectSameRedraw("huge cells, changed scales");
    CompareRandomViews(40, 77, false);
    ExpectTheViewsShowedSomething(10);
}

TEST_F(FastPath, BandsSmoothAndScrambled) {
    StartOn(support::NuclideBand());
    for (const support::View& v :
         {support::WholeChart(), support::LowCloseUp(), support::Grazing()}) {
        Look(v);
        ExpectSameRedraw(v.name);
    }
    CompareRandomViews(150, 1, true);
    StartOn(support::NuclideBand(5));
    CompareRandomViews(150, 2, true);
    ExpectTheViewsShowedSomething(100);
}

// Columns scattered far apart, linked at random, with heights of all sizes: walls whose lower
// edge meets no top, corners close to the near plane and far off the view axis.
TEST_F(FastPath, FarFlungColumnsAndHugeCells) {
    ChartDescription chart = support::FarFlungColumns();
    StartOn(chart);
    CompareRandomViews(150, 3, true);

    chart = support::NuclideBandOfColumns(300);
    chart.cellWidth = 30000;
    chart.cellDepth = 20000;
    chart.projectionShift = 3;
    StartOn(chart);
    CompareRandomViews(60, 4, false);
    ExpectTheViewsShowedSomething(100);
}

// The largest chart the loader takes, every top labelled.
TEST_F(FastPath, LargestChartWithLabels) {
    StartOn(support::NuclideBandOfColumns(kChartCapacity));
    ASSERT_EQ(program.recordCount, kChartCapacity);
    CompareRandomViews(60, 5, false);
    ExpectTheViewsShowedSomething(20);
}

// With a scale word of 0 the first label faults: both redraws end the program at the same face
// with the same dump, and draw the same pixels before it.
TEST_F(FastPath, ZeroScaleLabelFaultsTheSameWay) {
    std::vector<std::string> dumps;
    std::vector<std::string> outputs;
    std::vector<std::vector<uint8_t>> frames;
    for (bool fast : {false, true}) {
        ChartDescription chart = support::NuclideBand();
        chart.protonScale = 0;
        StartOn(chart);
        WriteBytes(kErrorDumpFile, std::string(100, 'x'));
        Look(support::LowCloseUp());
        program.viewState.labelsOn = 1;
        int code = -1;
        try {
            fast ? DrawFrame() : DrawFrameReference();
        } catch (const platform::ProcessExit& exit) {
            code = exit.code;
        }
        const uint8_t* frame = program.workingMemory.backBuffer;
        frames.emplace_back(frame, frame + kScreenBytes);
        const platform::RunResult result = support::StopEngine();
        EXPECT_EQ(code, 255);
        outputs.push_back(result.output);
        dumps.push_back(ReadBytes(kErrorDumpFile));
    }
    EXPECT_EQ(outputs[0], "\aDivide by 0 error.");
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(dumps[0].substr(46), std::string(54, 'x'));
    EXPECT_EQ(FirstDifferentPixel(frames[1], frames[0]), -1);
}

}  // namespace
}  // namespace nuclide3d::testing
