/*
 * Starts programs with posix_spawnp and collects them with waitpid, handing failures back as errno
 * values; a started child needs a later wait, or it can stay a zombie.
 */
#include "platform/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace pd {

int startChild(const std::vector<std::string>& words, const ChildStreams& streams, const sigset_t* defaults,
               pid_t& child) {
    if (words.empty()) return ENOENT;
    std::vector<char*> argv;
    // The pointers borrow the strings of `words`, which must stay unchanged until the spawn
    // returns.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int targets[] = {0, 1, 2};
    const int sources[] = {streams.input, streams.output, streams.error};
    // The child runs these in order: with output 5 and error 1, descriptor 1 is replaced first, so
    // both streams go to 5.
    for (int k = 0; k < 3; ++k)
        if (sources[k] >= 0) posix_spawn_file_actions_adddup2(&actions, sources[k], targets[k]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (defaults) {
        posix_spawnattr_setsigdefault(&attributes, defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    // posix_spawnp returns its error directly; errno is not read here.
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

int waitForChild(pid_t child, int& status) {
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace pd
