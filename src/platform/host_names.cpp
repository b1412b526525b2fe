/*
 * Makes and recognises the names of the program's own hidden files, and words the messages about
 * host names that a listing leaves out. Each form has a maker and a reader that share the
 * constants below: temporaryNameOf with isTemporaryName, commitRecordNameOf with
 * commitRecordOwner. A change to one side alone would let such files show up in listings. The only
 * state is the random generator, seeded at its first use.
 */
#include "platform/host_names.h"

#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <random>

namespace pd {

namespace {

constexpr std::string_view temporaryMark = ".postdesign-";
constexpr std::string_view temporaryEnd = ".tmp~";
constexpr std::size_t temporaryDigits = 16;

bool isHexDigit(char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); }

std::uint64_t randomNumber() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), static_cast<unsigned>(getpid()),
                           static_cast<unsigned>(std::time(nullptr))};
        return std::mt19937_64(seed);
    }();
    return generator();
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::string_view recordStart = ".postdesign.";
constexpr std::string_view recordEnd = ".commit~";

}  // namespace

std::string temporaryNameOf(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::uint64_t number = randomNumber();
    // With the name cut at 100 bytes the result is at most 1 + 100 + 12 + 16 + 5 = 134 bytes long.
    const std::string_view kept = name.substr(0, 100);
    std::string temporary;
    temporary.reserve(1 + kept.size() + temporaryMark.size() + temporaryDigits + temporaryEnd.size());
    temporary += '.';
    temporary += kept;
    temporary += temporaryMark;
    const std::size_t digitsAt = temporary.size();
    temporary.append(temporaryDigits, '0');
    // Filled from the last digit back, four bits a turn, so a small number keeps its leading zeros
    // and the length that isTemporaryName counts on.
    for (std::size_t i = temporaryDigits; i-- > 0; number >>= 4) temporary[digitsAt + i] = hex[number & 15];
    temporary += temporaryEnd;
    return temporary;
}

bool isTemporaryName(std::string_view name) {
    const std::size_t tail = temporaryMark.size() + temporaryDigits + temporaryEnd.size();
    // The tail is 12 + 16 + 5 = 33 bytes; the dot and at least one byte of the name make 35 the
    // shortest match.
    if (name.size() < 2 + tail || name.front() != '.' || !name.ends_with(temporaryEnd)) return false;
    std::string_view rest = name.substr(name.size() - tail);
    if (!rest.starts_with(temporaryMark)) return false;
    for (char ch : rest.substr(temporaryMark.size(), temporaryDigits))
        if (!isHexDigit(ch)) return false;
    return true;
}

std::string commitRecordNameOf(long pid, unsigned long long commit) {
    return std::string(recordStart) + std::to_string(pid) + "-" + std::to_string(commit) + std::string(recordEnd);
}

long commitRecordOwner(std::string_view name) {
    if (!name.starts_with(recordStart) || !name.ends_with(recordEnd)) return 0;
    // In ".postdesign.commit~" the two marks share a dot, and the length wraps round to npos. The
    // tag is then "commit~", which has no dash and is turned down below.
    std::string_view tag = name.substr(recordStart.size(), name.size() - recordStart.size() - recordEnd.size());
    std::size_t dash = tag.find('-');
    // At most nine digits before the dash keep the number within a 32-bit long. "4211-7" gives
    // 4211; a second dash fails the digit test.
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == tag.size()) return 0;
    long pid = 0;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (i == dash) continue;
        if (!isDigit(tag[i])) return 0;
        if (i < dash) pid = pid * 10 + (tag[i] - '0');
    }
    return pid;
}

bool isDosName(std::string_view name) {
    for (char ch : name) {
        // Where char is signed, bytes from 0x80 up would compare as negative and pass for control
        // characters.
        auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '\\') return false;
    }
    return true;
}

std::string printableName(std::string_view name) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string notADosNameReason() { return "the name cannot be a DOS name (a control character or \"\\\")"; }

std::string caseOnlyReason(std::string_view takenHostPath) {
    return "only the case of its name tells it from " + std::string(takenHostPath) + ", which is taken";
}

// The reason is escaped as well, since caseOnlyReason puts a host path into it as it stands.
std::string skippedNameMessage(const SkippedName& skipped) {
    return "skipped " + printableName(skipped.hostPath) + ": " + printableName(skipped.reason);
}

}  // namespace pd
