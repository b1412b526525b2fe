#include "profile/quickhelp_reader.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "format/texts.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

// The kind slot 0..2 of an index file's name, -1 for another file.
int indexSlot(std::string_view fileName) {
    const std::string upper = upperCase(fileName);
    for (int i = 0; i < 3; ++i)
        if (upper == indexFileNames[i]) return i;
    return -1;
}

bool isFeederFile(std::string_view fileName) { return upperCase(fileName) == feederFileName; }

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A context's name as a message shows it: without its trailing blanks.
std::string_view shownName(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

// A message made of its pieces in one string, sized once.
std::string message(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) text += piece;
    return text;
}

}  // namespace

std::optional<HelpLinkParts> lineLink(std::string_view line, bool* broken) {
    if (broken) *broken = false;
    const std::size_t start = line.find(linkStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t textStart = start + linkStart.size();
    const std::size_t middle = line.find(linkMiddle, textStart);
    if (middle == std::string_view::npos) {
        if (broken) *broken = true;
        return std::nullopt;
    }
    return HelpLinkParts{line.substr(0, start), line.substr(textStart, middle - textStart),
                         line.substr(middle + linkMiddle.size())};
}

void QuickHelpReader::warn(int line, std::string message) {
    root.warnings.push_back({{fileName_, line}, std::move(message)});
}

HelpLine& QuickHelpReader::addParsedLine(int number, std::string_view text) {
    HelpLine& line = lines_.emplace_back();
    line.number = number;
    line.text = text;
    bool broken = false;
    if (const std::optional<HelpLinkParts> parts = lineLink(text, &broken)) {
        line.before = parts->before;
        line.link = HelpLink{std::string(parts->text), std::string(parts->target)};
    }
    if (broken) warn(number, "a link without its target (\"\\b\\v\" is missing)");
    return line;
}

// Adds a context; a name declared before is replaced by the later one.
void QuickHelpReader::add(HelpContext context) {
    if (digest) digest(context);
    if (each) {
        each(std::move(context));
        return;
    }
    auto found = byName_.find(context.name);
    if (found == byName_.end()) {
        byName_.emplace(context.name, root.contexts.size());
        root.contexts.push_back(std::move(context));
        return;
    }
    HelpContext& old = root.contexts[found->second];
    root.warnings.push_back({context.declared,
                             message({"the context \"", shownName(context.name), "\" is declared again (first at ",
                                      old.declared.fileName, " line ", std::to_string(old.declared.line),
                                      "); the later one is used"})});
    context.replaced = std::move(old.replaced);
    context.replaced.push_back(old.declared);
    context.earlier = std::move(old.earlier);
    old.earlier.clear();
    old.replaced.clear();
    context.earlier.push_back(std::move(old));
    root.contexts[found->second] = std::move(context);
}

void QuickHelpReader::startFile(std::string fileName) {
    fileName_ = std::move(fileName);
    slot_ = indexSlot(fileName_);
    feeder_ = isFeederFile(fileName_);
    number_ = 0;
    strayFrom_ = 0;
    seen_.clear();
    context_.reset();
    lines_.clear();
    // An index file's lines form the context of its kind.
    if (slot_ >= 0) {
        context_.emplace();
        context_->name = std::string(kindIndexContexts[slot_]);
        context_->declared = {fileName_, 0};
    }
}

void QuickHelpReader::addLine(std::string_view text) {
    const int number = ++number_;
    if (slot_ >= 0) {
        const HelpLine& line = addParsedLine(number, text);
        if (line.link) {
            // An index line repeated word for word is kept once.
            if (!seen_.emplace(text).second) lines_.pop_back();
        } else if (!isBlank(text) && text.find(linkStart) == std::string_view::npos) {
            warn(number, "an index line without its link");
        }
        return;
    }
    if (text.starts_with(contextHeading)) {
        finishContext();
        context_.emplace();
        context_->name = std::string(text.substr(contextHeading.size()));
        context_->declared = {fileName_, number};
    } else if (context_) {
        addParsedLine(number, text);
    } else if (!isBlank(text) && strayFrom_ == 0) {
        strayFrom_ = number;
    }
}

void QuickHelpReader::finishContext() {
    if (!context_) return;
    if (feeder_ && slot_ < 0) {
        const auto& lines = lines_;
        const bool closed = !lines.empty() && lines.back().link && lines.back().link->target == mainIndexContext &&
                            lines.back().before.empty();
        if (!closed) {
            context_->cutShort = true;
            warn(context_->declared.line, message({"the context \"", shownName(context_->name),
                                                   "\" ends without its closing links (the file was cut inside it)"}));
        }
    }
    HelpContext context = std::move(*context_);
    context_.reset();
    context.lines.reserve(lines_.size());
    std::move(lines_.begin(), lines_.end(), std::back_inserter(context.lines));
    lines_.clear();
    add(std::move(context));
}

void QuickHelpReader::endFile() {
    finishContext();
    seen_.clear();
    if (strayFrom_ > 0) warn(strayFrom_, "text before the first context heading is left out");
    strayFrom_ = 0;
}

QuickHelpRoot readQuickHelpFiles(const std::vector<QuickHelpSource>& sources) {
    QuickHelpReader reader;
    for (const QuickHelpSource& source : sources) {
        reader.startFile(source.fileName);
        // The lines without their line ends (CR LF or LF); a last line
        // without line end is still a line.
        std::string_view bytes = source.bytes;
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            std::string_view line = bytes.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            reader.addLine(line);
            if (end == std::string_view::npos) break;
            bytes.remove_prefix(end + 1);
        }
        reader.endFile();
    }
    return std::move(reader.root);
}

}  // namespace pd
