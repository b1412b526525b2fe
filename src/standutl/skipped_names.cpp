// Host files that a listing left out because no DOS name can say them.
#include "platform/dosfs.h"
#include "platform/host_names.h"
#include "standutl/helpers.h"

namespace pd {

void showSkippedNames() {
    for (const std::string& path : takeSkippedNames()) {
        std::string message = skippedNameMessage(path);
        message[0] = 'S';
        showPromptError(message);
    }
}

}  // namespace pd
