// Properties of every frame, over many random views of a scrambled chart and of one with far-flung
// columns: nothing is written outside the back buffer or past the span list, every pixel is empty
// or a colour some face of the chart can have, the pick is a top face, and drawing the same view
// twice gives the same frame. Run it under the sanitizers too.
#include <cstring>
#include <set>
#include <vector>

#include "render/in_view.h"
#include "render/pick.h"
#include "render/redraw.h"
#include "render/reference/visibility.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

constexpr int kFrameBytes = 64000;
constexpr int kBlockBytes = 65536;  // the back buffer's block; the rest of it must stay untouched
constexpr uint8_t kPattern = 0xA5;

class RenderProperties : public RenderMachine {
   protected:
    // Colours a face of this chart can be drawn in: each top face's shade 0 (and shade 15, the
    // label ink), each existing wall's shade 2 or 4.
    static std::set<uint8_t> ChartColours() {
        std::set<uint8_t> colours = {0};
        for (uint16_t i = 0; i < program.recordCount; ++i) {
            const FaceState& f = program.faceTable[i];
            colours.insert(static_cast<uint8_t>(f.topRamp * 16));
            colours.insert(static_cast<uint8_t>(f.topRamp * 16 + 15));
            if (f.flags & HasWallX) colours.insert(static_cast<uint8_t>(f.wallXRamp * 16 + 2));
            if (f.flags & HasWallZ) colours.insert(static_cast<uint8_t>(f.wallZRamp * 16 + 4));
        }
        return colours;
    }
    static std::set<std::pair<int16_t, int16_t>> TopFaces() {
        std::set<std::pair<int16_t, int16_t>> places = {{0, 0}};
        for (uint16_t i = 0; i < program.recordCount; ++i)
            places.insert({program.chartTable[i].x, program.chartTable[i].z});
        return places;
    }

    // Cameras anywhere over [low, high] in x and z and [-heightReach, heightReach / 4] in height,
    // turned and tilted at random.
    void CheckRandomViews(int views, uint32_t seed, int low, int high, int heightReach) {
        const std::set<uint8_t> colours = ChartColours();
        const std::set<std::pair<int16_t, int16_t>> tops = TopFaces();
        uint8_t* slack = program.workingMemory.backBuffer + kFrameBytes;
        std::memset(slack, kPattern, kBlockBytes - kFrameBytes);
        support::Scrambler random{seed};
        std::vector<uint8_t> first;
        int drawn = 0;
        for (int view = 0; view < views; ++view) {
            const support::View v = support::ViewFrom(
                "random", low + random.Below(high - low),
                random.Below(heightReach * 5 / 4) - heightReach, low + random.Below(high - low),
                random.Below(65536), random.Below(65536));
            Look(v.x, v.y, v.z, v.yaw, v.pitch);
            program.viewState.x += random.Below(65536);  // a fraction of a unit
            program.viewState.labelsOn = static_cast<uint8_t>(random.Below(2));
            program.viewState.sideFacesOn = static_cast<uint8_t>(random.Below(3) != 0);
            DrawFrame();
            first = Frame();
            const GridPoint pick = program.selectedNuclide;
            for (int i = 0; i < kFrameBytes; ++i) {
                ASSERT_TRUE(colours.count(first[i]))
                    << "view " << view << " pixel " << i << " = " << int{first[i]};
            }
            for (int i = 0; i < kBlockBytes - kFrameBytes; ++i)
                ASSERT_EQ(slack[i], kPattern) << view;
            ASSERT_EQ(program.spanStorage.guardWord, kGuardMarker) << view;
            ASSERT_TRUE(tops.count({pick.x, pick.z})) << view;
            DrawFrame();
            ASSERT_EQ(Frame(), first) << view;
            ASSERT_EQ(program.selectedNuclide.x, pick.x);
            ASSERT_EQ(program.selectedNuclide.z, pick.z);
            drawn += program.visibleFaceCount > 0;
        }
        EXPECT_GT(drawn, views / 4);  // the views really show the chart
    }
};

TEST_F(RenderProperties, RandomViewsOfAScrambledChart) {
    StartWith(support::NuclideBand(99));
    CheckRandomViews(300, 1234, -500, 3300, 800);
}

// Columns scattered far apart with heights of all sizes: corners close to the near plane and far
// off the view axis, and coordinates near the ends of their range.
TEST_F(RenderProperties, RandomViewsOfFarFlungColumns) {
    StartWith(support::FarFlungColumns());
    CheckRandomViews(300, 4321, -8000, 8000, 2500);
}

}  // namespace
}  // namespace nuclide3d::testing
