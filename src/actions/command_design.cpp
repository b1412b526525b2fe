#include "actions/command_design.h"

#include <filesystem>
#include <iostream>
#include <iterator>

#include "files/design_file.h"
#include "platform/dosfs.h"
#include "calc/limits.h"
#include "handover/handover.h"
#include "handover/sample_state.h"

namespace pd {

std::optional<DesignState> commandState(const std::optional<std::string>& stateFile, std::ostream& err) {
    try {
        if (!stateFile) return sampleState();
        // "-": the state comes on standard input, as a pipe from calc.
        if (*stateFile == "-")
            return stateFromJson(std::string(std::istreambuf_iterator<char>(std::cin), {}), "standard input");
        return readHandoverFile(*stateFile);
    } catch (const HandoverError& e) {
        err << "postdesign: " << e.what() << "\n";
        return std::nullopt;
    }
}

std::optional<std::string> commandDosPath(const std::string& hostPath, std::ostream& err) {
    std::optional<std::string> dosPath = dosPathOfHost(hostPath);
    if (!dosPath)
        err << "postdesign: " << hostPath << ": not on any drive (map its directory with POSTDESIGN_DRIVE_<letter>)\n";
    return dosPath;
}

bool loadCommandDesign(DesignState& state, const std::string& hostPath, std::ostream& err) {
    std::optional<std::string> dosPath = commandDosPath(hostPath, err);
    if (!dosPath) return false;
    try {
        CalcProgress silent;
        // A file of that name is that file, whatever the case of its name
        // and its extension (a save through the selector writes "tank.vhd");
        // only a name with no such file goes through the reader's naming
        // rule (".VHD" added).
        std::error_code ec;
        const bool named = std::filesystem::is_regular_file(hostPath, ec);
        const DesignFileChooser thatFile = [&](const std::string&, const std::string&, const std::string&,
                                               const std::string&) { return *dosPath; };
        if (!(named ? readDesignFile(state, "", silent, thatFile) : readDesignFile(state, *dosPath, silent))) {
            // The reader looked for the name with ".VHD" added when it had none.
            std::string looked = *dosPath;
            if (looked.find(".VHD") == std::string::npos) looked += ".VHD";
            err << "postdesign: " << looked << ": no such design file\n";
            return false;
        }
    } catch (const DesignFileError& e) {
        err << "postdesign: " << e.what() << "\n";
        return false;
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return false;
    }
    checkLimits(state);
    return true;
}

}  // namespace pd
