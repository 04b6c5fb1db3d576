// The fast visibility pass. Its arithmetic is the visibility pass's own, 16-bit products and
// sums, but a column's three faces share their products of the same coordinate (the top face and
// the +z wall the middle x, the top face and the +x wall the middle z), a distance is worked out
// only for a face in view, and the keys are written as the faces are found.
#include "render/fast/visibility.h"

#include "render/face_geometry.h"
#include "render/fixed_math.h"
#include "render/fixed_point.h"
#include "render/in_view.h"
#include "render/instruction_set.h"
#include "runtime/program_state.h"

namespace nuclide3d {
namespace {

inline int16_t Product(int16_t coordinate, int16_t fraction) {
    return MulCoordinateFraction(coordinate, fraction);
}

// The rest of the transform once x and the depth before the tilt are known.
inline CoarsePoint Tilt(const int16_t* r, int16_t x, int16_t zh, int16_t yh) {
    return {x, Add16(Product(yh, r[4]), Product(zh, r[5])),
            Add16(Product(yh, r[6]), Product(zh, r[7]))};
}

inline uint16_t Distance(const CoarsePoint& p) {
    if (p.depth > kSquareRootDepth) return static_cast<uint16_t>(p.depth);
    return IntSqrtFromEstimate(SquaredLength(p));
}

// What every column of the pass shares.
struct PassTerms {
    const int16_t* r;
    int16_t cx, cy, cz;
    InViewBounds bounds;
    int16_t width, depth, halfWidth, halfDepth;
    bool wallsExamined;
};

// The keys of the faces in view, in gather order.
struct KeyWriter {
    FaceKey* keys;
    uint32_t count;
    // More faces than the budget end the program after the pass; none is written past it.
    void Keep(uint16_t distance, uint16_t id) {
        if (count < kFaceBudget) keys[count] = FaceKey{distance, id};
        ++count;
    }
};

constexpr uint8_t kVisibleBits = TopVisible | WallXVisible | WallZVisible;

// The reference points of a column's faces (top, +x wall, +z wall) and which of them are in view:
// bit 0 the top face, bit 1 the +x wall, bit 2 the +z wall.
struct ColumnPoints {
    CoarsePoint point[3];
    uint8_t inView;
};

// Stores the column's visibility bits and the distances of its faces in view, and keeps their keys.
inline void NoteColumn(uint16_t i, const ColumnPoints& c, KeyWriter& writer) {
    FaceState& faces = program.faceTable[i];
    uint8_t flags = static_cast<uint8_t>(faces.flags & ~kVisibleBits);
    if (c.inView & 1) {
        flags |= TopVisible;
        faces.topDistance = Distance(c.point[0]);
        writer.Keep(faces.topDistance, FaceId(i, kTopFace));
    }
    if (c.inView & 2) {
        flags |= WallXVisible;
        faces.wallXDistance = Distance(c.point[1]);
        writer.Keep(faces.wallXDistance, FaceId(i, kWallX));
    }
    if (c.inView & 4) {
        flags |= WallZVisible;
        faces.wallZDistance = Distance(c.point[2]);
        writer.Keep(faces.wallZDistance, FaceId(i, kWallZ));
    }
    faces.flags = flags;
}

// One column, product by product.
inline ColumnPoints ExamineColumn(const PassTerms& t, uint16_t i) {
    const int16_t* r = t.r;
    const NuclideRecord& n = program.chartTable[i];
    const uint8_t flags = program.faceTable[i].flags;
    ColumnPoints c{};
    const int16_t middleX = Add16(n.x, t.halfWidth);
    const int16_t middleZ = Add16(n.z, t.halfDepth);
    const int16_t middleX0 = Product(middleX, r[0]), middleX2 = Product(middleX, r[2]);
    const int16_t middleZ1 = Product(middleZ, r[1]), middleZ3 = Product(middleZ, r[3]);
    c.point[0] = Tilt(r, Add16(Add16(middleX0, middleZ1), t.cx),
                      Add16(Add16(middleX2, middleZ3), t.cz), Add16(n.height, t.cy));
    c.inView = InView(t.bounds, c.point[0]);
    if (!t.wallsExamined) return c;
    if (flags & HasWallX) {
        const int16_t far = Add16(n.x, t.width);
        c.point[1] = Tilt(r, Add16(Add16(Product(far, r[0]), middleZ1), t.cx),
                          Add16(Add16(Product(far, r[2]), middleZ3), t.cz),
                          Add16(MidHeight(n.height, n.heightX), t.cy));
        c.inView |= static_cast<uint8_t>(InView(t.bounds, c.point[1]) << 1);
    }
    if (flags & HasWallZ) {
        const int16_t far = Add16(n.z, t.depth);
        c.point[2] = Tilt(r, Add16(Add16(middleX0, Product(far, r[1])), t.cx),
                          Add16(Add16(middleX2, Product(far, r[3])), t.cz),
                          Add16(MidHeight(n.height, n.heightZ), t.cy));
        c.inView |= static_cast<uint8_t>(InView(t.bounds, c.point[2]) << 2);
    }
    return c;
}

#if defined(NUCLIDE3D_SSE2)
// Eight columns at once, one 16-bit lane each: the same products, sums and tests as ExamineColumn.
constexpr int kLanes = 8;

// (a * b) >> 14 in each lane, the low 16 bits of it: the high and low halves of the exact 32-bit
// product joined.
inline __m128i MulFraction(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epi16(a, b), 2),
                        _mm_srli_epi16(_mm_mullo_epi16(a, b), 14));
}

