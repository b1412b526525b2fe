#include "profile/quickhelp_reader.h"

#include <map>
#include <set>

#include "format/texts.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {


// The file's lines without their line ends (CR LF or LF); a last line
// without line end is still a line.
std::vector<std::string> splitLines(std::string_view bytes) {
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

// The kind slot 0..2 of an index file's name, -1 for another file.
int indexSlot(std::string_view fileName) {
    const std::string upper = upperCase(fileName);
    for (int i = 0; i < 3; ++i)
        if (upper == indexFileNames[i]) return i;
    return -1;
}

bool isFeederFile(std::string_view fileName) { return upperCase(fileName) == feederFileName; }

bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

struct Reader {
    QuickHelpRoot root;
    std::map<std::string, std::size_t> byName;

    void warn(const std::string& fileName, int line, std::string message) {
        root.warnings.push_back({{fileName, line}, std::move(message)});
    }

    HelpLine parsedLine(const std::string& fileName, int number, const std::string& text) {
        HelpLine line;
        line.number = number;
        line.text = text;
        bool broken = false;
        line.link = lineLink(text, &line.before, &broken);
        if (broken) warn(fileName, number, "a link without its target (\"\\b\\v\" is missing)");
        return line;
    }

    // Adds a context; a name declared before is replaced by the later one.
    void add(HelpContext context) {
        auto found = byName.find(context.name);
        if (found == byName.end()) {
            byName.emplace(context.name, root.contexts.size());
            root.contexts.push_back(std::move(context));
            return;
        }
        HelpContext& old = root.contexts[found->second];
        warn(context.declared.fileName, context.declared.line,
             "the context \"" + withoutTrailingBlanks(context.name) + "\" is declared again (first at " +
                 old.declared.fileName + " line " + std::to_string(old.declared.line) + "); the later one is used");
        context.replaced = std::move(old.replaced);
        context.replaced.push_back(old.declared);
        context.earlier = std::move(old.earlier);
        old.earlier.clear();
        old.replaced.clear();
        context.earlier.push_back(std::move(old));
        root.contexts[found->second] = std::move(context);
    }

    void readIndexFile(const QuickHelpSource& source, int slot) {
        HelpContext context;
        context.name = std::string(kindIndexContexts[slot]);
        context.declared = {source.fileName, 0};
        std::set<std::string> seen;
        const std::vector<std::string> lines = splitLines(source.bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            HelpLine line = parsedLine(source.fileName, number, lines[i]);
            if (line.link) {
                if (!seen.insert(lines[i]).second) continue;
            } else if (!isBlank(lines[i]) && lines[i].find(linkStart) == std::string::npos) {
                warn(source.fileName, number, "an index line without its link");
            }
            context.lines.push_back(std::move(line));
        }
        add(std::move(context));
    }

    void finishContext(std::optional<HelpContext>& context, bool feeder) {
        if (!context) return;
        if (feeder) {
            const auto& lines = context->lines;
            const bool closed = !lines.empty() && lines.back().link && lines.back().link->target == mainIndexContext &&
                                lines.back().before.empty();
            if (!closed) {
                context->cutShort = true;
                warn(context->declared.fileName, context->declared.line,
                     "the context \"" + withoutTrailingBlanks(context->name) +
                         "\" ends without its closing links (the file was cut inside it)");
            }
        }
        add(std::move(*context));
        context.reset();
    }

    void readContextFile(const QuickHelpSource& source) {
        const bool feeder = isFeederFile(source.fileName);
        std::optional<HelpContext> context;
        int strayFrom = 0;
        const std::vector<std::string> lines = splitLines(source.bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            const std::string& text = lines[i];
            if (text.starts_with(contextHeading)) {
                finishContext(context, feeder);
                context.emplace();
                context->name = text.substr(contextHeading.size());
                context->declared = {source.fileName, number};
            } else if (context) {
                context->lines.push_back(parsedLine(source.fileName, number, text));
            } else if (!isBlank(text) && strayFrom == 0) {
                strayFrom = number;
            }
        }
        finishContext(context, feeder);
        if (strayFrom > 0) warn(source.fileName, strayFrom, "text before the first context heading is left out");
    }
};

}  // namespace

std::optional<HelpLink> lineLink(std::string_view line, std::string* before, bool* broken) {
    if (broken) *broken = false;
    const std::size_t start = line.find(linkStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t middle = line.find(linkMiddle, start + linkStart.size());
    if (middle == std::string_view::npos) {
        if (broken) *broken = true;
        return std::nullopt;
    }
    if (before) *before = std::string(line.substr(0, start));
    HelpLink link;
    link.text = std::string(line.substr(start + linkStart.size(), middle - start - linkStart.size()));
    link.target = std::string(line.substr(middle + linkMiddle.size()));
    return link;
}

QuickHelpRoot readQuickHelpFiles(const std::vector<QuickHelpSource>& sources) {
    Reader reader;
    for (const QuickHelpSource& source : sources) {
        const int slot = indexSlot(source.fileName);
        if (slot >= 0)
            reader.readIndexFile(source, slot);
        else
            reader.readContextFile(source);
    }
    return std::move(reader.root);
}

}  // namespace pd
