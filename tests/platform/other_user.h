// Runs a piece of a test as a user whom file modes stop: the superuser
// drops to "nobody" (65534) in a child process, anyone else runs as himself
// in a child process too, so that the test behaves the same for both.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace pd::test {

inline constexpr unsigned unprivilegedId = 65534;

// The message of the exception the action raised, "" when it raised none;
// "child failed" when the child could not run it.
inline std::string asUnprivilegedUser(const std::function<void()>& action) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "child failed";
    pid_t child = fork();
    if (child < 0) return "child failed";
    if (child == 0) {
        close(pipeEnds[0]);
        std::string message;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(unprivilegedId, unprivilegedId, unprivilegedId) != 0 ||
                               setresuid(unprivilegedId, unprivilegedId, unprivilegedId) != 0)) {
            message = "child failed";
        } else {
            try {
                action();
            } catch (const std::exception& e) {
                message = e.what();
            }
        }
        if (!message.empty() && write(pipeEnds[1], message.data(), message.size()) < 0) _exit(2);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return message;
}

}  // namespace pd::test
