/*
 * Builds the output one line at a time in a buffer and hands each line to the sink when it ends.
 * Callers run finish last, because text without a line end otherwise never reaches the sink.
 */
#include "profile/profile_lines.h"

#include <ostream>

#include "format/columns.h"

namespace pd {

void ProfileLines::write(std::string_view text, Ending ending) {
    current += text;
    switch (ending) {
        case Ending::LineEnd: endLine(); break;
        case Ending::None: break;
        case Ending::NextZone: nextZone(); break;
    }
}

void ProfileLines::endLine() {
    sink.line(current);
    current.clear();
}

void ProfileLines::tabTo(int target) {
    if (target < 1) target = 1;
    // From column 40 a tab to 35 starts a new line with 34 blanks. It also keeps the blank count
    // below from going negative.
    if (column() > target) endLine();
    current.append(static_cast<std::size_t>(target - column()), ' ');
}

void ProfileLines::nextZone() {
    int target = nextZoneStart(column());
    current.append(static_cast<std::size_t>(target - column()), ' ');
}

void ProfileLines::finish() {
    if (!current.empty()) sink.unended(current);
    current.clear();
}

void replayLines(const CollectedLines& kept, LineSink& sink) {
    for (const std::string& line : kept.lines) sink.line(line);
    if (!kept.rest.empty()) sink.unended(kept.rest);
}

void StreamLineSink::line(std::string_view text) { out << text << '\n'; }

void StreamLineSink::unended(std::string_view text) { out << text; }

}  // namespace pd
