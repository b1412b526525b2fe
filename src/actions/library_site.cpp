/*
 * Turns a parsed quick-help root into the pages of a static site and hands them to a PageSink
 * piece by piece. The LibrarySiteMaker constructor does all the planning in SiteBuilder: it gives
 * each context a file, finds links without a target, collects and sorts the designs and lists the
 * page names. The page methods then write from that plan, which they share through the fileOf,
 * entries and designsOf members. A caller short of memory can pass contexts through digestContext
 * first, which keeps their figures and a check and drops most lines; those designs' pages are made
 * when makeDesignPages gets the context read again. The function buildLibrarySite does the whole
 * run in memory without digests.
 */
#include "actions/library_site.h"

#include <algorithm>
#include <map>
#include <set>

#include "actions/library_html.h"
#include "actions/library_pictures.h"
#include "actions/library_scripts.h"
#include "handover/handover_json.h"
#include "design/codes.h"
#include "format/numbers.h"
#include "format/texts.h"
#include "platform/cp437.h"
#include "profile/profile_figures.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

constexpr std::string_view siteName = "Design library";
// Indexed by the slot that kindIndexSlot returns, which is the craft kind less one: slot 0 is kind
// 1.
constexpr std::string_view kindIndexTitles[] = {"Vehicle Index", "Aircraft Index", "Helicopter Index"};

// A page's text up to its body.
std::string pageHead(const std::string& title) {
    // These links are literal file names, so they have to agree with the names that nameFiles
    // gives to the same contexts.
    std::string nav = "<nav><a href=\"index.html\">Main Index</a><a href=\"category.html\">Category</a>"
                      "<a href=\"vehicles.html\">Vehicle Index</a><a href=\"aircraft.html\">Aircraft Index</a>"
                      "<a href=\"helicopters.html\">Helicopter Index</a></nav>\n";
    // The title comes in as plain UTF-8 and is escaped here, so callers must not escape it first.
    // The empty data icon keeps browsers from asking for a favicon, and the noscript rule hides
    // the tick boxes, which do nothing without the script.
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"generator\" content=\"postdesign library\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<link rel=\"icon\" href=\"data:,\">\n"
                       "<noscript><style>.t{display:none}</style></noscript>\n<title>" + htmlEscaped(title) + "</title>\n<style>" + libraryStyle + "</style>\n</head>\n<body>\n" +
                       nav + "<main>\n";
    return html;
}

// A page's text after its body. `scriptFile` is a script of the site that
// the page loads before its own `script`.
std::string pageTail(const std::string& script, const std::string& scriptFile) {
    // The scripts stand after the body's markup because they look up their elements as soon as
    // they run. The script text goes in unescaped, so it must not contain a closing script tag.
    std::string html = "</main>\n";
    if (!scriptFile.empty()) html += "<script src=\"" + scriptFile + "\"></script>\n";
    if (!script.empty()) html += "<script>" + script + "</script>\n";
    return html + "</body>\n</html>\n";
}

// A page's text on its way to the sink, handed over in blocks, so that an
// index of many designs is never held whole.
class PageText {
public:
    // Constructing the object already starts the page at the sink. There is no destructor that
    // ends it, so each page needs a call of end(), or its last block stays unsent.
    PageText(PageSink& sink, const std::string& fileName) : sink_(sink) { sink_.startPage(fileName); }
    PageText& operator+=(std::string_view text) {
        // The text is added whole before the size is tested, so blocks may be larger than
        // blockSize: 60 KiB held and a piece of 10 KiB go out as one block of 70 KiB.
        text_ += text;
        if (text_.size() >= blockSize) flush();
        return *this;
    }
    void end() {
        flush();
        sink_.endPage();
    }

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    PageSink& sink_;
    std::string text_;
    void flush() {
        // An empty page end, such as right after a full block, sends nothing.
        if (!text_.empty()) sink_.addText(text_);
        text_.clear();
    }
};

// The text is inserted as markup, so that notes can carry links. Names must be escaped by the
// caller.
std::string note(const std::string& text) { return "<p class=\"note\">" + text + "</p>\n"; }

std::string place(const HelpPlace& p) { return htmlText(p.fileName) + " line " + std::to_string(p.line); }

// A name of blanks alone would give a link with nothing to click, so it is shown as "(no name)".
// The result is still in the source's characters; callers pass it through htmlText or utf8Text.
std::string shownName(std::string_view name) {
    std::string trimmed = withoutTrailingBlanks(name);
    return trimmed.empty() ? std::string("(no name)") : trimmed;
}

// Links to these names always lead somewhere, because nameFiles gives each of them a file whether
// or not it is declared.
bool isFixedContext(std::string_view name) {
    if (name == categoryContext || name == mainIndexContext || name == allKindsContext) return true;
    return kindIndexSlot(name) >= 0;
}

// A design's own context: one of the feeder file, but a fixed index.
bool isDesignContext(const HelpContext& c) {
    // The declared file name is put in upper case before the comparison, so feederFileName itself
    // has to be in upper case.
    return upperCase(c.declared.fileName) == feederFileName && !isFixedContext(c.name);
}

