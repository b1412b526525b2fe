#include <string>

#include "console/console.h"
#include "standutl/helpers.h"

namespace pd {

void showPromptError(std::string_view message, int colour) {
    locate(24, 1);
    printText(std::string(screenColumns, ' '), Ending::None);
    clearPromptLine();
    // Rows 23 and 24 at most, the cursor staying on row 24.
    std::string text(message.substr(0, 2 * screenColumns - 1));
    setColour(colour);
    printText(text, Ending::None);
    setColour(7);
    presentScreen();
    waitKeyText();
}

}  // namespace pd
