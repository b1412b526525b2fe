#include "actions/profile_command.h"

#include "calc/calculate.h"
#include "actions/command_design.h"
#include "platform/clock.h"
#include "profile/profile_lines.h"
#include "profile/profile_writer.h"

namespace pd {

int profileCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                   std::ostream& err) {
    std::optional<DesignState> state = commandState(stateFile, err);
    if (!state) return 1;
    if (!loadCommandDesign(*state, designHostPath, err)) return 1;
    CollectedLines lines;
    try {
        // The save's own recalculation, as after a load from the menu.
        CalcProgress silent;
        calculateDesign(*state, 0, silent);
        ProfileLines profile(lines);
        composeProfile(*state, withExtension(state->designFileName, "VHP"), todaysDateText(), profile);
        profile.finish();
    } catch (const std::exception& e) {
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
