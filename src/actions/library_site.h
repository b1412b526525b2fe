// The design library: the pages of a static site made of the contexts of a
// quick-help root. Pure: the contexts in, the pages' names and texts out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "profile/profile_figures.h"
#include "profile/quickhelp_reader.h"

namespace pd {

struct SitePage {
    std::string fileName;  // safe, from library_html's contextFileName
    std::string html;
};

struct LibrarySite {
    std::vector<SitePage> pages;        // index.html first
    std::vector<HelpWarning> warnings;  // links that lead nowhere
};

// A design file of the directories the designs were resaved from: the
// design name it holds (CP437, padded as a context name is) and its path as
// the user names it.
struct DesignFileName {
    std::string name;
    std::string path;
};

// One page per context (a design's profile in a monospaced block with its
// links as hyperlinks and its figures as bars), a page for each fixed index
// that no file declares, a page for each linked context that none declares,
// and the main index (index.html): every design with its figures, sortable,
// and the picture of speed against cost. `missingFiles` are the root's files
// that were not found; their pages say so. Each design page names the
// design file of its name among `designFiles` (listed in the order a resave
// goes through them); a name that several of them hold gets a page for each.
LibrarySite buildLibrarySite(QuickHelpRoot root, const std::vector<std::string>& missingFiles,
                             const std::vector<DesignFileName>& designFiles = {});

// Where the pages go as they are made: each page's text in pieces between
// its start and its end, so that no page is held whole, however many
// designs its index lists.
struct PageSink {
    virtual ~PageSink() = default;
    virtual void startPage(const std::string& fileName) = 0;
    virtual void addText(std::string_view text) = 0;
    virtual void endPage() = 0;
};

// What the site keeps of a design's own context between its two passes (the
// context itself is dropped): the figures its profile shows and a check of
// its text, each by the line of the feeder file that declares it.
struct SiteDigests {
    std::unordered_map<int, std::uint64_t> checks;
    std::unordered_map<int, ProfileFigures> figures;  // taken by the site once it knows its designs
};

// Digests a context as the root's reader completes it (QuickHelpReader's
// `digest`): a design's own context of the feeder file keeps only its links
// to pages that are not fixed; its figures go into `digests`. The lines
// with a link of other contexts keep only their parts (text before, link).
void digestContext(SiteDigests& digests, HelpContext& context);

// The site made in two passes, so that no more than one page is held at a
// time: first the root's contexts (the designs' own ones digested, or
// whole), from which every page's name, every link's target and every
// design's figures are known; then the pages, the designs' pages each made
// as the feeder file is read again and its context is whole once more.
struct SiteBuilder;
class LibrarySiteMaker {
public:
    LibrarySiteMaker(QuickHelpRoot root, std::vector<std::string> missingFiles,
                     std::vector<DesignFileName> designFiles, SiteDigests digests = {});
    ~LibrarySiteMaker();

    // The reader's warnings, then the links that lead nowhere.
    const std::vector<HelpWarning>& readerWarnings() const;
    const std::vector<HelpWarning>& siteWarnings() const;
    // The file of every page the site has, each once.
    const std::vector<std::string>& pageNames() const;

    // The pages made of the root as it is held: all but those of the
    // digested designs and the last three below.
    void makePages(PageSink& sink);
    // The pages of a context of the feeder file read again, in the order of
    // the file (QuickHelpReader's `each`); false when it is not the context
    // that the first pass read there (the file changed in between).
    bool makeDesignPages(HelpContext&& context, PageSink& sink);
    // The digested designs whose pages are still to be made.
    std::size_t designPagesLeft() const;
    // The main index, the comparison page and its script, last.
    void makeIndexPages(PageSink& sink);

private:
    std::unique_ptr<SiteBuilder> b_;
};

}  // namespace pd
