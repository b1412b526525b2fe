/*
 * Hands DOS-named files to an external editor as UTF-8 copies and brings the changes back in code
 * page 437. editInTerminalEncoding fills a temporary directory with the copies, runs the editor
 * once on all of them, then compares each copy with the text it was given. One that differs goes
 * through toCodePage, which decodes it with nextCharacter and collects the names of lost
 * characters. The directory has to last until that comparison is done.
 */
#include "actions/external_editor.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "format/ending.h"
#include "platform/cp437.h"
#include "platform/dosfs.h"
#include "terminal/programs.h"

namespace pd {

namespace {

namespace fs = std::filesystem;

// nullopt means the file could not be opened, which the callers take as no file there. An empty
// file gives an empty string, and a failure while reading throws.
std::optional<std::string> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw PlatformError("cannot read", path.string(), path.string(), "read error");
    return out.str();
}

// One UTF-8 character at `at` (moved past it); nullopt for a byte that
// starts no valid sequence (it is then taken alone).
std::optional<char32_t> nextCharacter(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // The lead byte's high bits give the length: 0xE2 shifted right by 4 is 0xE, so three bytes. A
    // continuation byte such as 0x82 fits no pattern and gives 0.
    std::size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return std::nullopt;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC it leaves 2, and the loop then
    // makes 0x82 and 0x20AC.
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the lead byte is passed over, so the bytes after it are decoded afresh.
            ++at;
            return std::nullopt;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// The editor's text in code page 437; each character it lacks becomes "?".
std::string toCodePage(const std::string& text, std::vector<std::string>& lost) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char raw = static_cast<unsigned char>(text[at]);
        std::optional<char32_t> c = nextCharacter(text, at);
        std::optional<unsigned char> byte = c ? unicodeToCp437(*c) : std::nullopt;
        if (byte) {
            bytes += static_cast<char>(*byte);
            continue;
        }
        bytes += '?';
        // substr(2) drops the "U+", so a stray byte 0xE9 is named "byte 00E9".
        const std::string name = c ? codePointName(*c) : "byte " + codePointName(raw).substr(2);
        bool named = false;
        for (const std::string& n : lost) named = named || n == name;
        if (!named) lost.push_back(name);
    }
    return bytes;
}

struct Copy {
    std::string dosName;
    fs::path path;
    std::optional<std::string> given;  // the UTF-8 text handed to the editor
};

}  // namespace

std::vector<EditorReturn> editInTerminalEncoding(const std::vector<std::string>& dosFiles) {
    std::string pattern = (fs::temp_directory_path() / "postdesign-edit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw PlatformError("cannot edit", dosFiles.empty() ? "" : dosFiles.front(), pattern, "no temporary directory");
    const fs::path directory = pattern;
    // Removes the copies on every way out, exceptions included. The error_code form keeps a failed
    // removal from raising a filesystem error in the destructor.
    struct Remove {
        fs::path directory;
        ~Remove() {
            std::error_code ec;
            fs::remove_all(directory, ec);
        }
    } removeAfter{directory};

    std::vector<Copy> copies;
    std::vector<std::string> arguments;
    for (std::size_t i = 0; i < dosFiles.size(); ++i) {
        Copy copy{dosFiles[i], {}, std::nullopt};
        const fs::path host = hostPathOf(copy.dosName);
        // A directory of its own for each, so that every copy keeps its name.
        const fs::path own = directory / std::to_string(i);
        fs::create_directory(own);
        copy.path = own / host.filename();
        // A file that is not there gets no copy, but its path still goes to the editor.
        if (std::optional<std::string> bytes = bytesOf(host)) {
            copy.given = cp437ToUtf8(*bytes);
            std::ofstream(copy.path, std::ios::binary) << *copy.given;
        }
        arguments.push_back(copy.path.string());
        copies.push_back(std::move(copy));
    }
    runEditor(arguments);

    std::vector<EditorReturn> returned;
    for (const Copy& copy : copies) {
        std::optional<std::string> edited = bytesOf(copy.path);
        // A copy that is gone or was never made leaves the original alone. For a new file given is
        // nullopt, which equals no text, so even an empty one is written.
        if (!edited || edited == copy.given) continue;
        EditorReturn r{copy.dosName, {}};
        const std::string bytes = toCodePage(*edited, r.lost);
        DosFile file = openFile(copy.dosName, FileMode::Write);
        writeText(file, bytes, Ending::None);
        closeFile(file);
        returned.push_back(std::move(r));
    }
    return returned;
}

std::string lostCharactersMessage(const std::vector<EditorReturn>& returned) {
    std::string message;
    for (const EditorReturn& r : returned) {
        if (r.lost.empty()) continue;
        if (!message.empty()) message += "; ";
        message += r.fileName + ": not in code page 437, written as ?:";
        for (const std::string& name : r.lost) message += " " + name;
    }
    return message;
}

}  // namespace pd
