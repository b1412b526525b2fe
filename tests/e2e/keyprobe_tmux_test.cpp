// The terminal backend in a real terminal: keyprobe runs in tmux, every key
// the program tests is sent by its tmux name and the decoded key text read
// back from the screen.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

#include "e2e/tmux_session.h"

namespace pd::test {
namespace {

namespace fs = std::filesystem;

// Drives keyprobe through a tmux session as a user would and reads the results from the captured
// screen. Each probe runs in a wrapper shell that leaves its findings in files of a temporary
// directory, so the tests first wait for the session to die and then read the exit status and
// terminal modes. The tests cover key decoding under several TERM values, resizing below and above
// the needed size, ending by a signal, and starting without a terminal.
const std::string keyprobePath = PD_BINARY_DIR "/keyprobe";
// The last of the 25 rows. Its accented, block, line and symbol characters show that text outside
// ASCII reaches the screen intact.
const std::string bottomRow = "Ctrl+Q ends \u00ab\u2588\u221a \u2554\u2550\u2557\u2551\u255a\u255d "
                              "\u2591\u2592\u2593 \u263a\u2665\u2302";

// A file that cannot be opened reads as empty text, which the callers below depend on.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// keyprobe inside a shell that records the terminal modes before and after
// it and its exit status, so that the restoring of the terminal shows.
class Keyprobe {
public:
    // The process id and the counter give each probe its own directory, even within one test
    // program. In the command, $? must be stored straight after keyprobe, because the second stty
    // would replace it.
    explicit Keyprobe(const std::string& term = "", int width = 80, int height = 25) {
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("pd-keyprobe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir_);
        std::string command = "stty -a > " + shellQuote((dir_ / "before").string()) + "; " + shellQuote(keyprobePath) +
                              "; echo $? > " + shellQuote((dir_ / "status").string()) + "; stty -a > " +
                              shellQuote((dir_ / "after").string());
        session = std::make_unique<TmuxSession>(command, TmuxOptions{width, height, term});
    }
    // The session is released before its directory is removed. The error_code form keeps a failed
    // removal from throwing out of the destructor.
    ~Keyprobe() {
        session.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The exit status of keyprobe once the wrapper shell has ended.
    std::string status() { return readFile(dir_ / "status"); }
    // Two missing files would both read as empty and compare equal, so the first must have
    // content. The second is written last, so ask only after the session has ended.
    bool modesRestored() { return !readFile(dir_ / "before").empty() && readFile(dir_ / "before") == readFile(dir_ / "after"); }

    std::unique_ptr<TmuxSession> session;

private:
    fs::path dir_;
};

class KeyprobeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_TRUE(fs::exists(keyprobePath)) << keyprobePath;
    }
};

struct KeyCase {
    const char* tmuxKey;  // a tmux key name, or literal text after "text:"
    // The bytes as keyprobe shows them: one for a character or control key, as 20 for Space, or 00
    // and a second byte for keys such as Up, 00 48.
    const char* hex;
};

// Every key of the program's key table, a few typed characters, then Ctrl+Q.
const KeyCase keyCases[] = {
    {"BSpace", "08"},       {"Tab", "09"},          {"Enter", "0D"},        {"C-y", "19"},
    {"Escape", "1B"},       {"Space", "20"},        {"BTab", "00 0F"},      {"F10", "00 44"},
    {"Home", "00 47"},      {"Up", "00 48"},        {"PPage", "00 49"},     {"Left", "00 4B"},
    {"Right", "00 4D"},     {"End", "00 4F"},       {"Down", "00 50"},      {"NPage", "00 51"},
    {"IC", "00 52"},        {"DC", "00 53"},        {"C-F3", "00 60"},      {"C-Left", "00 73"},
    {"C-Right", "00 74"},   {"C-End", "00 75"},     {"C-Home", "00 77"},    {"Escape", "1B"},
    {"text:q", "71"},       {"text:Q", "51"},       {"text:\u00e9", "82"},  {"text:\u00ab", "AE"},
    {"C-s", "13"},          {"C-v", "16"},
};

// The parameter is the TERM value that the session is started with.
class KeyprobeKeys : public KeyprobeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyprobeKeys, EveryKeyOfTheTableGivesItsKeyText) {
    Keyprobe probe(GetParam());
    TmuxSession& s = *probe.session;
    ASSERT_TRUE(s.started()) << s.startError();
    // A terminal type missing from this machine skips the test; any other failure to start fails
    // it and shows the screen.
    if (!s.waitForText("keyprobe: press keys")) {
        if (s.lastScreen().find("is not known") != std::string::npos) GTEST_SKIP() << GetParam() << " is not installed";
        FAIL() << "keyprobe did not start:\n" << s.lastScreen();
    }
    EXPECT_TRUE(s.waitForLine(bottomRow)) << s.lastScreen();
    // The Linux console has neither a second screen nor a keypad mode.
    if (std::string_view(GetParam()) != "linux") {
        // tmux reports 1 for each mode that is on. The same query must give "0 0" once keyprobe
        // has ended.
        EXPECT_EQ(s.format("#{alternate_on} #{keypad_cursor_flag}"), "1 1");
    }

