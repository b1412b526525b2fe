/*
 * Asks on the prompt row for the root of the quick-help files and starts a feeder run with the
 * answer, or does nothing after Esc.
 */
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

std::optional<std::string> askFeederRoot(DesignState& s) {
    clearPromptLine();
    printText("Root for QH files ", Ending::None);
    std::string field(rootFieldWidth, ' ');
    std::string answer = editField(s, field, 0, 0);
    // Esc leaves the question, as it does at every other field.
    if (s.resultText == "ESC") return std::nullopt;
    return answer;
}

bool startFeederRun(DesignState& s) {
    // Only Esc gives nullopt; an empty or blank answer still goes on to the overload that takes
    // the root.
    const std::optional<std::string> answer = askFeederRoot(s);
    if (!answer) return false;
    startFeederRun(s, *answer);
    return true;
}

}  // namespace pd
