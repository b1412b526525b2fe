// Screen checks shared by the tests of the choosers and selectors.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace pd::test {

// Every cell of columns first..last of the row has these colours.
inline ::testing::AssertionResult coloured(int row, int first, int last, int fg, int bg) {
    for (int c = first; c <= last; ++c) {
        const Cell& cell = console().cell(row, c);
        if (cell.fg != fg || cell.bg != bg)
            return ::testing::AssertionFailure()
                   << "row " << row << " column " << c << " ('" << static_cast<char>(cell.ch) << "') is "
                   << int(cell.fg) << " on " << int(cell.bg) << ", expected " << fg << " on " << bg;
    }
    return ::testing::AssertionSuccess();
}

// Fills every row with text so that a clearing or an overwrite shows.
inline void fillScreen() {
    for (int r = 1; r <= screenRows; ++r) {
        locate(r, 1);
        printText(std::string(screenColumns, '#'), Ending::None);
    }
    locate(1, 1);
}

inline bool rowBlank(int row) { return console().rowText(row) == std::string(screenColumns, ' '); }

}  // namespace pd::test
