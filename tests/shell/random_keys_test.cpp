// Random keys through every screen: the post-design menu on the scripted
// console, over a scratch copy of the sample designs, driven by a seeded
// stream of keys (menu keys, letters, digits, every extended key, Enter, Esc,
// Q only rarely). After every key the console is checked; at the end every
// file on the drive is one the program wrote whole. PD_RANDOM_KEYS sets the
// number of keys, PD_RANDOM_SEED replays the seed a failure prints.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "console/scripted_console.h"
#include "files/design_file.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "platform/printer.h"
#include "shell/menu.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

namespace fs = std::filesystem;

// Thrown by the keyboard when the keys are spent; no handler of the program
// takes it for one of its own errors.
struct KeysSpent {};

// How a key looks in a failure's list of the last keys.
std::string shown(const std::string& k) {
    if (k.size() == 2 && k[0] == '\0') return "NUL+" + std::to_string(static_cast<unsigned char>(k[1]));
    auto byte = static_cast<unsigned char>(k[0]);
    if (byte < 0x20 || byte == 0x7F) return "^" + std::to_string(byte);
    return k;
}

struct RandomKeyboard : ScriptedConsole {
    std::mt19937 random;
    long budget;
    long given = 0;
    std::deque<std::string> recent;  // the last keys, for the failure report
    std::optional<std::string> fault;
    // The last key was given while the question that Q asks with a changed
    // design stood on the screen: answering it may end the program too.
    bool answeredQuitQuestion = false;

    RandomKeyboard(unsigned seed, long keys) : random(seed), budget(keys) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    std::string nextKey() {
        static const std::string menu = "12345RSF %$\r";
        static const std::string printable =
            " !\"#&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPRSTUVWXYZ[]^_`abcdefghijklmnoprstuvwxyz{|}~";
        int pick = below(1000);
        if (pick < 2) return below(2) ? "Q" : "q";
        if (pick < 250) return std::string(1, menu[static_cast<std::size_t>(below(static_cast<int>(menu.size())))]);
        if (pick < 450) {
            static const char* const plain[] = {"\r", "\x1b", "\x08", "\t", " "};
            return plain[below(5)];
        }
        if (pick < 700) return key::extended(1 + below(140));  // every extended code, known or not
        if (pick < 750) return std::string(1, static_cast<char>(1 + below(26)));  // Ctrl+letter
        if (pick < 770) return std::string(1, static_cast<char>(0x80 + below(128)));  // code page 437
        return std::string(1, printable[static_cast<std::size_t>(below(static_cast<int>(printable.size())))]);
    }

    // What every screen keeps to: the cursor and the print region on the
    // screen, and no message of the C++ library on the prompt rows (a fault
    // that a screen caught and showed as if it were a file's error).
    void check(const Console& model) {
        if (fault) return;
        if (model.row < 1 || model.row > screenRows || model.column < 1 || model.column > screenColumns)
            fault = "the cursor left the screen: row " + std::to_string(model.row) + ", column " +
                    std::to_string(model.column);
        if (model.regionTop < 1 || model.regionBottom > screenRows || model.regionTop > model.regionBottom)
            fault = "the print region left the screen";
        for (int r = 1; r <= screenRows && !fault; ++r) {
            std::string row = model.rowText(r);
            for (const char* sign : {"_M_range_check", "basic_string", "std::", "bad_alloc", "out_of_range",
                                     "invalid_argument", "stoi", "stof", "vector::"})
                if (row.find(sign) != std::string::npos) fault = "row " + std::to_string(r) + " shows: " + row;
        }
    }

    std::string awaitKeys(const Console& model, double seconds) override {
        check(model);
        if (fault || given >= budget) throw KeysSpent{};
        // A pause with a time limit often runs out without a key.
        if (seconds >= 0 && below(2) == 0) {
            clock += seconds;
            return "";
        }
        answeredQuitQuestion = false;
        for (int r = 1; r <= screenRows; ++r)
            if (model.rowText(r).find("Design not saved: quit anyway?") != std::string::npos) answeredQuitQuestion = true;
        std::string k = nextKey();
        ++given;
        recent.push_back(k);
        if (recent.size() > 40) recent.pop_front();
        return k;
    }
    std::string pollKeys(const Console& model) override {
        check(model);
        return "";
    }

