// Runs of a built program started in the background, so that a test can
// run several at once or signal one, and the texts of the files they leave.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "run_program.h"

namespace pd::test {

// Every regular file of a directory by name, with its bytes.
inline std::map<std::string, std::string> filesOf(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = readWhole(e.path());
    return files;
}

// The CR LF lines of a text; a last line without its line end is marked " (no line end)".
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + " (no line end)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

struct ChildRun {
    pid_t pid = -1;
    std::filesystem::path err;  // its standard error
    int out = -1;               // its standard output, when asked for
};

// Starts the program in `workDir` with standard input and output on
// /dev/null (or output to a pipe with `readOutput`) and standard error in
// `errFile`; SOURCE_DATE_EPOCH fixes the profiles' date.
inline ChildRun startChild(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& workDir, const std::filesystem::path& errFile,
                           bool readOutput = false) {
    ChildRun run;
    run.err = errFile;
    int pipeEnds[2] = {-1, -1};
    if (readOutput && pipe(pipeEnds) != 0) return run;
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // Emptied before the child starts: a signal that ends the child before it
    // opens the file must not leave the last run's message to be read.
    std::ofstream(run.err, std::ios::binary | std::ios::trunc);
    run.pid = fork();
    if (run.pid == 0) {
        int null = open("/dev/null", O_RDWR);
        int err = open(run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(readOutput ? pipeEnds[1] : null, 1);
        dup2(err, 2);
        if (readOutput) close(pipeEnds[0]);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        setenv("SOURCE_DATE_EPOCH", "1797811200", 1);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(126);
    }
    if (readOutput) {
        close(pipeEnds[1]);
        run.out = pipeEnds[0];
    }
    return run;
}

// The run's standard output up to and with its first line (without it).
inline std::string firstLine(const ChildRun& run) {
    std::string line;
    char ch = 0;
    while (read(run.out, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

// Waits for the run (reading what is left of its output); its exit status,
// or 128 + the signal that ended it.
inline int waitFor(const ChildRun& run) {
    if (run.out >= 0) {
        char buffer[4096];
        while (read(run.out, buffer, sizeof buffer) > 0) {
        }
        close(run.out);
    }
    int status = 0;
    waitpid(run.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace pd::test
