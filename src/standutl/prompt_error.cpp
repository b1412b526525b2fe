#include <string>

#include "standutl/console.h"
#include "standutl/helpers.h"

namespace pd {

void showPromptError(std::string_view message) {
    locate(24, 1);
    printText(std::string(screenColumns, ' '), Ending::None);
    clearPromptLine();
    std::string text(message.substr(0, 2 * screenColumns - 1));
    printText(text, Ending::None);
    presentScreen();
    waitKeyText();
}

}  // namespace pd
