// The file selector: the program's way of naming a file. It asks for the
// disk drive, lists the files of one kind in the directory a page at a time
// with their descriptions, and lets the user pick one by number, type a new
// name, change or reset the directory, or delete a file.
#pragma once

#include <functional>
#include <string>

#include "console/console_values.h"

namespace pd {

// The description a listing shows beside a file of `directory` ("" for none).
using FileDescriber = std::function<std::string(const std::string& directory, const std::string& fileName)>;

// Returns the full path of the chosen file (directory and name), or "" when
// the user abandons. `directory` is used only while `standardDirectory` is
// empty; `extension` is three letters without the dot ("VHD"). With
// `confirm` "Y" the user confirms the name ("Overwrite file " for a listed
// file, "Create file " for a typed one); a delete is always confirmed
// ("Delete file ", "No! Don't!" first) and leaves `confirm` as it was. A
// typed name gets the extension unless it ends with it already.
// `standardDirectory` becomes the directory of every name returned. The
// listing shows what `describe` gives for each file.
std::string selectFile(ConsoleValues& s, const std::string& title, const std::string& directory,
                       const std::string& extension, std::string& confirm, const FileDescriber& describe);

// Chooses a file for a caller that asks for one by title:
// (title, fallback directory, extension, confirmation) -> full path, "" for none.
using FileChooser = std::function<std::string(const std::string& title, const std::string& fallbackDirectory,
                                              const std::string& extension, const std::string& confirm)>;
// The selector as such a chooser, working on `s`, which must outlive it.
FileChooser fileSelectorChooser(ConsoleValues& s, FileDescriber describe);

}  // namespace pd
