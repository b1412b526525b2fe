#include "profile/profile_command.h"

#include "calc/calculate.h"
#include "files/design_file.h"
#include "platform/clock.h"
#include "platform/dosfs.h"
#include "profile/profile_lines.h"
#include "profile/profile_writer.h"
#include "shell/handover.h"
#include "shell/heading.h"
#include "shell/sample_state.h"
#include "standutl/scripted_console.h"

namespace pd {

int profileCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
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

    // No terminal: the loader's lines and the heading go to a console model
    // that nobody sees.
    ScriptedConsole silentScreen;
    CollectedLines lines;
    try {
        CalcProgress silent;
        if (!readDesignFile(state, *dosPath, silent)) {
            err << "postdesign: " << *dosPath << ": no such design file\n";
            return 1;
        }
        // As after a load from the menu, then the save's own recalculation.
        drawHeading(state);
        calculateDesign(state, 0, silent);
        ProfileLines profile(lines);
        composeProfile(state, withExtension(state.designFileName, "VHP"), todaysDateText(), profile);
        profile.finish();
    } catch (const DesignFileError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    } catch (const PlatformError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }

    // Printed only once the whole profile was composed.
    StreamLineSink print(out);
    replayLines(lines, print);
    out.flush();
    return 0;
}

}  // namespace pd
