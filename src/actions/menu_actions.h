// The menu's actions on the design's companion files and on the working
// directory: view the profile, edit the notes, run a batch over a typed
// directory, set the standard working directory.
#pragma once

#include "actions/menu_files.h"
#include "design/state.h"

namespace pd {

void viewProfileAction(DesignState& s, MenuFiles& files);
// Keys 4 and $ ($ in `lastKey`: the external editor).
void editNotesAction(DesignState& s, MenuFiles& files);
void directoryBatchAction(DesignState& s);
void standardDirectoryAction(DesignState& s);

}  // namespace pd
