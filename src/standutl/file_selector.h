// The file selector: the program's way of naming a file. It asks for the
// disk drive, lists the files of one kind in the directory a page at a time
// with their descriptions, and lets the user pick one by number, type a new
// name, change or reset the directory, or delete a file.
#pragma once

#include <string>

#include "design/state.h"

namespace pd {

// Returns the full path of the chosen file (directory and name), or "" when
// the user abandons. `directory` is used only while `standardDirectory` is
// empty; `extension` is three letters without the dot ("VHD"). With
// `confirm` "Y" the user confirms the name ("Overwrite file " for a listed
// file, "Create file " for a typed one); deleting a file sets `confirm` to
// "Y". `standardDirectory` becomes the directory of every name returned.
std::string selectFile(DesignState& s, const std::string& title, const std::string& directory,
                       const std::string& extension, std::string& confirm);

// Makes the selector the design-file reader's chooser, working on `s`, which
// must outlive every later read of a design file without a name.
void installFileSelector(DesignState& s);

}  // namespace pd
