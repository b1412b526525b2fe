#include "actions/save_design.h"

#include <csignal>
#include <optional>

#include "actions/lock_waits.h"
#include "platform/interruption.h"
#include "files/design_file.h"
#include "platform/write_group.h"
#include "actions/held_files.h"
#include "files/description.h"
#include "profile/profile_writer.h"
#include "profile/quickhelp.h"
#include "screens/heading.h"
#include "standutl/file_selector.h"

namespace pd {

namespace {

// The menu's save waits on the prompt row for directories that another
// program writes; Ctrl-C (SIGINT) ends that wait and fails the save, and the
// menu goes on with the design still in memory. Another signal that came
// meanwhile ends the program once the wait is over, as it would have.
DirectoryLocks lockForSave(const std::vector<std::string>& directories) {
    int signal = 0;
    std::optional<DirectoryLocks> locks;
    {
        InterruptionGuard guard;
        try {
            locks = lockDirectories(directories, screenLockWait());
        } catch (const PlatformError&) {
            signal = interruptingSignal();
            clearInterruption();
            if (signal == 0 || signal == SIGINT) throw;
        }
        if (!signal) signal = interruptingSignal();
        clearInterruption();
    }
    if (signal != 0 && signal != SIGINT) raise(signal);
    if (!locks) throw PlatformError("cannot write", directories.front(), "", "interrupted");
    return std::move(*locks);
}

}  // namespace

bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress) {
    return saveDesign(s, std::move(fileName), feederFlag, progress, nullptr, drawHeading);
}

bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress, HeldFiles* held,
                const HeadingShown& show, const std::optional<FileStamp>* asRead) {
    if (fileName.empty()) {
        std::string confirm = "Y";
        fileName = selectFile(s, "Select save file for " + fixedText(s.designName, designNameWidth), "A:\\", "VHD",
                              confirm, fileDescriptionOf);
        if (fileName.empty()) return false;
    }
    // One writer per directory: the design's and the quick-help root's are
    // this save's until it is done (a batch holds them for its whole run).
    DirectoryLocks locks;
    if (!held) locks = lockForSave({directoryOfFile(fileName), quickHelpRootOf(s)});
    const std::string previousFileName = s.designFileName;
    const int16_t previousChanged = s.designChanged;
    // Design file, profile (or feeder entry), index entry and both
    // description lines are put in place together, or none of them. In a
    // batch they wait in the run's group, and the description lines go to
    // its held tables; the run commits the group.
    WriteGroup own;
    WriteGroup& group = held ? held->group : own;
    const GroupMark mark = markGroup(group);
    try {
        s.designFileName = fileName;
        writeDesignFile(s, fileName, &group);
        const std::string designDescription = profileDescription(s);
        const std::string profileFile = writeProfileFiles(s, fileName, feederFlag == 1 ? 1 : 0, progress,
                                                          [&s, &show] {
                                                              const std::vector<BrokenLimit> broken = checkLimits(s);
                                                              if (show) show(s, broken);
                                                          },
                                                          &group,
                                                          held ? &held->index : nullptr);
        // A design file that another program changed since the run read it
        // is left as that program made it (checked before any line of the
        // save goes to the held tables).
        if (asRead && fileStamp(fileName) != *asRead)
            throw PlatformError(fileName, hostPathOf(fileName), "changed by another program since it was read");
        if (held) {
            for (const auto& [file, description] : {std::pair{fileName, designDescription},
                                                    std::pair{profileFile, profileDescription(s)}}) {
                std::string directory;
                std::string name = file;
                held->descriptions.write(directory, name, description, &group);
            }
        } else {
            writeFileDescriptions("", {{fileName, designDescription}, {profileFile, profileDescription(s)}}, &group);
            commitGroup(group);
        }
    } catch (...) {
        dropToMark(group, mark);
        // The design in memory keeps its file name and its changed mark, so
        // that the menu still tells the truth and the user can save elsewhere.
        s.designFileName = previousFileName;
        s.designChanged = previousChanged;
        throw;
    }
    s.designChanged = 0;
    return true;
}

std::string writeProfile(DesignState& s, std::string fileName, int feederFlag, CalcProgress& progress,
                         const std::function<void()>& redraw) {
    fileName = writeProfileFiles(s, std::move(fileName), feederFlag, progress, redraw, nullptr);
    std::string directory;
    std::string name = fileName;
    writeFileDescription(directory, name, profileDescription(s));
    return fileName;
}

}  // namespace pd
