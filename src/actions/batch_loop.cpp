#include "actions/batch_loop.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "actions/limit_texts.h"
#include "actions/save_design.h"
#include "calc/limits.h"
#include "console/console.h"
#include "files/design_file.h"
#include "format/texts.h"
#include "platform/dosfs.h"
#include "actions/held_files.h"
#include "profile/quickhelp.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

// Runs the step; a failure is handed to `report` and the run goes on.
template <typename Step, typename Report>
bool attempt(Step step, Report report) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        report(std::string(e.what()));
        return false;
    }
}

}  // namespace

std::string batchDirectory(std::string directorySpec) { return directoryWithBackslash(directorySpec); }

std::vector<std::string> batchFileNames(const std::string& directory) {
    std::vector<std::string> names;
    for (std::string name = findFirstFile(directory + "*.VHD"); !name.empty(); name = findNextFile())
        names.push_back(directory + name);
    return names;
}

bool resaveDesign(DesignState& s, const std::string& fileName, float feederFlag, CalcProgress& progress,
                  HeldFiles* held, const HeadingShown& show, std::optional<FileStamp>* readStamp) {
    s.lastKey = "AUTOSAVE";
    // Taken before the file is read: a change made while it is read is one too.
    const std::optional<FileStamp> asRead = fileStamp(fileName);
    if (readStamp) *readStamp = asRead;
    if (!readDesignFile(s, fileName, progress))
        throw DesignFileError(fileName, 0, "a design file", "no such file");
    // The reader's calculation settled the figures; another would change none.
    const std::vector<BrokenLimit> broken = checkLimits(s);
    if (show) {
        clearScreen();
        show(s, broken);
    }
    bool ok = s.designValid == 1;
    // In a run's group the stamp is checked once, just before the commit
    // (runBatch): a change made until then is found there.
    saveDesign(s, fileName, feederFlag, progress, held, show, held ? nullptr : &asRead);
    return ok;
}

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The designs of the group the run has not yet committed, reported once
// the commit that saves them (or fails them) is done.
struct Waiting {
    std::vector<BatchDesign> designs;
    // Each design file's stamp as the run read it.
    std::vector<std::optional<FileStamp>> stamps;
    double since = 0;
};

std::string changedMessage(const std::string& fileName) {
    return PlatformError(fileName, hostPathOf(fileName), "changed by another program since it was read").what();
}

}  // namespace