// A check of a context's text, to know it again when it is read a second time.
std::uint64_t checkOf(const HelpContext& c) {
    // The value is good within one run of the program: the standard does not promise that
    // std::hash gives the same result in another, so it must not be stored. It covers the name,
    // the cutShort mark and the lines' text, but not the line numbers.
    std::uint64_t check = std::hash<std::string_view>{}(c.name) ^ (c.cutShort ? 1 : 0);
    // Multiplying between the lines makes their order count, so two swapped lines change the
    // check.
    for (const HelpLine& line : c.lines)
        check = (check ^ std::hash<std::string_view>{}(line.text)) * 1099511628211ull + 0x9e3779b97f4a7c15ull;
    return check;
}

// One row of the indexes and, where it has a context, one page. The field order matters, since
// entries are built with positional braces in resolveLinks and collectDesigns.
struct Entry {
    std::string name;
    std::string file;
    int kind = 0;
    ProfileFigures figures;
    // False for a design that a kind index links but no file declares; it then has no context and
    // empty figures.
    bool profile = true;
    // Points into SiteBuilder::root, either at a context or at one of its earlier declarations, so
    // the root must not change once the entries exist.
    const HelpContext* context = nullptr;  // the declaration the page shows
    std::string designFile;                // as the user names it; "" when unknown
    bool another = false;                  // not the first design of its name: shown with its file name
};


}  // namespace

// The plan of the site and the writers of its pages. The maps hold pointers into entries and the
// entries hold pointers into root, so after collectDesigns neither may grow, shrink or be
// reordered.
struct SiteBuilder {
    QuickHelpRoot root;
    std::vector<std::string> missingFiles;
    std::vector<DesignFileName> designFiles;
    // The figures are used up by figuresOf while the entries are made; the checks stay for
    // makeDesignPages.
    SiteDigests digests;
    PageSink* sink = nullptr;
    LibrarySite site;
    // Context name to page file. For a name with several designs this is the file of the first;
    // the others' files are in their entries.
    std::map<std::string, std::string> fileOf;
    std::set<std::string> usedFiles;
    std::map<std::string, int> kindOfIndexed;  // target -> craft kind of the index that links it
    std::set<std::string> declared;  // the fixed contexts that a file declares
    std::vector<std::pair<std::string, HelpPlace>> missing;  // linked, declared nowhere; first link
    std::vector<Entry> entries;
    std::map<std::string, std::vector<const Entry*>> designsOf;  // the designs with a context, by name
    // A line number is enough as the key because only contexts of the one feeder file are
    // digested.
    std::unordered_map<int, std::vector<const Entry*>> digestedAt;  // by the feeder line of their context
    // Counts pages still to be made, not contexts.
    std::size_t digestedLeft = 0;
    std::vector<std::string> pageNames;

    // Returns a file name no other page has and reserves it. A taken name is replaced by one
    // hashed from the context's name, and if that is taken too, a number is added: "d-x.html"
    // becomes "d-x-2.html", then "d-x-3.html". The file must end in ".html", since five characters
    // are cut off to get the stem.
    std::string claim(std::string file, std::string_view name) {
        if (usedFiles.count(file)) file = hashedFileName("d-", name);
        const std::string stem = file.substr(0, file.size() - 5);
        for (int n = 2; usedFiles.count(file); ++n) file = stem + "-" + std::to_string(n) + ".html";
        usedFiles.insert(file);
        return file;
    }

    // A page of the site, its title followed by the site's name; its body
    // follows, then closePage.
    PageText openPage(const std::string& file, const std::string& title) {
        PageText out(*sink, file);
        out += pageHead(title + " · " + std::string(siteName));
        return out;
    }
    static void closePage(PageText& out, const std::string& script = "", const std::string& scriptFile = "") {
        out += pageTail(script, scriptFile);
        out.end();
    }
    void addPage(const std::string& file, const std::string& title, const std::string& body,
                 const std::string& script = "", const std::string& scriptFile = "") {
        PageText out = openPage(file, title);
        out += body;
        closePage(out, script, scriptFile);
    }

    static bool isFixed(std::string_view name) { return isFixedContext(name); }

    // The file is tested before the line number, because a context of another file may start at
    // the same line as a digested design.
    bool digested(const HelpContext& c) const { return isDesignContext(c) && digests.checks.count(c.declared.line); }

    // A digested design's figures move to its entry (each declaration has one at most).
    ProfileFigures figuresOf(const HelpContext& c) {
        // A digested context has lost most of its lines, so its figures cannot be worked out from
        // it again. They are moved out and erased, which means that a second call for the same
        // declaration returns empty figures.
        if (!digested(c)) return profileFigures(c);
        auto found = digests.figures.find(c.declared.line);
        if (found == digests.figures.end()) return {};
        ProfileFigures f = std::move(found->second);
        digests.figures.erase(found);
        return f;
    }

