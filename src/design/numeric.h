// Number rules of the calculation. Every named value is a single and is
// rounded when it is assigned; within one expression the intermediates are
// carried in double (write the expression with D(x) operands and assign the
// result to a float). Indexes come from singles rounded to nearest with ties
// to even; "whole part" is floor. Nothing here traps on NaN or infinity.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "design/state.h"
#include "format/whole.h"

namespace pd {

// A single carried on in double precision.
constexpr double D(float v) { return static_cast<double>(v); }

// Rounds a double to the nearest single (the store of a named value).
inline float F(double v) { return static_cast<float>(v); }

// Rounded to nearest, ties to even, as an int; `fallback` when the value is
// NaN, infinite or outside the int range.
inline int roundToInt(double v, int fallback = 0) {
    return wholeWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(fallback);
}

// Floor as an int, `fallback` when it cannot be one.
inline int wholePart(double v, int fallback = 0) {
    if (!std::isfinite(v)) return fallback;
    double r = std::floor(v);
    if (r < static_cast<double>(std::numeric_limits<int>::min()) ||
        r > static_cast<double>(std::numeric_limits<int>::max()))
        return fallback;
    return static_cast<int>(r);
}

// Quotient a / b, or `fallback` when b is 0.
inline double safeDivide(double a, double b, double fallback = 0) { return b == 0 ? fallback : a / b; }

// Element of an array at a rounded index; element 0 when the index is outside it.
template <typename T>
const T& atIndex(const std::vector<T>& v, double index) {
    return elementAt(v, index);
}

}  // namespace pd
