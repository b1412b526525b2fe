/*
 * Turns the arguments of the two programs into a filled command line or a thrown UsageError, and
 * builds their help texts. For postdesign the first argument decides: help or version, then a name
 * in the command table, and otherwise a hand-over file. A command's remaining arguments are
 * checked against its table row, whose member pointers say which field an option fills. The same
 * rows give the usage lines, so the parser and the help agree on names and options. Nothing is
 * printed here; the callers write the texts.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <sstream>

#include "console/key_table.h"

#include "platform/host_names.h"

namespace pd {

namespace {

constexpr std::size_t helpColumn = 26;

// An argument that names an option: "-" alone is an operand (standard
// input, where a command reads one), and "--" ends the options.
bool isOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }
bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// Matches the whole name, with no abbreviations. The pointer leads into the static command table,
// so it stays valid while the program runs.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& c : commandTable())
        if (c.name == name) return &c;
    return nullptr;
}

std::string optionForm(const OptionSpec& o) {
    return std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value));
}

// For resave this gives "postdesign resave [--state FILE] [--feeder ROOT] DIR...".
std::string synopsis(const CommandSpec& c) {
    std::string text = "postdesign " + std::string(c.name);
    for (const OptionSpec& o : c.options) text += " [" + optionForm(o) + "]";
    return text + " " + std::string(c.operands);
}

// `text` with each of its lines indented to the help column; the first
// after `head` when it fits before that column.
std::string helpLines(std::string head, std::string_view text) {
    std::string out;
    // A head of up to 24 characters shares the line, which leaves at least two blanks before the
    // help; one of 25 gets a line of its own.
    if (head.size() + 1 < helpColumn) {
        head.resize(helpColumn, ' ');
        out = head;
    } else {
        out = head + "\n" + std::string(helpColumn, ' ');
    }
    for (char ch : text) {
        out += ch;
        // The indent follows each line end at once, so a text that ended in "\n" would leave a
        // line of blanks behind it.
        if (ch == '\n') out += std::string(helpColumn, ' ');
    }
    return out + "\n";
}

const OptionSpec* findOption(const CommandSpec& c, std::string_view name) {
    for (const OptionSpec& o : c.options)
        if (o.name == name) return &o;
    return nullptr;
}

// Handles the option at `args[i]` and moves `i` on when the value is the next argument, so that
// the caller's loop does not read the value again as an operand.
void takeOption(const CommandSpec& spec, const std::vector<std::string>& args, std::size_t& i, CommandLine& cl) {
    const std::string& a = args[i];
    // Only the first equals sign splits: `--state=a=b` sets `--state` to "a=b". Without one,
    // `substr` takes the whole argument as the name.
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    const OptionSpec* o = findOption(spec, name);
    if (!o) throw UsageError{"unknown option " + name, std::string(spec.name)};
    // A set `flag` pointer marks an option without a value. For the others `text` is followed
    // unchecked, so each table row must set one of the two. Repeating a flag is harmless, unlike
    // repeating a value.
    if (o->flag) {
        if (equals != std::string::npos) throw UsageError{"option " + name + " takes no value", std::string(spec.name)};
        cl.*(o->flag) = true;
        return;
    }
    std::string value;
    if (equals != std::string::npos) {
        value = a.substr(equals + 1);
    } else {
        if (i + 1 >= args.size()) throw UsageError{name + " needs a value", std::string(spec.name)};
        // The next argument is taken as it stands, even if it begins with a dash: `--state -`
        // gives "-", and `--state --help` takes "--help" as the value.
        value = args[++i];
    }
    // Catches both `--state=` and an empty argument after `--state`.
    if (value.empty()) throw UsageError{name + " needs a value", std::string(spec.name)};
    std::optional<std::string>& target = cl.*(o->text);
    if (target) throw UsageError{name + " given twice", std::string(spec.name)};
    target = value;
}

CommandLine parseCommand(const CommandSpec& spec, const std::vector<std::string>& args) {
    CommandLine cl;
    cl.kind = spec.kind;
    bool optionsEnded = false;
    // Starts at 1 because `args[0]` is the command's own name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only the first "--" is dropped; a later one falls through to the operands, as does
        // everything else after it.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && isHelp(a)) {
            // A fresh result drops whatever was parsed so far, and returning here skips the
            // operand count, so `calc --help` needs no file. A wrong option further left has
            // already thrown.
            CommandLine help;
            help.kind = CommandKind::Help;
            help.helpCommand = spec.name;
            return help;
        } else if (!optionsEnded && isOption(a)) {
            takeOption(spec, args, i, cl);
        } else {
            cl.operands.push_back(a);
        }
    }
    const std::size_t count = cl.operands.size();
    // The same message serves for too few and too many: calc allows 1 to 1, so no file and two
    // files both fail. Without `mostOperands` there is no upper limit.
    if (count < spec.leastOperands || (spec.mostOperands && count > *spec.mostOperands))
        throw UsageError{std::string(spec.missing), std::string(spec.name)};
    // The operands name files and directories that are read and written by
    // name; standard input cannot be one.
    if (std::find(cl.operands.begin(), cl.operands.end(), "-") != cl.operands.end())
        throw UsageError{"- (standard input) cannot be one of " + std::string(spec.operands) + "; name the file",
                         std::string(spec.name)};
    return cl;
}

// The hand-over file of `postdesign [--] FILE` and `korvante [--] FILE`.
std::optional<std::string> handoverOperand(const std::vector<std::string>& args) {
    std::size_t first = 0;
    // After a leading "--" the next argument is a file even if it looks like an option: `-- -x`
    // gives "-x".
    if (!args.empty() && args[0] == "--") first = 1;
    else if (!args.empty() && isOption(args[0])) throw UsageError{"unknown option " + args[0], ""};
    // True for no arguments and for a lone "--"; both mean that no file was named.
    if (args.size() == first) return std::nullopt;
    if (args.size() > first + 1) throw UsageError{"too many arguments", ""};
    if (args[first] == "-")
        throw UsageError{"- (standard input) cannot be the hand-over file, which is written back; name the file", ""};
    return args[first];
}

// Each screen's keys: its name, then its keys, a line broken between two
// keys, or within one that does not fit on a line of its own.
std::string keysText() {
    constexpr std::size_t keysColumn = 19;
    constexpr std::size_t width = 79;
    std::string text;
    for (const ScreenKeys& s : keyTable()) {
        std::string line = "  " + std::string(s.brief);
        // Pads the name to the keys' column, and also cuts it there: with the two leading blanks,
        // 17 characters are kept.
        line.resize(keysColumn, ' ');
        bool first = true;
        for (const KeyBinding& k : s.keys) {
            const std::string item = std::string(k.key) + " " + std::string(k.effect);
            if (!first) {
                line += ",";
                // The comma stays on the old line. If that line is then 60 long, a binding of 18
                // characters still fits (60 + 1 + 18 = 79), while one of 19 starts a new line.
                if (line.size() + 1 + item.size() > width) {
                    text += line + "\n";
                    line = std::string(keysColumn, ' ');
                } else {
                    line += " ";
                }
            }
            first = false;
            std::istringstream words(item);
            bool lineStart = line.size() == keysColumn;
            for (std::string word; words >> word;) {
                // Words are wrapped singly only when a binding is too long for a whole line.
                // `lineStart` lets an oversized word stand on a fresh line instead of breaking
                // again before it.
                if (!lineStart && line.size() + 1 + word.size() > width) {
                    text += line + "\n";
                    line = std::string(keysColumn, ' ');
                    lineStart = true;
                }
                // No blank is added at the start of a line or after the one that follows a comma.
                line += (lineStart || line.back() == ' ' ? "" : " ") + word;
                lineStart = false;
            }
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    if (args.empty()) return cl;
    const std::string& first = args[0];
    if (isHelp(first) || first == "--version") {
        if (args.size() > 1) throw UsageError{first + " takes no arguments", ""};
        cl.kind = isHelp(first) ? CommandKind::Help : CommandKind::Version;
        return cl;
    }
    // Command names win over files: a hand-over file called "calc" has to be given as `-- calc` or
    // `./calc`.
    if (const CommandSpec* spec = findCommand(first)) return parseCommand(*spec, args);
    cl.handoverFile = handoverOperand(args);
    return cl;
}

std::string usageText() {
    std::string text = "Usage:\n";
    text += helpLines("  postdesign", "start the main program with an empty design state");
    text += helpLines("  postdesign FILE", "the post-design menu for the hand-over file FILE");
    for (const CommandSpec& c : commandTable()) text += helpLines("  " + synopsis(c), c.summary);
    text += helpLines("  postdesign CMD --help", "the options of one command");
    text += "  postdesign --help | --version\n";
    text += helpLines("  korvante [FILE]", "the stand-in main program: start here");
    return text;
}

// The commands and keys come from their tables, so a new one appears here by itself. The settings
// and exit statuses are fixed text and must be edited by hand when they change.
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
           "read. compare: 0, 2 for a wrong command line or a file that could not be\n"
           "read. library: 0 (also with warnings), 1 when ROOT cannot be read or OUTDIR\n"
           "cannot be written.\n"
           "\n"
           "Keys (the screens need a terminal of at least 80 x 25):\n" +
           keysText() +
           "\n"
           "More in the manual page: man postdesign\n";
}

std::string commandHelpText(std::string_view command) {
    const CommandSpec* c = findCommand(command);
    // An unknown or empty name gets the list of commands instead.
    if (!c) return usageText();
    std::string text = "Usage: " + synopsis(*c) + "\n\n" + std::string(c->help) + "\n";
    if (!c->options.empty()) {
        text += "\nOptions (--opt VALUE or --opt=VALUE; -- ends them):\n";
        for (const OptionSpec& o : c->options) text += helpLines("  " + optionForm(o), o.help);
    }
    return text + "\nMore in postdesign --help and the manual page: man postdesign\n";
}

std::string usageErrorText(std::string_view program, const UsageError& error) {
    // An error of calc points to 'postdesign calc --help', one without a command to 'postdesign
    // --help'.
    std::string help = std::string(program) + (error.command.empty() ? "" : " " + error.command) + " --help";
    // A word of the command line may hold a line end or another control
    // character: written as an escape, the message stays one line.
    return std::string(program) + ": " + printableName(error.message) + "\nTry '" + help + "' for more information.\n";
}

// Has no commands, so a first word such as "calc" is taken as the hand-over file.
StandInCommandLine parseStandInCommandLine(const std::vector<std::string>& args) {
    StandInCommandLine cl;
    if (!args.empty() && (isHelp(args[0]) || args[0] == "--version")) {
        if (args.size() > 1) throw UsageError{args[0] + " takes no arguments", ""};
        cl.kind = isHelp(args[0]) ? CommandKind::Help : CommandKind::Version;
        return cl;
    }
    cl.handoverFile = handoverOperand(args);
    return cl;
}

std::string standInHelpText() {
    return "Usage:\n"
           "  korvante               hand the sample catalogues to postdesign and start its menu\n"
           "  korvante FILE          take back the design state postdesign handed over in FILE\n"
           "  korvante --help | --version\n"
           "\n"
           "The stand-in for the suite's main program. Its screen shows the design that came\n"
           "back: Enter starts the post-design menu again, Q ends.\n"
           "Exit status: 0 done, 1 a hand-over file that cannot be read or written,\n"
           "2 a wrong command line or no terminal for the screen, 127 postdesign not found.\n";
}

}  // namespace pd
