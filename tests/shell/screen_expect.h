// Expected screen rows built from pieces: a text at a column in a colour.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/scripted_console.h"

namespace pd::test {

struct Piece {
    int column;
    std::string text;
    int foreground;
};

// Checks a whole row: the characters of every cell, and the foreground of
// every non-blank cell (blank cells show only their background, which must be 0).
inline void expectRow(const ScriptedConsole& sc, int row, const std::vector<Piece>& pieces) {
    std::string text(80, ' ');
    std::vector<int> fg(80, -1);
    for (const Piece& p : pieces)
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            text[p.column - 1 + i] = p.text[i];
            fg[p.column - 1 + i] = p.foreground;
        }
    EXPECT_EQ(sc.rowText(row), text) << "row " << row;
    for (int c = 1; c <= 80; ++c) {
        const Cell& cell = sc.cell(row, c);
        EXPECT_EQ(cell.bg, 0) << "row " << row << " column " << c;
        if (text[c - 1] != ' ') {
            EXPECT_EQ(cell.fg, fg[c - 1]) << "row " << row << " column " << c << " '" << text[c - 1] << "'";
        }
    }
}

}  // namespace pd::test
