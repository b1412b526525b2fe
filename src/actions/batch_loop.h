// The one loop of every batch run: the directories in turn, the design files
// of each, each loaded, recalculated and saved, every step reported to a
// front end (the screen list of the menu's batch, or the lines of the
// command-line resave).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actions/save_design.h"
#include "calc/calculate.h"
#include "design/state.h"
#include "platform/directory_lock.h"

namespace pd {

struct HeldFiles;

// The directory spec without trailing blanks and with its closing "\".
std::string batchDirectory(std::string directorySpec);
// The design files of the directory: the directory followed by each name
// ending in ".VHD", in listing order.
std::vector<std::string> batchFileNames(const std::string& directory);

// One design of a run: loaded (which recalculates it), recalculated once
// more, checked against its limits, shown (on a cleared screen, when there is
// a `show`), and saved with the feeder flag. Returns whether the design is
// within its limits. A file that cannot be read or written raises
// DesignFileError or PlatformError.
// With `asRead`, the design file's stamp as it was read is given back.
// Without `held` the save is refused when another program changed the file
// since it was read; with `held`, the run that commits the group checks
// the stamp before the commit, as runBatch does.
bool resaveDesign(DesignState& s, const std::string& fileName, float feederFlag, CalcProgress& progress,
                  HeldFiles* held = nullptr, const HeadingShown& show = {},
                  std::optional<FileStamp>* asRead = nullptr);

// One design of a run as its front end sees it.
struct BatchDesign {
    std::size_t number = 0;  // 1 .. total
    std::size_t total = 0;
    std::string fileName;
    bool ok = false;      // saved, and within its limits
    bool failed = false;  // could not be read or saved
    std::string failure;  // why, when it failed
    // As resave names them after its verdict: the limits it is over
    // (": TONS ..."), and whether its figures do not settle.
    std::string notes;
};

struct BatchFrontEnd {
    // The directory (with its closing "\") that the run's operand names, or
    // nullopt when it names none (the front end has said why).
    std::function<std::optional<std::string>(const std::string& operand)> directoryOf;
    // The directory was listed: the host names it left out (takeSkippedNames)
    // are the front end's to tell.
    std::function<void()> listed;
    // The directory holds no design file.
    std::function<void(const std::string& operand)> noFiles;
    // The feeder flag of the run (1 = feeder mode), asked at the first
    // directory that holds design files.
    std::function<float()> chooseFeeder;
    // Feeder mode, once for the whole run: the root as typed (or given). The
    // run locks it until the feeder run is finished and starts the feeder
    // run there (its old index files deleted, the category page written).
    // When that fails, the directory is left out and the next one is asked
    // again. nullopt: the user left the question (Esc), and the run ends
    // there, with nothing of it written.
    std::function<std::optional<std::string>()> feederRootAnswer;
    // Before each design, and once its group is committed.
    std::function<void(const BatchDesign&)> designStarted;
    std::function<void(const BatchDesign&)> designDone;
    // A failure that belongs to no one design (the feeder files, a description file).
    std::function<void(const std::string& message)> failed;
    // The directory's run is over (also after a directory that could not be
    // listed and a feeder run that could not start).
    std::function<void()> directoryDone;
    CalcProgress* progress = nullptr;
    // The heading of each design once checked (none: nothing is drawn).
    HeadingShown heading;
    // The designs are committed in groups of at most this many, or of those
    // done in this many seconds; each is reported (designDone) once its
    // group is committed. Each group that changes a description line writes
    // the description file whole, and
    // holds two files of each design open until its commit (four handles:
    // the text and its temporary file's lock): a group of 120 keeps both in
    // bounds for a directory of any size.
    std::size_t groupDesigns = 120;
    double groupSeconds = 1.0;
    // How the run waits for a directory that another program is writing.
    LockWait lockWait;
    // Asked before each directory and each design: true stops the run there
    // (a signal asked it to). The designs begun are finished and committed
    // first, and the held description and index lines are written.
    std::function<bool()> stopRequested;
    // The run stopped after `done` of the `total` designs of its directory.
    std::function<void(std::size_t done, std::size_t total)> interrupted;
};

// Runs the batch over each operand in turn. Each directory is locked before
// it is listed, the quick-help root before its files are read (the feeder
// root for the whole feeder run), and a directory is let go when its run is
// over. Returns 0, or 1 when an operand named no directory or anything could
// not be read or written.
int runBatch(DesignState& s, const std::vector<std::string>& operands, const BatchFrontEnd& front);

}  // namespace pd
