// The design file: the design's inputs, one value per line, read into and
// written from the design state.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "calc/calculate.h"
#include "design/state.h"

namespace pd {

struct WriteGroup;

// A design file that cannot be read whole: the file name, the line at which
// the reading stopped (0 when the file could not be read at all), what was
// due there and what was found. The message reads, for example,
//   A:\TANK.VHD line 12: expected a number for the tech level, found "abc"
struct DesignFileError : std::runtime_error {
    DesignFileError(std::string fileName, int line, std::string expected, std::string found);
    std::string fileName;
    int line = 0;
    std::string expected;
    std::string found;
};

// Chooses the design file to load when the reader is given no name (the
// caller's file selector): (title, fallback directory, extension,
// confirmation) -> full path, "" for none. An empty chooser chooses nothing.
using DesignFileChooser = std::function<std::string(const std::string& title, const std::string& fallbackDirectory,
                                                    const std::string& extension, const std::string& confirm)>;

// Reads a design file into the state and recalculates it; the reset's line
// and the calculation's progress go to `progress`. A name without
// ".VHD" in it gets ".VHD" appended; an empty name lets the chooser pick the
// file, asked for as "Select load file". Returns false, with the state untouched, when no file was chosen or
// the named file does not exist. A file that cannot be read whole throws
// DesignFileError and leaves the state exactly as it was.
bool readDesignFile(DesignState& state, std::string name, CalcProgress& progress,
                    const DesignFileChooser& choose = {});
bool readDesignFile(DesignState& state, std::string name, const DesignFileChooser& choose = {});

// The reading alone: the file's values put into the state as readDesignFile
// puts them, without the calculation after it, so that the state holds the
// design's inputs and not yet its figures. The same names, results and
// errors as readDesignFile.
bool readDesignValues(DesignState& state, std::string name, CalcProgress& progress,
                      const DesignFileChooser& choose = {});

// The design name a design file holds (its first value, padded to the
// name's width), read without the rest of the file. Throws DesignFileError
// for a file that cannot be opened or holds no name.
std::string readDesignName(const std::string& path);

// Writes the design's inputs to the file, replacing it whole (the old file
// stays as it was when writing fails). Throws PlatformError. With a group
// the new file waits in it until the group is committed.
void writeDesignFile(const DesignState& state, const std::string& path, WriteGroup* group = nullptr);

}  // namespace pd