    void nameFiles() {
        // The main index is generated; a context that a file declares under
        // its name gets a file of its own.
        usedFiles.insert("index.html");
        // Reserved before any context is named, so that a context whose name would lead to one of
        // these files is given another.
        usedFiles.insert("compare.html");
        usedFiles.insert("designs.js");
        for (const HelpContext& c : root.contexts) {
            if (isFixed(c.name)) declared.insert(c.name);
            fileOf[c.name] = claim(contextFileName(c.name), c.name);
        }
        // These four get a page even when undeclared, made by undeclaredFixedPages, so their files
        // are claimed here.
        for (std::string_view fixed : {categoryContext, kindIndexContexts[0], kindIndexContexts[1], kindIndexContexts[2]})
            if (!declared.count(std::string(fixed))) fileOf[std::string(fixed)] = claim(contextFileName(fixed), fixed);
        // Undeclared, these names stand for the generated index and links to them go there. A
        // declared one keeps the file it got in the loop above, beside the generated index.html.
        for (std::string_view generated : {mainIndexContext, allKindsContext})
            if (!declared.count(std::string(generated))) fileOf[std::string(generated)] = "index.html";
    }

    // Every link's target gets a page; one that no file declares gets a page that says so.
    void resolveLinks() {
        std::set<std::string> missingNames;
        for (const HelpContext& c : root.contexts) {
            const int slot = kindIndexSlot(c.name);
            for (const HelpLine& line : c.lines) {
                if (!line.link) continue;
                const std::string target(line.link->target);
                // The first kind index that links a design decides its kind, and slot 0 gives kind
                // 1. This is noted before the next test because it is needed for declared targets
                // as well.
                if (slot >= 0 && !isFixed(target) && !kindOfIndexed.count(target)) kindOfIndexed[target] = slot + 1;
                // The claim below puts an undeclared target into fileOf, so further links to it
                // stop here: each such target gets one warning and one page, both naming the first
                // link.
                if (fileOf.count(target)) continue;
                const HelpPlace at{c.declared.fileName, line.number};
                site.warnings.push_back({at, {}, "the link \"" + withoutTrailingBlanks(line.link->text) +
                                                 "\" leads to the context \"" + withoutTrailingBlanks(target) +
                                                 "\", which no file declares"});
                if (missingNames.insert(target).second) {
                    missing.emplace_back(target, at);
                    // The "missing-" prefix is what linesBlock looks for to mark such links, so
                    // the two must change together.
                    fileOf[target] = claim(hashedFileName("missing-", target), target);
                }
            }
        }
        // Done after all contexts are read, since an undeclared design may be linked from an
        // ordinary page first and from a kind index later. Those without a kind index get a page
        // but no row in the indexes.
        for (const auto& [target, at] : missing) {
            auto kind = kindOfIndexed.find(target);
            if (kind != kindOfIndexed.end()) {
                Entry e{target, fileOf[target], kind->second, {}, false, nullptr, "", false};
                entries.push_back(e);
            }
        }
    }

    void missingPages() {
        for (const auto& [target, at] : missing) {
            const std::string title = shownName(target);
            std::string body = "<h1>" + htmlText(title) + "</h1>\n" +
                               note("No file of the quick-help root declares the context \"" +
                                    htmlText(withoutTrailingBlanks(target)) + "\" (first linked from " + place(at) +
                                    "): there is no profile for it in " + std::string(feederFileName) + ".");
            // The title goes through utf8Text and not htmlText because pageHead escapes it;
            // escaping twice would show the entities to the reader.
            addPage(fileOf[target], utf8Text(title), body);
        }
    }

    // The lines are passed in rather than taken from the context, because a digested design's full
    // text exists only in the context read again. Nothing is indented or trimmed, as blanks inside
    // the pre block are shown.
    void linesBlock(PageText& out, const std::vector<HelpLine>& lines) {
        out += "<pre class=\"profile\">";
        for (const HelpLine& line : lines) {
            if (line.link) {
                const std::string& file = fileOf[std::string(line.link->target)];
                const bool missing = file.starts_with("missing-");
                out += htmlText(line.before) + "<a href=\"" + file + "\"" + (missing ? " class=\"missing\"" : "") +
                       ">" + htmlText(line.link->text) + "</a>";
            } else {
                out += htmlText(line.text);
            }
            out += "\n";
        }
        out += "</pre>\n";
    }

    // Gives plain UTF-8 without escapes, which suits openPage; for a heading the caller escapes
    // it.
    std::string titleOf(const HelpContext& c) const {
        if (c.name == categoryContext) return "Category";
        if (const int slot = kindIndexSlot(c.name); slot >= 0) return std::string(kindIndexTitles[slot]);
        return utf8Text(shownName(c.name));
    }

    static bool isDesign(const HelpContext& c) { return isDesignContext(c); }

