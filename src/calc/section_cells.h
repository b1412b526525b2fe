// Guarded element access for the lists and tables that the sections read and
// write, and the whole part of a figure that stays a single.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "design/numeric.h"
#include "design/state.h"

namespace pd {

// Element i of a list of singles; 0 when the list has no element i.
inline float listValue(const std::vector<float>& v, int i) {
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) return 0;
    return v[static_cast<std::size_t>(i)];
}

// Stores into element i of a list; a list without element i is left alone.
inline void setListValue(std::vector<float>& v, int i, float value) {
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) return;
    v[static_cast<std::size_t>(i)] = value;
}

// Cell (row, column) of a table; 0 when the table has no such cell.
inline float tableValue(const Table& t, int row, int column) {
    if (row < 0 || static_cast<std::size_t>(row) >= t.size()) return 0;
    return listValue(t[static_cast<std::size_t>(row)], column);
}

// Stores into cell (row, column); a table without that cell is left alone.
inline void setTableValue(Table& t, int row, int column, float value) {
    if (row < 0 || static_cast<std::size_t>(row) >= t.size()) return;
    setListValue(t[static_cast<std::size_t>(row)], column, value);
}

// The whole part (floor) of a figure that is kept as a single. A NaN or an
// infinity has no whole part: the figure cannot be computed and is 0. Unlike
// wholePart this stays right for figures beyond the int range.
inline float wholeFigure(double v) {
    if (!std::isfinite(v)) return 0;
    return F(std::floor(v));
}

}  // namespace pd