    std::string lastKeys() const {
        std::string text;
        for (const std::string& k : recent) text += " " + shown(k);
        return text;
    }
};

struct RandomKeys : ::testing::Test {
    test::TempDir drive;
    test::TempDir printer;
    std::optional<std::string> visual;
    void SetUp() override {
        for (const auto& e : fs::directory_iterator(fs::path(PD_SOURCE_DIR) / "examples"))
            fs::copy_file(e.path(), drive.path / e.path().filename());
        configureDrives();
        // Only the scratch copy is on a drive: no key can reach another directory.
        for (char letter = 'A'; letter <= 'Z'; ++letter) setDrive(letter, std::nullopt);
        setDrive('A', drive.str());
        setPrinterFile(printer / "LPT1.PRN");
        if (const char* v = std::getenv("VISUAL")) visual = v;
        setenv("VISUAL", "true", 1);  // the external editor ends at once
    }
    void TearDown() override {
        if (visual)
            setenv("VISUAL", visual->c_str(), 1);
        else
            unsetenv("VISUAL");
        setPrinterFile(std::nullopt);
        configureDrives();
    }
};

TEST_F(RandomKeys, EveryScreenTakesAnyKeysAndLeavesWholeFiles) {
    const char* keysText = std::getenv("PD_RANDOM_KEYS");
    const long keys = keysText ? std::max(1L, std::atol(keysText)) : 4000;
    const char* seedText = std::getenv("PD_RANDOM_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device{}();
    const std::string replay = "replay with PD_RANDOM_SEED=" + std::to_string(seed) + " PD_RANDOM_KEYS=" +
                               std::to_string(keys);
    SCOPED_TRACE(replay);

    RandomKeyboard keyboard(seed, keys);
    DesignState s = sampleState();
    s.standardDirectory = "A:\\";
    ASSERT_TRUE(readDesignFile(s, "A:\\KESTREL.VHD"));

    const auto started = std::chrono::steady_clock::now();
    int ends = 0;
    try {
        for (;;) {
            try {
                runPostDesignMenu(s);  // RETURN hands the design back; the menu starts again
            } catch (const ProgramEnd&) {
                const std::string last = keyboard.recent.empty() ? "" : keyboard.recent.back();
                if (last != "Q" && last != "q" && !keyboard.answeredQuitQuestion) {
                    keyboard.fault = "the program ended without Q; the screen:";
                    for (int r = 1; r <= screenRows; ++r) *keyboard.fault += "\n|" + console().rowText(r) + "|";
                    break;
                }
                ++ends;
            }
        }
    } catch (const KeysSpent&) {
    } catch (const std::exception& e) {
        keyboard.fault = std::string("a screen threw: ") + e.what();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(keyboard.fault) << *keyboard.fault << "\nafter key " << keyboard.given << "; the last keys:"
                                 << keyboard.lastKeys();
    std::printf("[ keys     ] %ld random keys in %.2f s, %d ends through Q (seed %u)\n", keyboard.given, seconds,
                ends, seed);

    // Every file on the drive is whole: each design reads back, no temporary
    // file is left.
    for (const auto& e : fs::recursive_directory_iterator(drive.path)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(isTemporaryName(name)) << name;
        if (!name.ends_with(".VHD") && !name.ends_with(".vhd")) continue;
        auto dos = dosPathOfHost(e.path().string());
        ASSERT_TRUE(dos) << e.path();
        for (char& ch : *dos) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));  // ".vhd" too
        DesignState back = sampleState();
        try {
            EXPECT_TRUE(readDesignFile(back, *dos)) << *dos;
        } catch (const DesignFileError& error) {
            ADD_FAILURE() << "a design file the program wrote does not read back: " << error.what();
        }
    }
}

}  // namespace
}  // namespace pd
