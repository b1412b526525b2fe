#include "shell/command_line.h"

namespace pd {

std::string usageText() {
    return "Usage:\n"
           "  postdesign                     start the main program with an empty design state\n"
           "  postdesign FILE                the post-design menu for the hand-over file FILE\n"
           "  postdesign calc [--state FILE] DESIGN\n"
           "                                 load DESIGN, recalculate it, print the state as JSON\n"
           "  postdesign profile [--state FILE] DESIGN\n"
           "                                 print the profile of DESIGN\n"
           "  postdesign resave [--state FILE] [--feeder ROOT] DIR...\n"
           "                                 load, recalculate and save every design of each DIR\n"
           "  postdesign check [--state FILE] [--json] DESIGN...\n"
           "                                 recalculate each DESIGN and tell which limits it breaks\n"
           "                                 and what uses the most; exit status 0 when every design\n"
           "                                 is within its limits, 1 when any is not, 2 for a wrong\n"
           "                                 command line or a file that could not be read\n"
           "  postdesign library ROOT OUTDIR\n"
           "                                 make the quick-help files of ROOT into an HTML site in OUTDIR\n"
           "  postdesign --help | --version\n";
}

namespace {

// postdesign library ROOT OUTDIR ("--" may end the options, of which there are none).
CommandLine parseLibraryCommand(const std::vector<std::string>& args) {
    CommandLine cl;
    cl.kind = CommandKind::Library;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--")
            optionsEnded = true;
        else if (!optionsEnded && a.size() > 1 && a[0] == '-')
            throw UsageError{"unknown option " + a};
        else
            cl.operands.push_back(a);
    }
    if (cl.operands.size() != 2) throw UsageError{"library needs a quick-help root and an output directory"};
    return cl;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    if (args.empty()) return cl;
    const std::string& first = args[0];
    if (first == "--help" || first == "-h") {
        cl.kind = CommandKind::Help;
        if (args.size() > 1) throw UsageError{"--help takes no arguments"};
        return cl;
    }
    if (first == "--version") {
        cl.kind = CommandKind::Version;
        if (args.size() > 1) throw UsageError{"--version takes no arguments"};
        return cl;
    }
    if (first == "calc" || first == "profile" || first == "resave" || first == "check") {
        cl.kind = first == "calc" ? CommandKind::Calc : first == "profile" ? CommandKind::Profile : CommandKind::Resave;
        if (first == "check") cl.kind = CommandKind::Check;
        bool optionsEnded = false;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (!optionsEnded && a == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && (a == "--state" || (a == "--feeder" && cl.kind == CommandKind::Resave))) {
                if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
                auto& target = a == "--state" ? cl.stateFile : cl.feederRoot;
                if (target) throw UsageError{a + " given twice"};
                target = args[++i];
            } else if (!optionsEnded && a == "--json" && cl.kind == CommandKind::Check) {
                cl.json = true;
            } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
                throw UsageError{"unknown option " + a};
            } else {
                cl.operands.push_back(a);
            }
        }
        if (cl.kind == CommandKind::Check) {
            if (cl.operands.empty()) throw UsageError{"check needs at least one design file"};
        } else if (cl.kind == CommandKind::Resave) {
            if (cl.operands.empty()) throw UsageError{"resave needs at least one directory"};
        } else if (cl.operands.size() != 1) {
            throw UsageError{first + " needs exactly one design file"};
        }
        return cl;
    }
    if (first == "library") return parseLibraryCommand(args);
    if (first.size() > 1 && first[0] == '-') throw UsageError{"unknown option " + first};
    if (args.size() > 1) throw UsageError{"too many arguments"};
    cl.handoverFile = first;
    return cl;
}

}  // namespace pd
