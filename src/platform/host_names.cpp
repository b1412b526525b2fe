#include "platform/host_names.h"



namespace pd {

namespace {

constexpr std::string_view temporaryEnd = ".tmp~";

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

constexpr std::string_view recordStart = ".postdesign.";
constexpr std::string_view recordEnd = ".commit~";

}  // namespace

std::string temporaryNameOf(std::string_view name, long pid, unsigned attempt) {
    std::string text = "." + std::string(name.substr(0, 100)) + "." + std::to_string(pid);
    if (attempt > 0) text += "-" + std::to_string(attempt);
    return text + std::string(temporaryEnd);
}

long temporaryOwner(std::string_view name) {
    if (name.size() < 2 + temporaryEnd.size() || name.front() != '.' || !name.ends_with(temporaryEnd)) return 0;
    std::string_view stem = name.substr(1, name.size() - 1 - temporaryEnd.size());
    std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view tag = stem.substr(dot + 1);
    std::size_t digits = 0;
    while (digits < tag.size() && isDigit(tag[digits])) ++digits;
    if (digits == 0 || digits > 9) return 0;
    std::string_view rest = tag.substr(digits);
    if (!rest.empty()) {
        if (rest.front() != '-' || rest.size() < 2) return 0;
        for (char ch : rest.substr(1))
            if (!isDigit(ch)) return 0;
    }
    long pid = 0;
    for (char ch : tag.substr(0, digits)) pid = pid * 10 + (ch - '0');
    return pid;
}

bool isTemporaryName(std::string_view name) { return temporaryOwner(name) > 0; }

std::string commitRecordNameOf(long pid, unsigned long long commit) {
    return std::string(recordStart) + std::to_string(pid) + "-" + std::to_string(commit) + std::string(recordEnd);
}

long commitRecordOwner(std::string_view name) {
    if (!name.starts_with(recordStart) || !name.ends_with(recordEnd)) return 0;
    std::string_view tag = name.substr(recordStart.size(), name.size() - recordStart.size() - recordEnd.size());
    std::size_t dash = tag.find('-');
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

std::string skippedNameMessage(std::string_view hostPath) {
    return "skipped " + printableName(hostPath) + ": the name cannot be a DOS name (a control character or \"\\\")";
}

}  // namespace pd
