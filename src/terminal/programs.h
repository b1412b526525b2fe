// Starting other programs: the main program in place of this one, and the
// external text editor with the terminal handed over to it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pd {

// The program to start cannot be found; the caller names it and exits with 127.
struct ProgramNotFound : std::runtime_error {
    explicit ProgramNotFound(std::string programName);
    std::string name;  // the executable's name looked for ("korvante")
};

// The executable of a program name (lower-cased): first in the directory of
// the running executable, then along PATH. nullopt when there is none.
std::optional<std::string> findProgram(const std::string& name);

// Ends this program and starts the named one in its place with the
// arguments (no shell): the terminal is given back first. Throws
// ProgramNotFound when there is no such executable, PlatformError when it
// exists but cannot be started.
[[noreturn]] void runProgram(const std::string& name, const std::vector<std::string>& args);

// The words of the editor command: VISUAL, else EDITOR, else "vi", split at
// blanks (there is no quoting; no shell is involved).
std::vector<std::string> editorCommand();

// Runs the editor with the files as its arguments and waits for it, the
// terminal handed to it and taken back after. Returns its exit status (128 +
// the signal number when a signal ended it). Throws PlatformError when the
// editor cannot be started.
int runEditor(const std::vector<std::string>& files);

}  // namespace pd
