// The visibility pass (distances, the in-view test, walls, the face budget) and the depth sort
// (order, stability, empty blocks, the record limit, the counting sort against the partition
// sort).
#include <array>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "render/depth_sort.h"
#include "render/in_view.h"
#include "render/redraw.h"
#include "render/reference/depth_sort.h"
#include "render/reference/visibility.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

class Visibility : public RenderMachine {
   protected:
    void SetUp() override {
        SmallChart chart;
        for (int z = 0; z < 3; ++z) {
            for (int n = 0; n < 4; ++n)
                chart.AddGridColumn(n, z, static_cast<int16_t>(n == 1 ? -8 : 0), 2);
        }
        chart.LinkGrid();
        StartWith(chart);
        ComputeRotationTerms(0, 0);
        Look(0, 0, 0, 0, 0);
    }
    // With zero angles and offsets a reference point is its own camera point: X = x, Y = y, D = z.
    static CoarsePoint Point(int16_t x, int16_t y, int16_t depth) {
        return TransformCoarse(x, y, depth);
    }
};

TEST_F(Visibility, NearFacesTakeTheTrueDistanceFarOnesTheDepth) {
    EXPECT_EQ(FaceDistance(Point(3000, 4000, 1000)), 5099);  // floor(sqrt(26000000))
    EXPECT_EQ(FaceDistance(Point(3000, 4000, 1001)), 1001);
    EXPECT_EQ(FaceDistance(Point(0, 0, -5)), 5);
    EXPECT_EQ(FaceDistance(Point(0, 0, 30000)), 30000);
}

TEST_F(Visibility, InViewTestBoundaries) {
    // Cell 16 x 16: the box of twice the cell size decides up to a depth of 32 either way.
    struct Case {
        int16_t x, y, depth;
        bool inView;
    };
    const Case cases[] = {
        {32, 32, 32, true},     {33, 0, 32, false},     {0, 33, 32, false},  // box test at D = 32
        {32, 0, 33, true},      {33, 0, 33, false},     {0, 33, 33, false},  // screen test: |X| < D
        {0, 0, -32, true},      {0, 0, -33, false},     {32, 0, -32, true},
        {999, 999, 1000, true}, {1000, 0, 1000, false}, {-999, -999, 1000, true},
        {32767, 0, 200, false}, {0, 0, 32767, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInView(Point(c.x, c.y, c.depth)), c.inView)
            << c.x << "," << c.y << "," << c.depth;
    }
    // A shift of 7 doubles the columns: |X| < 2D; rows stay |Y| < D.
    program.chartHeader.projectionShift = 7;
    EXPECT_TRUE(IsInView(Point(99, 0, 50)));
    EXPECT_FALSE(IsInView(Point(100, 0, 50)));
    EXPECT_FALSE(IsInView(Point(0, 50, 50)));
    program.chartHeader.projectionShift = 0;  // 160 / 1: |X| < 161 D
    EXPECT_TRUE(IsInView(Point(16099, 100, 100)));
    EXPECT_FALSE(IsInView(Point(16100, 100, 100)));
}

// A saved view may bring any cell size; the in-view test never divides by a depth of 0 or less.
TEST_F(Visibility, OddCellSizesFromASavedViewNeverBreakTheTest) {
    const int16_t sizes[] = {0, -1, -16, -32768, 32767, 16384};
    for (int16_t size : sizes) {
        program.chartHeader.cellWidth = size;
        program.chartHeader.cellDepth = size;
        for (int depth = -40; depth <= 40; ++depth) {
            IsInView(Point(5, 5, static_cast<int16_t>(depth)));
        }
        Look(-20, 0, -20, 0, 0);
        RunVisibilityPass();
    }
    Look(0, 0, 0, 0, 0);
    program.chartHeader.cellWidth = 16;
    program.chartHeader.cellDepth = 0;
    EXPECT_TRUE(IsInView(Point(0, 0, 0)));  // box of twice the width around the camera
    EXPECT_TRUE(IsInView(Point(0, 0, 1)));  // screen test from depth 1
    EXPECT_FALSE(IsInView(Point(1, 0, 1)));
}

