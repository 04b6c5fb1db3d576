// Face set-up: a face's four corners go to camera space at full precision, the values its drawing
// needs are fixed, and what lies in front of the near plane goes on as one or two pieces, cut
// through the clipping scratch area that the divide-error dump shows.
#include "render/face_setup.h"

#include "render/face_geometry.h"
#include "render/fixed_point.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

constexpr unsigned kCutFractionBits = 16;

// Inlined into the face set-up: a 12-byte result returned from a call is read back through a
// store-forwarding stall that cost more than the transform itself.
inline CameraPoint Transform(int32_t x, int32_t y, int32_t z) {
    const int16_t* r = program.rotationTerms.term;
    const int32_t cx = Add32(Add32(Mul32(r[0], x), Mul32(r[1], z)),
                             Sar32(program.viewState.x, kOffsetToFraction14));
    const int32_t zh = Add32(Add32(Mul32(r[2], x), Mul32(r[3], z)),
                             Sar32(program.viewState.z, kOffsetToFraction14));
    const int32_t yh = Add32(Mul32(y, kNearPlane), Sar32(program.viewState.y, kOffsetToFraction14));
    const int32_t cy =
        Add32(MulShift(r[4], yh, kPitchFractionBits), MulShift(r[5], zh, kPitchFractionBits));
    const int32_t cz =
        Add32(MulShift(r[6], yh, kPitchFractionBits), MulShift(r[7], zh, kPitchFractionBits));
    return CameraPoint{cx, cy, cz};
}

bool IsBehind(const CameraPoint& p) {
    return p.z <= kNearPlane;
}

CameraPoint Difference(const CameraPoint& a, const CameraPoint& b) {
    return CameraPoint{Sub32(a.x, b.x), Sub32(a.y, b.y), Sub32(a.z, b.z)};
}

// The cut works on copies in the clipping scratch area: front corner in place 0, behind in 1.
CameraPoint CutThroughScratch(const CameraPoint& front, const CameraPoint& behind) {
    auto& scratch = program.faultRecord.clippingScratch;
    scratch[0][0] = front.x, scratch[0][1] = front.y, scratch[0][2] = front.z;
    scratch[1][0] = behind.x, scratch[1][1] = behind.y, scratch[1][2] = behind.z;
    return NearPlaneCut(CameraPoint{scratch[0][0], scratch[0][1], scratch[0][2]},
                        CameraPoint{scratch[1][0], scratch[1][1], scratch[1][2]});
}

FacePiece PieceOf(const CameraPoint c[kCorners]) {
    return FacePiece{{c[0], c[1], c[2], c[3]}};
}

int FirstIndex(const CameraPoint c[kCorners], bool behind) {
    for (int i = 0; i < kCorners; ++i) {
        if (IsBehind(c[i]) == behind) return i;
    }
    return 0;
}

// Three corners behind: the corner in front and the two cuts on its edges make a triangle.
void ClipThreeBehind(const CameraPoint c[kCorners], PieceSink sink) {
    const int f = FirstIndex(c, false);
    const CameraPoint p = CutThroughScratch(c[f], c[PreviousCorner(f)]);
    const CameraPoint n = CutThroughScratch(c[f], c[NextCorner(f)]);
    CameraPoint piece[kCorners] = {c[0], c[1], c[2], c[3]};
    piece[PreviousCorner(f)] = p;
    piece[NextCorner(f)] = n;
    piece[OppositeCorner(f)] = n;
    sink(PieceOf(piece), PieceKind::Ordinary);
}

// Two corners behind: each is replaced by the cut toward its front neighbour.
void ClipTwoBehind(const CameraPoint c[kCorners], PieceSink sink) {
    const int a = FirstIndex(c, false);
    int front = a + 1;
    while (IsBehind(c[front])) ++front;
    const int cFront = front;
    // kept: for a = 0 and c = 3 the behind neighbour of a is next(a); should rounding leave two
    // opposite corners in front, the same rule still replaces both corners behind.
    const int e = PreviousCorner(a) == cFront ? NextCorner(a) : PreviousCorner(a);
    const int g = 6 - a - cFront - e;
    const CameraPoint cutE = CutThroughScratch(c[a], c[e]);
    const CameraPoint cutG = CutThroughScratch(c[cFront], c[g]);
    CameraPoint piece[kCorners] = {c[0], c[1], c[2], c[3]};
    piece[e] = cutE;
    piece[g] = cutG;
    sink(PieceOf(piece), PieceKind::Ordinary);
}

