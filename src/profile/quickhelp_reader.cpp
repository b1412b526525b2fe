#include "profile/quickhelp_reader.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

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

// Compared with a row of blanks a block at a time, not character by character.
bool isBlank(std::string_view text) {
    static constexpr std::string_view blanks = "                                ";
    while (!text.empty()) {
        const std::size_t block = std::min(text.size(), blanks.size());
        if (std::memcmp(text.data(), blanks.data(), block) != 0) return false;
        text.remove_prefix(block);
    }
    return true;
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
    const std::size_t start = findText(line, linkStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t textStart = start + linkStart.size();
    const std::size_t middle = findText(line, linkMiddle, textStart);
    if (middle == std::string_view::npos) {
        if (broken) *broken = true;
        return std::nullopt;
    }
    // Both marks lie within the line, so the parts are taken without checks.
    const char* const at = line.data();
    const std::size_t targetStart = middle + linkMiddle.size();
    return HelpLinkParts{std::string_view(at, start), std::string_view(at + textStart, middle - textStart),
                         std::string_view(at + targetStart, line.size() - targetStart)};
}

// Faults come in numbers in a damaged root: room for several at once.
void QuickHelpReader::addWarning(HelpWarning&& warning) {
    if (root.warnings.capacity() == 0) root.warnings.reserve(16);
    root.warnings.push_back(std::move(warning));
}

void QuickHelpReader::warn(int line, std::string_view fixed) { addWarning({{fileName_, line}, fixed, {}}); }

void QuickHelpReader::warnMade(int line, std::string made) { addWarning({{fileName_, line}, {}, std::move(made)}); }

const QuickHelpReader::Pending& QuickHelpReader::addParsedLine(int number, std::string_view text, bool& broken) {
    Pending& line = lines_.emplace_back();
    line.number = number;
    line.start = text_.size();
    line.size = text.size();
    line.link = false;
    text_ += text;
    if (const std::optional<HelpLinkParts> parts = lineLink(text, &broken)) {
        line.link = true;
        line.beforeSize = parts->before.size();
        line.textStart = static_cast<std::size_t>(parts->text.data() - text.data());
        line.textSize = parts->text.size();
        line.targetStart = static_cast<std::size_t>(parts->target.data() - text.data());
    }
    if (broken) warn(number, "a link without its target (\"\\b\\v\" is missing)");
    return line;
}

std::size_t& QuickHelpReader::slotOf(std::string_view name) {
    const std::size_t mask = byName_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(name) & mask;; at = (at + 1) & mask) {
        std::size_t& slot = byName_[at];
        if (slot == 0 || root.contexts[slot - 1].name == name) return slot;
    }
}

// Adds a context; a name declared before is replaced by the later one.
void QuickHelpReader::add(HelpContext&& context) {
    if (digest) digest(context);
    if (each) {
        each(std::move(context));
        return;
    }
    if (2 * (root.contexts.size() + 1) > byName_.size()) {
        byName_.assign(std::max<std::size_t>(16, 2 * byName_.size()), 0);
        for (std::size_t i = 0; i < root.contexts.size(); ++i) slotOf(root.contexts[i].name) = i + 1;
    }
    std::size_t& slot = slotOf(context.name);
    if (slot == 0) {
        slot = root.contexts.size() + 1;
        if (root.contexts.capacity() == 0) root.contexts.reserve(8);
        root.contexts.push_back(std::move(context));
        return;
    }
    HelpContext& old = root.contexts[slot - 1];
    addWarning({context.declared, {},
                message({"the context \"", withoutTrailingView(context.name), "\" is declared again (first at ",
                         old.declared.fileName, " line ", std::to_string(old.declared.line), "); the later one is used"})});
    context.replaced = std::move(old.replaced);
    context.replaced.push_back(old.declared);
    context.earlier = std::move(old.earlier);
    old.earlier.clear();
    old.replaced.clear();
    context.earlier.push_back(std::move(old));
    old = std::move(context);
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
    text_.clear();
    // An index file's lines form the context of its kind.
    if (slot_ >= 0) {
        context_.emplace();
        context_->name = std::string(kindIndexContexts[slot_]);
        context_->declared = {fileName_, 0};
    }
}

void QuickHelpReader::addLine(std::string_view text) {
    const int number = ++number_;
    bool broken = false;
    if (slot_ >= 0) {
        const Pending& line = addParsedLine(number, text, broken);
        if (line.link) {
            // An index line repeated word for word is kept once.
            if (!seen_.emplace(text).second) {
                text_.resize(line.start);
                lines_.pop_back();
            }
        } else if (!broken && !isBlank(text)) {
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
        addParsedLine(number, text, broken);
    } else if (!isBlank(text) && strayFrom_ == 0) {
        strayFrom_ = number;
    }
}

void QuickHelpReader::finishContext() {
    if (!context_) return;
    if (feeder_ && slot_ < 0) {
        bool closed = false;
        if (!lines_.empty() && lines_.back().link && lines_.back().beforeSize == 0) {
            const Pending& last = lines_.back();
            closed = std::string_view(text_).substr(last.start + last.targetStart, last.size - last.targetStart) ==
                     mainIndexContext;
        }
        if (!closed) {
            context_->cutShort = true;
            warnMade(context_->declared.line, message({"the context \"", withoutTrailingView(context_->name),
                                                   "\" ends without its closing links (the file was cut inside it)"}));
        }
    }
    HelpContext context = std::move(*context_);
    context_.reset();
    // The lines' text moves to the context in one piece, and each line
    // becomes views into it.
    if (!text_.empty()) {
        context.text = std::make_unique_for_overwrite<char[]>(text_.size());
        std::memcpy(context.text.get(), text_.data(), text_.size());
    }
    const char* const base = context.text.get();
    context.lines.reserve(lines_.size());
    for (const Pending& p : lines_) {
        HelpLine& line = context.lines.emplace_back();
        line.number = p.number;
        if (p.size == 0) continue;
        const char* const at = base + p.start;
        line.text = std::string_view(at, p.size);
        if (p.link) {
            line.before = std::string_view(at, p.beforeSize);
            line.link = HelpLink{std::string_view(at + p.textStart, p.textSize),
                                 std::string_view(at + p.targetStart, p.size - p.targetStart)};
        }
    }
    lines_.clear();
    text_.clear();
    add(std::move(context));
}

void keepLines(HelpContext& context, std::vector<HelpLine> kept) {
    // The text of each kept line, one after another; its other views lie
    // within it and keep their places there.
    std::size_t size = 0;
    for (const HelpLine& line : kept) size += line.text.size();
    std::unique_ptr<char[]> text = size ? std::make_unique_for_overwrite<char[]>(size) : nullptr;
    std::size_t at = 0;
    const auto moved = [](std::string_view view, std::string_view from, const char* to) {
        return view.empty() ? std::string_view() : std::string_view(to + (view.data() - from.data()), view.size());
    };
    for (HelpLine& line : kept) {
        if (line.text.empty()) continue;
        char* const to = text.get() + at;
        std::memcpy(to, line.text.data(), line.text.size());
        line.before = moved(line.before, line.text, to);
        if (line.link) line.link = HelpLink{moved(line.link->text, line.text, to), moved(line.link->target, line.text, to)};
        line.text = std::string_view(to, line.text.size());
        at += line.text.size();
    }
    context.lines = std::move(kept);
    context.text = std::move(text);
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