    int number = 0;
    for (const KeyCase& k : keyCases) {
        std::string name = k.tmuxKey;
        if (name.starts_with("text:")) {
            s.sendText(name.substr(5));
        } else {
            s.sendKey(name);
        }
        char line[64];
        // The running number tells repeated keys apart: Escape is case 5 and case 24, so it must
        // appear as "005: 1B" and later as "024: 1B". Waiting for each line before the next key
        // also keeps the ESC byte from being read together with the bytes that follow it.
        std::snprintf(line, sizeof line, "%03d: %s", ++number, k.hex);
        EXPECT_TRUE(s.waitForLine(line, 5s)) << "key " << name << " under TERM " << GetParam() << ": expected \""
                                             << line << "\"; screen:\n"
                                             << s.lastScreen();
    }
    s.sendKey("C-q");
    ASSERT_TRUE(s.waitUntilDead()) << s.capture();
    EXPECT_EQ(probe.status(), "0\n");
    EXPECT_TRUE(probe.modesRestored());
    EXPECT_EQ(s.format("#{alternate_on} #{keypad_cursor_flag}"), "0 0");
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyprobeKeys,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "linux"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "tmux-256color" becomes "tmux_256color".
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST_F(KeyprobeTest, ATooSmallTerminalShowsAMessageUntilItIsResized) {
    Keyprobe probe;
    TmuxSession& s = *probe.session;
    ASSERT_TRUE(s.started()) << s.startError();
    ASSERT_TRUE(s.waitForText("keyprobe: press keys")) << s.lastScreen();
    s.sendKey("a");
    ASSERT_TRUE(s.waitForLine("001: 61")) << s.lastScreen();

    // One column short of the 80 needed, with enough rows, so the width alone brings the message.
    s.resize(79, 25);
    ASSERT_TRUE(s.waitForText("Terminal too small: 80 x 25 needed")) << s.lastScreen();
    EXPECT_EQ(s.lastScreen().find("keyprobe"), std::string::npos) << s.lastScreen();
    // A key pressed while the screen cannot be shown does nothing. Nothing
    // shows that it was read, so it is given a moment before the resize.
    s.sendKey("b");
    std::this_thread::sleep_for(300ms);
    s.resize(100, 30);
    ASSERT_TRUE(s.waitForLine(bottomRow)) << s.lastScreen();
    std::vector<std::string> rows = s.captureLines();
    // Stops here if the capture is short, since rows[24] is read below. On the 30-row screen the
    // picture keeps its 25 rows at the top, so the bottom row is at index 24 and not 29.
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[0], "keyprobe: press keys");
    EXPECT_EQ(rows[1], "001: 61");
    EXPECT_EQ(rows[24], bottomRow);
    EXPECT_EQ(s.lastScreen().find("too small"), std::string::npos);
    s.sendKey("c");
    // Number 002 for this key shows that the "b" was not counted, nor kept and decoded later.
    EXPECT_TRUE(s.waitForLine("002: 63")) << s.lastScreen();

    // Now one row short with enough columns; then exactly 80 x 25, which must be enough.
    s.resize(80, 24);
    ASSERT_TRUE(s.waitForText("Terminal too small")) << s.lastScreen();
    s.resize(80, 25);
    EXPECT_TRUE(s.waitForLine("002: 63")) << s.lastScreen();
    s.sendKey("C-q");
    ASSERT_TRUE(s.waitUntilDead());
    EXPECT_EQ(probe.status(), "0\n");
}

class KeyprobeSignals : public KeyprobeTest, public ::testing::WithParamInterface<int> {};

TEST_P(KeyprobeSignals, ASignalRestoresTheTerminalAndEndsByTheSignal) {
    Keyprobe probe;
    TmuxSession& s = *probe.session;
    ASSERT_TRUE(s.started()) << s.startError();
    ASSERT_TRUE(s.waitForText("keyprobe: press keys")) << s.lastScreen();
    // The pane's own process is the wrapper shell. The signal has to go to its child, keyprobe, so
    // that the shell lives on to record the status and the modes.
    int pid = childProcessOf(s.panePid());
    // kill with 0 or a negative number would signal whole groups of processes, so a failed lookup
    // must stop the test here.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    ASSERT_TRUE(s.waitUntilDead()) << s.capture();
    // The shell reports a child ended by a signal as 128 plus its number, so SIGTERM, 15, gives
    // 143.
    EXPECT_EQ(probe.status(), std::to_string(128 + GetParam()) + "\n");
    EXPECT_TRUE(probe.modesRestored());
    EXPECT_EQ(s.format("#{alternate_on} #{keypad_cursor_flag}"), "0 0");
}

INSTANTIATE_TEST_SUITE_P(Signals, KeyprobeSignals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM ? "TERM" : info.param == SIGHUP ? "HUP" : "INT");
                         });

TEST_F(KeyprobeTest, WithoutATerminalKeyprobeRefusesToStart) {
    // Started directly and not through tmux, so no session is needed to see the refusal.
    CommandResult r = runCommand({keyprobePath});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("standard input is not a terminal"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace pd::test
