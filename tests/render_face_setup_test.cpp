// Face set-up: the corner transform, the near-plane cut, clipping rules for 0 to 4 corners
// behind, the clipping scratch area, and the values fixed for each face (colour, label flag, pick
// candidate, label vectors).
#include <cstring>
#include <vector>

#include "render/face_setup.h"
#include "render/in_view.h"
#include "runtime/divide_error.h"
#include "support/test_fixtures.h"

namespace nuclide3d::testing {
namespace {

constexpr int32_t kUnit = 16384;

struct Captured {
    FacePiece piece;
    PieceKind kind;
    int32_t scratch[3][3];
};
std::vector<Captured> captured;

void Capture(const FacePiece& piece, PieceKind kind) {
    Captured c{piece, kind, {}};
    std::memcpy(c.scratch, program.faultRecord.clippingScratch, sizeof c.scratch);
    captured.push_back(c);
}

CameraPoint At(int32_t x, int32_t y, int32_t z) {
    return CameraPoint{x, y, z};
}

// Twice the signed area of a polygon in the x-z plane.
int64_t TwiceArea(const std::vector<CameraPoint>& p) {
    int64_t sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const CameraPoint& a = p[i];
        const CameraPoint& b = p[(i + 1) % p.size()];
        sum += int64_t{a.x} * b.z - int64_t{b.x} * a.z;
    }
    return sum;
}

TEST(NearPlaneCut, LandsOnThePlaneAndOnABehindCornerLyingOnIt) {
    const CameraPoint front = At(10 * kUnit, -4 * kUnit, 5 * kUnit);
    const CameraPoint onPlane = At(-3 * kUnit, 7 * kUnit, kUnit);
    EXPECT_EQ(NearPlaneCut(front, onPlane), onPlane);
    // Half way: t = 32768.
    const CameraPoint cut = NearPlaneCut(At(0, 0, 3 * kUnit), At(8 * kUnit, -8 * kUnit, -kUnit));
    EXPECT_EQ(cut, At(4 * kUnit, -4 * kUnit, kUnit));
    // t is truncated and the products round toward minus infinity.
    const CameraPoint odd = NearPlaneCut(At(0, 0, kUnit + 1), At(-3, 3, kUnit - 2));
    EXPECT_EQ(odd, At(-1, 0, kUnit));  // t = 65536 / 3 = 21845: -0.99998 gives -1, 0.99998 gives 0
}

TEST(Clipping, CornersBehindDecideThePieces) {
    struct Case {
        int32_t z[4];
        size_t pieces;
    };
    const Case cases[] = {{{2 * kUnit, 2 * kUnit, 3 * kUnit, 3 * kUnit}, 1},
                          {{kUnit + 1, kUnit + 1, kUnit + 1, kUnit + 1}, 1},  // all just in front
                          {{kUnit, 2 * kUnit, 3 * kUnit, 3 * kUnit}, 2},
                          {{kUnit, kUnit, 3 * kUnit, 3 * kUnit}, 1},
                          {{kUnit, kUnit, kUnit, 3 * kUnit}, 1},
                          {{kUnit, kUnit, kUnit, kUnit}, 0},  // exactly on the plane
                          {{-kUnit, -kUnit, 0, -5 * kUnit}, 0}};
    for (const Case& c : cases) {
        CameraPoint corners[4];
        int behind = 0;
        for (int i = 0; i < 4; ++i) {
            corners[i] = At(i * kUnit, kUnit, c.z[i]);
            behind += c.z[i] <= kUnit;
        }
        captured.clear();
        ClipAndHandOn(corners, Capture);
        EXPECT_EQ(program.faultRecord.cornersBehind, behind);
        ASSERT_EQ(captured.size(), c.pieces) << behind << " behind";
        for (const Captured& piece : captured) {
            for (const CameraPoint& p : piece.piece.corner) EXPECT_GE(p.z, kUnit);
        }
    }
}

// A square in the x-z plane, x from 0 to 4 and z from 0 to 4 units ahead of a plane at z = 1:
// cycle (0,0) (4,0) (4,4) (0,4), rotated so that the corner behind moves around.
class ClipSquare : public ::testing::Test {
   protected:
    static void Square(int shiftZ, CameraPoint corners[4]) {
        const int32_t xs[4] = {0, 4, 4, 0};
        const int32_t zs[4] = {0, 0, 4, 4};
        for (int i = 0; i < 4; ++i) corners[i] = At(xs[i] * kUnit, 0, (zs[i] + shiftZ) * kUnit);
    }
};

TEST_F(ClipSquare, ThreeBehindGiveATriangleWithRepeatedCorner) {
    // Only corner 2 in front: a corner at (4, 4) with the plane crossing its two edges.
    CameraPoint c[4] = {At(0, 0, 0), At(4 * kUnit, 0, 0), At(4 * kUnit, 0, 4 * kUnit), At(0, 0, 0)};
    captured.clear();
    ClipAndHandOn(c, Capture);
    ASSERT_EQ(captured.size(), 1u);
    const FacePiece& p = captured[0].piece;
    EXPECT_EQ(p.corner[2], c[2]);
    EXPECT_EQ(p.corner[3], p.corner[0]);              // next(f) and opp(f) both take N
    EXPECT_EQ(p.corner[1], At(4 * kUnit, 0, kUnit));  // P on the edge toward corner 1
    EXPECT_EQ(p.corner[3], At(kUnit, 0, kUnit));      // N on the edge toward corner 3
}

TEST_F(ClipSquare, TwoBehindReplaceEachByTheCutTowardItsFrontNeighbour) {
    for (int rotation = 0; rotation < 4; ++rotation) {
        CameraPoint square[4];
        Square(-2, square);  // corners 0 and 1 at z = -2, 2 and 3 at z = 2
        CameraPoint c[4];
        for (int i = 0; i < 4; ++i) c[(i + rotation) & 3] = square[i];
        captured.clear();
        ClipAndHandOn(c, Capture);
        ASSERT_EQ(captured.size(), 1u);
        std::vector<CameraPoint> piece(captured[0].piece.corner, captured[0].piece.corner + 4);
        // The front part: x 0 to 4, z 1 to 2, area 4 square units, still in cycle order.
        EXPECT_EQ(TwiceArea(piece), 2 * 4 * int64_t{kUnit} * kUnit) << rotation;
        for (const CameraPoint& p : piece) {
            EXPECT_GE(p.z, kUnit);
            EXPECT_LE(p.z, 2 * kUnit);
        }
    }
}

// One corner behind: the triangle of the three front corners first (projected from the scratch
// area), then the quadrilateral; together they cover the front pentagon exactly.
TEST_F(ClipSquare, OneBehindCoversExactlyTheFrontPart) {
    for (int k = 0; k < 4; ++k) {
        // A diamond with its near corner (index k) half a unit ahead of the camera.
        const CameraPoint diamond[4] = {At(2 * kUnit, 0, kUnit / 2),
                                        At(4 * kUnit, 0, 5 * kUnit / 2),
                                        At(2 * kUnit, 0, 9 * kUnit / 2), At(0, 0, 5 * kUnit / 2)};
        CameraPoint c[4];
        for (int i = 0; i < 4; ++i) c[(k + i) & 3] = diamond[i];
        const CameraPoint original[4] = {c[0], c[1], c[2], c[3]};
        captured.clear();
        ClipAndHandOn(c, Capture);
        ASSERT_EQ(captured.size(), 2u);
        const Captured& triangle = captured[0];
        EXPECT_EQ(triangle.kind, PieceKind::FirstOfOneBehind);
        EXPECT_EQ(captured[1].kind, PieceKind::Ordinary);
        const CameraPoint expected[4] = {original[(k + 1) & 3], original[(k + 2) & 3],
                                         original[(k + 3) & 3], original[(k + 3) & 3]};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(triangle.piece.corner[i], expected[i]) << k;
        for (int place = 0; place < 3; ++place) {
            EXPECT_EQ(triangle.scratch[place][0], expected[place].x);
            EXPECT_EQ(triangle.scratch[place][2], expected[place].z);
        }
        const FacePiece& quad = captured[1].piece;
        const CameraPoint cutPrev = NearPlaneCut(original[(k + 3) & 3], original[k]);
        const CameraPoint cutNext = NearPlaneCut(original[(k + 1) & 3], original[k]);
        EXPECT_EQ(quad.corner[k], cutPrev);
        EXPECT_EQ(quad.corner[(k + 1) & 3], cutNext);
        EXPECT_EQ(quad.corner[(k + 2) & 3], original[(k + 1) & 3]);
        EXPECT_EQ(quad.corner[(k + 3) & 3], original[(k + 3) & 3]);
        // Areas: triangle + quadrilateral = pentagon of the front part.
        const std::vector<CameraPoint> tri(triangle.piece.corner, triangle.piece.corner + 3);
        const std::vector<CameraPoint> four(quad.corner, quad.corner + 4);
        std::vector<CameraPoint> pentagon;
        for (int i = 0; i < 4; ++i) {
            if (i == k) {
                pentagon.push_back(cutPrev);
                pentagon.push_back(cutNext);
            } else {
                pentagon.push_back(original[i]);
            }
        }
        const int64_t a = TwiceArea(tri), b = TwiceArea(four), whole = TwiceArea(pentagon);
        EXPECT_EQ((a < 0 ? -a : a) + (b < 0 ? -b : b), whole < 0 ? -whole : whole) << k;
    }
}

class FaceValues : public RenderMachine {
   protected:
    void SetUp() override {
        SmallChart chart;
        chart.columns.push_back(ChartColumn{32, 0, 48, 3, 1, 2});
        chart.columns.push_back(ChartColumn{48, -16, 48, 3});  // higher: the +x wall takes ramp 3
        chart.columns.push_back(
            ChartColumn{32, 8, 64, 7});  // lower: the +z wall takes the own ramp
        StartWith(chart);
        Look(0, 0, 0, 0, 0);
        ComputeRotationTerms(0, 0);
    }
};

TEST_F(FaceValues, ColourLabelFlagAndPickCandidateFollowTheKind) {
    program.viewState.labelsOn = 1;
    CameraPoint corners[4];
    struct Case {
        uint16_t id;
        uint8_t colour;
        uint8_t labelled;
        GridPoint candidate;
    };
    const Case cases[] = {
        {1, 48, 1, {32, 48}}, {2, 50, 0, {0, 0}}, {3, 52, 0, {0, 0}}, {9, 112, 1, {32, 64}}};
    for (const Case& c : cases) {
        SetUpFace(c.id, corners);
        EXPECT_EQ(program.faceBeingDrawn.colour, c.colour) << c.id;
        EXPECT_EQ(program.faceBeingDrawn.labelled, c.labelled) << c.id;
        EXPECT_EQ(program.faceBeingDrawn.pickCandidate.x, c.candidate.x) << c.id;
        EXPECT_EQ(program.faceBeingDrawn.pickCandidate.z, c.candidate.z) << c.id;
    }
    program.viewState.labelsOn = 0;
    SetUpFace(1, corners);
    EXPECT_EQ(program.faceBeingDrawn.labelled, 0);
    EXPECT_EQ(program.faceBeingDrawn.pickCandidate.x, 32);
}

TEST_F(FaceValues, CornersFollowTheFaceTableWithCameraOffsetAfterYaw) {
    program.viewState.x = WholeUnits(-32);
    program.viewState.y = WholeUnits(10) + 0x8000;  // 10.5
    program.viewState.z = WholeUnits(-40);
    CameraPoint corners[4];
    SetUpFace(2, corners);  // the +x wall of record 0: plane x = 48, from height -16 to 0
    EXPECT_EQ(corners[0], At(16 * kUnit, -16 * kUnit + 10 * kUnit + kUnit / 2, 8 * kUnit));
    EXPECT_EQ(corners[2], At(16 * kUnit, 10 * kUnit + kUnit / 2, 24 * kUnit));
    // A quarter turn of yaw: x' = -z, z' = x before the offsets.
    ComputeRotationTerms(256, 0);
    SetUpFace(1, corners);  // top face corner 0 at (32, 0, 48)
    EXPECT_EQ(corners[0],
              At(-48 * kUnit - 32 * kUnit, 10 * kUnit + kUnit / 2, 32 * kUnit - 40 * kUnit));
}

TEST_F(FaceValues, LabelVectorsAreTheSameWhetherTheFaceIsClippedOrNot) {
    program.viewState.labelsOn = 1;
    CameraPoint corners[4];
    const int16_t cameraZ[] = {-10, -56, -60};  // in front, one edge behind, mostly behind
    for (int16_t z : cameraZ) {
        program.viewState.z = WholeUnits(z);
        SetUpFace(1, corners);
        captured.clear();
        ClipAndHandOn(corners, Capture);
        EXPECT_EQ(program.faceBeingDrawn.labelEdgeU, At(16 * kUnit, 0, 0)) << z;
        EXPECT_EQ(program.faceBeingDrawn.labelEdgeV, At(0, 0, -16 * kUnit)) << z;
        EXPECT_EQ(program.faceBeingDrawn.labelOrigin, At(32 * kUnit, 0, (64 + z) * kUnit)) << z;
    }
}

}  // namespace
}  // namespace nuclide3d::testing
