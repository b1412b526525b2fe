#include <exception>
#include <iostream>

#include "platform/standard_output.h"
#include "shell/program_entry.h"
#include "terminal/terminal.h"

namespace pd {

int postdesignProgram(const std::vector<std::string>& args) {
    takeStandardOutput();
    int status = 1;
    try {
        status = postdesignMain(args);
    } catch (const std::exception& e) {
        stopTerminal();
        std::cerr << "postdesign: " << e.what() << "\n";
        status = 1;
    }
    return finishStandardOutput("postdesign", status, std::cerr);
}

int korvanteProgram(const std::vector<std::string>& args) {
    takeStandardOutput();
    const int status = korvanteMain(args);
    return finishStandardOutput("korvante", status, std::cerr);
}

}  // namespace pd
