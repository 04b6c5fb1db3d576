// Projection of corners, the edge walk's rounding and the quadrilateral fill: clipping to the
// screen by rows and columns, the single-row case, empty-pixel writes, the centre test and the
// hand-off of labelled polygons.
#include <cstring>
#include <vector>

#include "render/face_setup.h"
#include "render/pick.h"
#include "render/projection.h"
#include "render/reference/fill.h"
#include "render/reference/span_list.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

constexpr int32_t kUnit = 16384;

TEST(ProjectCorner, WorkedColumnsWithShiftEight) {
    struct Case {
        int32_t x, z;
        int64_t column;
    };
    const Case cases[] = {{kUnit, kUnit, 416},
                          {10 * kUnit, 20 * kUnit, 287},  // f truncated: one short of 288
                          {-10 * kUnit, 20 * kUnit, 32},  // rounded toward minus infinity
                          {kUnit, 2 * kUnit, 288}};       // f exact
    for (const Case& c : cases) {
        const ScreenPoint p = ProjectCorner(CameraPoint{c.x, c.x, c.z}, 8, 4);
        EXPECT_EQ(p.column, c.column) << c.x << "/" << c.z;
        EXPECT_EQ(p.row, c.column - 60) << c.x << "/" << c.z;
    }
}

TEST(ProjectCorner, CornerOnTheNearPlaneFarOffAxisIsNotFoldedBack) {
    const ScreenPoint p = ProjectCorner(CameraPoint{200 * kUnit, -200 * kUnit, kUnit}, 8, 1);
    EXPECT_EQ(p.column, 160 + 200 * 256);
    EXPECT_EQ(p.row, 100 - 200 * 256);
}

class Fill : public RenderMachine {
   protected:
    void SetUp() override {
        SmallChart chart;
        chart.columns.push_back(ChartColumn{16, 0, 16, 1});
        StartWith(chart);
        program.faceBeingDrawn = FaceBeingDrawn{};
        program.faceBeingDrawn.colour = 7;
        program.faceBeingDrawn.pickCandidate = GridPoint{5, 6};
        program.selectedNuclide = GridPoint{0, 0};
    }
    static void Quad(std::initializer_list<ScreenPoint> corners) {
        std::vector<ScreenPoint> p(corners);
        FillQuad(p.data());
    }
    // A rectangle from column l to r and row t to b.
    static void Rectangle(int64_t l, int64_t r, int64_t t, int64_t b) {
        Quad({{l, t}, {r, t}, {r, b}, {l, b}});
    }
    static int CountColour(uint8_t colour) {
        int n = 0;
        for (int i = 0; i < 64000; ++i) n += program.workingMemory.backBuffer[i] == colour;
        return n;
    }
};

TEST_F(Fill, EdgeFromColumnZeroToThreeOverTwoRowsRoundsTheHalfAway) {
    WalkEdge(ScreenPoint{0, 0}, ScreenPoint{3, 2}, kSideA, 0);
    EXPECT_EQ(SpanWord(0, kSideA), 0);
    EXPECT_EQ(SpanWord(1, kSideA), 2);
    EXPECT_EQ(SpanWord(2, kSideA), 3);
    // Walking the other way rounds the half away from the other end.
    WalkEdge(ScreenPoint{3, 0}, ScreenPoint{0, 2}, kSideB, 0);
    EXPECT_EQ(SpanWord(0, kSideB), 3);
    EXPECT_EQ(SpanWord(1, kSideB), 1);
    EXPECT_EQ(SpanWord(2, kSideB), 0);
}

// An edge that starts millions of rows above the screen starts at row 0 with the rounding it
// would have reached by walking there.
TEST_F(Fill, EdgeFromFarAboveStartsAtRowZeroWithTheSameRounding) {
    const int64_t top = -3000000;
    const ScreenPoint upper{-1000000, top};
    const ScreenPoint lower{2000000, 1000000};
    WalkEdge(upper, lower, kSideA, 0);
    const int64_t dy = lower.row - upper.row;
    const int64_t dx = lower.column - upper.column;
    for (int row = 0; row < 200; ++row) {
        const int64_t k = row - top;
        int64_t column = upper.column + (2 * k * dx + dy) / (2 * dy);
        column = column < 0 ? 0 : (column > 319 ? 319 : column);
        ASSERT_EQ(SpanWord(row, kSideA), column) << row;
    }
}

TEST_F(Fill, RowsOutsideTheScreenAreCut) {
    Rectangle(10, 20, -10, -1);
    Rectangle(10, 20, 200, 230);
    EXPECT_EQ(CountColour(7), 0);
    Rectangle(10, 20, -50, 250);
    EXPECT_EQ(CountColour(7), 200 * 11);
    EXPECT_EQ(Pixel(10, 0), 7);
    EXPECT_EQ(Pixel(20, 199), 7);
    EXPECT_EQ(program.spanStorage.guardWord, kGuardMarker);
}

TEST_F(Fill, ColumnsOutsideTheScreenAreCut) {
    Rectangle(400, 500, 10, 20);
    EXPECT_EQ(CountColour(7), 0);
    for (int entry = 0; entry <= 10; ++entry) {
        EXPECT_EQ(SpanWord(entry, kSideA), 319);
        EXPECT_EQ(SpanWord(entry, kSideB), 319);
    }
    Rectangle(-100, -50, 10, 20);
    EXPECT_EQ(CountColour(7), 0);
    Rectangle(-100, 500, 30, 39);
    EXPECT_EQ(CountColour(7), 320 * 10);
}

