// Vector lanes: a computation written once as a template over a lane type L
// runs for one value (L = double) or for 2, 4 or 8 values at once
// (astro/LanesSse2.h, astro/LanesAvx.h, astro/LanesAvx512.h). Every lane
// does exactly the operations of the one-value form, in the same order, with
// the same elementary functions (those of astro/Elementary.h, whose vector
// entry points give the bits of the scalar ones), so each lane's result
// equals the one-value result to the last bit.
//
// A lane type L offers:
//   L(double)                      every lane that value
//   + - * /, unary -               IEEE operations, lane by lane
//   < <= > >= == !=                a MaskOf<L> (bool for double), as C
//                                  compares (NaN unordered: only != holds)
//   &, |, ! on masks               lane by lane
//   select(mask, a, b)             a in the lanes where mask holds, else b
//   anyLane(mask)                  whether mask holds in some lane
//   squareRoot, absolute, floorOf  exact in IEEE arithmetic
//   sine, cosine, ..., power       astro/Elementary.h's, lane by lane
//   loadLanes<L>(p), storeLanes    LaneTraits<L>::width doubles from and to p
// A loop that runs until every lane is done keeps each lane's values as they
// were when that lane was done (select), so a lane never takes an operation
// the one-value form would not have taken.
#pragma once

#include <cmath>

#include "astro/Elementary.h"

template <typename L>
struct LaneTraits;

template <>
struct LaneTraits<double> {
    using Mask = bool;
    static constexpr int width = 1;
};

template <typename L>
using MaskOf = typename LaneTraits<L>::Mask;

// The one-value lane: plain doubles and bools.
namespace lanes {

inline double select(bool mask, double a, double b) { return mask ? a : b; }
inline bool anyLane(bool mask) { return mask; }
inline double squareRoot(double x) { return std::sqrt(x); }
inline double absolute(double x) { return std::fabs(x); }
inline double floorOf(double x) { return std::floor(x); }

template <typename L>
L loadLanes(const double* values);
template <>
inline double loadLanes<double>(const double* values) {
    return *values;
}
inline void storeLanes(double value, double* out) { *out = value; }

}  // namespace lanes
