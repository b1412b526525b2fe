// The notes loader and the text viewer on any file. The notes go back to
// the file and load again to the same lines; the viewer pages through the
// file with a fixed round of keys and never draws off the screen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "design/state.h"
#include "fuzz_drive.h"
#include "notes/notes_editor.h"
#include "standutl/text_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& drive = pd::fuzz::drive();
    drive.put("IN.VHN", std::string(reinterpret_cast<const char*>(data), size));

    pd::DesignState s;
    pd::loadText(s, "T:\\IN.VHN", 15);
    const auto loaded = s.lineBuffer;
    const pd::fuzz::CallCount saving;
    pd::saveText(s, "T:\\OUT.VHN", 15);
    const std::size_t saveCalls = saving.calls();
    pd::DesignState again;
    pd::loadText(again, "T:\\OUT.VHN", 15);
    for (int i = 1; i <= 15; ++i)
        if (again.lineBuffer[static_cast<std::size_t>(i)] != loaded[static_cast<std::size_t>(i)])
            pd::fuzz::fault("a notes line changed on its way through the file");

    // Saved once more with a file call failing: the old file stays whole.
    const std::string saved = drive.get("OUT.VHN");
    pd::fuzz::withFailingCall(data, size, saveCalls, [&] {
        s.lineBuffer[1] += "!";
        pd::saveText(s, "T:\\OUT.VHN", 15);
    });
    if (drive.get("OUT.VHN") != saved) {
        pd::DesignState back;
        pd::loadText(back, "T:\\OUT.VHN", 15);
        if (back.lineBuffer[1] != s.lineBuffer[1]) pd::fuzz::fault("a save that met a failure left a torn file");
    }
    s.lineBuffer = loaded;

    for (const std::string& k : {pd::key::pgDn, pd::key::end, pd::key::down, pd::key::pgUp, pd::key::right,
                                 pd::key::home, pd::key::left, pd::key::up, pd::key::escape})
        drive.screen.press(k);
    try {
        pd::viewTextFile(s, "T:\\IN.VHN");
    } catch (const pd::ScriptExhausted&) {
    }
    drive.screen.script.clear();
    return 0;
}
