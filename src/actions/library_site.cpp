#include "actions/library_site.h"

#include <algorithm>
#include <map>
#include <set>

#include "actions/library_html.h"
#include "actions/library_pictures.h"
#include "design/codes.h"
#include "format/numbers.h"
#include "format/texts.h"
#include "platform/cp437.h"
#include "profile/profile_figures.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

constexpr std::string_view siteName = "Design library";
constexpr std::string_view kindIndexTitles[] = {"Vehicle Index", "Aircraft Index", "Helicopter Index"};

const char* const style =
    "body{font-family:sans-serif;margin:1em 2em;color:#212529}"
    "nav{margin-bottom:1em}nav a{margin-right:1em}"
    "pre{font-family:monospace;background:#f8f9fa;border:1px solid #dee2e6;padding:.5em;overflow-x:auto}"
    ".note{background:#fff3bf;border:1px solid #fab005;padding:.4em .6em;margin:.5em 0}"
    "a.missing{color:#c92a2a}"
    "table{border-collapse:collapse}th,td{border:1px solid #dee2e6;padding:.2em .5em}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "th button{font:inherit;font-weight:bold;background:none;border:none;cursor:pointer;padding:0}";

// Sorts the main index by the column whose heading was pressed; pressing it
// again turns the order round. Empty cells stay last.
const char* const sortScript =
    "document.querySelectorAll('th button').forEach(function(b){b.addEventListener('click',function(){"
    "var th=b.parentNode,t=th.closest('table'),c=th.cellIndex,n=th.dataset.type==='n',"
    "d=th.dataset.dir==='1'?-1:1,rows=Array.prototype.slice.call(t.tBodies[0].rows);"
    "th.dataset.dir=d===1?'1':'-1';"
    "rows.sort(function(x,y){var a=x.cells[c].dataset.v,z=y.cells[c].dataset.v;"
    "if(a===''||z==='')return a===z?0:(a===''?1:-1);"
    "return d*(n?parseFloat(a)-parseFloat(z):a.localeCompare(z));});"
    "rows.forEach(function(r){t.tBodies[0].appendChild(r);});});});";

