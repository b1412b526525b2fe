#include "platform/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace pd {

namespace {

class OutputBuffer : public std::streambuf {
public:
    OutputBuffer() { setp(buffer, buffer + sizeof buffer); }
    int error = 0;
    bool closed = false;

    // Writes what is buffered; false once a write failed. After a failure
    // the text is dropped: nothing more can reach the file in order.
    bool drain() {
        const char* at = pbase();
        const char* end = pptr();
        while (at < end && !error) {
            ssize_t n = ::write(STDOUT_FILENO, at, static_cast<size_t>(end - at));
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            at += n;
        }
        setp(buffer, buffer + sizeof buffer);
        return error == 0;
    }

protected:
    int_type overflow(int_type ch) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    char buffer[64 * 1024];
};

OutputBuffer& outputBuffer() {
    static OutputBuffer buffer;
    return buffer;
}

}  // namespace

void takeStandardOutput() {
    // Text that went to the C stream before stays in front of ours.
    std::fflush(stdout);
    std::cout.rdbuf(&outputBuffer());
}

int standardOutputError() { return outputBuffer().error; }

int finishStandardOutput(std::string_view program, int status, std::ostream& err) {
    OutputBuffer& out = outputBuffer();
    if (std::cout.rdbuf() == &out && !out.closed) {
        out.pubsync();
        out.closed = true;
        // A close can report what the writes did not (a file system that
        // writes back late); standard output already closed is no failure.
        if (close(STDOUT_FILENO) != 0 && errno != EBADF && errno != EINTR && !out.error) out.error = errno;
    }
    if (std::fflush(stdout) != 0 && errno != EBADF && !out.error) out.error = errno;
    if (out.error == 0) return status;
    if (out.error == EPIPE) return 128 + SIGPIPE;
    err << program << ": standard output: " << std::strerror(out.error) << "\n" << std::flush;
    return 1;
}

}  // namespace pd
