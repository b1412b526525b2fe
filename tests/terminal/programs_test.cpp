/*
 * Checks how programs and editors are looked up, started and waited for, using real shell scripts
 * written into a scratch directory. A test writes its scripts, points PATH, VISUAL or EDITOR at
 * them, makes the call, then reads back the arguments the script recorded. Calls that may replace
 * or end the process run in a forked child, and the parent judges them by the wait status. The
 * fixture removes the directory after each test and then puts the environment back.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/dosfs.h"
#include "terminal/programs.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts them back after.
class Environment {
public:
    ~Environment() {
        // Undone last to first, so a name set several times ends at its oldest value: VISUAL set
        // to "myedit --wait -n" and then to blanks goes back through "myedit --wait -n" to what it
        // was before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    void set(const std::string& name, std::optional<std::string> value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer from getenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    // In order of the set calls; nullopt marks a variable that did not exist and must be removed
    // again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test programs running side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("pd-programs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A shell script that writes its arguments, one a line, to args.txt.
    std::string script(const std::string& name, const std::string& body = "", bool executable = true) {
        fs::path p = dir / name;
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run. Each run of a script truncates args.txt, so arguments() shows the
        // latest run only.
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << (dir / "args.txt").string()
                         << "'\n" << body << "\n";
        fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return p.string();
    }
    std::string arguments() const {
        std::ifstream in(dir / "args.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    Environment env;
};

TEST_F(Programs, FindsTheLowerCasedNameAlongPath) {
    fs::path other = dir / "other";
    fs::create_directories(other);
    std::string found = script("pd-probe-prog");
    script("other/pd-probe-prog");
    script("PD-PLAIN-FILE", "", false);
    // The missing directory must be passed over, and the first match wins over the one in other.
    env.set("PATH", "/nonexistent-dir:" + dir.string() + ":" + other.string());
    EXPECT_EQ(findProgram("PD-PROBE-PROG"), std::optional<std::string>(found));
    // A file that cannot be run, a name with a directory: not found.
    EXPECT_EQ(findProgram("pd-plain-file"), std::nullopt);
    // This file does exist below a PATH directory, so simply joining the two would find it.
    EXPECT_EQ(findProgram("other/pd-probe-prog"), std::nullopt);
    EXPECT_EQ(findProgram("pd-no-such-prog"), std::nullopt);
    EXPECT_EQ(findProgram(""), std::nullopt);
}

TEST_F(Programs, TheDirectoryOfTheRunningProgramComesFirst) {
    fs::path self = fs::read_symlink("/proc/self/exe");
    std::string name = self.filename().string();
    // A decoy of the same name on PATH, which must lose to the running binary.
    script(name);
    env.set("PATH", dir.string());
    EXPECT_EQ(findProgram(name), std::optional<std::string>(self.string()));
}

TEST_F(Programs, RunProgramStartsTheProgramInPlaceOfThisOne) {
    script("pd-probe-main", "exit 7");
    env.set("PATH", dir.string());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Whether runProgram returns or throws, the child ends at _exit(99) and never goes on into
        // the parent's remaining tests; 99 also cannot be mistaken for the script's 7.
        try {
            runProgram("PD-PROBE-MAIN", {"/tmp/handover.json", "two words"});
        } catch (...) {
        }
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(arguments(), "/tmp/handover.json\ntwo words\n");
}

TEST_F(Programs, AMissingProgramIsReportedByName) {
    env.set("PATH", dir.string());
    try {
        runProgram("PD-NO-SUCH-MAIN", {});
        FAIL() << "runProgram returned";
    } catch (const ProgramNotFound& e) {
        EXPECT_EQ(e.name, "pd-no-such-main");
        EXPECT_NE(std::string(e.what()).find("pd-no-such-main"), std::string::npos);
    }
}

TEST_F(Programs, EditorOfVisualElseEditorElseVi) {
    env.set("VISUAL", "myedit --wait -n");
    env.set("EDITOR", "other");
    EXPECT_EQ(editorCommand(), (std::vector<std::string>{"myedit", "--wait", "-n"}));
    // A value of blanks only counts as unset, so EDITOR is next.
    env.set("VISUAL", "   ");
    EXPECT_EQ(editorCommand(), (std::vector<std::string>{"other"}));
    env.set("VISUAL", std::nullopt);
    env.set("EDITOR", std::nullopt);
    EXPECT_EQ(editorCommand(), (std::vector<std::string>{"vi"}));
}

TEST_F(Programs, RunEditorPassesTheFilesAndReturnsTheStatus) {
    std::string editor = script("pd-editor", "exit 3");
    env.set("VISUAL", editor + " -x");
    EXPECT_EQ(runEditor({"/d/TANK.VHN", "/d/TANK.VHP"}), 3);
    EXPECT_EQ(arguments(), "-x\n/d/TANK.VHN\n/d/TANK.VHP\n");

    std::string killed = script("pd-editor-killed", "kill -TERM $$");
    env.set("VISUAL", killed);
    // An editor killed by a signal is reported the shell's way: SIGTERM is 15, giving 143.
    EXPECT_EQ(runEditor({"a"}), 128 + SIGTERM);

    // The editor is looked up along PATH.
    script("pd-editor-on-path", "exit 0");
    env.set("PATH", dir.string());
    env.set("VISUAL", "pd-editor-on-path");
    EXPECT_EQ(runEditor({"b"}), 0);
    EXPECT_EQ(arguments(), "b\n");
}

// SIGTERM or SIGHUP while the editor runs: the editor gets the signal, and
// this program ends with it only once the editor has ended.
TEST_F(Programs, AnEndSignalGoesToTheEditorFirst) {
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        // Marks left by the first round would otherwise satisfy the second.
        fs::remove(dir / "editor.pid");
        fs::remove(dir / "editor.end");
        const std::string marks = "'" + (dir / "editor.").string();
        // The trap is set before the pid is published, so the signal cannot come too early. The
        // pid is written under another name and renamed, so the reader never sees a half-written
        // file. The quotes in marks close and reopen those of the trap, leaving the path as part
        // of its command.
        std::string editor = script("pd-slow-editor", "trap 'echo ended > " + marks + "end'; exit 0' TERM HUP\n"
                                    "echo $$ > " + marks + "pid.new' && mv " + marks + "pid.new' " + marks + "pid'\n"
                                    "while :; do sleep 0.05; done");
        env.set("VISUAL", editor);
        pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            runEditor({"a"});
            _exit(0);
        }
        long editorPid = 0;
        // Waits at most about 4 seconds, 400 rounds of 10 ms; a failed read leaves editorPid at 0
        // and the loop goes on.
        for (int i = 0; i < 400 && editorPid == 0; ++i) {
            std::ifstream in(dir / "editor.pid");
            if (!(in >> editorPid)) ::usleep(10000);
        }
        ASSERT_GT(editorPid, 0);
        ::kill(program, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        // Signal 0 delivers nothing and only tells whether the process exists. It is asked right
        // after the program's end, to prove the order of the two endings.
        bool editorRuns = ::kill(static_cast<pid_t>(editorPid), 0) == 0;
        if (editorRuns) ::kill(static_cast<pid_t>(editorPid), SIGKILL);
        EXPECT_FALSE(editorRuns) << "the editor goes on after the program ended";
        EXPECT_TRUE(fs::exists(dir / "editor.end")) << "the editor never got the signal";
        // The program must die of the signal itself; an ordinary exit, such as the _exit(0) above,
        // fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    }
}

TEST_F(Programs, AMissingEditorIsAPlatformError) {
    env.set("VISUAL", (dir / "no-such-editor").string() + " -f");
    try {
        runEditor({"x"});
        FAIL() << "runEditor returned";
    } catch (const PlatformError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("no-such-editor"), std::string::npos) << message;
        EXPECT_NE(message.find("cannot be started"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace pd
