#include "shell/command_line.h"

namespace pd {

std::string usageText() {
    return "Usage:\n"
           "  postdesign              start the main program with an empty design state\n"
           "  postdesign FILE         the post-design menu for the hand-over file FILE\n"
           "  postdesign calc [--state FILE] DESIGN\n"
           "                          load DESIGN, recalculate it, print the state as JSON\n"
           "  postdesign profile [--state FILE] DESIGN\n"
           "                          print the profile of DESIGN\n"
           "  postdesign resave [--state FILE] [--feeder ROOT] DIR...\n"
           "                          load, recalculate and save every design of each DIR\n"
           "  postdesign check [--state FILE] [--json] DESIGN...\n"
           "                          recalculate each DESIGN and tell which limits it\n"
           "                          breaks and which rows use the most\n"
           "  postdesign compare [--state FILE] [--json] DESIGN...\n"
           "                          recalculate each DESIGN and show their figures side\n"
           "                          by side, with the difference to the first\n"
           "  postdesign library ROOT OUTDIR\n"
           "                          make the quick-help files of ROOT into an HTML site\n"
           "                          in OUTDIR\n"
           "  postdesign --help | --version\n"
           "  korvante [FILE]         the stand-in main program: start here\n";
}

std::string helpText() {
    return usageText() +
           "\n"
           "Settings (environment):\n"
           "  POSTDESIGN_DRIVE_<letter>  host directory of a DOS drive (A: the starting\n"
           "                          directory, C: the home directory, Z: /)\n"
           "  POSTDESIGN_PRINTER      printer command, run without a shell (else the\n"
           "                          text is appended to LPT1.PRN)\n"
           "  VISUAL, EDITOR          the external editor (else vi)\n"
           "  SOURCE_DATE_EPOCH       the date of the profile's credit line (else today)\n"
           "  XDG_STATE_HOME          where korvante keeps its hand-over file\n"
           "\n"
           "Exit status: 0 everything read and written; 1 a file could not be read or\n"
           "written; 2 a wrong command line, or no terminal that can show the screens;\n"
           "127 the main program could not be found (the state stays in its file).\n"
           "check: 0 when every design is within its limits,\n"
           "1 when any is not, 2 for a wrong command line or a file that could not be\n"
           "read. compare: 0, or 2 for a wrong command line or a file that could not be\n"
           "read. library: 0 (also with warnings), 1 when ROOT cannot be read or OUTDIR\n"
           "cannot be written.\n"
           "\n"
           "Keys (the screens need a terminal of at least 80 x 25):\n"
           "  menu             1 save, 2 load, 3 view profile, 4 notes ($ external\n"
           "                   editor), 5 batch over a directory, % block run,\n"
           "                   F features, R resave, S standard directory,\n"
           "                   SPACE recalculate; RETURN back to the main program,\n"
           "                   Q quit (nothing is handed back)\n"
           "  everywhere       Q ends the program in the menu, the choosers, the lists\n"
           "                   and the viewer; + blanks the screen until a key\n"
           "  choosers, lists  arrows, Home, End, a digit or a first letter move;\n"
           "                   Enter chooses; PgUp and PgDn leave\n"
           "  file selector    OPTIONS, then Abandon, goes back without a file\n"
           "  text fields      Enter, Tab, Shift+Tab, Up, Down, F10 or Ctrl+Q end the edit\n"
           "  profile viewer   Esc goes back; PgUp PgDn Home End and the arrows move,\n"
           "                   F finds, F3 finds the next, P prints, R shows a ruler\n"
           "  notes editor     F10 saves and goes back, Ctrl+Q abandons\n"
           "  features view    any key turns the page; after the second, the menu\n"
           "  stand-in         Enter starts the post-design menu, Q quits\n"
           "\n"
           "More in the manual page: man postdesign\n";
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
    if (first == "calc" || first == "profile" || first == "resave" || first == "check" ||
        first == "compare") {
        cl.kind = first == "calc" ? CommandKind::Calc : first == "profile" ? CommandKind::Profile : CommandKind::Resave;
        if (first == "check") cl.kind = CommandKind::Check;
        if (first == "compare") cl.kind = CommandKind::Compare;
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
            } else if (!optionsEnded && a == "--json" && (cl.kind == CommandKind::Check || cl.kind == CommandKind::Compare)) {
                cl.json = true;
            } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
                throw UsageError{"unknown option " + a};
            } else {
                cl.operands.push_back(a);
            }
        }
        if (cl.kind == CommandKind::Check || cl.kind == CommandKind::Compare) {
            if (cl.operands.empty()) throw UsageError{first + " needs at least one design file"};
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
