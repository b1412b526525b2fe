#include "files/calc_command.h"

#include "files/design_file.h"
#include "platform/dosfs.h"
#include "shell/handover.h"
#include "shell/heading.h"
#include "shell/sample_state.h"
#include "standutl/scripted_console.h"

namespace pd {

int calcCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                std::ostream& err) {
    DesignState state;
    try {
        state = stateFile ? readHandoverFile(*stateFile) : sampleState();
    } catch (const HandoverError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }

    std::optional<std::string> dosPath = dosPathOfHost(designHostPath);
    if (!dosPath) {
        err << "postdesign: " << designHostPath
            << ": not on any drive (map its directory with POSTDESIGN_DRIVE_<letter>)\n";
        return 1;
    }

    // No terminal: the reset's line and the heading go to a console model
    // that nobody sees; the heading still applies its limit checks.
    ScriptedConsole silentScreen;
    try {
        CalcProgress silent;
        if (!readDesignFile(state, *dosPath, silent)) {
            // The reader looked for the name with ".VHD" added when it had none.
            std::string looked = *dosPath;
            if (looked.find(".VHD") == std::string::npos) looked += ".VHD";
            err << "postdesign: " << looked << ": no such design file\n";
            return 1;
        }
    } catch (const DesignFileError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    drawHeading(state);

    try {
        std::string json = stateToJson(state);
        if (json.empty() || json.back() != '\n') json += '\n';
        out << json;
        out.flush();
    } catch (const HandoverError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace pd
