// The quick-help files that the design library reads, on any bytes: the
// input holds the five files of a root one after another, each ended by the
// two bytes NUL and SOH. Reading never fails; every line it keeps is the
// line of its file at its number, every link is the one its line holds,
// every place names a file and a line of it; the site built from the
// contexts gives each page a safe file name of its own.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "actions/library_site.h"
#include "fuzz_drive.h"
#include "profile/quickhelp.h"
#include "profile/quickhelp_reader.h"

namespace {

std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

const std::vector<std::string>* linesOfFile(const std::vector<pd::QuickHelpSource>& sources,
                                            const std::vector<std::vector<std::string>>& lines,
                                            const std::string& name) {
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].fileName == name) return &lines[i];
    return nullptr;
}

void checkPlace(const pd::HelpPlace& place, const std::vector<pd::QuickHelpSource>& sources,
                const std::vector<std::vector<std::string>>& lines) {
    const auto* file = linesOfFile(sources, lines, place.fileName);
    if (!file) pd::fuzz::fault("a place names a file that was not read: " + place.fileName);
    if (place.line < 0 || place.line > static_cast<int>(file->size())) pd::fuzz::fault("a place beyond its file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string names[] = {std::string(pd::feederFileName), std::string(pd::indexFileNames[0]),
                                        std::string(pd::indexFileNames[1]), std::string(pd::indexFileNames[2]),
                                        std::string(pd::categoryPageName)};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<pd::QuickHelpSource> sources;
    for (const std::string& name : names) {
        if (rest.empty()) break;
        std::size_t end = rest.find(std::string_view("\0\1", 2));
        sources.push_back({name, std::string(rest.substr(0, end))});
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    }
    std::vector<std::vector<std::string>> lines;
    for (const auto& source : sources) lines.push_back(linesOf(source.bytes));

    const pd::QuickHelpRoot root = pd::readQuickHelpFiles(sources);
    for (const pd::HelpContext& context : root.contexts) {
        checkPlace(context.declared, sources, lines);
        const auto* file = linesOfFile(sources, lines, context.declared.fileName);
        for (const pd::HelpLine& line : context.lines) {
            if (line.number < 1 || line.number > static_cast<int>(file->size()))
                pd::fuzz::fault("a line number beyond its file");
            if (line.text != (*file)[static_cast<std::size_t>(line.number - 1)])
                pd::fuzz::fault("a line is not the line of its file");
            std::string before;
            bool broken = false;
            const auto link = pd::lineLink(line.text, &before, &broken);
            if (link.has_value() != line.link.has_value()) pd::fuzz::fault("a line's link was lost or made up");
            if (link && (link->text != line.link->text || link->target != line.link->target || before != line.before))
                pd::fuzz::fault("a line's link is not the one it holds");
        }
        for (const pd::HelpPlace& place : context.replaced) checkPlace(place, sources, lines);
    }
    for (const pd::HelpWarning& warning : root.warnings) checkPlace(warning.place, sources, lines);

    const pd::LibrarySite site = pd::buildLibrarySite(root, {});
    std::set<std::string> fileNames;
    for (const pd::SitePage& page : site.pages) {
        if (page.fileName.empty()) pd::fuzz::fault("a page without a file name");
        for (char ch : page.fileName)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'))
                pd::fuzz::fault("an unsafe page file name: " + page.fileName);
        if (!fileNames.insert(page.fileName).second) pd::fuzz::fault("two pages share " + page.fileName);
    }
    return 0;
}