// The mean of two heights rounded down, as the 32-bit sum shifted: halves added, plus one where
// both were odd.
inline __m128i MidHeights(__m128i a, __m128i b) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)),
                         _mm_and_si128(_mm_and_si128(a, b), one));
}

inline __m128i Magnitudes(__m128i v) {  // |v| read as unsigned 16-bit values (0 to 32768)
    const __m128i sign = _mm_srai_epi16(v, 15);
    return _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
}

// Lanes where the unsigned 16-bit magnitude is below span * depth (depth positive), all at 32
// bits.
inline __m128i BelowSpan(__m128i magnitude, __m128i span, __m128i depth) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_mullo_epi16(depth, span);
    const __m128i high = _mm_mulhi_epu16(depth, span);
    const __m128i limitLow = _mm_unpacklo_epi16(low, high);
    const __m128i limitHigh = _mm_unpackhi_epi16(low, high);
    const __m128i below0 = _mm_cmpgt_epi32(limitLow, _mm_unpacklo_epi16(magnitude, zero));
    const __m128i below1 = _mm_cmpgt_epi32(limitHigh, _mm_unpackhi_epi16(magnitude, zero));
    return _mm_packs_epi32(below0, below1);
}

// Lanes where the unsigned 16-bit magnitude is at most `box` (an unsigned 16-bit value).
inline __m128i WithinBox(__m128i magnitude, __m128i box) {
    const __m128i flip = _mm_set1_epi16(INT16_MIN);
    return _mm_xor_si128(_mm_cmpgt_epi16(_mm_xor_si128(magnitude, flip), _mm_xor_si128(box, flip)),
                         _mm_set1_epi16(-1));
}

struct VectorTerms {
    __m128i r[8];
    __m128i cx, cy, cz, width, depth, halfWidth, halfDepth;
    __m128i nearDepth;  // twice the cell depth, at most 32767: a depth above it is beyond
    __m128i minusNear;  // minus twice the cell depth, at least -32768
    __m128i columnSpan, rowSpan, box;
};

VectorTerms VectorTermsOf(const PassTerms& t) {
    VectorTerms v;
    for (int i = 0; i < 8; ++i) v.r[i] = _mm_set1_epi16(t.r[i]);
    v.cx = _mm_set1_epi16(t.cx);
    v.cy = _mm_set1_epi16(t.cy);
    v.cz = _mm_set1_epi16(t.cz);
    v.width = _mm_set1_epi16(t.width);
    v.depth = _mm_set1_epi16(t.depth);
    v.halfWidth = _mm_set1_epi16(t.halfWidth);
    v.halfDepth = _mm_set1_epi16(t.halfDepth);
    const int32_t nearDepth = t.bounds.nearDepth;
    v.nearDepth =
        _mm_set1_epi16(static_cast<int16_t>(nearDepth > INT16_MAX ? INT16_MAX : nearDepth));
    v.minusNear =
        _mm_set1_epi16(static_cast<int16_t>(-nearDepth < INT16_MIN ? INT16_MIN : -nearDepth));
    v.columnSpan = _mm_set1_epi16(static_cast<int16_t>(t.bounds.columnSpan));
    v.rowSpan = _mm_set1_epi16(static_cast<int16_t>(t.bounds.rowSpan));
    v.box =
        _mm_set1_epi16(static_cast<int16_t>(t.bounds.box > UINT16_MAX ? UINT16_MAX : t.bounds.box));
    return v;
}

// The in-view test of InView in each lane.
inline __m128i InViewLanes(const VectorTerms& v, __m128i x, __m128i y, __m128i depth) {
    const __m128i absX = Magnitudes(x);
    const __m128i absY = Magnitudes(y);
    const __m128i beyond = _mm_cmpgt_epi16(depth, v.nearDepth);
    const __m128i behind = _mm_cmplt_epi16(depth, v.minusNear);
    const __m128i onScreen =
        _mm_and_si128(BelowSpan(absX, v.columnSpan, depth), BelowSpan(absY, v.rowSpan, depth));
    const __m128i inBox = _mm_and_si128(WithinBox(absX, v.box), WithinBox(absY, v.box));
    return _mm_or_si128(_mm_and_si128(beyond, onScreen),
                        _mm_andnot_si128(_mm_or_si128(beyond, behind), inBox));
}

struct Lanes {
    alignas(16) int16_t x[3][kLanes];
    alignas(16) int16_t y[3][kLanes];
    alignas(16) int16_t depth[3][kLanes];
    int inView[3];  // one bit per lane
};