// One corner behind: the triangle of the three front corners, projected from the scratch area,
// then the quadrilateral between the shared diagonal and the two cuts.
void ClipOneBehind(const CameraPoint c[kCorners], PieceSink sink) {
    const int k = FirstIndex(c, true);
    auto& scratch = program.faultRecord.clippingScratch;
    const CameraPoint first[3] = {c[NextCorner(k)], c[OppositeCorner(k)], c[PreviousCorner(k)]};
    for (int place = 0; place < 3; ++place) {
        scratch[place][0] = first[place].x;
        scratch[place][1] = first[place].y;
        scratch[place][2] = first[place].z;
    }
    const CameraPoint p0{scratch[0][0], scratch[0][1], scratch[0][2]};
    const CameraPoint p1{scratch[1][0], scratch[1][1], scratch[1][2]};
    const CameraPoint p2{scratch[2][0], scratch[2][1], scratch[2][2]};
    sink(FacePiece{{p0, p1, p2, p2}}, PieceKind::FirstOfOneBehind);

    const CameraPoint cutPrev = CutThroughScratch(c[PreviousCorner(k)], c[k]);
    const CameraPoint cutNext = CutThroughScratch(c[NextCorner(k)], c[k]);
    CameraPoint piece[kCorners] = {c[0], c[1], c[2], c[3]};
    piece[k] = cutPrev;
    piece[NextCorner(k)] = cutNext;
    piece[OppositeCorner(k)] = c[NextCorner(k)];
    sink(PieceOf(piece), PieceKind::Ordinary);
}

}  // namespace

CameraPoint NearPlaneCut(const CameraPoint& front, const CameraPoint& behind) {
    // sound form: t carries 16 fraction bits and reaches 65536 when the behind corner lies
    // exactly on the plane, so it is kept at 32 bits and the cut lands on that corner. The divisor
    // is formed at 64 bits and is at least 1 because the front corner comes first.
    const uint64_t ahead = static_cast<uint64_t>(int64_t{front.z} - kNearPlane);
    const uint64_t span = static_cast<uint64_t>(int64_t{front.z} - behind.z);
    const int32_t t = static_cast<int32_t>((ahead << kCutFractionBits) / span);
    return CameraPoint{Add32(front.x, MulShift(Sub32(behind.x, front.x), t, kCutFractionBits)),
                       Add32(front.y, MulShift(Sub32(behind.y, front.y), t, kCutFractionBits)),
                       kNearPlane};
}

void SetUpFace(uint16_t faceId, CameraPoint corners[4]) {
    const uint16_t index = RecordOfFace(faceId);
    const uint8_t kind = KindOfFace(faceId);
    const NuclideRecord& n = program.chartTable[index];
    const FaceState& faces = program.faceTable[index];
    const ChartHeader& header = program.chartHeader;
    FaceBeingDrawn& face = program.faceBeingDrawn;

    face.labelled = program.viewState.labelsOn == 1 && kind == kTopFace;
    face.pickCandidate = kind == kTopFace ? GridPoint{n.x, n.z} : GridPoint{0, 0};

    const int32_t x = n.x, z = n.z, height = n.height;
    if (kind == kTopFace) {
        // The top face reads the cell sizes as unsigned words, the walls as signed ones.
        const int32_t w = static_cast<uint16_t>(header.cellWidth);
        const int32_t d = static_cast<uint16_t>(header.cellDepth);
        corners[0] = Transform(x, height, z);
        corners[1] = Transform(x + w, height, z);
        corners[2] = Transform(x + w, height, z + d);
        corners[3] = Transform(x, height, z + d);
        face.colour = FaceColour(faces.topRamp, kTopFace);
    } else if (kind == kWallX) {
        const int32_t xw = x + header.cellWidth, zd = z + header.cellDepth;
        corners[0] = Transform(xw, n.heightX, z);
        corners[1] = Transform(xw, n.heightX, zd);
        corners[2] = Transform(xw, height, zd);
        corners[3] = Transform(xw, height, z);
        face.colour = FaceColour(faces.wallXRamp, kWallX);
    } else {
        const int32_t xw = x + header.cellWidth, zd = z + header.cellDepth;
        corners[0] = Transform(x, height, zd);
        corners[1] = Transform(xw, height, zd);
        corners[2] = Transform(xw, n.heightZ, zd);
        corners[3] = Transform(x, n.heightZ, zd);
        face.colour = FaceColour(faces.wallZRamp, kWallZ);
    }
    if (face.labelled) {
        face.labelOrigin = corners[3];
        face.labelEdgeU = Difference(corners[2], corners[3]);
        face.labelEdgeV = Difference(corners[0], corners[3]);
    }
}

void ClipAndHandOn(const CameraPoint corners[4], PieceSink sink) {
    uint8_t behind = 0;
    for (int i = 0; i < kCorners; ++i) behind = static_cast<uint8_t>(behind + IsBehind(corners[i]));
    program.faultRecord.cornersBehind = behind;
    switch (behind) {
        case 0:
            sink(PieceOf(corners), PieceKind::Ordinary);
            break;
        case 1:
            ClipOneBehind(corners, sink);
            break;
        case 2:
            ClipTwoBehind(corners, sink);
            break;
        case 3:
            ClipThreeBehind(corners, sink);
            break;
        default:
            break;  // wholly behind: nothing to draw
    }
}

}  // namespace nuclide3d
