/*
 * Turns a design's settling state and broken limits into text, in three forms: short notes to
 * append to another line, a report as lines for a terminal, and the same report as one JSON
 * object. The notes look up the broken limits themselves, while both reports take the list from
 * the caller, which must have got it from the same design state. Small helpers keep the two
 * encodings apart: terminal names become screen glyphs, JSON names become UTF-8.
 */
#include "actions/limit_texts.h"

#include <algorithm>

#include "format/numbers.h"
#include "format/texts.h"
#include "handover/handover_json.h"
#include "platform/cp437.h"

namespace pd {

namespace {

constexpr std::string_view figureMask = "#,###.#";
constexpr std::string_view shareMask = "###.#";
constexpr std::size_t nameColumns = 20;

std::string figure(float value) { return formatWithMask(figureMask, static_cast<double>(value)); }

std::string trimmed(std::string_view text) { return withoutBlanksAround(text); }

// A text of the program for a terminal: each byte as the glyph a PC screen
// shows for it, so that no control character reaches the terminal.
std::string screenText(std::string_view cp437) { return cp437ScreenText(cp437); }

// The design's name without its padding.
std::string designNameOf(const DesignState& s) {
    // The length is given because the set holds a NUL, at which a plain literal would end, leaving
    // only the blank to strip.
    return withoutTrailing(s.designName, std::string_view(" \0", 2));
}

// A name cut or padded to `width` columns (a CP437 byte is one column).
std::string column(std::string_view cp437, std::size_t width) {
    // Cutting and padding come before the conversion, while one byte is still one column; a
    // converted glyph may take several bytes.
    std::string text(cp437.substr(0, width));
    text.resize(width, ' ');
    return screenText(text);
}

// `rowText` has to be six characters wide, as "row ##" and the blanks of the other rows' line are,
// or the columns shift. `share` is already a percentage: it is printed without scaling.
std::string contributorLine(const std::string& rowText, std::string_view name, float amount, float share) {
    return "         " + rowText + "  " + column(name, nameColumns) + "  " + figure(amount) + "  " +
           formatWithMask(shareMask, static_cast<double>(share)) + "%";
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    // The separator depends on the text so far, so "A" and "B" give "A, B", and no names give an
    // empty text.
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// JSON figures skip the one-decimal masks of the terminal report, so the two can differ in their
// digits.
std::string number(float v) { return handover::singleText(v); }
std::string text(std::string_view cp437) { return handover::jsonString(cp437ToUtf8(cp437)); }

}  // namespace

std::string settlingNote(const DesignState& s) { return s.settling.settled() ? "" : " (does not settle)"; }

std::string brokenLimitsNote(const DesignState& s) {
    std::string note;
    for (const BrokenLimit& b : brokenLimits(s)) {
        // A colon opens the note and semicolons part the limits after the first; with no broken
        // limit the note stays empty and can be appended as it is.
        note += note.empty() ? ": " : "; ";
        note += b.name + " " + trimmed(figure(b.used)) + " > " + trimmed(figure(b.available)) + " (+" +
                trimmed(figure(b.excess)) + ")";
    }
    return note;
}

std::vector<std::string> limitReportLines(const std::string& file, const DesignState& s,
                                          const std::vector<BrokenLimit>& broken) {
    std::vector<std::string> lines;
    lines.push_back(file);
    // The verdict rests on the broken limits alone: a design that does not settle can still read
    // "ok", with the next line telling of it.
    lines.push_back("  " + column(designNameOf(s), designNameWidth) + "  " + (broken.empty() ? "ok" : "not ok"));
    if (!s.settling.settled()) lines.push_back("  does not settle: " + joined(s.settling.alternating));
    for (const BrokenLimit& b : broken) {
        std::string title = b.name;
        // Pads short limit names so that the figures line up, and cuts longer ones to four
        // characters.
        title.resize(4, ' ');
        lines.push_back("  " + title + "  used " + figure(b.used) + "  available " + figure(b.available) + "  over " +
                        figure(b.excess));
        for (const LimitContributor& c : b.contributors)
            lines.push_back(contributorLine(formatWithMask("row ##", static_cast<double>(c.row)), c.name, c.amount,
                                            c.share));
        // The rows not listed singly share one summary line, left out when there are none.
        if (b.otherRows > 0)
            lines.push_back(contributorLine("      ", std::to_string(b.otherRows) + " other row" + (b.otherRows > 1 ? "s" : ""),
                                            b.otherAmount, b.otherShare));
    }
    return lines;
}

std::string limitReportJson(const std::string& file, const DesignState& s, const std::vector<BrokenLimit>& broken) {
    std::string json = "{\"file\": " + handover::jsonString(file) + ", \"name\": " + text(designNameOf(s)) +
                       ", \"valid\": " + (broken.empty() ? "true" : "false") +
                       ", \"settled\": " + (s.settling.settled() ? "true" : "false") + ", \"alternating\": [";
    for (std::size_t i = 0; i < s.settling.alternating.size(); ++i)
        json += (i ? ", " : "") + handover::jsonString(s.settling.alternating[i]);
    json += "], \"limits\": [";
    for (std::size_t i = 0; i < broken.size(); ++i) {
        const BrokenLimit& b = broken[i];
        // The std::string is needed because two plain literals cannot be joined with +.
        json += (i ? ", " : "") + std::string("{\"name\": ") + text(b.name) + ", \"used\": " + number(b.used) +
                ", \"available\": " + number(b.available) + ", \"excess\": " + number(b.excess) +
                ", \"contributors\": [";
        for (std::size_t k = 0; k < b.contributors.size(); ++k) {
            const LimitContributor& c = b.contributors[k];
            json += (k ? ", " : "") + std::string("{\"row\": ") + std::to_string(c.row) + ", \"name\": " + text(c.name) +
                    ", \"amount\": " + number(c.amount) + ", \"share\": " + number(c.share) + "}";
        }
        // Unlike the terminal report, "others" is written even for zero rows, so each limit has
        // the same keys.
        json += "], \"others\": {\"rows\": " + std::to_string(b.otherRows) + ", \"amount\": " + number(b.otherAmount) +
                ", \"share\": " + number(b.otherShare) + "}}";
    }
    return json + "]}";
}

}  // namespace pd
