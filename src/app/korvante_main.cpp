/*
 * Hands the arguments after the program name to `korvanteProgram`.
 */
#include <string>
#include <vector>

#include "shell/program_entry.h"

int main(int argc, char** argv) { return pd::korvanteProgram(std::vector<std::string>(argv + 1, argv + argc)); }
