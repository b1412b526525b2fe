#include "actions/batch_loop.h"

#include <exception>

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
                  HeldFiles* held, const HeadingShown& show) {
    s.lastKey = "AUTOSAVE";
    if (!readDesignFile(s, fileName, progress))
        throw DesignFileError(fileName, 0, "a design file", "no such file");
    calculateDesign(s, 0, progress);
    const std::vector<BrokenLimit> broken = checkLimits(s);
    if (show) {
        clearScreen();
        show(s, broken);
    }
    bool ok = s.designValid == 1;
    saveDesign(s, fileName, feederFlag, progress, held, show);
    return ok;
}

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
    for (const std::string& operand : operands) {
        std::optional<std::string> directory;
        std::vector<std::string> files;
        if (!attempt(
                [&] {
                    directory = front.directoryOf(operand);
                    if (directory) files = batchFileNames(*directory);
                    if (directory && front.listed) front.listed();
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
        const float feederFlag = front.chooseFeeder();
        if (feederFlag == 1) {
            if (!attempt(front.startFeeder, failed)) {
                front.directoryDone();
                continue;
            }
            held.index.files.clear();  // the feeder run began them anew
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            BatchDesign design;
            design.number = k + 1;
            design.total = files.size();
            design.fileName = files[k];
            front.designStarted(design);
            attempt([&] { design.ok = resaveDesign(s, design.fileName, feederFlag, progress, &held, front.heading); },
                    [&](const std::string& message) {
                        status = 1;
                        design.ok = false;
                        design.failed = true;
                        design.failure = message;
                    });
            front.designDone(design);
            attempt([&] { held.descriptions.writeDue(); }, failed);
        }
        if (feederFlag == 1) attempt([&] { finishFeederRun(s); }, failed);
        attempt([&] { held.descriptions.finish(); }, failed);
        front.directoryDone();
    }
    return status;
}

}  // namespace pd
