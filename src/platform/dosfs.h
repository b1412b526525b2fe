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
#include <vector>

#include "format/ending.h"
#include "platform/commit.h"
#include "platform/host_names.h"

namespace pd {

// A failed platform operation. The message names the DOS path, the host path
// and the system's reason: "cannot write A:\TANK.VHD (/home/u/tank.vhd): Permission denied".
struct PlatformError : std::runtime_error {
    // Message "<dosPath> (<hostPath>): <reason>".
    PlatformError(std::string dosPath, std::string hostPath, std::string reason);
    // Message "<action> <dosPath> (<hostPath>): <reason>", action such as "cannot write";
    // the parenthesis is left out when there is no host path.
    PlatformError(std::string action, std::string dosPath, std::string hostPath, std::string reason);
    std::string action;
    std::string dosPath;
    std::string hostPath;
    std::string reason;
};

// Drive map. Defaults: A: the starting directory, C: the home directory,
// Z: "/"; POSTDESIGN_DRIVE_<letter> overrides any letter.
void configureDrives();
// Maps (or, with nullopt, unmaps) one drive letter; tests use it.
void setDrive(char letter, std::optional<std::string> hostDirectory);
// The host directory in which the program was started (drive A:'s default,
// and where the printer file LPT1.PRN goes).
std::string startingDirectory();
// The host path of a DOS path, each existing component matched without
// regard to case ("\" and "/" both separate components). Throws PlatformError
// for a drive that is not mapped and for a ".." that would climb above the
// root of the drive.
std::string hostPathOf(std::string_view dosPath);
// The DOS path of a host path (for names given on the command line), through
// the drive whose directory holds it; nullopt when no drive does.
std::optional<std::string> dosPathOfHost(std::string_view hostPath);

enum class FileMode { Read, Write, Append };

struct DosFileData;
// An open file. Closing a file opened for writing puts the new text in place
// of the old file; a write file that is destroyed without closing leaves the
// old file as it was. The new text goes to a temporary file beside the old
// one (see platform/host_names.h); opening a file for writing first removes
// the temporary files that killed runs left in that directory.
struct DosFile {
    DosFile();
    DosFile(DosFile&&) noexcept;
    DosFile& operator=(DosFile&&) noexcept;
    ~DosFile();
    std::unique_ptr<DosFileData> data;
};

DosFile openFile(std::string_view name, FileMode mode);
// Opens a file for writing that is new to a directory this run holds
// locked: `dosDirectory` (ending in "\\") is `hostDirectory` on the host, and
// the directory's listing, taken after the lock, holds the name in no case.
// The name is not looked up nor its status asked (the pages of a new site).
DosFile openNewFile(const std::string& dosDirectory, const std::string& hostDirectory, const std::string& name);
// Opens the file for reading when it is a regular file, as fileExists tells
// (nullopt otherwise, also on a drive that is not mapped); a failure other
// than "does not exist" raises PlatformError. One look at the file where
// fileExists and openFile take two.
std::optional<DosFile> openFileIfThere(std::string_view name);
// The characters up to the next line end (CR LF or LF), without it. A final
// line without line end is still a line. Reading past the end raises
// PlatformError ("input past end of file"); test atEnd first.
std::string readLine(DosFile& file);
// The next value of a value-per-line file: the line without its leading blanks.
std::string readValue(DosFile& file);
// The characters not yet read, up to the end of the file, in one text (its
// lines are not counted).
std::string readRest(DosFile& file);
// The number of the line last read (1 for the first line).
int lineNumber(const DosFile& file);
// True when no characters are left (always true for a file opened for writing).
bool atEnd(DosFile& file);
// Writes the text and applies the ending; a file line has no width limit.
void writeText(DosFile& file, std::string_view text, Ending ending = Ending::LineEnd);
// Blanks up to the column; a column left of the write position ends the line
// and pads the new one.
void tabTo(DosFile& file, int column);
void nextZone(DosFile& file);
// Closing twice, or closing a file that was never opened, does nothing.
// A file that exists and may not be written by the user is refused when it
// is opened for writing or appending: "... : Permission denied (read-only)".
void closeFile(DosFile& file);
// Closing in two steps, for files that are put in place together
// (platform/write_group.h). stageFile completes the text without putting it
// in place: a new text waits in its temporary file, an appended text in
// memory. placeFile then commits it alone. A staged file destroyed without
// being committed leaves the old file as it was: the temporary file is
// removed and an appended text never reaches the file.
void stageFile(DosFile& file);
void placeFile(DosFile& file);
// Puts the staged files in place as one unit (platform/commit.h): every one
// new, or, after a failure that it reports, every one as it was.
void commitFiles(std::vector<DosFile>& files, CommitSync how = CommitSync::EachFile);

// A number value as the design files write it: blanks around, ".5",
// exponents with E or D. nullopt when the text is not a number.
std::optional<double> parseNumberValue(std::string_view text);
// The plain decimal from p on (blanks, a sign, up to 15 digits with or
// without a point, blanks; no exponent) into value; the end of what it
// took, or nullptr when no plain decimal stands there. parseNumberValue
// reads the same text to the same value.
const char* scanPlainDecimal(const char* p, const char* end, double& value);

// A regular file of that name exists (false on a drive that is not mapped).
// A failure other than "does not exist" (a name too long, a directory that
// cannot be searched) raises PlatformError with the system's reason.
bool fileExists(std::string_view name);
void deleteFile(std::string_view name);

// What tells that a file changed since this program read or wrote it: its
// device and inode (a file put in its place), its size and its modification
// time to the nanosecond.
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file as it is now; nullopt when there is no such file.
// Another failure raises PlatformError with the system's reason.
std::optional<FileStamp> fileStamp(std::string_view name);
// The stamp of a file open for reading: its status when it was opened, or
// of its handle now when the opening took none. Unlike fileStamp of its
// name, it is the stamp of the very bytes read, with no lookup of the path:
// a file another program put in its place since is not taken for the one
// read. nullopt when it is no regular file or its status cannot be taken.
std::optional<FileStamp> fileStampOf(DosFile& file);
// What the path names: a file, a directory, something else, or nothing
// (also on a drive that is not mapped). A failure other than "does not
// exist" raises PlatformError.
enum class PathKind { Missing, File, Directory, Other };
PathKind pathKind(std::string_view name);
// Makes the directory and the directories above it that are missing.
void makeDirectories(std::string_view name);
// Upper-case names of the entries matching the pattern's wildcard name, in
// ascending order; "" when there is none (left). "*" and "?" follow the DOS
// rules, "." and ".." are never listed, names equal in upper case are listed
// once. The entries are regular files, except for a wildcard name with an
// empty extension ("*.", "A*."): it lists the subdirectories without
// extension, as the subdirectory listing asks for. A directory that does not
// exist, or a drive that is not mapped, lists nothing.
std::string findFirstFile(std::string_view pattern);
std::string findNextFile();
// Listings leave out the temporary files of the atomic write, the host
// names that cannot be DOS names (a control character, a "\"), and the
// names that only their case tells from another (tank.VHD beside TANK.VHD:
// the one a DOS name opens is listed, the exact upper-case name or else the
// first in byte order). The latter two that the listings left out since the
// last call, with their reason, each given once in a run.
std::vector<SkippedName> takeSkippedNames();
// "A:\": the current directory of the current drive.
std::string currentDirectory();
// How many times a directory's listing was read for case-blind lookup, since
// the program started: a figure for tests and benchmarks of the lookup's cost.
std::size_t listingReadsForLookup();

}  // namespace pd