TEST_F(Visibility, WallsAreExaminedOnlyWhereTheyExistAndWhileSideFacesAreOn) {
    std::mt19937 random(7);
    for (int view = 0; view < 200; ++view) {
        Look(static_cast<int16_t>(random() % 120) - 90, static_cast<int16_t>(random() % 80) - 40,
             static_cast<int16_t>(random() % 120) - 90, static_cast<int>(random() % 1024),
             static_cast<int>(random() % 1024));
        program.viewState.sideFacesOn = view % 2;
        ComputeRotationTerms(program.viewState.yaw, program.viewState.pitch);
        RunVisibilityPass();
        uint32_t count = 0;
        for (uint16_t i = 0; i < program.recordCount; ++i) {
            const uint8_t flags = program.faceTable[i].flags;
            const bool walls = program.viewState.sideFacesOn != 0;
            ASSERT_FALSE((flags & WallXVisible) && !(walls && (flags & HasWallX)));
            ASSERT_FALSE((flags & WallZVisible) && !(walls && (flags & HasWallZ)));
            count += ((flags & TopVisible) != 0) + ((flags & WallXVisible) != 0) +
                     ((flags & WallZVisible) != 0);
        }
        ASSERT_EQ(program.visibleFaceCount, count);
    }
    // Column 1 is the only one with a different height: walls exist only next to it.
    EXPECT_TRUE(program.faceTable[0].flags & HasWallX);
    EXPECT_FALSE(program.faceTable[2].flags & HasWallX);
    EXPECT_FALSE(program.faceTable[0].flags & HasWallZ);
}

TEST_F(Visibility, ViewWithNothingInFrontDrawsAnEmptyFrame) {
    Look(0, 0, -500, 0, 0);  // the chart lies 500 units behind the camera
    DrawFrame();
    EXPECT_EQ(program.visibleFaceCount, 0);
    EXPECT_EQ(Frame(), std::vector<uint8_t>(64000, 0));
}

TEST_F(Visibility, FaceBudgetAndRecordLimitEndTheProgramOnlyPastTheirBounds) {
    EnforceFaceBudget(16000);
    EnforceRecordLimit(15359);
    try {
        EnforceFaceBudget(16001);
        FAIL() << "16001 visible faces went on";
    } catch (const platform::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 255);
    }
    const platform::RunResult result = platform::ShutDownMachine(255);
    EXPECT_EQ(result.output, "3D engine programmed by Orvandel.\r\n");

    SmallChart one;
    one.columns.push_back(ChartColumn{0, 0, 0, 1});
    StartWith(one);
    program.recordCount = 15360;  // the gather checks the count before it reads a table
    try {
        SortVisibleFaces();
        FAIL() << "15360 records were sorted";
    } catch (const platform::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 255);
    }
}

// The drawing order in its plainest statement, kept for this test alone: a binary radix sort
// over the four sort blocks, 16 rounds of two partition scans, each key of P then of Q going to the
// same position of L (bit clear) or H (bit set) while the other block keeps an empty slot there.
// It costs more than a whole redraw, and it shares nothing with the counting sort on 8-bit digits
// that both redraws use, which is checked against it. Blocks 2 to 4 must be empty below n.
void MarkEmpty(FaceKey& slot) {
    slot.faceId = static_cast<uint16_t>((slot.faceId & 0x00FF) | (uint16_t{kEmptyMarker} << 8));
}

void Partition(FaceKey* p, FaceKey* q, FaceKey* low, FaceKey* high, uint32_t n, unsigned bit) {
    uint32_t k = 0;
    for (FaceKey* source : {p, q}) {
        for (uint32_t i = 0; i < n; ++i) {
            if (IsEmptySlot(source[i])) continue;
            FaceKey* destination = ((source[i].distance >> bit) & 1) ? high : low;
            destination[k++] = source[i];
            MarkEmpty(source[i]);
        }
    }
}

