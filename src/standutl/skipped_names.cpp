// Host files that a listing left out: no DOS name can say them, or only
// their case tells them from the one that is taken.
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "standutl/helpers.h"

namespace pd {

void showSkippedNames() {
    for (const SkippedName& skipped : takeSkippedNames()) {
        std::string message = skippedNameMessage(skipped);
        message[0] = 'S';
        showPromptError(message);
    }
}

}  // namespace pd
