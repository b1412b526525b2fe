// The quick-help files that the design library reads, on any bytes (the
// input as quickhelp_input.h splits it). Reading never fails; every line it keeps is the
// line of its file at its number, every link is the one its line holds,
// every place names a file and a line of it. (library_site builds the
// site from what it reads.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_drive.h"
#include "quickhelp_input.h"
#include "profile/quickhelp_reader.h"

namespace {

const std::vector<std::string_view>* linesOfFile(const std::vector<pd::QuickHelpSource>& sources,
                                                 const std::vector<std::vector<std::string_view>>& lines,
                                                 const std::string& name) {
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].fileName == name) return &lines[i];
    return nullptr;
}

const std::vector<std::string_view>& checkPlace(const pd::HelpPlace& place,
                                                const std::vector<pd::QuickHelpSource>& sources,
                                                const std::vector<std::vector<std::string_view>>& lines) {
    const auto* file = linesOfFile(sources, lines, place.fileName);
    if (!file) pd::fuzz::fault("a place names a file that was not read: " + place.fileName);
    if (place.line < 0 || place.line > static_cast<int>(file->size())) pd::fuzz::fault("a place beyond its file");
    return *file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<pd::QuickHelpSource> sources = pd::fuzz::quickHelpSources(data, size);
    std::vector<std::vector<std::string_view>> lines;
    lines.reserve(sources.size());
    for (const auto& source : sources) lines.push_back(pd::fuzz::linesOf(source.bytes));

    const pd::QuickHelpRoot root = pd::readQuickHelpFiles(sources);
    for (const pd::HelpContext& context : root.contexts) {
        const std::vector<std::string_view>* file = &checkPlace(context.declared, sources, lines);
        for (const pd::HelpLine& line : context.lines) {
            if (line.number < 1 || line.number > static_cast<int>(file->size()))
                pd::fuzz::fault("a line number beyond its file");
            if (line.text != (*file)[static_cast<std::size_t>(line.number - 1)])
                pd::fuzz::fault("a line is not the line of its file");
            bool broken = false;
            const auto link = pd::lineLink(line.text, &broken);
            if (link.has_value() != line.link.has_value()) pd::fuzz::fault("a line's link was lost or made up");
            if (link && (link->text != line.link->text || link->target != line.link->target ||
                         link->before != line.before))
                pd::fuzz::fault("a line's link is not the one it holds");
        }
        for (const pd::HelpPlace& place : context.replaced) checkPlace(place, sources, lines);
    }
    for (const pd::HelpWarning& warning : root.warnings) checkPlace(warning.place, sources, lines);
    return 0;
}
