/*
 * Finds programs and starts them in one of two ways. runProgram looks a name up through
 * findProgram, closes the terminal for good and replaces the current process, so it returns to no
 * caller. runEditor keeps this process alive: it suspends the terminal, starts a child, waits for
 * it and resumes. While the child runs, two signal-handler variables record a termination signal
 * and pass it on, and the earlier signal actions come back before such a signal is raised here.
 */
#include "terminal/programs.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <iostream>

#include "platform/child_process.h"
#include "platform/dosfs.h"
#include "terminal/terminal.h"

extern char** environ;

namespace pd {

namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string lowerCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// Directories can pass the X_OK test too, hence the check for a regular file. stat follows
// symbolic links, so a link to an executable counts.
bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> ownDirectory() {
    std::string buffer(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path short without an error, so a completely filled buffer is taken as
    // a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    auto slash = buffer.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // An executable directly in the root keeps "/" as its directory instead of an empty string.
    return buffer.substr(0, slash == 0 ? 1 : slash);
}

std::string joinPath(const std::string& directory, const std::string& name) {
    // An empty PATH entry means the current directory: "/bin::/opt" has one in the middle.
    if (directory.empty()) return "./" + name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The pointers lead into the strings of `words`, which must stay alive and unchanged while the
// result is in use. execv needs the null pointer at the end.
std::vector<char*> argumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before the next word.
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The editor while it runs, and a termination signal that came meanwhile:
// the signal is passed on to the editor, and this program ends with it only
// after the editor has ended, so that the two never share the terminal.
volatile sig_atomic_t editorProcess = 0;
volatile sig_atomic_t editorEndSignal = 0;
constexpr int forwardedSignals[] = {SIGTERM, SIGHUP};

extern "C" void forwardToEditor(int sig) {
    int savedErrno = errno;
    editorEndSignal = sig;
    // Before the child is known the number is 0, and kill with 0 would signal this program's whole
    // process group.
    if (editorProcess > 0) ::kill(static_cast<pid_t>(editorProcess), sig);
    errno = savedErrno;
}

}  // namespace

ProgramNotFound::ProgramNotFound(std::string programName)
    : std::runtime_error("program \"" + programName + "\" not found (looked beside this program and along PATH)"),
      name(std::move(programName)) {}

std::optional<std::string> findProgram(const std::string& name) {
    std::string file = lowerCase(name);
    // A slash would let the name lead out of the directories searched.
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..") return std::nullopt;
    if (auto dir = ownDirectory()) {
        std::string candidate = joinPath(*dir, file);
        if (isExecutableFile(candidate)) return candidate;
    }
    const char* pathVariable = std::getenv("PATH");
    // The default list serves only an unset PATH; a PATH set to nothing gives one empty entry, the
    // current directory.
    std::string path = pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = path.find(':', start);
        std::string directory = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = joinPath(directory, file);
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

void runProgram(const std::string& name, const std::vector<std::string>& args) {
    auto path = findProgram(name);
    if (!path) throw ProgramNotFound(lowerCase(name));
    // Comes after the lookup, so a missing program leaves the screen up. A successful exec runs no
    // destructors or exit hooks and discards unwritten stream buffers, so the terminal and the
    // output are settled first.
    stopTerminal();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::vector<std::string> words{*path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = argumentVector(words);
    ::execv(path->c_str(), argv.data());
    // Saved at once, since building the message may change errno.
    int error = errno;
    throw PlatformError("program " + lowerCase(name), *path, std::string("cannot be started: ") + std::strerror(error));
}

std::vector<std::string> editorCommand() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr) continue;
        std::vector<std::string> words = splitWords(value);
        // A variable holding only blanks counts as unset, and the next one is tried.
        if (!words.empty()) return words;
    }
    return {"vi"};
}

int runEditor(const std::vector<std::string>& files) {
    std::vector<std::string> words = editorCommand();
    const std::string editor = words.front();
    words.insert(words.end(), files.begin(), files.end());

    // As a shell does for a foreground command: Ctrl+C and Ctrl+\ are the
    // editor's while it runs, not a reason to end this program.
    struct sigaction ignore {}, oldInt {}, oldQuit {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    struct sigaction forward {};
    forward.sa_handler = forwardToEditor;
    sigemptyset(&forward.sa_mask);
    struct sigaction oldForwarded[std::size(forwardedSignals)];
    // Cleared before the handlers go in, so that a signal from an earlier run is not taken for a
    // new one.
    editorEndSignal = 0;
    for (std::size_t i = 0; i < std::size(forwardedSignals); ++i) {
        sigaction(forwardedSignals[i], nullptr, &oldForwarded[i]);
        if (oldForwarded[i].sa_handler != SIG_IGN) sigaction(forwardedSignals[i], &forward, nullptr);
    }

    // Ignored signals stay ignored across exec, so the set names those to be put back to default
    // for the editor. One that was already ignored before this call is left out.
    sigset_t defaults;
    sigemptyset(&defaults);
    if (oldInt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
    if (oldQuit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);

    suspendTerminal();
    std::cout.flush();
    std::fflush(nullptr);
    pid_t child = 0;
    int error = startChild(words, {}, &defaults, child);
    int status = 0;
    if (error == 0) {
        editorProcess = static_cast<sig_atomic_t>(child);
        if (editorEndSignal != 0) ::kill(child, editorEndSignal);  // came before the editor was known
        error = waitForChild(child, status);
    }
    // From here on a late signal is only recorded, not sent to a process number that may have been
    // reused.
    editorProcess = 0;
    // The old actions must be back before the raise below, or forwardToEditor would merely record
    // the signal again.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    for (std::size_t i = 0; i < std::size(forwardedSignals); ++i) sigaction(forwardedSignals[i], &oldForwarded[i], nullptr);
    // The editor has ended: now the signal ends this program as it would
    // have, its handler giving the terminal back.
    if (editorEndSignal != 0) ::raise(editorEndSignal);
    resumeTerminal();
    if (error != 0)
        throw PlatformError("the editor \"" + editor + "\"", "", std::string("cannot be started: ") + std::strerror(error));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // An editor ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace pd
