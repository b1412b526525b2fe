// Running a terminal program inside a detached tmux session, for end-to-end
// tests: a private server (its own -L socket), keys sent by name, the screen
// read back with capture-pane, waiting for texts instead of sleeping.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pd::test {

using namespace std::chrono_literals;

struct CommandResult {
    int status = -1;  // the exit status; 128 + signal when a signal ended it; -1 when it could not run
    std::string output;  // standard output and standard error together
};

// Runs a program without a shell, standard input from /dev/null, and
// collects its output. A program still running after `timeout` is killed.
inline CommandResult runCommand(const std::vector<std::string>& args, std::chrono::milliseconds timeout = 20s) {
    CommandResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // The test may itself run inside tmux: the private server must not see that.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("TMUX=") || entry.starts_with("TMUX_PANE=")) continue;
        envStrings.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        result.output = std::strerror(error);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return result;
}

inline bool tmuxAvailable() { return runCommand({"tmux", "-V"}).status == 0; }

// A word quoted for the shell that tmux runs the session's command with.
inline std::string shellQuote(const std::string& word) {
    std::string out = "'";
    for (char ch : word) {
        if (ch == '\'') {
            out += "'\\''";
        } else {
            out += ch;
        }
    }
    return out + "'";
}

// Polls until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

struct TmuxOptions {
    int width = 80;
    int height = 25;
    // The TERM of the program in the session; empty: tmux's default.
    std::string term;
};

// One tmux server with one session "main" running `command` (a shell
// command line). The pane stays after the command ends, so that its exit
// status and last screen can be read. The server is killed on destruction.
class TmuxSession {
public:
    explicit TmuxSession(const std::string& command, TmuxOptions options = {}) {
        static std::atomic<int> counter{0};
        socket_ = "pd-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        config_ = std::filesystem::temp_directory_path() / (socket_ + ".conf");
        {
            std::ofstream conf(config_);
            conf << "set -g status off\n"
                    "set -g remain-on-exit on\n"
                    "set -g history-limit 100\n";
            if (!options.term.empty()) conf << "set -g default-terminal " << options.term << "\n";
        }
        // A loaded machine now and then sees a new tmux server exit while it
        // starts ("server exited unexpectedly"): try again a few times.
        for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(200ms);
            CommandResult r = runCommand({"tmux", "-u", "-L", socket_, "-f", config_.string(), "new-session", "-d",
                                          "-s", "main", "-x", std::to_string(options.width), "-y",
                                          std::to_string(options.height), command});
            started_ = r.status == 0;
            startError_ = r.output;
        }
    }
    ~TmuxSession() {
        runCommand({"tmux", "-L", socket_, "kill-server"});
        std::error_code ec;
        std::filesystem::remove(config_, ec);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool started() const { return started_; }
    const std::string& startError() const { return startError_; }

    CommandResult tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-u", "-L", socket_});
        return runCommand(args);
    }
    // Keys by tmux name ("F10", "C-Left", "Escape"), each sent on its own.
    void sendKey(const std::string& keyName) { tmux({"send-keys", "-t", "main", keyName}); }
    // Text typed as it is.
    void sendText(const std::string& text) { tmux({"send-keys", "-t", "main", "-l", text}); }
    void resize(int width, int height) {
        tmux({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
    }

    // The pane's screen, one line per row, trailing blanks removed.
    std::string capture() { return tmux({"capture-pane", "-p", "-t", "main"}).output; }
    std::vector<std::string> captureLines() {
        std::vector<std::string> lines;
        std::istringstream in(capture());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // A tmux format of the pane ("#{pane_dead}", "#{alternate_on}").
    std::string format(const std::string& f) {
        std::string out = tmux({"display-message", "-p", "-t", "main", f}).output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

    // Waits until the screen shows the text somewhere; the last screen is kept.
    bool waitForText(const std::string& text, std::chrono::milliseconds timeout = 10s) {
        return waitUntil([&] { return (lastScreen_ = capture()).find(text) != std::string::npos; }, timeout);
    }
    // Waits until one row of the screen is exactly the line.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout = 10s) {
        return waitUntil(
            [&] {
                lastScreen_ = capture();
                std::istringstream in(lastScreen_);
                for (std::string row; std::getline(in, row);)
                    if (row == line) return true;
                return false;
            },
            timeout);
    }
    // The screen captured by the last wait.
    const std::string& lastScreen() const { return lastScreen_; }

    bool waitUntilDead(std::chrono::milliseconds timeout = 10s) {
        return waitUntil([&] { return format("#{pane_dead}") == "1"; }, timeout);
    }
    // The process id of the session's command.
    int panePid() { return std::atoi(format("#{pane_pid}").c_str()); }

private:
    std::string socket_;
    std::filesystem::path config_;
    bool started_ = false;
    std::string startError_;
    std::string lastScreen_;
};

// The first child process of a process (the program a wrapper shell runs).
inline int childProcessOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    in >> child;
    return child;
}

}  // namespace pd::test
