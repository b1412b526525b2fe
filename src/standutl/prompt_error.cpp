// Messages on the prompt rows 23 and 24: wrapped at blanks, a word too long
// for them (a path, nearly always) shortened in its middle with "...", so
// that the end of the message, where the reason stands, is never cut off.
#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "format/texts.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

constexpr int promptRows = 2;
// A shortened word keeps at least this much of itself around its "...".
constexpr std::size_t shortestWord = 12;
const std::string ellipsis = "...";

struct Word {
    std::string blanks;  // the blanks before it
    std::string text;
};

std::vector<Word> wordsOf(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        Word w;
        while (i < text.size() && text[i] == ' ') w.blanks += text[i++];
        while (i < text.size() && text[i] != ' ') w.text += text[i++];
        if (!w.text.empty()) words.push_back(std::move(w));
    }
    return words;
}

// Row r of the prompt rows is this wide: the last one keeps its last column
// free, so that the cursor stays on it.
std::size_t rowWidth(std::size_t r) {
    return r + 1 < promptRows ? screenColumns : screenColumns - 1;
}

// Greedy wrapping at the blanks between words; the blanks at a break are
// dropped, and a word wider than a row is broken where the row ends.
std::vector<std::string> wrap(const std::vector<Word>& words) {
    std::vector<std::string> rows(1);
    for (const Word& w : words) {
        std::string& row = rows.back();
        if (row.empty() || row.size() + w.blanks.size() + w.text.size() <= rowWidth(rows.size() - 1)) {
            row += (row.empty() ? std::string() : w.blanks);
        } else {
            rows.emplace_back();
        }
        for (char ch : w.text) {
            if (rows.back().size() >= rowWidth(rows.size() - 1)) rows.emplace_back();
            rows.back() += ch;
        }
    }
    return rows;
}

std::size_t overflowOf(const std::vector<std::string>& rows) {
    std::size_t over = 0;
    for (std::size_t r = promptRows; r < rows.size(); ++r) over += rows[r].size() + 1;
    return over;
}

bool pathLike(const std::string& text) { return text.find_first_of("\\/") != std::string::npos; }

// The word to shorten next: the longest path that can still lose
// characters, else the longest word that can; -1 when none can.
int wordToShorten(const std::vector<Word>& words, std::size_t messageWords) {
    int best = -1;
    for (std::size_t i = 0; i < messageWords; ++i) {
        const std::string& t = words[i].text;
        if (t.size() <= shortestWord) continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const std::string& b = words[static_cast<std::size_t>(best)].text;
        if (std::pair(pathLike(t), t.size()) > std::pair(pathLike(b), b.size())) best = static_cast<int>(i);
    }
    return best;
}

void shortenInMiddle(std::string& text, std::size_t by) {
    std::size_t keep = text.size() > by ? text.size() - by : 0;
    text = middleShortened(text, std::max(keep, shortestWord));
}

}  // namespace

std::vector<std::string> promptRowLines(std::string_view message, std::string_view after) {
    std::vector<Word> words = wordsOf(message);
    const std::size_t messageWords = words.size();
    for (Word& w : wordsOf(after)) words.push_back(std::move(w));
    std::vector<std::string> rows = wrap(words);
    // Long words lose their middles first ...
    while (rows.size() > promptRows) {
        int i = wordToShorten(words, messageWords);
        if (i < 0) break;
        std::string& longest = words[static_cast<std::size_t>(i)].text;
        // Several long words are evened out rather than one cut to its least.
        std::size_t by = overflowOf(rows);
        for (std::size_t j = 0; j < messageWords; ++j) {
            const std::string& other = words[j].text;
            if (other.size() < longest.size() && other.size() > shortestWord && pathLike(other) == pathLike(longest))
                by = std::min(by, longest.size() - other.size());
        }
        shortenInMiddle(longest, std::max<std::size_t>(by, 1));
        rows = wrap(words);
    }
    // ... then, in a message of many short words, the fewest words of its
    // middle make way for one "...".
    if (rows.size() > promptRows && messageWords > 2) {
        const std::vector<Word> whole = words;
        auto without = [&](std::size_t dropped) {
            const std::size_t from = (messageWords - dropped) / 2;
            std::vector<Word> kept(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(from));
            kept.push_back({" ", ellipsis});
            kept.insert(kept.end(), whole.begin() + static_cast<std::ptrdiff_t>(from + dropped), whole.end());
            return kept;
        };
        std::size_t low = 1, high = messageWords - 2;
        while (low < high) {
            std::size_t mid = low + (high - low) / 2;
            if (wrap(without(mid)).size() > promptRows)
                low = mid + 1;
            else
                high = mid;
        }
        words = without(low);
        rows = wrap(words);
    }
    rows.resize(std::min<std::size_t>(rows.size(), promptRows));
    return rows;
}

void showPromptError(std::string_view message, int colour) {
    locate(24, 1);
    printText(std::string(screenColumns, ' '), Ending::None);
    clearPromptLine();
    const std::vector<std::string> rows = promptRowLines(message, "  Press a key");
    setColour(colour);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        locate(23 + static_cast<int>(r), 1);
        printText(rows[r], Ending::None);
    }
    setColour(7);
    presentScreen();
    waitKeyText();
}

}  // namespace pd
