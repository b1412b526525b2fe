// A single or double used as a whole number (an index, a count, a screen
// position): rounded to nearest, a half to the even neighbour, and checked
// before it becomes an integer, so that no value can be out of range or NaN.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace pd {

// The nearest whole number when it lies within low..high; nullopt for one
// outside, for NaN and for an infinity.
inline std::optional<int> wholeWithin(double value, int low, int high) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < static_cast<double>(low) || r > static_cast<double>(high)) return std::nullopt;
    return static_cast<int>(r);
}

// The nearest whole number kept within low..high; `fallback` for NaN (an
// infinity goes to its end of the range).
inline int wholeClamped(double value, int low, int high, int fallback) {
    if (std::isnan(value)) return fallback;
    return static_cast<int>(std::clamp(std::nearbyint(value), static_cast<double>(low), static_cast<double>(high)));
}

// The index of the whole number nearest `value` in an array of `size`
// elements; 0 when that is outside it.
inline std::size_t indexWithin(double value, std::size_t size) {
    if (size == 0) return 0;
    const int last = static_cast<int>(std::min<std::size_t>(size - 1, std::numeric_limits<int>::max()));
    return static_cast<std::size_t>(wholeWithin(value, 0, last).value_or(0));
}

// The element at the whole number nearest `index`: element 0 when that is
// outside the array, a blank element for an empty one.
template <typename T>
const T& elementAt(const std::vector<T>& v, double index) {
    static const T blank{};
    if (v.empty()) return blank;
    return v[indexWithin(index, v.size())];
}

}  // namespace pd
