// Small prompts and helpers of the console library.
#pragma once

#include <string>
#include <string_view>

namespace pd {

// The post-design menu's allowed keys.
inline const std::string menuKeys = std::string("124$35%FRS ") + '\r';

// Waits for a key whose upper-case text is in `allowedKeys` and returns it in
// upper case. Q ends the program; + blanks the screen and then returns "".
std::string getMenuKey(std::string_view allowedKeys);
// Whole screen as print region, cleared; waits for a key; Q ends the program.
void blankScreen();
void centreTitle(std::string_view text, int row, int colour);
void clearPromptLine();
// A message the user must see: on the prompt row (and the row below for a
// long one) in the colour, then a wait for one whole key, which is used up.
void showPromptError(std::string_view message, int colour = 7);
// Names on the prompt row, one message each, the host files that the last
// listings left out because they cannot be DOS names.
void showSkippedNames();

// Descriptions kept in a directory's "DESCRIPT.ION". Both may split the
// caller's file name into directory and name, as the description file needs.
std::string readFileDescription(std::string& directory, std::string& fileName);
void writeFileDescription(std::string& directory, std::string& fileName, std::string_view description);

}  // namespace pd
