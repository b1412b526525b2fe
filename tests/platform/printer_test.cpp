/*
 * Prints lines in both ways the printer code offers: appended to a host file while
 * POSTDESIGN_PRINTER is unset or blank, and sent to the standard input of the command that
 * variable names. Each test gets its own directory with the printer file pointed into it, then
 * reads back the bytes or looks at the error text. The variable and the printer file setting
 * outlive a test, so both are reset before and after it.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/dosfs.h"
#include "platform/temp_drive.h"

namespace pd {
namespace {

using test::bytesOf;
using test::putBytes;

struct PrinterTest : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        unsetenv("POSTDESIGN_PRINTER");
        setPrinterFile(dir / "LPT1.PRN");
    }
    void TearDown() override {
        unsetenv("POSTDESIGN_PRINTER");
        setPrinterFile(std::nullopt);
    }
    // A printer command: a shell script made for the test, started without a shell.
    std::string script(const std::string& name, const std::string& body) {
        std::string path = dir / name;
        putBytes(path, "#!/bin/sh\n" + body + "\n");
        // putBytes makes a file without the execute bit, and the script is started directly.
        chmod(path.c_str(), 0755);
        return path;
    }
    // A print that succeeds gives "", in which no expected reason is found, so a missing failure
    // fails the test as well.
    std::string printError(const std::vector<std::string>& lines) {
        try {
            printToPrinter(lines);
        } catch (const PlatformError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(PrinterTest, WithoutCommandTheLinesAreAppendedToLpt1Prn) {
    printToPrinter({"A:\\TANK.VHDnot ok"});
    printToPrinter({"\xdb\xfb", "", "last"});
    // The second call adds to what the first wrote. CR LF follows the empty line too, and bytes
    // above 127 go out unchanged.
    const std::string printed = "A:\\TANK.VHDnot ok\r\n\xdb\xfb\r\n\r\nlast\r\n";
    EXPECT_EQ(bytesOf(dir / "LPT1.PRN"), printed);

    setenv("POSTDESIGN_PRINTER", "  \t ", 1);  // blank: no command
    printToPrinter({"more"});
    EXPECT_EQ(bytesOf(dir / "LPT1.PRN"), printed + "more\r\n");
}

TEST_F(PrinterTest, DefaultPrinterFileIsInTheStartingDirectory) {
    setPrinterFile(std::nullopt);
    EXPECT_EQ(printerFile(), startingDirectory() + "/LPT1.PRN");
}

TEST_F(PrinterTest, LongLinesAreBrokenAtTheLineWidth) {
    // Twelve characters at width 5 give 5 + 5 + 2. A line of exactly 5 brings no empty line after
    // it.
    printToPrinter({"abcdefghijkl", "abcde", ""}, 5);
    EXPECT_EQ(bytesOf(dir / "LPT1.PRN"), "abcde\r\nfghij\r\nkl\r\nabcde\r\n\r\n");
}

TEST_F(PrinterTest, CommandGetsTheTextOnItsStandardInput) {
    std::string out = dir / "printed.txt";
    std::string cmd = script("print.sh", "cat > \"$1\"; echo said something");
    // The words after the script's path become its arguments: $1 is the output path, whatever the
    // number of spaces before it.
    setenv("POSTDESIGN_PRINTER", (cmd + "   " + out).c_str(), 1);
    printToPrinter({"one", "t\xfbo; $(rm -rf x) `x` *"});
    EXPECT_EQ(bytesOf(out), "one\r\nt\xfbo; $(rm -rf x) `x` *\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "LPT1.PRN"));
}

TEST_F(PrinterTest, CommandThatReadsNothingDoesNotEndTheProgram) {
    setenv("POSTDESIGN_PRINTER", "true", 1);
    // With CR LF this is 20000 * 102 = 2,040,000 bytes, more than a pipe normally holds, so
    // writing is still going on when the command has ended. An unhandled SIGPIPE would then kill
    // the test program.
    std::vector<std::string> lines(20000, std::string(100, 'x'));
    EXPECT_NO_THROW(printToPrinter(lines));
}

TEST_F(PrinterTest, FailuresGiveAClearReason) {
    setenv("POSTDESIGN_PRINTER", (script("jam.sh", "cat >/dev/null; echo 'paper jam' >&2; echo more >&2; exit 3") +
                                  " -P lp").c_str(), 1);
    std::string message = printError({"x"});
    EXPECT_NE(message.find("cannot print to LPT1: ("), std::string::npos) << message;
    EXPECT_NE(message.find("jam.sh -P lp): the printer command ended with status 3: paper jam"), std::string::npos)
        << message;

    setenv("POSTDESIGN_PRINTER", (dir / "no-such-printer").c_str(), 1);
    message = printError({"x"});
    EXPECT_NE(message.find("cannot start " + dir / "no-such-printer" + ": No such file or directory"),
              std::string::npos)
        << message;

    // $$ is the script's own shell, so there is no exit status to report, only a signal.
    setenv("POSTDESIGN_PRINTER", script("killed.sh", "kill -9 $$").c_str(), 1);
    EXPECT_NE(printError({"x"}).find("ended by signal 9"), std::string::npos);

    unsetenv("POSTDESIGN_PRINTER");
    setPrinterFile(dir / "missing/LPT1.PRN");
    EXPECT_EQ(printError({"x"}),
              "cannot print to LPT1: (" + dir / "missing/LPT1.PRN" + "): No such file or directory");
}

}  // namespace
}  // namespace pd
