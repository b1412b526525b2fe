// The profile writer: recalculates the design and writes its printable
// profile to the profile file ("VHP"), or in feeder mode appends it as a
// context of the quick-help feeder file; then adds the design's index entry,
// lets the caller redraw its screen and records the profile's description.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "calc/calculate.h"
#include "profile/profile_lines.h"
#include "design/state.h"

namespace pd {

struct IndexLines;
struct WriteGroup;

// The file name with its last three characters replaced by `extension`, in
// lower case when those characters are (so "mykes.vhd" gives "mykes.vhp").
std::string withExtension(std::string_view fileName, std::string_view extension);

// The lines of the profile, title line to the empty line after the credit
// line, for the state as it stands (no recalculation). The notes come from
// the "VHN" file beside `profileFileName`; `date` is the platform's date text
// (mm-dd-yyyy).
void composeProfile(const DesignState& s, const std::string& profileFileName, const std::string& date,
                    ProfileLines& out);

// The description line of the profile file: name, tech-level code, craft-kind
// letter and validity mark.
std::string profileDescription(const DesignState& s);

// Writes the profile of the design named by `fileName` (a design or profile
// path; its last three characters are the extension), without its
// description line, which the caller records. Feeder flag 1 appends the
// profile to the feeder file instead of writing the profile file. `redraw`
// (the caller's heading) is called once the profile is written. With a group
// every file waits in it until the group is committed. A batch run passes
// the index lines it holds (`index`): the entry is looked up there.
// Returns the profile file name.
std::string writeProfileFiles(DesignState& s, std::string fileName, int feederFlag, CalcProgress& progress,
                              const std::function<void()>& redraw, WriteGroup* group, IndexLines* index = nullptr);

}  // namespace pd
