// Runs a built program as a child process, without a terminal, and collects
// its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Forks, redirects the standard streams, executes the program and waits for it to end. Output goes
// to files rather than pipes, so a child that writes a lot cannot block on a full pipe. The
// scratch directory is named after the process id and removed at the end, so calls within one
// process must not overlap.
extern char** environ;

namespace pd::test {

struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string readWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `env` entries "NAME=value" replace or add to this process's environment.
inline ProgramResult runChild(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env = {}, const std::string& workDir = "") {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pd-child-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path outPath = dir / "out", errPath = dir / "err";

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Names are compared up to and including the "=", so "PATH=" does not replace "PATHEXT=".
        for (const std::string& mine : env)
            if (entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1)) replaced = true;
        if (!replaced) envStrings.push_back(entry);
    }
    for (const std::string& mine : env) envStrings.push_back(mine);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These point into the strings above, which must not grow or change from here on. execve needs
    // the closing null in both lists.
    std::vector<char*> argv, envp;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(126);
    }
    ProgramResult r;
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = readWhole(outPath);
    r.err = readWhole(errPath);
    fs::remove_all(dir);
    return r;
}

}  // namespace pd::test
