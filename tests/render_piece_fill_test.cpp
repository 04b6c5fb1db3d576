// The redraw's fill of a face whose corners lie on the screen against FillQuad: on many random
// pieces, small (the eight-row words, whichever way their rows rise and fall) and large, over
// frames already partly drawn, both write the same pixels and pick the same nuclide.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "render/face_geometry.h"
#include "render/fast/corners.h"
#include "render/fast/fill.h"
#include "render/fast/fill_rows.h"
#include "render/fast/row_coverage.h"
#include "render/pick.h"
#include "render/reference/fill.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

class PieceFill : public RenderMachine {
   protected:
    void SetUp() override {
        SmallChart chart;
        chart.AddGridColumn(3, 5, 0, 6);
        StartWith(chart);
    }

    // Pixels already drawn around the piece's place (and a margin): none, a scattering, or nearly
    // all; the rest of the frame keeps what the earlier cases left.
    void PaintAround(const std::vector<ScreenCorner>& corners, int kind) {
        constexpr int kMargin = 8;
        int left = kScreenColumns, right = 0, top = kScreenRows, bottom = 0;
        for (const ScreenCorner& c : corners) {
            left = std::min<int>(left, c.column), right = std::max<int>(right, c.column);
            top = std::min<int>(top, c.row), bottom = std::max<int>(bottom, c.row);
        }
        for (int row = std::max(0, top - kMargin); row <= std::min(kLastRow, bottom + kMargin);
             ++row) {
            for (int column = std::max(0, left - kMargin);
                 column <= std::min(kLastColumn, right + kMargin); ++column) {
                const bool drawn = kind == 0   ? false
                                   : kind == 1 ? random_() % 4 == 0
                                               : random_() % 16 != 0;
                program.workingMemory.backBuffer[row * kScreenColumns + column] =
                    drawn ? static_cast<uint8_t>(1 + random_() % 200) : 0;
            }
        }
    }

    // Four corners within a box of `width` columns and `height` rows somewhere on the screen,
    // now and then against an edge of the screen or over the centre.
    std::vector<ScreenCorner> Corners(int width, int height) {
        const int place = static_cast<int>(random_() % 6);
        int left = static_cast<int>(random_() % (kScreenColumns - width + 1));
        int top = static_cast<int>(random_() % (kScreenRows - height + 1));
        if (place == 0) left = 0;
        if (place == 1) left = kScreenColumns - width;
        if (place == 2) top = kCentreRow - static_cast<int>(random_() % height);
        if (place == 2) left = kCentreColumn - static_cast<int>(random_() % width);
        std::vector<ScreenCorner> corners;
        for (int i = 0; i < 4; ++i) {
            corners.push_back({static_cast<int16_t>(left + random_() % width),
                               static_cast<int16_t>(top + random_() % height)});
        }
        if (random_() % 8 == 0) corners[random_() % 4] = corners[random_() % 4];  // a triangle
        if (random_() % 8 == 0) {  // rows that rise and fall twice around the cycle
            corners[0].row = corners[2].row = static_cast<int16_t>(top);
            corners[1].row = corners[3].row = static_cast<int16_t>(top + height - 1);
        }
        return corners;
    }

    std::mt19937 random_{2024};
    std::array<uint8_t, kScreenBytes> before_{};
    std::array<uint8_t, kScreenBytes> fast_{};
};

TEST_F(PieceFill, OnScreenFaceDrawsWhatFillQuadDraws) {
    const int sizes[][2] = {{1, 1}, {3, 2}, {8, 3}, {8, 8}, {5, 8}, {8, 7}, {12, 5}, {40, 30}};
    const uint8_t kinds[] = {kTopFace, kWallX};
    int picked = 0;
    for (int n = 0; n < 20000; ++n) {
        const int* size = sizes[n % 8];
        const uint8_t kind = kinds[(n / 8) % 2];
        program.viewState.labelsOn = static_cast<uint8_t>((n / 16) % 2);
        const std::vector<ScreenCorner> corners = Corners(size[0], size[1]);
        PaintAround(corners, n % 3);
        ProjectedColumn column{};
        for (int i = 0; i < 4; ++i) column.corner[kFaceCornerSlots[kind][i]] = corners[i];
        uint8_t* frame = program.workingMemory.backBuffer;
        std::copy(frame, frame + kScreenBytes, before_.begin());

        ClearCoverage();
        program.selectedNuclide = GridPoint{0, 0};
        FillFaceOnScreen(column, 0, kind);
        std::copy(frame, frame + kScreenBytes, fast_.begin());
        const GridPoint fastPick = program.selectedNuclide;

        std::copy(before_.begin(), before_.end(), frame);
        program.selectedNuclide = GridPoint{0, 0};
        const PieceFace face = PieceFaceOf(0, kind);
        program.faceBeingDrawn = FaceBeingDrawn{};
        program.faceBeingDrawn.colour = face.colour;
        program.faceBeingDrawn.labelled = face.labelled;
        program.faceBeingDrawn.pickCandidate = face.candidate;
        const ScreenPoint points[4] = {{corners[0].column, corners[0].row},
                                       {corners[1].column, corners[1].row},
                                       {corners[2].column, corners[2].row},
                                       {corners[3].column, corners[3].row}};
        FillQuad(points);

        std::string where = "case " + std::to_string(n) + ":";
        for (const ScreenCorner& c : corners) {
            where += " (" + std::to_string(c.column) + ", " + std::to_string(c.row) + ")";
        }
        const auto differs = std::mismatch(fast_.begin(), fast_.end(), frame);
        ASSERT_EQ(differs.first, fast_.end())
            << where << ": pixel " << (differs.first - fast_.begin()) << " is "
            << int{*differs.first} << ", FillQuad draws " << int{*differs.second};
        ASSERT_EQ(fastPick.x, program.selectedNuclide.x) << where;
        ASSERT_EQ(fastPick.z, program.selectedNuclide.z) << where;
        picked += !IsNoPick(fastPick);
    }
    EXPECT_GT(picked, 100);
}

}  // namespace
}  // namespace nuclide3d::testing
