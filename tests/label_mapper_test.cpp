// The label mapper: the row loop with its skipped spans and the centre test, the perspective
// mapping of a face seen from straight above, and the pixels the mapping cannot reach.
#include <gtest/gtest.h>

#include <climits>

#include "support/test_fixtures.h"

namespace nuclide3d {
namespace {

constexpr int32_t kUnit = 16384;  // one world unit in camera space

// A face two units wide and deep, four units below a camera that looks
// straight down (pitch a quarter turn, yaw 0): camera x is world +x, camera y (screen down) is
// world -z, and the depth is world +y. With a projection shift of 8 the face fills the square
// of columns 96 to 223 and rows 36 to 163, two screen pixels per texel. Its corner at z + depth
// is the top left on the screen, the edge toward x + width runs right, the edge toward z runs
// down.
LabelFace FaceFromAbove(GridPoint candidate, uint8_t colour) {
    return {colour, candidate, {-kUnit, -kUnit, 4 * kUnit}, {2 * kUnit, 0, 0}, {0, 2 * kUnit, 0}};
}
constexpr int kFaceTop = 36;
constexpr int kFaceLeft = 96;
constexpr int kFaceSize = 128;

class LabelMapper : public testing::LabelFixture {
   protected:
    // The spans of the face from above, as the fill would store them.
    void StoreFaceSpans() {
        for (int i = 0; i < kFaceSize; ++i) {
            StoreSpan(i, kFaceLeft + kFaceSize - 1, kFaceLeft);
        }
    }
    int DrawnInRow(int row) {
        int drawn = 0;
        for (int col = 0; col < kWidth; ++col) drawn += Pixel(row, col) != 0;
        return drawn;
    }
};

TEST_F(LabelMapper, FaceFromAboveShowsTheLabelUprightAlongX) {
    // N = 30, Z = 26: "56" above "Fe".
    StoreFaceSpans();
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), kFaceTop, kFaceTop + kFaceSize - 1);

    int mismatches = 0;
    for (int row = kFaceTop; row < kFaceTop + kFaceSize; ++row) {
        for (int col = kFaceLeft; col < kFaceLeft + kFaceSize; ++col) {
            mismatches += Pixel(row, col) != Texel((row - kFaceTop) / 2, (col - kFaceLeft) / 2);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(DrawnInRow(kFaceTop), kFaceSize);
    EXPECT_EQ(DrawnInRow(kFaceTop - 1), 0);

    // Where the glyph ink must land: texel (r, c) is screen (36 + 2r, 96 + 2c).
    const uint8_t ink = 0x2F;
    EXPECT_EQ(Pixel(36, 96), 0x20);    // texel row 0 is the edge at z + depth: bare face
    EXPECT_EQ(Pixel(40, 100), ink);    // "5", top bar, texel (2, 2)
    EXPECT_EQ(Pixel(72, 108), ink);    // "F", top bar, texel (18, 6)
    EXPECT_EQ(Pixel(84, 108), ink);    // "F", stem, texel (24, 6): on the left, toward -x
    EXPECT_EQ(Pixel(84, 150), 0x20);   // right of the stem the "F" is open
    EXPECT_EQ(Pixel(72, 176), 0x20);   // "e" has no ink in glyph row 0
    EXPECT_EQ(Pixel(100, 180), ink);   // "e", its top arc, texel (32, 42)
    EXPECT_EQ(Pixel(163, 223), 0x20);  // the far corner
}

// The camera turned a quarter turn from the view above: screen down is world +x, so the label's
// columns run down the screen and its rows from right to left; the corner at z + depth is the
// top right (column 224, the face's far edge at column 96 is left out).
TEST_F(LabelMapper, TurnedFaceMapsColumnsDownTheScreen) {
    const LabelFace turned{
        0x20, {30, 26}, {kUnit, -kUnit, 4 * kUnit}, {0, 2 * kUnit, 0}, {-2 * kUnit, 0, 0}};
    for (int i = 0; i < kFaceSize; ++i) StoreSpan(i, 97, 224);
    DrawLabelPolygon(turned, kFaceTop, kFaceTop + kFaceSize - 1);
    int mismatches = 0;
    for (int row = kFaceTop; row < kFaceTop + kFaceSize; ++row) {
        for (int col = 97; col <= 224; ++col) {
            mismatches += Pixel(row, col) != Texel((224 - col) / 2, (row - kFaceTop) / 2);
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Texel (r, c) is screen (36 + 2c, 224 - 2r).
    EXPECT_EQ(Pixel(48, 176), 0x2F);  // "F", stem, texel (24, 6): near the top of the screen
    EXPECT_EQ(Pixel(76, 176), 0x20);  // texel (24, 20): the open side of "F", below the stem
}

// Just outside the face the quotients turn negative: they truncate toward zero and keep their
// low 6 bits, so -1 reads texture row 63, where the descender of "g" in Hg is.
TEST_F(LabelMapper, BeyondTheEdgeTheTextureRepeats) {
    for (int i = 0; i < 3; ++i) StoreSpan(i, 176, 176);
    DrawLabelPolygon(FaceFromAbove({120, 80}, 0x20), 33, 35);
    EXPECT_EQ(Pixel(33, 176), 0x2F);  // -1.5 texels: row -1, that is 63
    EXPECT_EQ(Pixel(34, 176), 0x2F);  // -1 texel: row 63
    EXPECT_EQ(Pixel(35, 176), 0x20);  // -0.5 texels: row 0
}

TEST_F(LabelMapper, RowsOffTheScreenEdgesDrawAndPickNothing) {
    const struct {
        uint16_t sideA, sideB;
        int left, right;  // pixels drawn on row 100, none when right < left
        bool picks;
    } cases[] = {
        {0, 0, 0, -1, false},       {319, 319, 0, -1, false},    {150, 160, 150, 160, true},
        {160, 150, 150, 160, true}, {161, 170, 161, 170, false}, {160, 160, 160, 160, true},
        {0, 1, 0, 1, false},        {318, 319, 318, 319, false}, {0, 319, 0, 319, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("span " + std::to_string(c.sideA) + ", " + std::to_string(c.sideB));
        frame.fill(0);
        program.selectedNuclide = {0, 0};
        StoreSpan(0, c.sideA, c.sideB);
        DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), 100, 100);
        for (int col = 0; col < kWidth; ++col) {
            EXPECT_EQ(Pixel(100, col) != 0, col >= c.left && col <= c.right) << "column " << col;
        }
        EXPECT_EQ(program.selectedNuclide.x, c.picks ? 30 : 0);
        EXPECT_EQ(program.selectedNuclide.z, c.picks ? 26 : 0);
    }
}

// Entry i belongs to row first + i; only row 100 can pick, whatever the pixel at the centre holds.
TEST_F(LabelMapper, CentreTestLooksAtTheSpanOfRowHundredOnly) {
    for (int i = 0; i < 5; ++i) StoreSpan(i, 140 + 5 * i, 170 - 5 * i);  // rows 98 to 102
    Pixel(100, 160) = 0x77;  // a nearer face already covers the centre
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), 98, 102);
    EXPECT_EQ(program.selectedNuclide.x, 30);
    EXPECT_EQ(program.selectedNuclide.z, 26);
    EXPECT_EQ(Pixel(100, 160), 0x77);
    const int widths[5] = {31, 21, 11, 1, 11};  // the last span is stored right to left
    for (int i = 0; i < 5; ++i) EXPECT_EQ(DrawnInRow(98 + i), widths[i]) << "row " << 98 + i;

    // On row 99 the span covers the centre too, but only row 100 picks.
    program.selectedNuclide = {0, 0};
    StoreSpan(0, 100, 200);
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), 99, 99);
    EXPECT_EQ(program.selectedNuclide.x, 0);
    EXPECT_EQ(program.selectedNuclide.z, 0);
}

