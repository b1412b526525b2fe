// The line composer of the profile: texts are joined into the current line
// with the column rules of an output line (tabTo, nextZone), and every
// finished line goes to a sink: the profile file, the feeder file, standard
// output or a list kept by a test.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfs.h"
#include "console/console.h"

namespace pd {

struct LineSink {
    virtual ~LineSink() = default;
    // One finished line, without its line end.
    virtual void line(std::string_view text) = 0;
    // Text left over at the end that no line end followed.
    virtual void unended(std::string_view text) = 0;
};

struct ProfileLines {
    explicit ProfileLines(LineSink& sink) : sink(sink) {}

    // Joins the text to the line and applies the ending.
    void write(std::string_view text, Ending ending = Ending::None);
    // Ends the current line (an empty line when nothing was written to it).
    void endLine();
    // At or left of `column`: blanks up to it. Right of it: the line is ended
    // and the new line is padded up to it.
    void tabTo(int column);
    // Blanks up to the start of the next 14-column print zone.
    void nextZone();
    // The column the next character goes to (1 for an empty line).
    int column() const { return static_cast<int>(current.size()) + 1; }
    // Hands an unended rest to the sink.
    void finish();

    LineSink& sink;
    std::string current;
};

// Lines kept as the text of a DOS file, CR LF after each, to be written in
// one piece.
struct FileTextLines : LineSink {
    void line(std::string_view line) override { text.append(line).append("\r\n"); }
    void unended(std::string_view rest) override { text.append(rest); }
    std::string text;
};

// Lines written to a stream, each followed by "\n"; the bytes are those of
// the file (code page 437).
struct StreamLineSink : LineSink {
    explicit StreamLineSink(std::ostream& out) : out(out) {}
    void line(std::string_view text) override;
    void unended(std::string_view text) override;
    std::ostream& out;
};

// Lines kept in memory.
struct CollectedLines : LineSink {
    void line(std::string_view text) override { lines.emplace_back(text); }
    void unended(std::string_view text) override { rest = text; }
    std::vector<std::string> lines;
    std::string rest;
};

// Hands the kept lines, and the unended rest if any, to another sink.
void replayLines(const CollectedLines& kept, LineSink& sink);

}  // namespace pd
