#include "actions/save_design.h"

#include "files/design_file.h"
#include "platform/write_group.h"
#include "profile/held_files.h"
#include "profile/profile_writer.h"
#include "screens/heading.h"
#include "standutl/file_selector.h"
#include "standutl/helpers.h"

namespace pd {

bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress) {
    return saveDesign(s, std::move(fileName), feederFlag, progress, nullptr);
}

bool saveDesign(DesignState& s, std::string fileName, float feederFlag, CalcProgress& progress, HeldFiles* held) {
    if (fileName.empty()) {
        std::string confirm = "Y";
        fileName = selectFile(s, "Select save file for " + fixedText(s.designName, designNameWidth), "A:\\", "VHD",
                              confirm);
        if (fileName.empty()) return false;
    }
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
                                                          [&s] { drawHeading(s); }, &group, held);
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

}  // namespace pd