    // The designs of the feeder file, with the figures their profiles show,
    // by name without regard to case, then as written, then in the order of
    // their files. A name that k design files hold gets k pages: the last k
    // declarations of that name, in the order the files are listed (the
    // order in which a resave writes them).
    void collectDesigns() {
        // Pointers into designFiles, kept in the order the files are listed, which decides below
        // which file goes with which declaration.
        std::map<std::string, std::vector<const DesignFileName*>> filesOf;
        for (const DesignFileName& d : designFiles) filesOf[d.name].push_back(&d);
        // How many pages a name gets: one per design file of it, as many as it has declarations.
        auto pagesOf = [&](const HelpContext& c) {
            // Three files and two declarations give two pages; one file and three declarations
            // give one; no known file still gives one, because the profile is there to show.
            const auto found = filesOf.find(c.name);
            const std::size_t files = found == filesOf.end() ? 0 : found->second.size();
            return std::max<std::size_t>(1, std::min(files, c.earlier.size() + 1));
        };
        // Room for every entry at once: a site of many designs holds them once, not in a grown vector.
        std::size_t total = entries.size();
        for (const HelpContext& c : root.contexts)
            if (isDesign(c)) total += pagesOf(c);
        entries.reserve(total);
        for (const HelpContext& c : root.contexts) {
            if (!isDesign(c)) continue;
            std::vector<const DesignFileName*> files;
            if (auto found = filesOf.find(c.name); found != filesOf.end()) files = found->second;
            // Earlier declarations come first and the context itself last, so that counting back
            // from the end reaches the latest ones.
            std::vector<const HelpContext*> declarations;
            for (const HelpContext& earlier : c.earlier) declarations.push_back(&earlier);
            declarations.push_back(&c);
            const std::size_t count = pagesOf(c);
            for (std::size_t j = 0; j < count; ++j) {
                // With four declarations and two pages, j = 0 takes index 2 and j = 1 takes index
                // 3.
                const HelpContext& d = *declarations[declarations.size() - count + j];
                Entry e{c.name, fileOf[c.name], 0, figuresOf(d), true, &d, "", j > 0};
                // Files are matched from the end in the same way: of three files and two pages,
                // the last two are used. An empty list must be left out, as 0 - 1 would wrap round
                // to a huge index.
                if (!files.empty()) e.designFile = files[files.size() - count + j]->path;
                // The first page keeps the file that links to the name lead to. The others hash
                // the name together with the design's path, so that designs of one name get
                // different files.
                if (j > 0) e.file = claim(hashedFileName("d-", c.name + "\n" + e.designFile), c.name + "\n" + e.designFile);
                // When the profile yields no craft kind, the kind index that links the design
                // decides; if none does, the kind stays 0 and the design is listed in the main
                // index alone.
                if (e.figures.craftKind == 0) {
                    auto kind = kindOfIndexed.find(c.name);
                    if (kind != kindOfIndexed.end()) e.figures.craftKind = kind->second;
                }
                e.kind = e.figures.craftKind;
                entries.push_back(std::move(e));
            }
        }
        // The upper-case keys are worked out once and small pairs are sorted instead of whole
        // entries. A stable sort keeps designs of exactly the same name in the order they were
        // added, which is the order of their files.
        std::vector<std::pair<std::string, std::size_t>> keyed;
        keyed.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) keyed.emplace_back(upperCase(entries[i].name), i);
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : entries[a.second].name < entries[b.second].name;
        });
        std::vector<Entry> sorted;
        sorted.reserve(entries.size());
        for (const auto& [key, i] : keyed) sorted.push_back(std::move(entries[i]));
        // Frees the keys before the lookup maps below are filled.
        keyed = {};
        entries = std::move(sorted);
        // The pointers are taken now that entries has its final order; taken before the sort, they
        // would point at moved-from entries.
        for (const Entry& e : entries) {
            if (!e.context) continue;
            designsOf[e.name].push_back(&e);
            if (digested(*e.context)) {
                digestedAt[e.context->declared.line].push_back(&e);
                ++digestedLeft;
            }
        }
    }

    // The file of every page, each once, before any page is made.
    void namePages() {
        // This list has to match what the page methods write. A page added to one of them needs
        // its name here too.
        for (const auto& [target, at] : missing) pageNames.push_back(fileOf[target]);
        for (const HelpContext& c : root.contexts) {
            if (!isDesign(c)) {
                pageNames.push_back(fileOf[c.name]);
                continue;
            }
            for (const Entry* e : designsOf[c.name]) pageNames.push_back(e->file);
        }
        for (std::string_view context : {categoryContext, kindIndexContexts[0], kindIndexContexts[1], kindIndexContexts[2]})
            if (!declared.count(std::string(context))) pageNames.push_back(fileOf[std::string(context)]);
        for (const char* file : {"index.html", "compare.html", "designs.js"}) pageNames.emplace_back(file);
    }

    // The name a design is shown by: a second design of the same name with its file.
    static std::string shownDesign(const Entry& e) {
        std::string name = htmlText(shownName(e.name));
        if (e.another) name += " (" + htmlEscaped(e.designFile) + ")";
        return name;
    }

    // The page of one design: its file, the date of its profile, its bars and
    // its profile (`lines`, the whole context's).
    void designPage(const Entry& e, const std::vector<HelpLine>& lines, const std::vector<const Entry*>& sameName) {
        const HelpContext& c = *e.context;
        // Designs that share a name would have the same title, so the later ones carry their file
        // as well.
        const std::string title = titleOf(c) + (e.another ? " (" + e.designFile + ")" : "");
        std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n";
        if (c.cutShort)
            body += note("This profile is incomplete: " + place(c.declared) +
                         " starts it, but the file ends (or the next context starts) before its closing links.");
        // When several pages share the name, the other declarations have pages of their own and
        // are linked. With a single page, earlier declarations are reported as replaced instead.
        if (sameName.size() > 1) {
            std::string others;
            // Entries are told apart by address, since designs of one name may look alike
            // otherwise.
            for (const Entry* o : sameName)
                if (o != &e) others += (others.empty() ? "" : ", ") + ("<a href=\"" + o->file + "\">" + shownDesign(*o) + "</a>");
            body += note(std::to_string(sameName.size()) + " design files hold this name; each has a page: " + others + ".");
        } else {
            for (const HelpPlace& p : c.replaced)
                body += note("An earlier context of the same name (" + place(p) + ") was replaced by this later one (" +
                             place(c.declared) + ").");
        }
        std::string meta;
        if (!e.designFile.empty()) meta = "Design file <code>" + htmlEscaped(e.designFile) + "</code>";
        if (!e.figures.date.empty()) meta += (meta.empty() ? "Profile of " : " \u00b7 profile of ") + htmlText(e.figures.date);
        if (!meta.empty()) body += "<p class=\"meta\">" + meta + "</p>\n";
        body += figureBars(e.figures);
        PageText out = openPage(e.file, title);
        out += body;
        // Uses the lines handed in: for a digested design, c.lines holds no more than links.
        linesBlock(out, lines);
        closePage(out);
    }

    // The pages of the contexts as held; a digested design's wait for its
    // context to be read again.
    void contextPages() {
        for (const HelpContext& c : root.contexts) {
            if (isDesign(c)) {
                const std::vector<const Entry*>& sameName = designsOf[c.name];
                // Designs that share a name may be partly digested, so each entry is tested by
                // itself; a digested one is left to makeDesignPages.
                for (const Entry* e : sameName)
                    if (!digested(*e->context)) designPage(*e, e->context->lines, sameName);
                continue;
            }
            const std::string title = titleOf(c);
            std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n";
            if (c.cutShort)
                body += note("This profile is incomplete: " + place(c.declared) +
                             " starts it, but the file ends (or the next context starts) before its closing links.");
            for (const HelpPlace& p : c.replaced)
                body += note("An earlier context of the same name (" + place(p) + ") was replaced by this later one (" +
                             place(c.declared) + ").");
            const int slot = kindIndexSlot(c.name);
            PageText out = openPage(fileOf[c.name], title);
            out += body;
            // A declared kind index shows the generated table first and then the file's own list.
            // The script goes along with the table, which it needs.
            if (slot >= 0) {
                designIndex(out, slot + 1);
                out += "<h2>As " + htmlText(c.declared.fileName) + " lists them</h2>\n";
            }
            linesBlock(out, c.lines);
            closePage(out, slot >= 0 ? indexScript : "");
        }
    }

    // Fixed indexes that no file declares: their file is missing from the root.
    void undeclaredFixedPages() {
        auto add = [&](std::string_view context, std::string_view title, std::string_view file, int kind) {
            if (declared.count(std::string(context))) return;
            // The two notes tell a file that is not in the root from one that is there but does
            // not declare the page.
            const bool absent = std::find(missingFiles.begin(), missingFiles.end(), file) != missingFiles.end();
            std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n" +
                               note(absent ? "The quick-help root holds no " + std::string(file) + "."
                                           : "No file of the quick-help root declares this page.");
            PageText out = openPage(fileOf[std::string(context)], std::string(title));
            out += body;
            if (kind > 0) designIndex(out, kind);
            closePage(out, kind > 0 ? indexScript : "");
        };
        add(categoryContext, "Category", categoryPageName, 0);
        // Kind i + 1 belongs to slot i; the category page above passes 0, which here means no
        // table.
        for (int i = 0; i < 3; ++i) add(kindIndexContexts[i], kindIndexTitles[i], indexFileNames[i], i + 1);
    }

    // The shown text is markup and must come escaped, while the sort value is escaped here. The
    // script sorts and filters by data-v, so separators or words in the shown text do not matter
    // to it.
    static std::string cell(const std::string& shown, const std::string& sortValue, bool number) {
        return std::string("<td") + (number ? " class=\"n\"" : "") + " data-v=\"" + htmlEscaped(sortValue) + "\">" +
               shown + "</td>";
    }

    static std::string sortNumber(std::optional<double> v) {
        // An empty value is what the script takes for "no figure": it sorts last and fails any
        // range that is set.
        if (!v) return "";
        char buffer[40];
        // Nine significant digits are kept, with an exponent where needed: 1234567.5 stays as it
        // is and 1234567890 becomes 1.23456789e+09, which parseFloat reads.
        std::snprintf(buffer, sizeof buffer, "%.9g", *v);
        return buffer;
    }

    // The search field and the filters; the script shows them (without it
    // the whole table stands as it is).
    static std::string findForm(bool withKind) {
        // The key forms the field names, such as "tl-min" and "tl-max", which the script puts
        // together in the same way to read them.
        auto range = [](const char* key, const char* label, const char* step) {
            auto field = [&](const char* end, const char* word) {
                return std::string("<input type=\"number\" name=\"") + key + "-" + end + "\" min=\"0\" step=\"" +
                       step + "\" placeholder=\"" + word + "\" aria-label=\"" + label + " " + word + "\">";
            };
            return std::string("<span class=\"range\">") + label + "<span>" + field("min", "from") + " \u2013 " +
                   field("max", "to") + "</span></span>";
        };
        std::string form = "<form class=\"find\" id=\"find\" hidden role=\"search\">"
                           "<label>Name<input type=\"search\" name=\"q\" placeholder=\"words of the name\"></label>";
        // A kind index holds one kind, so the choice is left out there; the script tests for the
        // field before it uses it.
        if (withKind)
            form += "<label>Kind<select name=\"kind\"><option value=\"\">any</option><option value=\"1\">Ground "
                    "vehicle</option><option value=\"2\">Aircraft</option><option value=\"3\">Helicopter</option>"
                    "</select></label>";
        form += range("tl", "TL", "1") + range("cost", "Cost (Cr)", "any") + range("speed", "Speed (kph)", "any") +
                "<label>Valid<select name=\"valid\"><option value=\"\">any</option><option value=\"1\">yes</option>"
                "<option value=\"0\">no</option></select></label>"
                "<output id=\"shown\" aria-live=\"polite\"></output>"
                "<span><button type=\"button\" id=\"compare\" disabled>Compare</button> <span id=\"ticked\"></span>"
                "</span></form>\n";
        return form;
    }

    // The designs of one craft kind (0: all) as a table, with the picture of
    // their speed against their cost.
    void designIndex(PageText& out, int kind) const {
        std::vector<PictureDot> dots;
        std::size_t count = 0;
        // A first pass, because the count and the picture stand above the table. A design that
        // lacks its cost or speed is counted and gets a row, but no dot.
        for (const Entry& e : entries) {
            if (kind > 0 && e.kind != kind) continue;
            ++count;
            const ProfileFigures& f = e.figures;
            if (f.cost && f.maxSpeed) dots.push_back({utf8Text(shownName(e.name)), e.file, e.kind, *f.cost, *f.maxSpeed});
        }
        // The key is the name by which the script finds the column. The headings must stay in the
        // order of the cells below, as the script uses a heading's position for the cells of each
        // row.
        auto head = [](const char* key, const char* label, bool number) {
            return std::string("<th data-k=\"") + key + "\"" + (number ? " data-type=\"n\"" : "") +
                   "><button type=\"button\">" + label + "</button></th>";
        };
        out += "<p>" + std::to_string(count) + (count == 1 ? " design" : " designs") +
               ". Press a column's heading to sort by it. The check mark is the profile's: volume within "
               "the hull and weight within the lift (the profile does not show the power used).</p>\n" +
               findForm(kind == 0) + "<h2>Speed against cost</h2>\n";
        // The picture goes on piece by piece, so that it is not held whole; the dots are released
        // right after it, before the table's text is made.
        speedCostPicture(dots, [&](std::string_view piece) { out += piece; });
        dots = {};
        out += "\n<h2>Designs</h2>\n<div class=\"scroll\"><table class=\"designs\">\n<thead><tr>"
               "<th class=\"t\">Compare</th>" + head("name", "Design", false) + head("kind", "Kind", true) + head("tl", "TL", true) +
               head("volume", "Volume (kl)", true) + head("mass", "Mass (tons)", true) +
               head("cost", "Cost", true) + head("speed", "Speed (kph)", true) + head("valid", "Valid", true) +
               "</tr></thead>\n<tbody>\n";
        for (const Entry& e : entries) {
            if (kind > 0 && e.kind != kind) continue;
            const ProfileFigures& f = e.figures;
            std::string link = "<a href=\"" + e.file + "\">" + shownDesign(e) + "</a>";
            if (!e.profile) link += " (no profile)";
            const std::string kindWord = e.kind >= 1 && e.kind <= 3 ? std::string(craftKindWords[e.kind - 1]) : "";
            // There are three cases: an unknown result has an empty cell and matches neither "yes"
            // nor "no" in the filter, while the known ones carry 1 or 0.
            std::optional<bool> valid = withinShownLimits(f);
            const std::string mark = !valid ? "" : *valid ? utf8Text(std::string(1, checkMark)) : "No";
            const std::string cost = f.cost ? moneyText(static_cast<float>(*f.cost)) : "";
            // The tick box has to be the very first child of the first cell, since the script
            // takes it from there. The name cell has no data-v, so it sorts by its text, and kind
            // 0 gives an empty value that sorts last.
            out += "<tr><td class=\"t\"><input type=\"checkbox\"></td><td>" + link + "</td>" + cell(kindWord, e.kind ? std::to_string(e.kind) : "", false) +
                    cell(htmlText(f.techCode), sortNumber(f.techLevel), true) +
                    cell(figureText(f.hullCapacity, 1), sortNumber(f.hullCapacity), true) +
                    cell(figureText(f.loadedTons, 2), sortNumber(f.loadedTons), true) +
                    cell(htmlEscaped(cost), sortNumber(f.cost), true) +
                    cell(figureText(f.maxSpeed, 1), sortNumber(f.maxSpeed), true) +
                    cell(mark, !valid ? "" : *valid ? "1" : "0", false) + "</tr>\n";
        }
        // The empty span comes first because the script writes its sentence into the paragraph's
        // first child.
        out += "</tbody>\n</table></div>\n"
               "<p id=\"more\" hidden><span></span><button type=\"button\">Show them all</button></p>\n";
    }

    void mainIndex() {
        PageText out = openPage("index.html", "Main Index");
        out += "<h1>Main Index</h1>\n";
        designIndex(out, 0);
        closePage(out, indexScript);
    }

    // The comparison page: its script reads the designs from its address.
    void comparePage() {
        // The script empties this block when it starts, so the note stays just where scripts do
        // not run.
        const std::string body =
            "<h1>Comparison</h1>\n<div id=\"comparison\"><p class=\"note\">The comparison is made by the page's "
            "script: tick two to six designs in an index and press \"Compare\".</p></div>\n";
        addPage("compare.html", "Comparison", body, compareScript, "designs.js");
    }

    // A JSON string with "<", ">" and "&" as escapes, so that no name can
    // read as markup wherever the script's text ends up.
    static std::string scriptString(const std::string& utf8) {
        std::string out;
        // The replacement can follow jsonString because these three characters occur in its result
        // only as part of the text, never in JSON's quotes or escapes, so the string's value stays
        // the same.
        for (char ch : handover::jsonString(utf8)) {
            if (ch == '<') out += "\\u003c";
            else if (ch == '>') out += "\\u003e";
            else if (ch == '&') out += "\\u0026";
            else out += ch;
        }
        return out;
    }

    // The figures of every design with a profile, for the comparison page.
    void designsScript() {
        // A missing figure must be written as null; the empty text of sortNumber would break the
        // script's syntax.
        auto number = [](std::optional<double> v) { return v ? sortNumber(v) : std::string("null"); };
        PageText js(*sink, "designs.js");
        // Declared with var at the top level so that it becomes a global the comparison script can
        // see.
        js += "var designData={";
        bool first = true;
        for (const Entry& e : entries) {
            // A design without a profile has no figures to compare; if it is ticked, the
            // comparison page names it among the unknown ones.
            if (!e.profile) continue;
            const ProfileFigures& f = e.figures;
            const std::optional<bool> valid = withinShownLimits(f);
            // The key is the page's file without ".html", the same stem the index script puts in
            // the address. A lift of zero or less is written as null, so the comparison shows no
            // limit for it.
            js += std::string(first ? "\n" : ",\n") + scriptString(e.file.substr(0, e.file.size() - 5)) +
                  ":{\"n\":" + scriptString(utf8Text(shownName(e.name)) + (e.another ? " (" + e.designFile + ")" : "")) +
                  ",\"f\":" + scriptString(e.designFile) +
                  ",\"dt\":" + scriptString(utf8Text(f.date)) + ",\"k\":" + std::to_string(e.kind) +
                  ",\"tc\":" + scriptString(utf8Text(f.techCode)) + ",\"tl\":" + number(f.techLevel) +
                  ",\"u\":" + number(f.usedKL) + ",\"c\":" + number(f.hullCapacity) + ",\"m\":" + number(f.loadedTons) +
                  ",\"l\":" + number(f.liftTons && *f.liftTons > 0 ? f.liftTons : std::nullopt) +
                  ",\"p\":" + number(f.powerOutput) + ",\"cost\":" + number(f.cost) + ",\"s\":" + number(f.maxSpeed) +
                  ",\"a\":" + number(f.agility) + ",\"dm\":" + number(f.defenceDM) + ",\"cr\":" + number(f.crew) +
                  ",\"v\":" + (!valid ? "null" : *valid ? "true" : "false") + "}";
            first = false;
        }
        js += "\n};\n";
        js.end();
    }
};

