// The keys are listed once: the README's Keys table and the manual page's
// KEYS section say what the table says.
#include "console/key_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace pd {
namespace {

std::string fileText(const std::string& relative) {
    // A file that cannot be opened gives an empty string, not an error, and the comparisons made
    // with it then fail. PD_SOURCE_DIR has to be defined by the build. Binary mode keeps line ends
    // as stored.
    std::ifstream in(std::filesystem::path(PD_SOURCE_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rows of the README's Keys table: screen and keys.
std::vector<std::pair<std::string, std::string>> readmeKeyRows() {
    const std::string readme = fileText("README.md");
    const std::size_t start = readme.find("\n## Keys\n");
    std::vector<std::pair<std::string, std::string>> rows;
    if (start == std::string::npos) return rows;
    std::istringstream lines(readme.substr(start + 9));
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        const bool row = line.size() > 4 && line.rfind("| ", 0) == 0 && line.substr(line.size() - 2) == " |";
        // The dashed separator belongs to the table without being a row. Text before the table is
        // skipped, and the first other line after it ends the reading, so a later table is not
        // picked up.
        if (!row && line.rfind("|-", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        const std::size_t middle = line.find(" | ");
        if (!row || line == "| screen | keys |" || middle == std::string::npos) continue;
        // The 3 skips " | " and the 5 also leaves out the closing " |". For "| Menu | F |", 12
        // characters with middle at 6, this gives "Menu" and one character from position 9, "F".
        rows.emplace_back(line.substr(2, middle - 2), line.substr(middle + 3, line.size() - middle - 5));
    }
    return rows;
}

TEST(KeyTable, TheReadmeKeysTableIsTheTable) {
    std::vector<std::pair<std::string, std::string>> expected;
    std::string table;
    for (const ScreenKeys& s : keyTable()) {
        expected.emplace_back(std::string(s.screen), keysInMarkdown(s));
        table += "| " + std::string(s.screen) + " | " + keysInMarkdown(s) + " |\n";
    }
    // The vectors are compared in order, so the README has to list the screens in the table's
    // order too. A failure prints the rows ready to copy.
    EXPECT_EQ(readmeKeyRows(), expected) << "the README's Keys table should read:\n" << table;
}

// The text of a part of the manual page without its requests and escapes.
std::string manualPart(const std::string& page, const std::string& heading) {
    const std::string open = heading.empty() ? ".SH KEYS\n" : ".SS " + heading + "\n";
    const std::size_t start = page.find(open);
    if (start == std::string::npos) return "";
    // When nothing follows, end is npos, and the subtraction below still gives a length beyond the
    // page, which substr cuts to what is there.
    const std::size_t end = page.find("\n.S", start + open.size());
    std::string text = page.substr(start + open.size(), end - start - open.size());
    // This has to run before the next replacement, which would strip only ".TP " from ".TP 20" and
    // leave the number in the text.
    text = std::regex_replace(text, std::regex(R"(^\.TP( [0-9]+)?$)", std::regex::multiline), "");
    text = std::regex_replace(text, std::regex(R"(^\.[A-Z]+ )", std::regex::multiline), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex("\""), "");
}

TEST(KeyTable, TheManualPageNamesEveryKeyOfEachScreen) {
    const std::string page = fileText("doc/postdesign.1");
    for (const ScreenKeys& s : keyTable()) {
        const std::string part = manualPart(page, std::string(s.manual));
        ASSERT_FALSE(part.empty()) << "no part \"" << s.manual << "\" in the KEYS section";
        for (const KeyBinding& k : s.keys) {
            // Each key of a list ("PgUp, PgDn"); a description of keys
            // ("a number") is the README's and the help's alone.
            std::string keys(k.key);
            for (std::size_t from = 0; from <= keys.size();) {
                // For "PgUp, PgDn" the comma is at 4, so the first pass takes "PgUp" and the
                // second starts at 6 and takes "PgDn" up to the end.
                std::size_t comma = keys.find(", ", from);
                const std::string one = keys.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
                if (one.find(' ') == std::string::npos) {
                    EXPECT_NE(part.find(one), std::string::npos) << s.screen << ": " << one << " in\n" << part;
                }
                if (comma == std::string::npos) break;
                from = comma + 2;
            }
        }
    }
}

TEST(KeyTable, TheMenuTakesItsKeysFromTheTable) {
    EXPECT_EQ(menuKeys(), std::string("1234$5%FRS ") + '\r');
}

}  // namespace
}  // namespace pd