void OracleSortByPartitions(uint32_t n) {
    constexpr int kDistanceBits = 16;
    FaceKey* const block1 = SortBlock(1);
    FaceKey* const block2 = SortBlock(2);
    FaceKey* const block3 = SortBlock(3);
    FaceKey* const block4 = SortBlock(4);
    for (unsigned bit = 0; bit < kDistanceBits; ++bit) {
        Partition(block1, block2, block3, block4, n, bit);
        Partition(block3, block4, block1, block2, n, bit);
    }
    // Block 2 holds the keys with the sign bit set, the smaller signed distances: they go first.
    uint32_t k = 0;
    for (FaceKey* source : {block2, block1}) {
        for (uint32_t i = 0; i < n; ++i) {
            if (IsEmptySlot(source[i])) continue;
            block3[k++] = source[i];
            MarkEmpty(source[i]);
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        block1[i] = block3[i];
        MarkEmpty(block3[i]);
    }
}

class DepthSort : public RenderMachine {
   protected:
    static constexpr int kRecords = 3000;
    void SetUp() override {
        SmallChart chart;
        for (int i = 0; i < kRecords; ++i) chart.columns.push_back(ChartColumn{0, 0, 0, 1});
        StartWith(chart);
    }
    // Sets each face's visibility and distance directly; a distance below 0 marks it hidden.
    static void SetFaces(const std::vector<std::array<int, 3>>& distances) {
        for (uint16_t i = 0; i < program.recordCount; ++i) program.faceTable[i].flags = 0;
        uint32_t count = 0;
        for (size_t i = 0; i < distances.size(); ++i) {
            FaceState& f = program.faceTable[i];
            const uint8_t bits[3] = {TopVisible, WallXVisible, WallZVisible};
            uint16_t* words[3] = {&f.topDistance, &f.wallXDistance, &f.wallZDistance};
            for (int k = 0; k < 3; ++k) {
                if (distances[i][k] < 0) continue;
                f.flags |= bits[k];
                *words[k] = static_cast<uint16_t>(distances[i][k]);
                ++count;
            }
        }
        program.visibleFaceCount = static_cast<uint16_t>(count);
    }
    static std::vector<uint16_t> SortedIds() {
        std::vector<uint16_t> ids;
        for (uint32_t i = 0; i < program.visibleFaceCount; ++i)
            ids.push_back(SortBlock(1)[i].faceId);
        return ids;
    }
    static void ExpectBlocksTwoToFourEmpty() {
        for (int block = 2; block <= 4; ++block) {
            for (uint32_t slot = 0; slot < kFaceBudget; ++slot) {
                ASSERT_TRUE(IsEmptySlot(SortBlock(block)[slot])) << block << ":" << slot;
            }
        }
    }
};

TEST_F(DepthSort, EqualDistancesKeepGatherOrderAndNegativeOnesComeFirst) {
    // -1 hides a face; 0x8000 and 0xFFFF read as negative distances.
    SetFaces({{5, 5, 5}, {0xFFFF, -1, 5}, {0, 0x8000, 7}, {5, -1, 0x7FFF}});
    SortVisibleFaces();
    const std::vector<uint16_t> expected = {4 * 2 + 2, 4 * 1 + 1, 4 * 2 + 1, 1,         2,
                                            3,         4 * 1 + 3, 4 * 3 + 1, 4 * 2 + 3, 4 * 3 + 3};
    EXPECT_EQ(SortedIds(), expected);
    ExpectBlocksTwoToFourEmpty();
}

TEST_F(DepthSort, SingleKeyEndsInSlotZero) {
    SetFaces({{-1, -1, -1}, {-1, 1234, -1}});
    SortVisibleFaces();
    EXPECT_EQ(SortedIds(), std::vector<uint16_t>{4 + 2});
    EXPECT_EQ(SortBlock(1)[0].distance, 1234);
    ExpectBlocksTwoToFourEmpty();
}

// The redraws' sort and the partition sort give the same order on random keys with many equal and
// negative distances (a few distinct values, every value, or one high digit for all), for growing
// and shrinking counts, and the sort leaves blocks 2 to 4 empty.
TEST_F(DepthSort, CountingSortMatchesThePartitionSort) {
    std::mt19937 random(11);
    const int counts[] = {1, 2, 17, 900, 2999, 40, 3, kRecords};
    for (int records : counts) {
        for (int spread : {8, 65536, 256}) {
            std::vector<std::array<int, 3>> faces(static_cast<size_t>(records));
            const bool oneHighDigit = spread == 256;
            for (auto& f : faces) {
                for (int& d : f) {
                    d = !oneHighDigit && random() % 4 == 0
                            ? -1
                            : static_cast<int>(random() % spread) *
                                  (oneHighDigit ? 1 : 65536 / spread);
                }
            }
            SetFaces(faces);
            const uint32_t n = GatherVisibleFaces();
            ASSERT_EQ(n, program.visibleFaceCount);
            OracleSortByPartitions(n);
            const std::vector<uint16_t> expected = SortedIds();
            SetFaces(faces);
            SortVisibleFaces();
            ASSERT_EQ(SortedIds(), expected) << records << ", " << spread;
            ExpectBlocksTwoToFourEmpty();
        }
    }
}

TEST_F(DepthSort, HelpViewerRefillOfBlockTwoIsAccepted) {
    SetFaces({{3, 2, 1}});
    std::memset(SortBlock(2), kEmptySlotFill,
                platform::kPaletteBytes);  // what the help viewer leaves
    SortVisibleFaces();
    EXPECT_EQ(SortedIds(), (std::vector<uint16_t>{3, 2, 1}));
    ExpectBlocksTwoToFourEmpty();
}

}  // namespace
}  // namespace nuclide3d::testing
