/*
 * Lays out the linked text files of a quick-help library through append-only writes, so the order
 * of calls decides the order of lines. A feeder run goes through startFeederRun, then a heading,
 * closing links and an index entry for each design, then finishFeederRun. The heading and links go
 * to the caller's ProfileLines, while the category page and index files are written here. What
 * ties the steps together is `qhRootDirectory` in the state, which startFeederRun sets and the
 * later steps put before their file names.
 */
#include "profile/quickhelp.h"

#include <unordered_set>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/dosfs.h"
#include "platform/write_group.h"
#include "profile/profile_sections.h"
#include "format/texts.h"

namespace pd {

namespace {

const std::string allKindsLink = linkLine("Vehicle/Aircraft/Helicopter Index", allKindsContext);
const std::string mainIndexLink = linkLine("Main Index", mainIndexContext);

// 0, 1 or 2 for craft kind 1, 2 or 3; -1 for another kind.
int kindSlot(const DesignState& s) {
    // The kind is a float, but the whole numbers 1, 2 and 3 compare exactly; anything between
    // them, such as 1.5, falls through to -1.
    const float kind = catalogueRow(s.designTable, 22).p1;
    if (kind == 1) return 0;
    if (kind == 2) return 1;
    if (kind == 3) return 2;
    return -1;
}

void appendLines(const std::string& fileName, const std::vector<std::string>& lines, WriteGroup* group = nullptr) {
    DosFile file = openFile(fileName, FileMode::Append);
    for (const std::string& line : lines) writeText(file, line, Ending::LineEnd);
    closeFile(file, group);
}

void deleteOldIndexFiles(const std::string& root) {
    std::vector<std::string> names;
    // findNextFile carries on the search begun here, so the names are gathered first and no file
    // is deleted while the search is running.
    for (std::string name = findFirstFile(root + std::string(indexFilePattern)); !name.empty(); name = findNextFile())
        names.push_back(name);
    for (const std::string& name : names) deleteFile(root + name);
}

}  // namespace

std::string linkLine(std::string_view text, std::string_view target) {
    return std::string(linkStart) + std::string(text) + std::string(linkMiddle) + std::string(target);
}

std::string feederRoot(std::string_view answer) {
    return directoryWithBackslash(answer);
}

void startFeederRun(DesignState& s, std::string_view rootAnswer) {
    // The state takes the root only once its run could start, so that a root
    // that cannot be written does not become where later saves put their
    // index entries.
    const std::string root = feederRoot(rootAnswer);
    const std::string categoryPage = root + std::string(categoryPageName);
    // The page is written by appending, so an old one left in place would keep its lines above the
    // new ones. Its name does not fit indexFilePattern, hence the separate deletion.
    if (fileExists(categoryPage)) deleteFile(categoryPage);
    deleteOldIndexFiles(root);
    appendLines(categoryPage, {
                                  std::string(contextHeading) + std::string(categoryContext),
                                  "",
                                  "                           VEHICLE PROFILE INDEX SYSTEM",
                                  "",
                                  "Category",
                                  "",
                                  linkLine("Vehicle Index", kindIndexContexts[0]),
                                  "",
                                  linkLine("Aircraft Index", kindIndexContexts[1]),
                                  "",
                                  linkLine("Helicopter Index", kindIndexContexts[2]),
                                  "",
                                  mainIndexLink,
                              });
    s.qhRootDirectory = root;
}

void writeFeederContextHeading(const DesignState& s, ProfileLines& out) {
    // The same fixedText call makes the link target in appendIndexEntry, so heading and target
    // agree character for character, blanks included.
    out.write(std::string(contextHeading) + fixedText(s.designName, designNameWidth), Ending::LineEnd);
}

void writeFeederLinks(const DesignState& s, ProfileLines& out) {
    const int slot = kindSlot(s);
    const std::string& kindName = tableText(s.craftKindNames, catalogueRow(s.designTable, 22).p1);
    // Kind 2 gives slot 1 and so "h.acontents"; a kind without a slot gives a link line that ends
    // right after linkMiddle.
    const std::string_view context = slot >= 0 ? kindIndexContexts[slot] : std::string_view();
    out.write(linkLine(kindName + " Index ", context), Ending::LineEnd);
    out.write(allKindsLink, Ending::LineEnd);
    // This link has to stay last and start its line: QuickHelpReader::finishContext marks a feeder
    // context that ends any other way as cut short.
    out.write(mainIndexLink, Ending::LineEnd);
}

std::string quickHelpRootOf(const DesignState& s) {
    return directoryOfFile(s.qhRootDirectory + std::string(feederFileName));
}

std::string indexFileOf(const DesignState& s) {
    const int slot = kindSlot(s);
    if (slot < 0) return "";
    // Nothing is put between the two parts, so the root must already end with its backslash:
    // "C:\QH\" and slot 2 give "C:\QH\VEHINDH.TXT".
    return s.qhRootDirectory + std::string(indexFileNames[slot]);
}

namespace {

// The lines of an index file as they are now ("" and no lines when it is missing).
std::unordered_set<std::string> indexLinesOf(const std::string& indexFile) {
    std::unordered_set<std::string> lines;
    if (!fileExists(indexFile)) return lines;
    DosFile file = openFile(indexFile, FileMode::Read);
    while (!atEnd(file)) lines.insert(readLine(file));
    closeFile(file);
    return lines;
}

}  // namespace

void appendIndexEntry(const DesignState& s, WriteGroup* group, IndexLines* held) {
    const std::string indexFile = indexFileOf(s);
    if (indexFile.empty()) return;
    const std::string name = fixedText(s.designName, designNameWidth);
    const std::string entry = linkLine(name, name);
    std::unordered_set<std::string> read;
    std::unordered_set<std::string>* lines = &read;
    if (held) {
        auto found = held->files.find(indexFile);
        // A missing file is held too, as an empty set, so it is looked for once per run.
        if (found == held->files.end()) found = held->files.emplace(indexFile, indexLinesOf(indexFile)).first;
        lines = &found->second;
    } else {
        read = indexLinesOf(indexFile);
    }
    // A design already listed is not listed again.
    if (lines->count(entry)) return;
    appendLines(indexFile, {entry}, group);
    // Counted at once, so that a later design of the same group does not
    // list it again; taken back when the group is dropped.
    if (held) {
        lines->insert(entry);
        // `lines` points into held->files here, not to the local set. Map elements stay in place
        // as others are added, but `held` itself must outlive any drop of the group.
        whenDropped(group, [lines, entry] { lines->erase(entry); });
    }
}

void finishFeederRun(const DesignState& s) {
    // Belongs after the last entry is in its file, with any group holding one committed, or
    // entries would land below these links. A kind without designs still gets a file, holding just
    // the two links.
    for (std::string_view indexName : indexFileNames)
        appendLines(s.qhRootDirectory + std::string(indexName), {allKindsLink, mainIndexLink});
}

}  // namespace pd
