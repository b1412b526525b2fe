/*
 * Turns report lines into one CR LF text and delivers it either to a command's standard input or
 * to the end of a file. printToPrinter reads the environment on each call and chooses by whether
 * the command splits into at least one word; printerName makes the same choice, so a message names
 * the place that is really used. Both deliveries report failure by raising PlatformError. The only
 * state kept between calls is the optional file path that setPrinterFile replaces and printerFile
 * reads.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/child_process.h"
#include "platform/dosfs.h"

namespace pd {

namespace {

const std::string printerName = "LPT1:";
const std::string printAction = "cannot print to";

// A static inside the function is built on first use, so a caller running during program start-up
// still finds it ready. The reference lets one function serve both setting and reading.
std::optional<std::string>& printerFileSetting() {
    static std::optional<std::string> file;
    return file;
}

std::string printedText(const std::vector<std::string>& lines, int lineWidth) {
    std::string text;
    for (const std::string& line : lines) {
        // At width 132 a line of 300 characters goes out as 132, 132 and 36. One of exactly 132
        // takes the other branch, as does an empty line, which still yields its CR LF.
        if (lineWidth > 0 && line.size() > static_cast<size_t>(lineWidth)) {
            for (size_t at = 0; at < line.size(); at += static_cast<size_t>(lineWidth)) {
                text += line.substr(at, static_cast<size_t>(lineWidth));
                text += "\r\n";
            }
        } else {
            text += line;
            text += "\r\n";
        }
    }
    return text;
}

// Quotes and backslashes have no special meaning, so a word can't contain a blank. Runs of blanks
// give no empty words, and a text of blanks alone gives an empty list.
std::vector<std::string> commandWords(const char* command) {
    std::vector<std::string> words;
    std::string word;
    for (const char* p = command; *p; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(*p);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Writes all bytes; false with errno set when the descriptor refuses them.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal that interrupts the write before any byte went out is no failure; the same
            // rest is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void printToFile(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) throw PlatformError(printAction, printerName, path, std::strerror(errno));
    int error = 0;
    if (!writeAll(fd, text)) error = errno;
    // The close is checked too, since it can report a late write failure, but the first error is
    // the one kept.
    if (close(fd) != 0 && !error) error = errno;
    if (error) throw PlatformError(printAction, printerName, path, std::strerror(error));
}

// The first line of what the command wrote on its standard error.
std::string firstLineOf(int fd) {
    std::string text;
    // The command wrote through the same open file, so the shared position stands after its text
    // and must go back to the start. Only the first 512 bytes are looked at.
    if (lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text;
}

// SIGPIPE is held back while the text goes to the command, so that a command
// that ends without reading all of it cannot end this program.
struct PipeSignalBlock {
    sigset_t previous{};
    PipeSignalBlock() {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &block, &previous);
    }
    ~PipeSignalBlock() {
        sigset_t pending;
        sigemptyset(&pending);
        // A SIGPIPE raised during the block is taken off the queue before the old mask returns, or
        // it would strike right then. If the caller had already blocked the signal, it is left
        // pending for the caller.
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) && !sigismember(&previous, SIGPIPE)) {
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, SIGPIPE);
            timespec zero{0, 0};
            sigtimedwait(&only, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
};

void printToCommand(const std::string& command, const std::vector<std::string>& words, const std::string& text) {
    auto fail = [&](const std::string& reason) { throw PlatformError(printAction, printerName, command, reason); };

    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) fail(std::strerror(errno));
    // Errors go to a temporary file and not a second pipe, so the command can't stall on a full
    // pipe while this side is still writing.
    FILE* errors = std::tmpfile();
    int nullOut = open("/dev/null", O_WRONLY | O_CLOEXEC);
    auto closeAll = [&] {
        for (int fd : {input[0], input[1], nullOut})
            if (fd >= 0) close(fd);
        if (errors) std::fclose(errors);
    };

    pid_t child = 0;
    const int startError = startChild(words, {input[0], nullOut, errors ? fileno(errors) : -1}, nullptr, child);
    if (startError != 0) {
        closeAll();
        fail(std::string("cannot start ") + words[0] + ": " + std::strerror(startError));
    }
    // With the reading end still open here, a command that quits early would never cause EPIPE,
    // and a long text would block for good. The -1 keeps closeAll from closing the number again.
    close(input[0]);
    input[0] = -1;

    int writeError = 0;
    {
        PipeSignalBlock block;
        // A command that ends without reading all of the text is judged by its status.
        if (!writeAll(input[1], text) && errno != EPIPE) writeError = errno;
    }
    // Closing the writing end is what gives the command its end of input; it must come before the
    // wait, or both sides could wait forever.
    close(input[1]);
    input[1] = -1;

    int childStatus = 0;
    waitForChild(child, childStatus);
    std::string said = errors ? firstLineOf(fileno(errors)) : std::string();
    closeAll();

    if (WIFSIGNALED(childStatus)) fail("the printer command ended by signal " + std::to_string(WTERMSIG(childStatus)));
    if (WIFEXITED(childStatus) && WEXITSTATUS(childStatus) != 0) {
        std::string reason = "the printer command ended with status " + std::to_string(WEXITSTATUS(childStatus));
        if (!said.empty()) reason += ": " + said;
        fail(reason);
    }
    if (writeError) fail(std::strerror(writeError));
}

}  // namespace

void setPrinterFile(std::optional<std::string> hostPath) { printerFileSetting() = std::move(hostPath); }

std::string printerFile() {
    if (printerFileSetting()) return *printerFileSetting();
    std::string start = startingDirectory();
    // The root directory already ends in a slash, so it is not joined with another.
    return start == "/" ? "/LPT1.PRN" : start + "/LPT1.PRN";
}

std::string printerName() {
    const char* command = std::getenv("POSTDESIGN_PRINTER");
    if (command && !commandWords(command).empty()) return command;
    return printerFile();
}

void printToPrinter(const std::vector<std::string>& lines, int lineWidth) {
    std::string text = printedText(lines, lineWidth);
    const char* command = std::getenv("POSTDESIGN_PRINTER");
    std::vector<std::string> words = command ? commandWords(command) : std::vector<std::string>();
    if (words.empty())
        printToFile(printerFile(), text);
    else
        printToCommand(command, words, text);
}

}  // namespace pd
