#include <exception>
#include <iostream>

#include "shell/program_entry.h"
#include "terminal/terminal.h"

namespace pd {

int postdesignProgram(const std::vector<std::string>& args) {
    try {
        return postdesignMain(args);
    } catch (const std::exception& e) {
        stopTerminal();
        std::cerr << "postdesign: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace pd
