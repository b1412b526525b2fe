// What the option chooser and the list selector share: the options of a
// "/"-separated text, the preselection, the key reading and the moves by
// digit and first letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pd {

// The pieces between "/" characters, numbered from 1; an empty piece is an
// empty option.
std::vector<std::string> splitOptions(std::string_view text);
// The option to highlight first: the preselection rounded to a whole number
// when it is an option's number, else option 1.
int preselectedOption(float optionNumber, int count);
// Option `number`'s text, "" when there is no such option.
std::string optionText(const std::vector<std::string>& options, int number);
// Waits for a key and returns its text, an ordinary key in upper case. An
// extended key keeps its code byte as it is, so that no other key is taken
// for Home, PgDn or the arrows.
std::string readChoiceKey();
// Whether a chooser or a list acts on the key (as readChoiceKey gives it):
// the keys the key table lists for them and for every menu, a digit and a
// letter.
bool choiceKeyTaken(const std::string& keyText);
// 1 to 9 for the digit keys, else 0.
int digitKey(const std::string& keyText);
// The letter of the keys A to Z, else 0.
char letterKey(const std::string& keyText);
// The first option after `current` whose first character is the letter, or
// `current` when none after it is.
int nextOptionStartingWith(const std::vector<std::string>& options, int current, char letter);
// Moves the highlight for the keys both choosers know: `previous` and `next`
// (the arrows along the chooser), Home, End, a digit, a first letter. Any
// other key leaves it where it is.
void moveChoice(const std::string& keyText, const std::string& previous, const std::string& next,
                const std::vector<std::string>& options, int& selected);

}  // namespace pd