void digestContext(SiteDigests& digests, HelpContext& context) {
    if (!isDesignContext(context)) return;
    // The figures and the check need the full text, so both are taken before keepLines cuts the
    // context down.
    digests.figures[context.declared.line] = profileFigures(context);
    digests.checks[context.declared.line] = checkOf(context);
    // The links to fixed pages need nothing of the whole root: every fixed
    // page is there. Only the other links stay, with only their own text.
    std::vector<HelpLine> links;
    // Links to undeclared contexts still have to be found by resolveLinks, and a digested context
    // is part of the root it reads.
    for (const HelpLine& line : context.lines)
        if (line.link && !isFixedContext(line.link->target)) links.push_back(line);
    keepLines(context, std::move(links));
}

LibrarySiteMaker::LibrarySiteMaker(QuickHelpRoot root, std::vector<std::string> missingFiles,
                                   std::vector<DesignFileName> designFiles, SiteDigests digests)
    : b_(std::make_unique<SiteBuilder>()) {
    // The four steps at the end depend on their order: declared contexts claim their files before
    // the undeclared targets, collectDesigns needs the files and the kinds found through links,
    // and namePages needs the finished designs.
    b_->root = std::move(root);
    b_->missingFiles = std::move(missingFiles);
    b_->designFiles = std::move(designFiles);
    b_->digests = std::move(digests);
    b_->nameFiles();
    b_->resolveLinks();
    b_->collectDesigns();
    b_->namePages();
}

