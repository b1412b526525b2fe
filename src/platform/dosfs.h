// The DOS file layer: drive letters mapped to host directories, case-blind
// lookup of each path component, upper-case listings with DOS wildcards,
// CP437 text files with CR LF line ends. Every failure raises PlatformError.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "standutl/console.h"

namespace pd {

struct PlatformError : std::runtime_error {
    PlatformError(std::string dosPath, std::string hostPath, std::string reason);
    std::string dosPath;
    std::string hostPath;
    std::string reason;
};

// Drive map. Defaults: A: the starting directory, C: the home directory,
// Z: "/"; POSTDESIGN_DRIVE_<letter> overrides any letter.
void configureDrives();
// Maps (or, with nullopt, unmaps) one drive letter; tests use it.
void setDrive(char letter, std::optional<std::string> hostDirectory);
// The host path of a DOS path, each existing component matched without
// regard to case. Throws PlatformError for a drive that is not mapped.
std::string hostPathOf(std::string_view dosPath);
// The DOS path of a host path (for names given on the command line), through
// the drive whose directory holds it; nullopt when no drive does.
std::optional<std::string> dosPathOfHost(std::string_view hostPath);

enum class FileMode { Read, Write, Append };

struct DosFileData;
// An open file. Closing a file opened for writing puts the new text in place
// of the old file; a write file that is destroyed without closing leaves the
// old file as it was.
struct DosFile {
    DosFile();
    DosFile(DosFile&&) noexcept;
    DosFile& operator=(DosFile&&) noexcept;
    ~DosFile();
    std::unique_ptr<DosFileData> data;
};

DosFile openFile(std::string_view name, FileMode mode);
// The characters up to the next line end (CR LF or LF), without it.
std::string readLine(DosFile& file);
// The next value of a value-per-line file: the line without its leading blanks.
std::string readValue(DosFile& file);
// The number of the line last read (1 for the first line).
int lineNumber(const DosFile& file);
bool atEnd(DosFile& file);
// Writes the text and applies the ending; a file line has no width limit.
void writeText(DosFile& file, std::string_view text, Ending ending = Ending::LineEnd);
void tabTo(DosFile& file, int column);
void nextZone(DosFile& file);
void closeFile(DosFile& file);

// A number value as the design files write it: blanks around, ".5",
// exponents with E or D. nullopt when the text is not a number.
std::optional<double> parseNumberValue(std::string_view text);

bool fileExists(std::string_view name);
void deleteFile(std::string_view name);
// Upper-case names of the entries matching the pattern's wildcard name, in
// ascending order; "" when there is none (left).
std::string findFirstFile(std::string_view pattern);
std::string findNextFile();
// "A:\": the current directory of the current drive.
std::string currentDirectory();

}  // namespace pd
