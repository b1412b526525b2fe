// The printer "LPT1:": the command in POSTDESIGN_PRINTER (split into words at
// blanks, run without a shell, the text on its standard input), or, when that
// is not set, the file LPT1.PRN in the starting directory, appended to.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pd {

// Prints the lines, each ended by CR LF. With a line width above 0 a longer
// line is broken after every `lineWidth` characters, as the printer device
// does (the text viewer sets 132). Raises PlatformError when the printer
// cannot take the text: the command cannot be started or does not end with
// status 0, or the file cannot be written.
void printToPrinter(const std::vector<std::string>& lines, int lineWidth = 0);

// What the printer is, for a message: the command, or the host file.
std::string printerName();

// The host file used when no printer command is set; nullopt restores
// LPT1.PRN in the starting directory. Tests use it.
void setPrinterFile(std::optional<std::string> hostPath);
std::string printerFile();

}  // namespace pd
