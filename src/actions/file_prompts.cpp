#include "actions/file_prompts.h"

#include "console/console.h"
#include "profile/quickhelp.h"
#include "standutl/field_editor.h"
#include "standutl/helpers.h"

namespace pd {

namespace {

constexpr std::size_t rootFieldWidth = 31;

}  // namespace

void showDesignFileError(const DesignFileError& error) { showPromptError(error.what()); }

std::string askFeederRoot(DesignState& s) {
    clearPromptLine();
    printText("Root for QH files ", Ending::None);
    std::string field(rootFieldWidth, ' ');
    return editField(s, field, 0, 0);
}

void startFeederRun(DesignState& s) {
    const std::string answer = askFeederRoot(s);
    startFeederRun(s, answer);
}

}  // namespace pd
