// The companion files of the design that the menu and its actions share.
#include "actions/menu_files.h"

#include <string_view>

#include "profile/profile_writer.h"

namespace pd {

namespace {

std::string companionName(const std::string& designFileName, std::string_view extension) {
    if (designFileName.empty()) return "";
    return withExtension(designFileName, extension);
}

}  // namespace

void deriveMenuFiles(const DesignState& s, MenuFiles& files) {
    files.notesFileName = companionName(s.designFileName, "VHN");
    files.profileFileName = companionName(s.designFileName, "VHP");
}

}  // namespace pd
