// One writer per directory: the lock another process holds makes a run
// wait (told once, ended by its stop), a lock this process holds is taken
// again without waiting, and a killed holder leaves no lock behind.
#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dosfs.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// What another program finds: its own flock of the directory, at once.
bool anotherProgramCanLock(const fs::path& directory) {
    pid_t child = fork();
    if (child == 0) {
        int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 3);
    }
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct DirectoryLockTest : ::testing::Test {
    test::TempDir root;
    void SetUp() override {
        setDrive('L', root.str());
        fs::create_directories(root.path / "d");
    }
    void TearDown() override { setDrive('L', std::nullopt); }

    // A child process that holds the directory's lock until it is ended.
    pid_t holder(const std::string& dosDirectory) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            DirectoryLocks locks = lockDirectories({dosDirectory}, {});
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        return child;
    }
};

TEST_F(DirectoryLockTest, AnotherProgramsLockMakesTheRunWaitUntilItsStop) {
    const pid_t child = holder("L:\\D\\");
    int told = 0, asked = 0;
    std::string toldDirectory;
    LockWait wait;
    wait.waiting = [&](const std::string& dos, const std::string& host) {
        ++told;
        toldDirectory = dos + " " + host;
    };
    wait.stop = [&] { return ++asked >= 3; };
    try {
        lockDirectories({"L:\\X\\", "L:\\d"}, wait);  // a missing directory is not locked
        ADD_FAILURE() << "no wait";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.reason, "another program is writing there, and the wait for it was ended");
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(toldDirectory, "L:\\d " + (root.path / "d").string());

    // A holder that is killed leaves nothing behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    told = 0;
    DirectoryLocks locks = lockDirectories({"L:\\D"}, wait);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(locks.held.size(), 1u);
}

TEST_F(DirectoryLockTest, ALockThisProcessHoldsIsTakenAgainAndLetGoWithTheLast) {
    LockWait never;
    never.waiting = [](const std::string&, const std::string&) { ADD_FAILURE() << "waited for itself"; };
    DirectoryLocks outer = lockDirectories({"L:\\d", "L:\\D\\", "L:\\"}, never);
    EXPECT_EQ(outer.held.size(), 2u);  // one directory spelled twice
    {
        DirectoryLocks inner = lockDirectories({"L:\\D\\"}, never);
        EXPECT_EQ(inner.held.size(), 1u);
    }
    // Still held after the inner one went, and let go with the last.
    EXPECT_FALSE(anotherProgramCanLock(root.path / "d"));
    outer.release();
    EXPECT_TRUE(anotherProgramCanLock(root.path / "d"));
}

TEST(DirectoryOfFile, IsThePartUpToTheLastBackslash) {
    EXPECT_EQ(directoryOfFile("A:\\D\\TANK.VHD"), "A:\\D\\");
    EXPECT_EQ(directoryOfFile("C:TANK.VHD"), "C:\\");
    EXPECT_EQ(directoryOfFile("TANK.VHD"), "A:\\");
    EXPECT_EQ(directoryOfFile("\\TANK.VHD"), "\\");
}

}  // namespace
}  // namespace pd