TEST_F(Fill, FourPointsOnOneRowFillTheirSpanWithoutTheCentreTest) {
    Quad({{-5, 100}, {10, 100}, {3, 100}, {400, 100}});
    EXPECT_EQ(CountColour(7), 320);
    EXPECT_TRUE(IsNoPick(program.selectedNuclide));
    Quad({{330, 50}, {400, 50}, {320, 50}, {500, 50}});
    Quad({{-30, 51}, {-1, 51}, {-3, 51}, {-9, 51}});
    EXPECT_EQ(CountColour(7), 320);
}

TEST_F(Fill, OnlyEmptyPixelsAreWrittenAndColourZeroLeavesThemEmpty) {
    program.faceBeingDrawn.colour = 0;
    Rectangle(10, 50, 10, 50);
    EXPECT_EQ(CountColour(0), 64000);
    program.faceBeingDrawn.colour = 9;
    Rectangle(30, 70, 30, 70);
    program.faceBeingDrawn.colour = 7;
    Rectangle(10, 50, 10, 50);
    EXPECT_EQ(Pixel(40, 40), 9);  // the earlier face keeps its pixel
    EXPECT_EQ(Pixel(20, 20), 7);
    EXPECT_EQ(CountColour(9), 41 * 41);
    const std::vector<uint8_t> before = Frame();
    program.faceBeingDrawn.colour = 3;
    Rectangle(30, 50, 30, 50);  // wholly covered already
    EXPECT_EQ(Frame(), before);
}

TEST_F(Fill, CentreTestLooksAtTheSpanOnRowOneHundred) {
    struct Case {
        int64_t left, right;
        bool picks;
    };
    const Case cases[] = {{150, 160, true}, {160, 170, true}, {161, 170, false}, {140, 159, false}};
    for (const Case& c : cases) {
        program.selectedNuclide = GridPoint{0, 0};
        Rectangle(c.left, c.right, 95, 105);
        EXPECT_EQ(!IsNoPick(program.selectedNuclide), c.picks) << c.left << ".." << c.right;
    }
    // Not a pixel test: a face behind a nearer one still picks when its span covers the centre.
    program.selectedNuclide = GridPoint{0, 0};
    program.faceBeingDrawn.pickCandidate = GridPoint{9, 9};
    Rectangle(100, 200, 99, 101);
    EXPECT_EQ(program.selectedNuclide.x, 9);
}

TEST_F(Fill, WallPicksNothingAndLeavesThePickToALaterTopFace) {
    program.faceBeingDrawn.pickCandidate = GridPoint{0, 0};
    Rectangle(150, 170, 90, 110);
    EXPECT_TRUE(IsNoPick(program.selectedNuclide));
    program.faceBeingDrawn.pickCandidate = GridPoint{32, 48};
    Rectangle(100, 200, 80, 120);
    EXPECT_EQ(program.selectedNuclide.x, 32);
    EXPECT_EQ(program.selectedNuclide.z, 48);
    program.faceBeingDrawn.pickCandidate = GridPoint{64, 64};
    Rectangle(100, 200, 80, 120);
    EXPECT_EQ(program.selectedNuclide.x, 32);  // the first pick of the frame stays
}

// A labelled polygon of eight rows or more goes to the label mapper, which rebuilds the label
// texture for it (the flat fill never touches the texture); smaller ones and unlabelled ones are
// filled flat. With label vectors of zero no texel can be mapped, so the mapper too paints the
// face colour, on the rows it was given.
TEST_F(Fill, LabelledPolygonOfEightRowsGoesToTheLabelMapper) {
    constexpr uint8_t kUntouched = 0xEE;
    uint8_t* texture = program.workingMemory.labelTexture;
    const auto mapped = [texture] { return texture[0] != kUntouched; };
    std::memset(texture, kUntouched, kLabelTexels);
    program.faceBeingDrawn.labelled = 1;
    Rectangle(10, 20, -5, 2);   // rows 0 to 2 after limiting: 3 rows
    Rectangle(10, 20, 40, 46);  // 7 rows
    EXPECT_FALSE(mapped());
    EXPECT_EQ(CountColour(7), 3 * 11 + 7 * 11);
    Rectangle(10, 20, 196, 230);  // rows 196 to 199: 4 rows
    EXPECT_FALSE(mapped());
    Rectangle(10, 20, 60, 67);  // 8 rows
    EXPECT_TRUE(mapped());
    EXPECT_EQ(texture[0], 7) << "the texture is rebuilt in the face colour";
    for (int row = 58; row <= 69; ++row) {
        EXPECT_EQ(Pixel(15, row), row >= 60 && row <= 67 ? 7 : 0) << row;
    }
    std::memset(texture, kUntouched, kLabelTexels);
    program.faceBeingDrawn.labelled = 0;
    Rectangle(10, 20, 80, 100);
    EXPECT_FALSE(mapped());
}

// The same triangle given with its repeated corner in different places fills the same pixels,
// also with two corners on one row.
TEST_F(Fill, TriangleFillsTheSamePixelsWhicheverCornerRepeats) {
    const ScreenPoint triangles[][3] = {{{20, 10}, {90, 40}, {35, 120}},
                                        {{20, 10}, {90, 10}, {35, 120}},
                                        {{-40, 150}, {300, 20}, {330, 150}}};
    for (const auto& t : triangles) {
        const ScreenPoint p = t[0], q = t[1], r = t[2];
        std::vector<uint8_t> frames[3];
        const ScreenPoint orders[3][4] = {{p, q, r, r}, {r, p, q, q}, {p, p, q, r}};
        for (int i = 0; i < 3; ++i) {
            std::memset(program.workingMemory.backBuffer, 0, 64000);
            FillQuad(orders[i]);
            frames[i] = Frame();
        }
        EXPECT_GT(CountColour(7), 100);
        EXPECT_EQ(frames[0], frames[1]);
        EXPECT_EQ(frames[0], frames[2]);
    }
}

}  // namespace
}  // namespace nuclide3d::testing
