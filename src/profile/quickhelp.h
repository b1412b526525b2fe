// The quick-help files from which a help compiler builds a browsable library
// of profiles: the feeder file with one context per design, the category page
// and one index file per craft kind, all in `qhRootDirectory`.
#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <string_view>

#include "profile/profile_lines.h"
#include "design/state.h"

namespace pd {

struct WriteGroup;

inline constexpr std::string_view feederFileName = "VEHQH.TXT";
inline constexpr std::string_view categoryPageName = "VEHQCN.TXT";
inline constexpr std::string_view indexFilePattern = "VEHIND*.TXT";
// Index files of craft kinds 1, 2 and 3.
inline constexpr std::string_view indexFileNames[] = {"VEHINDV.TXT", "VEHINDA.TXT", "VEHINDH.TXT"};
// Fixed contexts: the kind indexes of craft kinds 1, 2 and 3, the category
// page, the all-kinds index and the main index.
inline constexpr std::string_view kindIndexContexts[] = {"h.vcontents", "h.acontents", "h.hcontents"};
inline constexpr std::string_view categoryContext = "h.vmcontents";
inline constexpr std::string_view allKindsContext = "h.mcontents";
inline constexpr std::string_view mainIndexContext = "h.contents";
// The marks of the files' lines: a link is linkStart, its text, linkMiddle
// and its target; a context of the feeder file starts with its heading.
inline constexpr std::string_view linkStart = "\\a\\b";
inline constexpr std::string_view linkMiddle = "\\b\\v";
inline constexpr std::string_view contextHeading = ".context ";
// The slot 0..2 of a kind index context, -1 for any other context.
inline int kindIndexSlot(std::string_view context) {
    for (int slot = 0; slot < 3; ++slot)
        if (context == kindIndexContexts[slot]) return slot;
    return -1;
}

// A link line: "\a\b" text "\b\v" target (literal backslash pairs).
std::string linkLine(std::string_view text, std::string_view target);

// The root directory from the typed answer: trailing blanks dropped, a
// backslash appended when the answer does not end with one.
std::string feederRoot(std::string_view answer);

// Start of a feeder-mode batch run: the root set from the answer, the old
// category page and index files deleted, the category page written anew.
void startFeederRun(DesignState& s, std::string_view rootAnswer);

// The context heading of the design in the feeder file.
void writeFeederContextHeading(const DesignState& s, ProfileLines& out);
// The three link lines that close a design's context in the feeder file.
void writeFeederLinks(const DesignState& s, ProfileLines& out);

// The directory that the feeder and index files go to (with its closing
// "\"): the root's, or "A:\" when the state names none.
std::string quickHelpRootOf(const DesignState& s);
// The index file of the design's craft kind ("" for another kind).
std::string indexFileOf(const DesignState& s);
// The lines of the index files a batch run has read, kept up to date as it
// appends, so that each entry is looked up without reading a file again.
struct IndexLines {
    std::map<std::string, std::unordered_set<std::string>> files;
};

// Appends the design's link to the index file of its craft kind, unless
// that file already holds it. With `held` the file's lines are read once
// for the run; with a group the appended line waits for the group's commit
// and is taken back from the held lines when the group is dropped.
void appendIndexEntry(const DesignState& s, WriteGroup* group = nullptr, IndexLines* held = nullptr);

// End of a feeder-mode batch run: the closing links appended to each index file.
void finishFeederRun(const DesignState& s);

}  // namespace pd