std::string page(const std::string& title, const std::string& body, const std::string& script = "") {
    std::string nav = "<nav><a href=\"index.html\">Main Index</a><a href=\"category.html\">Category</a>"
                      "<a href=\"vehicles.html\">Vehicle Index</a><a href=\"aircraft.html\">Aircraft Index</a>"
                      "<a href=\"helicopters.html\">Helicopter Index</a></nav>\n";
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width\">\n<link rel=\"icon\" href=\"data:,\">\n"
                       "<title>" + htmlEscaped(title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n" +
                       nav + "<main>\n" + body + "</main>\n";
    if (!script.empty()) html += "<script>" + script + "</script>\n";
    return html + "</body>\n</html>\n";
}

std::string note(const std::string& text) { return "<p class=\"note\">" + text + "</p>\n"; }

std::string place(const HelpPlace& p) { return htmlText(p.fileName) + " line " + std::to_string(p.line); }

std::string shownName(std::string_view name) {
    std::string trimmed = withoutTrailingBlanks(name);
    return trimmed.empty() ? std::string("(no name)") : trimmed;
}

struct Entry {
    std::string name;
    std::string file;
    int kind = 0;
    ProfileFigures figures;
    bool profile = true;
};

struct Builder {
    const QuickHelpRoot& root;
    const std::vector<std::string>& missingFiles;
    const PageSink& sink;
    LibrarySite site;
    std::map<std::string, std::string> fileOf;
    std::set<std::string> usedFiles;
    std::map<std::string, int> kindOfIndexed;  // target -> craft kind of the index that links it
    std::set<std::string> declared;
    std::vector<Entry> entries;

    std::string claim(std::string file, std::string_view name) {
        if (usedFiles.count(file)) file = hashedFileName("d-", name);
        const std::string stem = file.substr(0, file.size() - 5);
        for (int n = 2; usedFiles.count(file); ++n) file = stem + "-" + std::to_string(n) + ".html";
        usedFiles.insert(file);
        return file;
    }

    // A page of the site, its title followed by the site's name.
    void addPage(const std::string& file, const std::string& title, const std::string& body) {
        sink(SitePage{file, page(title + " · " + std::string(siteName), body)});
    }

    bool isFixed(std::string_view name) const {
        if (name == categoryContext || name == mainIndexContext || name == allKindsContext) return true;
        return kindIndexSlot(name) >= 0;
    }

    void nameFiles() {
        // The main index is generated; a context that a file declares under
        // its name gets a file of its own.
        usedFiles.insert("index.html");
        for (const HelpContext& c : root.contexts) {
            declared.insert(c.name);
            fileOf[c.name] = claim(contextFileName(c.name), c.name);
        }
        for (std::string_view fixed : {categoryContext, kindIndexContexts[0], kindIndexContexts[1], kindIndexContexts[2]})
            if (!declared.count(std::string(fixed))) fileOf[std::string(fixed)] = claim(contextFileName(fixed), fixed);
        for (std::string_view generated : {mainIndexContext, allKindsContext})
            if (!declared.count(std::string(generated))) fileOf[std::string(generated)] = "index.html";
    }

    // Every link's target gets a page; one that no file declares gets a page that says so.
    void resolveLinks() {
        std::vector<std::pair<std::string, HelpPlace>> missing;
        std::set<std::string> missingNames;
        for (const HelpContext& c : root.contexts) {
            const int slot = kindIndexSlot(c.name);
            for (const HelpLine& line : c.lines) {
                if (!line.link) continue;
                const std::string& target = line.link->target;
                if (slot >= 0 && !isFixed(target) && !kindOfIndexed.count(target)) kindOfIndexed[target] = slot + 1;
                if (fileOf.count(target)) continue;
                const HelpPlace at{c.declared.fileName, line.number};
                site.warnings.push_back({at, "the link \"" + withoutTrailingBlanks(line.link->text) +
                                                 "\" leads to the context \"" + withoutTrailingBlanks(target) +
                                                 "\", which no file declares"});
                if (missingNames.insert(target).second) {
                    missing.emplace_back(target, at);
                    fileOf[target] = claim(hashedFileName("missing-", target), target);
                }
            }
        }
        for (const auto& [target, at] : missing) {
            const std::string title = shownName(target);
            std::string body = "<h1>" + htmlText(title) + "</h1>\n" +
                               note("No file of the quick-help root declares the context \"" +
                                    htmlText(withoutTrailingBlanks(target)) + "\" (first linked from " + place(at) +
                                    "): there is no profile for it in " + std::string(feederFileName) + ".");
            addPage(fileOf[target], utf8Text(title), body);
            auto kind = kindOfIndexed.find(target);
            if (kind != kindOfIndexed.end()) {
                Entry e{target, fileOf[target], kind->second, {}, false};
                entries.push_back(e);
            }
        }
    }

    std::string linesBlock(const HelpContext& c) {
        std::string pre = "<pre class=\"profile\">";
        for (const HelpLine& line : c.lines) {
            if (line.link) {
                const std::string& file = fileOf[line.link->target];
                const bool missing = file.starts_with("missing-");
                pre += htmlText(line.before) + "<a href=\"" + file + "\"" + (missing ? " class=\"missing\"" : "") +
                       ">" + htmlText(line.link->text) + "</a>";
            } else {
                pre += htmlText(line.text);
            }
            pre += "\n";
        }
        return pre + "</pre>\n";
    }

    std::string titleOf(const HelpContext& c) const {
        if (c.name == categoryContext) return "Category";
        if (const int slot = kindIndexSlot(c.name); slot >= 0) return std::string(kindIndexTitles[slot]);
        return utf8Text(shownName(c.name));
    }

    void contextPages() {
        for (const HelpContext& c : root.contexts) {
            const bool design = upperCase(c.declared.fileName) == feederFileName && !isFixed(c.name);
            const std::string title = titleOf(c);
            std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n";
            if (c.cutShort)
                body += note("This profile is incomplete: " + place(c.declared) +
                             " starts it, but the file ends (or the next context starts) before its closing links.");
            for (const HelpPlace& p : c.replaced)
                body += note("An earlier context of the same name (" + place(p) + ") was replaced by this later one (" +
                             place(c.declared) + ").");
            if (design) {
                Entry e{c.name, fileOf[c.name], 0, profileFigures(c), true};
                if (e.figures.craftKind == 0) {
                    auto kind = kindOfIndexed.find(c.name);
                    if (kind != kindOfIndexed.end()) e.figures.craftKind = kind->second;
                }
                e.kind = e.figures.craftKind;
                body += figureBars(e.figures);
                entries.push_back(e);
            }
            body += linesBlock(c);
            addPage(fileOf[c.name], title, body);
        }
    }

    // Fixed indexes that no file declares: their file is missing from the root.
    void undeclaredFixedPages() {
        auto add = [&](std::string_view context, std::string_view title, std::string_view file) {
            if (declared.count(std::string(context))) return;
            const bool absent = std::find(missingFiles.begin(), missingFiles.end(), file) != missingFiles.end();
            std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n" +
                               note(absent ? "The quick-help root holds no " + std::string(file) + "."
                                           : "No file of the quick-help root declares this page.");
            addPage(fileOf[std::string(context)], std::string(title), body);
        };
        add(categoryContext, "Category", categoryPageName);
        for (int i = 0; i < 3; ++i) add(kindIndexContexts[i], kindIndexTitles[i], indexFileNames[i]);
    }

    static std::string cell(const std::string& shown, const std::string& sortValue, bool number) {
        return std::string("<td") + (number ? " class=\"n\"" : "") + " data-v=\"" + htmlEscaped(sortValue) + "\">" +
               shown + "</td>";
    }

    static std::string sortNumber(std::optional<double> v) {
        if (!v) return "";
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.9g", *v);
        return buffer;
    }

    std::string mainIndex() {
        // By name without regard to case, then as written; each key made once.
        std::vector<std::pair<std::string, Entry>> keyed;
        keyed.reserve(entries.size());
        for (Entry& e : entries) keyed.emplace_back(upperCase(e.name), std::move(e));
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].second);
        std::vector<PictureDot> dots;
        std::string rows;
        for (const Entry& e : entries) {
            const ProfileFigures& f = e.figures;
            const std::string name = shownName(e.name);
            std::string link = "<a href=\"" + e.file + "\">" + htmlText(name) + "</a>";
            if (!e.profile) link += " (no profile)";
            const std::string kind = e.kind >= 1 && e.kind <= 3 ? std::string(craftKindWords[e.kind - 1]) : "";
            std::optional<bool> valid = withinShownLimits(f);
            const std::string mark = !valid ? "" : *valid ? utf8Text(std::string(1, checkMark)) : "No";
            const std::string cost = f.cost ? moneyText(static_cast<float>(*f.cost)) : "";
            rows += "<tr>" + cell(link, utf8Text(upperCase(name)), false) +
                    cell(kind, e.kind ? std::to_string(e.kind) : "", false) +
                    cell(htmlText(f.techCode), sortNumber(f.techLevel), true) +
                    cell(figureText(f.hullCapacity, 1), sortNumber(f.hullCapacity), true) +
                    cell(figureText(f.loadedTons, 2), sortNumber(f.loadedTons), true) +
                    cell(htmlEscaped(cost), sortNumber(f.cost), true) +
                    cell(figureText(f.maxSpeed, 1), sortNumber(f.maxSpeed), true) +
                    cell(mark, !valid ? "" : *valid ? "1" : "0", false) + "</tr>\n";
            if (f.cost && f.maxSpeed) dots.push_back({utf8Text(name), e.file, e.kind, *f.cost, *f.maxSpeed});
        }
        auto head = [](const char* label, bool number) {
            return std::string("<th") + (number ? " data-type=\"n\"" : "") + "><button type=\"button\">" + label +
                   "</button></th>";
        };
        std::string body = "<h1>Main Index</h1>\n<p>" + std::to_string(entries.size()) +
                           " designs. Press a column's heading to sort by it. The check mark is the "
                           "profile's: volume within the hull and weight within the lift (the profile does not "
                           "show the power used).</p>\n<h2>Speed against cost</h2>\n" +
                           speedCostPicture(dots) + "\n<h2>Designs</h2>\n<table class=\"designs\">\n<thead><tr>" +
                           head("Design", false) + head("Kind", true) + head("TL", true) + head("Volume (kl)", true) +
                           head("Mass (tons)", true) + head("Cost", true) + head("Speed (kph)", true) +
                           head("Valid", true) + "</tr></thead>\n<tbody>\n" + rows + "</tbody>\n</table>\n";
        return page("Main Index · " + std::string(siteName), body, sortScript);
    }
};

}  // namespace

std::vector<HelpWarning> makeLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles,
                                         const PageSink& sink) {
    Builder b{root, missingFiles, sink, {}, {}, {}, {}, {}, {}};
    b.nameFiles();
    b.resolveLinks();
    b.contextPages();
    b.undeclaredFixedPages();
    sink(SitePage{"index.html", b.mainIndex()});
    return std::move(b.site.warnings);
}

LibrarySite buildLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles) {
    LibrarySite site;
    std::vector<SitePage> rest;
    site.warnings = makeLibrarySite(root, missingFiles, [&](SitePage&& p) {
        if (p.fileName == "index.html")
            site.pages.push_back(std::move(p));
        else
            rest.push_back(std::move(p));
    });
    for (SitePage& p : rest) site.pages.push_back(std::move(p));
    return site;
}

}  // namespace pd
