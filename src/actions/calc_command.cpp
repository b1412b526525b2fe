/*
 * Loads the start state, then the design into it, and prints the result as JSON; the two loaders
 * write their own messages, so only a failed write is reported here.
 */
#include "actions/calc_command.h"

#include "actions/command_design.h"
#include "handover/handover.h"

namespace pd {

int calcCommand(const std::optional<std::string>& stateFile, const std::string& designHostPath, std::ostream& out,
                std::ostream& err) {
    std::optional<DesignState> state = commandState(stateFile, err);
    if (!state) return 1;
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
