// The notes in the external editor: the files are code page 437 on disk and
// the terminal is UTF-8, so the editor gets UTF-8 copies and what it wrote
// comes back in the code page.
#pragma once

#include <string>
#include <vector>

namespace pd {

// The characters the code page has no place for, one text each ("U+20AC"),
// after the edit of one file.
struct EditorReturn {
    std::string fileName;  // the DOS name
    std::vector<std::string> lost;
};

// Runs the external editor on UTF-8 copies of the files (DOS names; a file
// that does not exist is given as a new one) and writes back each copy the
// editor changed, in code page 437. A character the code page lacks is
// written as "?" and named in the result. Raises PlatformError when the
// editor cannot be started or a file cannot be read or written.
std::vector<EditorReturn> editInTerminalEncoding(const std::vector<std::string>& dosFiles);

// The message that names the characters that could not be kept; "" for none.
std::string lostCharactersMessage(const std::vector<EditorReturn>& returned);

}  // namespace pd
