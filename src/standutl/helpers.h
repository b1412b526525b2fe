// Small prompts and helpers of the console library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct ConsoleValues;

// Waits for a key whose upper-case text is in `allowedKeys` and returns it in
// upper case. Q ends the program; + blanks the screen and then returns "".
// With the shared values, Q asks first when the design is changed.
std::string getMenuKey(std::string_view allowedKeys);
std::string getMenuKey(ConsoleValues& s, std::string_view allowedKeys);
// Whole screen as print region, cleared; waits for a key; Q ends the program
// (asking first, as above, when it is given the shared values).
void blankScreen();
void blankScreen(ConsoleValues& s);
void centreTitle(std::string_view text, int row, int colour);
void clearPromptLine();
// A message the user must see: on the prompt row (and the row below for a
// long one) in the colour, followed by "  Press a key", then a wait for one
// whole key, which is used up.
void showPromptError(std::string_view message, int colour = 7);
// The message followed by `after` as the rows 23 and 24 show it: wrapped at
// blanks, the longest words (paths first) shortened in their middle with
// "..." until it fits, so that its end is never cut off. One or two rows,
// the second at most 79 characters.
std::vector<std::string> promptRowLines(std::string_view message, std::string_view after);
// Names on the prompt row, one message each, the host files that the last
// listings left out because they cannot be DOS names.
void showSkippedNames();

}  // namespace pd
