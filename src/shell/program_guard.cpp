/*
 * Encloses each program's main function in runGuarded, so that an exception escaping it becomes a
 * message and a status.
 */
#include "shell/program_entry.h"
#include "shell/program_start.h"

namespace pd {

int postdesignProgram(const std::vector<std::string>& args) {
    return runGuarded("postdesign", [&] { return postdesignMain(args); });
}

int korvanteProgram(const std::vector<std::string>& args) {
    return runGuarded("korvante", [&] { return korvanteMain(args); });
}

}  // namespace pd
