#include "actions/calc_command.h"

#include "actions/command_design.h"
#include "handover/handover.h"
#include "console/scripted_console.h"

namespace pd {

int calcCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                std::ostream& err) {
    std::optional<DesignState> state = commandState(stateFile, err);
    if (!state) return 1;
    // No terminal: the reset's line and the heading go to a console model
    // that nobody sees; the heading still applies its limit checks.
    ScriptedConsole silentScreen;
    if (!loadCommandDesign(*state, designHostPath, err)) return 1;
    try {
        writeStateJson(out, *state);
        out.flush();
    } catch (const HandoverError& e) {
        err << "postdesign: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace pd
