// How every fill goes round a piece: its four corners put in row order by six compare-exchanges,
// and the two sides of the polygon walked from the top corner to the bottom one. Both redraws'
// fills use these, so that each stores the same columns on the same side.
#pragma once

#include "render/face_geometry.h"

namespace nuclide3d {

// The two sides of a polygon's rows.
constexpr int kSideA = 0;
constexpr int kSideB = 1;

// The piece indices in row order, top first: the compare-exchanges (0,1), (0,2), (0,3), (1,2),
// (1,3), (2,3), each exchanging when the first point's row is greater, so that corners on the same
// row keep their order. Written as selects, which the compiler keeps free of branches.
template <typename Point>
inline void OrderByRow(const Point points[4], int order[4]) {
    constexpr int kExchanges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (const auto& pair : kExchanges) {
        const int a = order[pair[0]];
        const int b = order[pair[1]];
        const bool exchange = points[a].row > points[b].row;
        order[pair[0]] = exchange ? b : a;
        order[pair[1]] = exchange ? a : b;
    }
}

// Walks both sides of the polygon, calling walk(upper, lower, side) for each edge: when the top
// and the bottom corner are neighbours, side A is their edge and side B runs the other way round
// through the other two; otherwise each side runs through one of the other two corners (S1 on side
// A, S2 on side B), which are then the neighbours of the top one.
template <typename Point, typename Walk>
inline void WalkSides(const Point points[4], const int order[4], Walk walk) {
    const int top = order[0];
    const int bottom = order[3];
    if ((top ^ bottom) & 1) {
        const int other = NextCorner(top) == bottom ? PreviousCorner(top) : NextCorner(top);
        const int opposite = OppositeCorner(top);
        walk(points[top], points[bottom], kSideA);
        walk(points[top], points[other], kSideB);
        walk(points[other], points[opposite], kSideB);
        walk(points[opposite], points[bottom], kSideB);
    } else {
        walk(points[top], points[order[1]], kSideA);
        walk(points[order[1]], points[bottom], kSideA);
        walk(points[top], points[order[2]], kSideB);
        walk(points[order[2]], points[bottom], kSideB);
    }
}

}  // namespace nuclide3d
