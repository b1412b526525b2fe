/*
 * Runs each design through load, limit check and report, one after another, and keeps two flags
 * that decide the exit status at the end. A design that fails to load is skipped without ending
 * the run.
 */
#include "actions/check_command.h"

#include "actions/command_design.h"
#include "actions/limit_texts.h"
#include "calc/limits.h"

namespace pd {

int checkCommand(const std::optional<std::string>& stateFile, bool json, const std::vector<std::string>& designs,
                 std::ostream& out, std::ostream& err) {
    std::optional<DesignState> start = commandState(stateFile, err);
    if (!start) return checkTrouble;
    bool anyOver = false;
    bool trouble = false;
    bool first = true;
    if (json) out << "[";
    // Each design starts from the given state; the copy is made into the
    // same storage every time.
    DesignState state;
    for (const std::string& design : designs) {
        state = *start;
        if (!loadCommandDesign(state, design, err)) {
            trouble = true;
            continue;
        }
        const std::vector<BrokenLimit> broken = brokenLimits(state);
        if (!broken.empty()) anyOver = true;
        if (json) {
            out << (first ? "\n  " : ",\n  ") << limitReportJson(design, state, broken);
        } else {
            for (const std::string& line : limitReportLines(design, state, broken)) out << line << "\n";
        }
        // Cleared only once a design has been printed, so a failed first file leaves no stray
        // comma in the array.
        first = false;
        out.flush();
    }
    if (json) out << (first ? "]\n" : "\n]\n");
    out.flush();
    // Trouble outranks broken limits: one unreadable file and one design over its limits give 2,
    // not 1.
    return trouble ? checkTrouble : anyOver ? checkSomeOverLimits : checkAllWithinLimits;
}

}  // namespace pd
