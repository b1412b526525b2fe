// The commands of postdesign: one row each, from which the parser, the
// usage lines, --help and CMD --help are made.
#include "shell/command_line.h"

namespace pd {

namespace {

// Shared by every command except library, so a change to its name or help reaches all five rows
// that copy it. The null last field marks it as an option with a value, which the parser stores in
// `stateFile`. "FILE" is only the word shown in the help; that it is not empty makes the usage
// line read "--state FILE". A flag such as `--json` does the reverse: an empty word, a null `text`
// pointer and a member to set. Both parts must agree, since the help looks at the word and the
// parser at the pointer.
const OptionSpec stateOption{"--state", "FILE",
                             "the hand-over file of the state to load into\n"
                             "(- standard input; else the built-in sample state)",
                             &CommandLine::stateFile, nullptr};

}  // namespace

// The fields are filled by position, so a new row must keep the order of CommandSpec. The two
// numbers are the least and most operands: 1, 1 means exactly one, and `nullopt` sets no upper
// limit, so `library ROOT` fails with 1 of 2 while further directories pass. They must match the
// operand words beside them, which are only shown. Names must differ, because the lookup stops at
// the first match. The table is built on the first call and then shared; its views point to string
// literals, which last as long as the program.
const std::vector<CommandSpec>& commandTable() {
    static const std::vector<CommandSpec> table = {
        {"calc", CommandKind::Calc, {stateOption}, "DESIGN", 1, 1, "calc needs exactly one design file",
         "load DESIGN, recalculate it, print the state as JSON",
         "Loads the design file DESIGN (a host path) into the state, recalculates it,\n"
         "checks its limits (designValid) and prints the whole state as hand-over\n"
         "JSON on standard output. No file is written."},
        {"profile", CommandKind::Profile, {stateOption}, "DESIGN", 1, 1, "profile needs exactly one design file",
         "print the profile of DESIGN",
         "Loads and recalculates DESIGN and prints the profile a save would write,\n"
         "line by line, without writing any file."},
        {"resave",
         CommandKind::Resave,
         {stateOption,
          {"--feeder", "ROOT", "write the quick-help feeder files into ROOT",
           &CommandLine::feederRoot, nullptr}},
         "DIR...",
         1,
         std::nullopt,
         "resave needs at least one directory",
         "load, recalculate and save every design of each DIR",
         "Loads, recalculates and saves every design file of each directory DIR in\n"
         "turn, with its description line, its profile (or, with --feeder, its entry\n"
         "in the feeder file) and its index entry. One line per design on standard\n"
         "output: the count, the file and ok, not ok (with the limits it breaks) or\n"
         "failed (with the reason on standard error)."},
        {"check",
         CommandKind::Check,
         {stateOption, {"--json", "", "print one JSON array instead of lines", nullptr, &CommandLine::json}},
         "DESIGN...",
         1,
         std::nullopt,
         "check needs at least one design file",
         "recalculate each DESIGN and tell which limits it\nbreaks and which rows use the most",
         "Recalculates each DESIGN and prints the file, the name and ok, or each\n"
         "limit it breaks (KL, TONS, MW: used, available, over by) with the five\n"
         "design rows that use the most of it.\n"
         "Exit status: 0 every design within its limits, 1 any not, 2 a wrong command\n"
         "line or a file that could not be read."},
        {"compare",
         CommandKind::Compare,
         {stateOption, {"--json", "", "print one JSON array instead of the table", nullptr, &CommandLine::json}},
         "DESIGN...",
         1,
         std::nullopt,
         "compare needs at least one design file",
         "recalculate each DESIGN and show their figures\nside by side, with the difference to the first",
         "Recalculates each DESIGN as calc does and prints one column per design:\n"
         "kind, tech level, volume used and capacity, mass and lift, power used and\n"
         "output, cost, speed, agility, defence DM, crew and whether it keeps its\n"
         "limits; after the first column each figure is followed by its difference to\n"
         "the first design. A file that cannot be read is named on standard error and\n"
         "the others are still compared.\n"
         "Exit status: 0, or 2 for a wrong command line or a file that could not be\n"
         "read."},
        {"library", CommandKind::Library, {}, "ROOT OUTDIR [DIR...]", 2, std::nullopt,
         "library needs a quick-help root and an output directory",
         "make the quick-help files of ROOT into an HTML site\nin OUTDIR",
         "Turns the quick-help files of the directory ROOT (the feeder file and the\n"
         "index files a resave --feeder writes) into a static HTML site in OUTDIR.\n"
         "Given the directories DIR the designs were resaved from, each design page\n"
         "names its design file, and designs of one name in several files each get\n"
         "a page.\n"
         "Exit status: 0 (also with warnings), 1 when ROOT cannot be read or OUTDIR\n"
         "cannot be written."},
    };
    // Handed out by reference, and it must stay so: the lookup returns pointers to its rows, which
    // would dangle if each call made a copy.
    return table;
}

}  // namespace pd