inline void TiltLanes(const VectorTerms& v, __m128i x, __m128i zh, __m128i yh, int face,
                      Lanes& out) {
    const __m128i y = _mm_add_epi16(MulFraction(yh, v.r[4]), MulFraction(zh, v.r[5]));
    const __m128i depth = _mm_add_epi16(MulFraction(yh, v.r[6]), MulFraction(zh, v.r[7]));
    _mm_store_si128(reinterpret_cast<__m128i*>(out.x[face]), x);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.y[face]), y);
    _mm_store_si128(reinterpret_cast<__m128i*>(out.depth[face]), depth);
    const __m128i in = InViewLanes(v, x, y, depth);
    out.inView[face] = _mm_movemask_epi8(_mm_packs_epi16(in, _mm_setzero_si128()));
}

inline __m128i Field(const NuclideRecord* n, int16_t NuclideRecord::*field) {
    return _mm_set_epi16(n[7].*field, n[6].*field, n[5].*field, n[4].*field, n[3].*field,
                         n[2].*field, n[1].*field, n[0].*field);
}

void ExamineEightColumns(const PassTerms& t, const VectorTerms& v, uint16_t first,
                         KeyWriter& writer) {
    const NuclideRecord* n = program.chartTable + first;
    const __m128i x = Field(n, &NuclideRecord::x);
    const __m128i z = Field(n, &NuclideRecord::z);
    const __m128i height = Field(n, &NuclideRecord::height);
    const __m128i middleX = _mm_add_epi16(x, v.halfWidth);
    const __m128i middleZ = _mm_add_epi16(z, v.halfDepth);
    const __m128i middleX0 = MulFraction(middleX, v.r[0]), middleX2 = MulFraction(middleX, v.r[2]);
    const __m128i middleZ1 = MulFraction(middleZ, v.r[1]), middleZ3 = MulFraction(middleZ, v.r[3]);
    Lanes lanes;
    TiltLanes(v, _mm_add_epi16(_mm_add_epi16(middleX0, middleZ1), v.cx),
              _mm_add_epi16(_mm_add_epi16(middleX2, middleZ3), v.cz), _mm_add_epi16(height, v.cy),
              0, lanes);
    lanes.inView[1] = lanes.inView[2] = 0;
    if (t.wallsExamined) {
        const __m128i farX = _mm_add_epi16(x, v.width);
        TiltLanes(v, _mm_add_epi16(_mm_add_epi16(MulFraction(farX, v.r[0]), middleZ1), v.cx),
                  _mm_add_epi16(_mm_add_epi16(MulFraction(farX, v.r[2]), middleZ3), v.cz),
                  _mm_add_epi16(MidHeights(height, Field(n, &NuclideRecord::heightX)), v.cy), 1,
                  lanes);
        const __m128i farZ = _mm_add_epi16(z, v.depth);
        TiltLanes(v, _mm_add_epi16(_mm_add_epi16(middleX0, MulFraction(farZ, v.r[1])), v.cx),
                  _mm_add_epi16(_mm_add_epi16(middleX2, MulFraction(farZ, v.r[3])), v.cz),
                  _mm_add_epi16(MidHeights(height, Field(n, &NuclideRecord::heightZ)), v.cy), 2,
                  lanes);
    }
    for (int lane = 0; lane < kLanes; ++lane) {
        const uint16_t i = static_cast<uint16_t>(first + lane);
        const uint8_t flags = program.faceTable[i].flags;
        ColumnPoints c;
        c.inView = static_cast<uint8_t>(
            ((lanes.inView[0] >> lane) & 1) |
            (((lanes.inView[1] >> lane) & 1 & ((flags & HasWallX) != 0)) << 1) |
            (((lanes.inView[2] >> lane) & 1 & ((flags & HasWallZ) != 0)) << 2));
        for (int face = 0; face < 3; ++face) {
            c.point[face] = {lanes.x[face][lane], lanes.y[face][lane], lanes.depth[face][lane]};
        }
        NoteColumn(i, c, writer);
    }
}
#endif

}  // namespace

void GatherFacesInView() {
    PassTerms t;
    t.r = program.rotationTerms.term;
    t.cx = IntegerPart(program.viewState.x);
    t.cy = IntegerPart(program.viewState.y);
    t.cz = IntegerPart(program.viewState.z);
    t.bounds = CurrentInViewBounds();
    t.width = program.chartHeader.cellWidth;
    t.depth = program.chartHeader.cellDepth;
    t.halfWidth = Wrap16(Sar32(t.width, 1));
    t.halfDepth = Wrap16(Sar32(t.depth, 1));
    t.wallsExamined = program.viewState.sideFacesOn == 1;

    KeyWriter writer{SortBlock(1), 0};
    const uint16_t recordCount = program.recordCount;
    uint16_t i = 0;
#if defined(NUCLIDE3D_SSE2)
    const VectorTerms v = VectorTermsOf(t);
    for (; i + kLanes <= recordCount; i = static_cast<uint16_t>(i + kLanes)) {
        ExamineEightColumns(t, v, i, writer);
    }
#endif
    for (; i < recordCount; ++i) NoteColumn(i, ExamineColumn(t, i), writer);
    EnforceFaceBudget(writer.count);
    program.visibleFaceCount = static_cast<uint16_t>(writer.count);
}

}  // namespace nuclide3d
