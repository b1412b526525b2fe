// The design library's site built from any quick-help files the reader
// takes (the input as quickhelp_input.h splits it; quickhelp checks the
// reading itself): every page has a safe file name of its own.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "actions/library_site.h"
#include "fuzz_drive.h"
#include "quickhelp_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pd::LibrarySite site = pd::buildLibrarySite(pd::readQuickHelpFiles(pd::fuzz::quickHelpSources(data, size)), {});
    std::set<std::string> fileNames;
    for (const pd::SitePage& page : site.pages) {
        if (page.fileName.empty()) pd::fuzz::fault("a page without a file name");
        for (char ch : page.fileName)
            if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'))
                pd::fuzz::fault("an unsafe page file name: " + page.fileName);
        if (!fileNames.insert(page.fileName).second) pd::fuzz::fault("two pages share " + page.fileName);
    }
    return 0;
}
