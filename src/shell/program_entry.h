// The start of the two programs: postdesign (the post-design program) and
// korvante (the stand-in for the suite's main program).
#pragma once

#include <string>
#include <vector>

namespace pd {

struct DesignState;

// Where a hand-over file goes when no program named one:
// $XDG_STATE_HOME/postdesign/handover.json, else ~/.local/state/postdesign/handover.json.
std::string defaultHandoverPath();

// Writes the block into a hand-over file, making its directory first; on
// failure one line "<program>: <reason>" on standard error and false.
bool writeNewHandoverFile(const std::string& program, const std::string& path, const DesignState& state);

// The whole run of each program with its arguments (without the program
// name); the result is the exit status.
int postdesignMain(const std::vector<std::string>& args);
int korvanteMain(const std::vector<std::string>& args);
// Each main within the guard of shell/program_start.h: what no command
// caught (a reader's std::bad_alloc, for one) is reported as one line and
// status 1 instead of a core dump. Standard output that could not be written ends either program with
// status 1 and the reason (platform/standard_output.h).
int postdesignProgram(const std::vector<std::string>& args);
int korvanteProgram(const std::vector<std::string>& args);

}  // namespace pd
