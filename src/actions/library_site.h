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

// One page per context (a design's profile in a monospaced block with its
// links as hyperlinks and its figures as bars), a page for each fixed index
// that no file declares, a page for each linked context that none declares,
// and the main index (index.html): every design with its figures, sortable,
// and the picture of speed against cost. `missingFiles` are the root's files
// that were not found; their pages say so.
LibrarySite buildLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles);

// The same, each page handed to `sink` as it is made (the main index, the
// comparison page and its script last), so that none is held; returns the
// warnings.
using PageSink = std::function<void(SitePage&&)>;
std::vector<HelpWarning> makeLibrarySite(const QuickHelpRoot& root, const std::vector<std::string>& missingFiles,
                                         const PageSink& sink);

}  // namespace pd
