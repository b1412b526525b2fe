// The hand-over file: the whole design state as one UTF-8 JSON object, passed
// between the main program and this program. Keys are the state's names;
// arrays take their lengths from the file; singles are written in the
// shortest decimal that reads back to the same single; texts are CP437 bytes
// shown as their Unicode characters; keys this program does not know travel
// back unchanged.
//
// Choices that the file format leaves open:
// - A missing key reads as the empty state's value (0, "", NUL-filled fixed
//   texts, the empty state's dimensions for an array); a missing key inside a
//   record reads as the blank record's value.
// - A single that is not a finite number is written as the JSON text "NaN",
//   "Infinity" or "-Infinity" and read back from it (a NaN's sign and payload
//   are not kept). A number too large for a single is refused; one too small
//   for the smallest single reads as 0 with its sign.
// - The integer fields (`techLevel`, `designValid`, `autoRecalc`,
//   `designChanged`) take whole numbers from -32768 to 32767.
// - A fixed text shorter than its width is padded with blanks; a longer one is
//   refused. On writing, a fixed text is padded or cut to its width, as the
//   record would hold it.
// - A key that appears twice in one object is refused.
// - Values under unknown keys are kept as JSON text; their numbers are kept
//   digit for digit, the spacing between the tokens is rewritten.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "design/state.h"

namespace pd {

// A hand-over file that cannot be read, parsed or written. The message is one
// line naming the file and, where there is one, the key:
// `handover.json: key "designTable[3].kl": expected a number`.
struct HandoverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The state held by a hand-over text; `fileName` names it in error messages.
DesignState stateFromJson(std::string_view jsonText, const std::string& fileName);
// The hand-over text of a state. Throws HandoverError (without a file name)
// when a kept unknown value is not valid JSON or has the name of a known key.
std::string stateToJson(const DesignState& state);
// The same text written to the stream as it is made (a block at a time). A
// kept unknown value that cannot go back throws before anything is written.
void writeStateJson(std::ostream& out, const DesignState& state);

// The largest hand-over file that is read (a whole design state is well
// under a megabyte).
inline constexpr std::size_t handoverSizeLimit = 64u * 1024u * 1024u;

// Reads and parses a hand-over file: a regular file of at most
// handoverSizeLimit bytes (a FIFO, a device or a larger file is refused).
DesignState readHandoverFile(const std::string& hostPath);
// Writes a hand-over file atomically: a temporary file in the same directory,
// flushed to the disk and renamed over the old one. On failure the old file
// is left as it was and no temporary file stays behind.
void writeHandoverFile(const std::string& hostPath, const DesignState& state);

}  // namespace pd
