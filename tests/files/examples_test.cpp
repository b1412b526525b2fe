// The sample designs in examples/: written by the program's own writer, and
// rewritten when PD_REGENERATE_EXAMPLES=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "calc/calculate.h"
#include "files/design_file.h"
#include "files/file_fixture.h"
#include "files/sample_designs.h"
#include "files/state_compare.h"
#include "platform/dosfs.h"
#include "screens/heading.h"
#include "design/codes.h"
#include "files/description.h"
#include "console/scripted_console.h"

namespace pd::test {
namespace {

// Taken from the source tree rather than the working directory, so the tests find the committed
// files wherever they are run.
const std::filesystem::path examplesDirectory = std::filesystem::path(PD_SOURCE_DIR) / "examples";

// The description a save records: name, tech-level code, craft kind, validity.
std::string saveDescription(const DesignState& s) {
    // A valid ground craft gives its name, " TL" and the code, then " (V)" and the check mark. An
    // invalid helicopter ends in "(H) No".
    std::string text = s.designName + " TL" + numberToCode(s.techLevel) + " (";
    float kind = s.row(22).p1;
    if (kind == 1) text += "V)";
    if (kind == 2) text += "A)";
    if (kind == 3) text += "H)";
    // 251 is the check mark in code page 437. The cast appends it as that single byte.
    text += s.designValid == 1 ? std::string(" ") + static_cast<char>(251) : std::string(" No");
    return text;
}

// The design as its user would save it: calculated, and with the heading's
// limit checks applied.
DesignState calculated(DesignState s) {
    // Gives the heading a console to draw on, so it has to exist before drawHeading is called.
    ScriptedConsole screen;
    calculateDesign(s);
    // After the calculation, since the limits are checked on the figures it produces. The tests
    // below read designValid from the result.
    drawHeading(s, checkLimits(s));
    s.designChanged = 0;
    return s;
}

// Writes the design file, the notes file and the description line of each
// sample design to drive `letter`.
void writeExamples(char letter) {
    for (const SampleDesign& d : sampleDesigns()) {
        // The file name goes into the state before writing, as in a save. For drive X the path is
        // like X:\RANGER.VHD.
        std::string path = std::string(1, letter) + ":\\" + d.file;
        DesignState s = calculated(d.state);
        s.designFileName = path;
        writeDesignFile(s, path);

        // Swaps the last three characters, so RANGER.VHD gets its notes in RANGER.VHN. This relies
        // on a three-letter extension.
        DosFile notes = openFile(path.substr(0, path.size() - 3) + "VHN", FileMode::Write);
        for (const std::string& line : d.notes) writeText(notes, line);
        closeFile(notes);

        std::string directory;
        std::string name = path;
        writeFileDescription(directory, name, saveDescription(s));
    }
}

// One description file serves all designs, and each design adds two files, so three designs make
// seven names.
std::vector<std::string> exampleFiles() {
    std::vector<std::string> files{"DESCRIPT.ION"};
    for (const SampleDesign& d : sampleDesigns()) {
        files.push_back(d.file);
        files.push_back(d.file.substr(0, d.file.size() - 3) + "VHN");
    }
    return files;
}

TEST(Examples, TheCommittedFilesAreWhatTheWriterWrites) {
    // Only the exact value 1 rewrites the examples. Any other value, or none, leaves the committed
    // files alone.
    if (const char* regenerate = std::getenv("PD_REGENERATE_EXAMPLES"); regenerate && std::string(regenerate) == "1") {
        std::filesystem::create_directories(examplesDirectory);
        // All descriptions go into this one file, so it is removed first to keep lines of earlier
        // runs out of it.
        std::filesystem::remove(examplesDirectory / "DESCRIPT.ION");
        setDrive('X', examplesDirectory.string());
        writeExamples('X');
        setDrive('X', std::nullopt);
    }
    // The comparison runs after a rewrite too. The files are written again to another drive, so it
    // also shows that they don't depend on where they are written.
    TempDrive drive;
    writeExamples(drive.letter);
    for (const std::string& file : exampleFiles()) {
        SCOPED_TRACE(file);
        // ASSERT, since there is nothing to compare without the file. A file that merely differs
        // lets the loop go on and report the others.
        ASSERT_TRUE(std::filesystem::exists(examplesDirectory / file))
            << "run the test with PD_REGENERATE_EXAMPLES=1 to write examples/";
        EXPECT_EQ(TempDrive::readHostFile(examplesDirectory / file), drive.read(file))
            << "examples/ is out of date: run the test with PD_REGENERATE_EXAMPLES=1";
    }
}

TEST(Examples, TwoAreWithinTheirLimitsAndTheHelicopterExceedsItsLift) {
    std::vector<int> valid;
    for (const SampleDesign& d : sampleDesigns()) valid.push_back(calculated(d.state).designValid);
    EXPECT_EQ(valid, (std::vector<int>{1, 1, 0}));
    DesignState osprey = calculated(ospreyHelicopter().state);
    // Names the limit behind the 0 above, so the helicopter can't be invalid for some other reason
    // alone.
    EXPECT_GT(osprey.totalTons, osprey.liftTons);
}

// Looks at the designs as they are defined, before any calculation. The flags gather over all of
// them, so it is enough if one design uses a feature.
TEST(Examples, TheyCoverWhatTheFormatCarries) {
    std::vector<SampleDesign> designs = sampleDesigns();
    std::vector<float> kinds;
    bool weaponOption = false, sensor = false, communicator = false, defence = false, feature = false,
         faces = false, endurance = false, takeOff = false;
    for (const SampleDesign& d : designs) {
        const DesignState& s = d.state;
        kinds.push_back(s.row(22).p1);
        for (const Weapon& w : s.weaponList)
            if (w.number > 0 && (w.option[1] > 0 || w.option[2] > 0 || w.option[3] > 0)) weaponOption = true;
        for (const Component& c : s.sensorCatalogue) sensor |= c.p1 > 0;
        for (const Component& c : s.communicatorCatalogue) communicator |= c.p1 > 0;
        for (const Component& c : s.defenceCatalogue) defence |= c.p1 > 0;
        for (const Component& c : s.customFeatureCatalogue) feature |= c.p1 > 0;
        faces |= s.row(3).p3 == 1;
        endurance |= s.row(36).p5 > 0;
        takeOff |= s.row(34).p2 > 0;
    }
    // Exactly one of each craft kind, in this order. A fourth sample design would need this list
    // extended.
    EXPECT_EQ(kinds, (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(weaponOption && sensor && communicator && defence && feature && faces && endurance && takeOff);
}

TEST(Examples, EachLoadsBackAsTheDesignThatWasSaved) {
    for (const SampleDesign& d : sampleDesigns()) {
        SCOPED_TRACE(d.file);
        TempDrive drive;
        // Loads the committed file, not a newly written one, so what is shipped is itself tested.
        std::filesystem::copy_file(examplesDirectory / d.file, drive.path(d.file));
        DesignState saved = calculated(d.state);
        saved.designFileName = drive.dos(d.file);
        // A ground craft comes back without the aircraft rows, the blank
        // design's rotor arrangement among them.
        if (saved.row(22).p1 == 1)
            for (int r = 23; r <= 33; ++r) saved.row(r) = saved.row(0);
        ScriptedConsole screen;
        // Starts from the saved state, so that fields which the file doesn't carry and the load
        // leaves alone agree from the outset.
        DesignState loaded = saved;
        ASSERT_TRUE(readDesignFile(loaded, drive.dos(d.file)));
        // The saved state went through the heading's limit checks in calculated(), so the loaded
        // one needs them too before the two are compared.
        drawHeading(loaded, checkLimits(loaded));
        expectSameState(loaded, saved);
    }
}

}  // namespace
}  // namespace pd::test
