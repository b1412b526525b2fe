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

// The lines of each file read, as the target splits them, found by the
// file name of a place; places come in runs of one file, so the file of the
// last place is tried first.
class FileLines {
public:
    explicit FileLines(const std::vector<pd::QuickHelpSource>& sources) : sources_(sources) {
        lines_.reserve(sources.size());
        for (const auto& source : sources) lines_.push_back(pd::fuzz::linesOf(source.bytes));
    }

    // Checks that the place names a file read and a line of it (0 for the
    // file as a whole), and gives that file's lines.
    const std::vector<std::string_view>& check(const pd::HelpPlace& place) {
        if (!last_ || *lastName_ != place.fileName) {
            last_ = nullptr;
            for (std::size_t i = 0; i < sources_.size() && !last_; ++i)
                if (sources_[i].fileName == place.fileName) {
                    lastName_ = &sources_[i].fileName;
                    last_ = &lines_[i];
                }
            if (!last_) pd::fuzz::fault("a place names a file that was not read: " + place.fileName);
        }
        if (place.line < 0 || static_cast<std::size_t>(place.line) > last_->size())
            pd::fuzz::fault("a place beyond its file");
        return *last_;
    }

private:
    const std::vector<pd::QuickHelpSource>& sources_;
    std::vector<std::vector<std::string_view>> lines_;
    const std::string* lastName_ = nullptr;
    const std::vector<std::string_view>* last_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<pd::QuickHelpSource> sources = pd::fuzz::quickHelpSources(data, size);
    FileLines files(sources);

    const pd::QuickHelpRoot root = pd::readQuickHelpFiles(sources);
    for (const pd::HelpContext& context : root.contexts) {
        const std::vector<std::string_view>* file = &files.check(context.declared);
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
        for (const pd::HelpPlace& place : context.replaced) files.check(place);
    }
    for (const pd::HelpWarning& warning : root.warnings) files.check(warning.place);
    return 0;
}