// Defined here because destroying the unique_ptr needs the complete SiteBuilder.
LibrarySiteMaker::~LibrarySiteMaker() = default;

const std::vector<HelpWarning>& LibrarySiteMaker::readerWarnings() const { return b_->root.warnings; }
const std::vector<HelpWarning>& LibrarySiteMaker::siteWarnings() const { return b_->site.warnings; }
// Complete once the constructor returns, so the names can be used before a page is made.
const std::vector<std::string>& LibrarySiteMaker::pageNames() const { return b_->pageNames; }

void LibrarySiteMaker::makePages(PageSink& sink) {
    // The sink is kept as a pointer and used by openPage, so every method that writes pages sets
    // it anew and the sink has to last for that call.
    b_->sink = &sink;
    b_->missingPages();
    b_->contextPages();
    b_->undeclaredFixedPages();
}

bool LibrarySiteMaker::makeDesignPages(HelpContext&& context, PageSink& sink) {
    // Contexts that are not designs have their pages from makePages, so the caller may pass on
    // whatever it reads.
    if (!isDesignContext(context)) return true;
    const auto check = b_->digests.checks.find(context.declared.line);
    // False means that this context was not digested, or that its text no longer matches the
    // digest. No page is written then, since the figures in the entry would belong to another
    // text.
    if (check == b_->digests.checks.end() || check->second != checkOf(context)) return false;
    const auto shown = b_->digestedAt.find(context.declared.line);
    if (shown == b_->digestedAt.end()) return true;  // an earlier declaration that has no page
    b_->sink = &sink;
    // Moved out before the erase, which destroys the stored list. With the line gone from the map,
    // the same context passed again writes nothing a second time.
    const std::vector<const Entry*> entries = std::move(shown->second);
    b_->digestedAt.erase(shown);
    for (const Entry* e : entries) {
        b_->designPage(*e, context.lines, b_->designsOf[e->name]);
        --b_->digestedLeft;
    }
    return true;
}

