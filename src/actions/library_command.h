// postdesign library ROOT OUTDIR: the quick-help files of ROOT made into a
// static site of HTML pages in OUTDIR, which opens from disk or from any web
// server.
#pragma once

#include <ostream>
#include <cstddef>
#include <string>
#include <vector>

namespace pd {

// Reads the root's feeder file, category page and kind indexes (host paths,
// names matched without regard to case), writes the pages (each file
// replaced whole) and one line on `out` with what was written. Each fault of
// the input is one warning line on `err` naming the file and line. Returns
// 0 when the site was written (warnings or not), 1 when ROOT cannot be read
// (or holds none of the files) or OUTDIR cannot be written.
// With `designDirectories` (host paths: the directories the designs were
// resaved from) each design page names its design file, and designs of one
// name in several files each get a page.
// The pages are committed in groups of `pagesPerGroup`, or of what a second
// makes (each page holds two handles until its group is committed: 600 at
// most, below the usual limit of 1,024 a process).
constexpr std::size_t libraryPagesPerGroup = 300;
int libraryCommand(const std::string& rootHost, const std::string& outHost, std::ostream& out, std::ostream& err,
                   const std::vector<std::string>& designDirectories = {},
                   std::size_t pagesPerGroup = libraryPagesPerGroup);

}  // namespace pd