int runBatch(DesignState& s, const std::vector<std::string>& operands, const BatchFrontEnd& front) {
    int status = 0;
    auto failed = [&](const std::string& message) {
        status = 1;
        front.failed(message);
    };
    CalcProgress silent;
    CalcProgress& progress = front.progress ? *front.progress : silent;
    // The index files' lines are held for the whole run; the description
    // files for a directory at a time.
    HeldFiles held;
    // One feeder run for all the directories: chosen at the first directory
    // with design files, started once, finished once after the last one, so
    // that the kind indexes list the designs of every directory.
    float feederFlag = 0;  // 0 until chosen
    bool feederOpen = false;
    // The feeder root is this run's from its start to its finish.
    DirectoryLocks feederLocks;
    auto finishFeeder = [&] {
        if (!feederOpen) return;
        feederOpen = false;
        attempt([&] { finishFeederRun(s); }, failed);
        feederLocks.release();
    };
    // One design loaded, recalculated and saved into the run's group; a
    // failure is the design's.
    auto saveOne = [&](BatchDesign& design, std::optional<FileStamp>& stamp) {
        attempt(
            [&] {
                design.ok = resaveDesign(s, design.fileName, feederFlag, progress, &held, front.heading, &stamp);
                // Noted now: the state holds the next design when the group is reported.
                design.notes = (design.ok ? "" : brokenLimitsNote(s)) + settlingNote(s);
            },
            [&](const std::string& message) {
                status = 1;
                design.ok = false;
                design.failed = true;
                design.failure = message;
            });
    };
    Waiting waiting;
    // The group's description tables and files committed as one unit; only
    // then are its designs reported, as saved or, all of them, as failed.
    auto commitWaiting = [&] {
        if (waiting.designs.empty() && held.group.files.empty()) return;
        std::string failure;
        try {
            // A design file that another program changed while its group
            // waited is left as that program made it: the group is dropped
            // and its other designs saved again without it.
            for (;;) {
                std::vector<std::size_t> changed;
                for (std::size_t i = 0; i < waiting.designs.size(); ++i)
                    if (!waiting.designs[i].failed && fileStamp(waiting.designs[i].fileName) != waiting.stamps[i])
                        changed.push_back(i);
                if (changed.empty()) break;
                dropToMark(held.group, GroupMark{});
                for (std::size_t i : changed) {
                    BatchDesign& design = waiting.designs[i];
                    status = 1;
                    design.ok = false;
                    design.failed = true;
                    design.failure = changedMessage(design.fileName);
                }
                for (std::size_t i = 0; i < waiting.designs.size(); ++i)
                    if (!waiting.designs[i].failed) saveOne(waiting.designs[i], waiting.stamps[i]);
            }
            held.descriptions.stage(held.group);
            commitGroup(held.group);
        } catch (const std::exception& e) {
            dropToMark(held.group, GroupMark{});
            failure = e.what();
        }
        for (BatchDesign& design : waiting.designs) {
            if (!failure.empty() && !design.failed) {
                status = 1;
                design.ok = false;
                design.failed = true;
                design.failure = failure;
            }
            front.designDone(design);
        }
        waiting.designs.clear();
        waiting.stamps.clear();
    };
    const std::size_t groupDesigns = std::max<std::size_t>(front.groupDesigns, 1);
    const auto stopped = [&front] { return front.stopRequested && front.stopRequested(); };
    for (std::size_t j = 0; j < operands.size(); ++j) {
        if (stopped()) {
            if (front.interrupted) front.interrupted(0, 0);
            break;
        }
        const std::string& operand = operands[j];
        const bool lastOperand = j + 1 == operands.size();
        std::optional<std::string> directory;
        std::vector<std::string> files;
        DirectoryLocks locks;
        if (!feederOpen) held.index.files.clear();  // another run may have had the root meanwhile
        if (!attempt(
                [&] {
                    directory = front.directoryOf(operand);
                    if (!directory) return;
                    locks = lockDirectories({*directory}, front.lockWait);
                    files = batchFileNames(*directory);
                    if (front.listed) front.listed();
                },
                failed)) {
            front.directoryDone();
            continue;
        }
        if (!directory) {
            status = 1;
            continue;
        }
        if (files.empty()) {
            front.noFiles(operand);
            continue;
        }
        // The root is locked before its files are read; a root that another
        // run holds is waited for without holding the directory, which is
        // then taken again and listed anew, so that two runs never each
        // hold what the other waits for.
        const auto lockRoot = [&](const std::string& root, DirectoryLocks& into) {
            LockWait atOnce;
            atOnce.stop = [] { return true; };
            try {
                into.add(lockDirectories({root}, atOnce));
                return;
            } catch (const PlatformError&) {
            }
            locks.release();
            into.add(lockDirectories({root}, front.lockWait));
            locks = lockDirectories({*directory}, front.lockWait);
            files = batchFileNames(*directory);
        };
        if (feederFlag == 0) {
            feederFlag = front.chooseFeeder();
            if (feederFlag == 0) feederFlag = 2;
            if (feederFlag == 1) {
                bool abandoned = false;
                const auto startFeeder = [&] {
                    const std::optional<std::string> answer = front.feederRootAnswer();
                    if (!answer) {
                        abandoned = true;
                        return;
                    }
                    lockRoot(feederRoot(*answer), feederLocks);
                    startFeederRun(s, *answer);
                };
                const bool started = attempt(startFeeder, failed);
                // Esc at the root: the run ends here, as Esc at the
                // directory question runs nothing.
                if (abandoned) break;
                if (!started) {
                    feederLocks.release();
                    // Not started: the next directory is asked again.
                    feederFlag = 0;
                    front.directoryDone();
                    continue;
                }
                held.index.files.clear();  // the feeder run began them anew
                feederOpen = true;
            }
        }
        if (feederFlag != 1 && !attempt([&] { lockRoot(quickHelpRootOf(s), locks); }, failed)) {
            front.directoryDone();
            continue;
        }
        std::size_t done = 0;
        for (std::size_t k = 0; k < files.size() && !stopped(); ++k, ++done) {
            BatchDesign design;
            design.number = k + 1;
            design.total = files.size();
            design.fileName = files[k];
            front.designStarted(design);
            if (waiting.designs.empty()) waiting.since = steadySeconds();
            std::optional<FileStamp> stamp;
            saveOne(design, stamp);
            waiting.designs.push_back(design);
            waiting.stamps.push_back(stamp);
            // A group ends by its count, or by its time so that a slow disk
            // still shows the run going on.
            if (waiting.designs.size() >= groupDesigns || steadySeconds() - waiting.since >= front.groupSeconds)
                commitWaiting();
        }
        commitWaiting();
        held.descriptions.tables.clear();
        if (done < files.size()) {
            if (front.interrupted) front.interrupted(done, files.size());
            break;
        }
        if (lastOperand) finishFeeder();
        front.directoryDone();
    }
    finishFeeder();
    return status;
}

}  // namespace pd