TEST_F(LabelMapper, FirstPickOfTheFrameStays) {
    program.selectedNuclide = {5, 6};
    StoreFaceSpans();
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), kFaceTop, kFaceTop + kFaceSize - 1);
    EXPECT_EQ(program.selectedNuclide.x, 5);
    EXPECT_EQ(program.selectedNuclide.z, 6);
}

TEST_F(LabelMapper, PixelsAlreadyDrawnAreKept) {
    StoreFaceSpans();
    for (int col = 0; col < kWidth; ++col) Pixel(50, col) = 0x33;
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x20), kFaceTop, kFaceTop + kFaceSize - 1);
    for (int col = 0; col < kWidth; ++col) ASSERT_EQ(Pixel(50, col), 0x33);
    EXPECT_EQ(DrawnInRow(51), kFaceSize);
}

// A face of ramp 0 has texel value 0 on its background: those pixels stay empty for later faces.
TEST_F(LabelMapper, TexelZeroLeavesThePixelEmpty) {
    StoreFaceSpans();
    DrawLabelPolygon(FaceFromAbove({30, 26}, 0x00), kFaceTop, kFaceTop + kFaceSize - 1);
    EXPECT_EQ(Pixel(36, 96), 0);      // background texel
    EXPECT_EQ(Pixel(40, 100), 0x0F);  // ink of "5"
}

// Pixels whose hit point cannot be divided out show the bare face colour.
TEST_F(LabelMapper, UnmappablePixelsShowTheFaceColour) {
    program.chartHeader.projectionShift = 0;
    StoreSpan(0, 150, 170);
    // Edges along one line: the denominator is 0 at every pixel.
    const LabelFace flat{0x20, {1, 1}, {kUnit, kUnit, kUnit}, {0, 65536, 0}, {0, 65536, 0}};
    DrawLabelPolygon(flat, 100, 100);
    for (int col = 150; col <= 170; ++col) EXPECT_EQ(Pixel(100, col), 0x20) << col;

    // Denominator -5 everywhere; with the origin's x at -1 every pixel maps to texel (38, 12),
    // ink of the "H" of Z = 1. With the origin's x near -2^31 the quotient along U exceeds
    // 32 bits (its low 6 bits would again point at ink, column 25), so the face colour shows.
    const LabelFace near{0x20, {1, 1}, {-1, -36864, 0}, {5, 0, 0}, {0, 65536, 0}};
    frame.fill(0);
    DrawLabelPolygon(near, 100, 100);
    ASSERT_EQ(Texel(38, 12), 0x2F);
    ASSERT_EQ(Texel(38, 25), 0x2F);
    for (int col = 150; col <= 170; ++col) EXPECT_EQ(Pixel(100, col), 0x2F) << col;

    const LabelFace beyond{0x20, {1, 1}, {INT32_MIN + 1, -36864, 0}, {5, 0, 0}, {0, 65536, 0}};
    frame.fill(0);
    DrawLabelPolygon(beyond, 100, 100);
    for (int col = 150; col <= 170; ++col) EXPECT_EQ(Pixel(100, col), 0x20) << col;
}

}  // namespace
}  // namespace nuclide3d