// Above zero after the second reading means that some digested designs did not come back and their
// pages are still unwritten.
std::size_t LibrarySiteMaker::designPagesLeft() const { return b_->digestedLeft; }

void LibrarySiteMaker::makeIndexPages(PageSink& sink) {
    b_->sink = &sink;
    b_->mainIndex();
    b_->comparePage();
    b_->designsScript();
}

namespace {

// The pages in memory: the main index first, then the others as they come.
struct HeldPages final : PageSink {
    LibrarySite& site;
    std::vector<SitePage> rest;
    // The page being filled. It is moved away in endPage and set anew in startPage, so pages must
    // not overlap.
    SitePage page;
    explicit HeldPages(LibrarySite& s) : site(s) {}
    void startPage(const std::string& fileName) override { page = SitePage{fileName, ""}; }
    void addText(std::string_view text) override { page.html += text; }
    void endPage() override {
        // The main index goes straight into the site while the others wait in rest, which puts it
        // first although makeIndexPages writes it after the context pages.
        if (page.fileName == "index.html")
            site.pages.push_back(std::move(page));
        else
            rest.push_back(std::move(page));
    }
};

}  // namespace

LibrarySite buildLibrarySite(QuickHelpRoot root, const std::vector<std::string>& missingFiles,
                             const std::vector<DesignFileName>& designFiles) {
    // No digests are passed on, so makePages writes the design pages as well and makeDesignPages
    // is not needed.
    LibrarySiteMaker maker(std::move(root), missingFiles, designFiles);
    LibrarySite site;
    HeldPages sink(site);
    maker.makePages(sink);
    maker.makeIndexPages(sink);
    for (SitePage& p : sink.rest) site.pages.push_back(std::move(p));
    site.warnings = maker.siteWarnings();
    return site;
}

}  // namespace pd
