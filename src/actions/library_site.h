// The design library: the pages of a static site made of the contexts of a
// quick-help root. Pure: the contexts in, the pages' names and texts out.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
LibrarySite buildLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles,
                             const std::vector<DesignFileName>& designFiles = {});

// The same, each page handed to `sink` as it is made (the main index, the
// comparison page and its script last), so that none is held; returns the
// warnings.
using PageSink = std::function<void(SitePage&&)>;
std::vector<HelpWarning> makeLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles,
                                         const std::vector<DesignFileName>& designFiles, const PageSink& sink);

}  // namespace pd
