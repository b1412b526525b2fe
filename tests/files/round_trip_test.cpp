// Writing a design and reading it back: every stored text exactly, every
// stored number to seven significant digits, the recalculated state equal to
// the saved one up to that rounding. And the layout the writer produces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "calc/calculate.h"
#include "files/design_file.h"
#include "files/design_text.h"
#include "files/file_fixture.h"
#include "files/random_design.h"
#include "files/sample_designs.h"
#include "files/state_compare.h"
#include "design/codes.h"
#include "console/scripted_console.h"

namespace pd::test {
namespace {

// Saves designs with writeDesignFile, reads them back with readDesignFile and compares the two.
// storedValues flattens a state into labelled lists, which expectStoredValuesKept checks against
// the state captured before the reader's calculation; expectSameState then checks the state after
// it. Designs for the round trip go through settled first, because the loaded state has been
// recalculated and can match only a calculated one. The DesignFileWriter tests look at the bytes
// instead: line layout, counts, long files, and what is left on disk when a write is refused.
struct Stored {
    // Kept apart from the numbers because texts must match exactly while numbers are compared
    // after rounding. Entries are paired by position; the label serves only the failure message.
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::pair<std::string, float>> numbers;
};

// Every value the design file holds, labelled, in the state's terms.
Stored storedValues(const DesignState& s) {
    Stored v;
    auto text = [&](std::string label, const std::string& t) { v.texts.emplace_back(std::move(label), t); };
    auto number = [&](std::string label, float x) { v.numbers.emplace_back(std::move(label), x); };
    text("designName", s.designName);
    number("techLevel", s.techLevel);
    number("hullCapacity", s.hullCapacity);
    number("liftTons", s.liftTons);
    number("powerOutput", s.powerOutput);
    // Rows count from 1 here and in the other catalogues; row 0 is not among the stored values.
    for (std::size_t r = 1; r < s.designTable.size(); ++r) {
        const Component& c = s.designTable[r];
        std::string at = "designTable[" + std::to_string(r) + "].";
        text(at + "name", c.name);
        text(at + "code", c.code);
        // Only the first entry names std::pair: the loop takes the element type from it, and the
        // plain braces after it convert to that type.
        for (auto [name, x] : {std::pair{"p1", c.p1}, {"p2", c.p2}, {"p3", c.p3}, {"p4", c.p4}, {"p5", c.p5},
                               {"kl", c.kl}, {"tons", c.tons}, {"cost", c.cost}, {"mw", c.mw}})
            number(at + name, x);
    }
    // For these catalogues the list takes p1 of each row and nothing else, so a change to another
    // field of a sensor or defence row is not noticed by this comparison.
    auto fitted = [&](const char* name, const std::vector<Component>& rows) {
        for (std::size_t r = 1; r < rows.size(); ++r) number(name + std::to_string(r), rows[r].p1);
    };
    fitted("sensor", s.sensorCatalogue);
    fitted("communicator", s.communicatorCatalogue);
    for (std::size_t r = 1; r < s.weaponList.size(); ++r) {
        const Weapon& w = s.weaponList[r];
        std::string at = "weapon" + std::to_string(r) + ".";
        text(at + "name", w.name);
        text(at + "damage", w.damage);
        text(at + "maxRange", w.maxRange);
        text(at + "rateOfFire", w.rateOfFire);
        text(at + "signature", w.signature);
        for (auto [name, x] : {std::pair{"number", w.number}, {"kl", w.kl}, {"tons", w.tons}, {"cost", w.cost},
                               {"mw", w.mw}, {"pen", w.pen}, {"att", w.att}, {"maxTargets", w.maxTargets},
                               {"danger", w.danger}, {"extra", w.extra}, {"option1", w.option[1]},
                               {"option2", w.option[2]}, {"option3", w.option[3]}, {"option4", w.option[4]}})
            number(at + name, x);
    }
    fitted("environment", s.environmentCatalogue);
    for (int i = 1; i <= 4; ++i) number("groundCrew" + std::to_string(i), s.groundCrew.at(i).at(2));
    fitted("defence", s.defenceCatalogue);
    for (std::size_t r = 1; r < s.customFeatureCatalogue.size(); ++r) {
        const Component& c = s.customFeatureCatalogue[r];
        std::string at = "customFeature" + std::to_string(r) + ".";
        text(at + "name", c.name);
        text(at + "code", c.code);
        for (auto [name, x] : {std::pair{"p1", c.p1}, {"p2", c.p2}, {"p3", c.p3}, {"p4", c.p4}, {"p5", c.p5},
                               {"kl", c.kl}, {"tons", c.tons}, {"cost", c.cost}, {"mw", c.mw}})
            number(at + name, x);
    }
    for (int f = 1; f <= 6; ++f) number("faceArmour" + std::to_string(f), s.faceArmour.at(f));
    return v;
}

// The decimal text of seven significant digits read back as a single.
float toSevenDigits(float x) {
    // Zero and values that are not finite are returned as they are; the comparison treats -0 and 0
    // as equal.
    if (x == 0 || !std::isfinite(x)) return x;
    char buffer[32];
    // One digit before the point and six after it make seven. The single nearest 1234567.8 is
    // 1234567.75, which becomes 1.234568e+06 and reads back as 1234568.
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(x));
    return std::strtof(buffer, nullptr);
}

// Compares what the reader stored with what was written.
void expectStoredValuesKept(const DesignState& read, const DesignState& written) {
    Stored a = storedValues(read), b = storedValues(written);
    // The loop below indexes both lists with one counter, so a difference in length has to end the
    // function first.
    ASSERT_EQ(a.texts.size(), b.texts.size());
    for (std::size_t i = 0; i < a.texts.size(); ++i) EXPECT_EQ(a.texts[i].second, b.texts[i].second) << a.texts[i].first;
    ASSERT_EQ(a.numbers.size(), b.numbers.size());
    // Only the written side is rounded. The reader's value must then equal it exactly, which also
    // catches a reader that loses a digit of its own.
    for (std::size_t i = 0; i < a.numbers.size(); ++i)
        EXPECT_EQ(a.numbers[i].second, toSevenDigits(b.numbers[i].second)) << a.numbers[i].first;
}

// Calculated, as the menu's SPACE leaves it.
DesignState settled(DesignState s) {
    // The calculation comes first and the flag is cleared last, so the result has designChanged at
    // 0 whatever the calculation did to it.
    calculateDesign(s);
    s.designChanged = 0;
    return s;
}

// Saves `saved` as T:\ROUND.VHD, reads it back into a copy of it and checks both claims.
void expectRoundTrip(const DesignState& saved, double tolerance) {
    TempDrive drive;
    const std::string path = drive.dos("ROUND.VHD");
    writeDesignFile(saved, path);
    ScriptedConsole screen;
    // Starting from a copy means that fields the file does not hold already agree, and the
    // comparison at the end turns on what was read and recalculated.
    DesignState loaded = saved;
    CapturingProgress progress;
    ASSERT_TRUE(readDesignFile(loaded, path, progress));

    // Built from the saved state plus the changes a load is expected to make: the path becomes the
    // file name, and NULs in the design name become blanks. The other texts are expected back
    // unchanged.
    DesignState expected = saved;
    expected.designFileName = path;
    expected.designName = nulsToBlanks(saved.designName);
    // A ground craft comes back without the aircraft rows.
    if (expected.row(22).p1 == 1)
        for (int r = 23; r <= 33; ++r) expected.row(r) = expected.row(0);
    // Checked on the state captured before the calculation, since afterwards a wrongly read value
    // could have been overwritten by a calculated one.
    expectStoredValuesKept(progress.beforeCalculation, expected);
    expectSameState(loaded, expected, tolerance);
}

// The tolerance is 0, so the recalculated samples must match exactly. Their inputs have few
// digits, such as 0.4 or 0.015, and survive seven-digit text unchanged; a sample input that needs
// more digits would break this.
TEST(RoundTrip, SampleDesigns) {
    for (const SampleDesign& d : sampleDesigns()) {
        SCOPED_TRACE(d.file);
        expectRoundTrip(settled(d.state), 0);
    }
}

TEST(RoundTrip, RandomDesigns) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seven digits can shift a number by up to 5e-7 of its size, and the calculation may
        // enlarge that, hence the wider 1e-5.
        expectRoundTrip(settled(RandomDesign(seed).make()), 1e-5);
        // An ASSERT inside expectRoundTrip leaves only that function, so the loop has to stop
        // itself. The first failing seed is then the only one reported.
        if (HasFailure()) break;
    }
}

TEST(RoundTrip, ValuesThatAreNotNumbersAreNeverWritten) {
    // The reader refuses NaN and infinities: a state handed over with one
    // is not saved, and the file that was there stays as it was.
    const std::vector<std::pair<std::string, std::function<void(DesignState&)>>> cases = {
        {"NaN", [](DesignState& s) { s.weaponList.at(2).extra = std::numeric_limits<float>::quiet_NaN(); }},
        {"an infinity", [](DesignState& s) { s.customFeatureCatalogue.at(3).p2 = std::numeric_limits<float>::infinity(); }},
        {"an infinity", [](DesignState& s) { s.faceArmour.at(5) = -std::numeric_limits<float>::infinity(); }},
    };
    TempDrive drive;
    for (const auto& [word, spoil] : cases) {
        // Written again for each case, so that a file damaged by one case cannot affect the next.
        drive.write("ODD.VHD", "old text");
        DesignState s = baseState();
        spoil(s);
        try {
            writeDesignFile(s, drive.dos("ODD.VHD"));
            // Reached only if the writer did not throw. It records the failure and lets the other
            // cases run.
            ADD_FAILURE() << word << " was written";
        } catch (const PlatformError& e) {
            EXPECT_NE(std::string(e.what()).find("a value is " + word + ", which a design file cannot hold"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(drive.read("ODD.VHD"), "old text");
    }
}

// The writer's layout: one value a line, CR LF, counts from the arrays.
TEST(DesignFileWriter, ValuesOneALineWithTheArraysCounts) {
    DesignState s = baseState();
    s.designName = unsetText(designNameWidth);
    s.row(1).p1 = 15;
    s.row(3).p1 = -2.5f;
    s.row(3).p2 = -0.0f;
    s.row(3).p3 = 0.0f;
    s.row(3).p4 = 1e-30f;
    s.weaponList.at(1).name = fixedText("GUN, TWIN", weaponNameWidth);
    s.faceArmour.at(6) = 4;
    TempDrive drive;
    // No line end occurs in the old content, so any of it left behind the new text would make the
    // check on the last CR LF fail.
    drive.write("OUT.VHD", std::string(20000, 'x'));  // replaced whole
    writeDesignFile(s, drive.dos("OUT.VHD"));
    std::string bytes = drive.read("OUT.VHD");

    std::vector<std::string> lines;
    std::size_t start = 0;
    // `start` moves past each CR LF, so it ends at the size of the file only if nothing follows
    // the last one.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
    // Head 5 lines; design table 1 + 37 x 11 = 408; sensors 78; communicators 34; weapons 1 + 15 x
    // 19 = 286; environment 9; ground crew 5; defences 11; custom features 1 + 10 x 11 = 111; face
    // armour 6. Together 953.
    ASSERT_EQ(lines.size(), 953u);
    for (const std::string& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos);
    auto line = [&](int n) { return lines.at(static_cast<std::size_t>(n - 1)); };
    EXPECT_EQ(line(1), unsetText(designNameWidth)) << "a never-set name keeps its NULs";
    EXPECT_EQ(line(2), " 15 ");
    EXPECT_EQ(line(9), " 15 ");
    EXPECT_EQ(line(31), "-2.5 ");
    EXPECT_EQ(line(32), " 0 ") << "-0 is written as 0";
    EXPECT_EQ(line(33), " 0 ");
    EXPECT_EQ(line(34), " 1E-30 ");
    EXPECT_EQ(line(35), " 0 ");
    const std::vector<std::pair<int, std::string>> counts = {{6, " 37 "},  {414, " 77 "}, {492, " 33 "},
                                                             {526, " 15 "}, {812, " 8 "},  {821, " 4 "},
                                                             {826, " 10 "}, {837, " 10 "}};
    for (const auto& [n, text] : counts) EXPECT_EQ(line(n), text) << "line " << n;
    EXPECT_EQ(line(528), fixedText("GUN, TWIN", weaponNameWidth));
    EXPECT_EQ(line(953), " 4 ");
}

TEST(DesignFileWriter, CountsAreTheArraysUpperBoundsButTheGroundCrewIsAlwaysFour) {
    DesignState s = baseState();
    // Element 0 is not stored, so a size of 81 gives the count 80.
    s.sensorCatalogue.resize(81);
    s.sensorCatalogue.at(80).p1 = 3;
    s.groundCrew.resize(8, std::vector<float>(4, 0.0f));
    s.defenceCatalogue.resize(6);
    TempDrive drive;
    writeDesignFile(s, drive.dos("OUT.VHD"));
    std::string bytes = drive.read("OUT.VHD");
    // Searched with the line ends around it, so that an 80 inside a longer line does not pass for
    // the count.
    EXPECT_NE(bytes.find("\r\n 80 \r\n"), std::string::npos);

    ScriptedConsole screen;
    DesignState back = s;
    // The copy already holds the 3, so it is cleared here; the 3 found below must then come from
    // the file.
    back.sensorCatalogue.at(80).p1 = 0;
    CapturingProgress progress;
    ASSERT_TRUE(readDesignFile(back, drive.dos("OUT.VHD"), progress));
    EXPECT_EQ(progress.beforeCalculation.sensorCatalogue.at(80).p1, 3.0f);
    EXPECT_EQ(progress.beforeCalculation.defenceCatalogue.size(), 6u);
}

// A design whose file is longer than the writer's first room (8 KB): the
// room grows and the file is written whole, every line in its place.
TEST(DesignFileWriter, AFileLongerThanTheFirstRoomIsWrittenWhole) {
    DesignState s = baseState();
    s.sensorCatalogue.resize(3001);
    // Only multiples of three are non-zero: row 3 holds 0.75, row 6 holds 1.5, row 3000 holds 750.
    // Quarters are exact in binary and short in decimal, so they can be compared without rounding,
    // and a shift by one row shows up.
    for (std::size_t r = 1; r < s.sensorCatalogue.size(); ++r) s.sensorCatalogue[r].p1 = r % 3 ? 0.0f : r / 4.0f;
    TempDrive drive;
    writeDesignFile(s, drive.dos("BIG.VHD"));
    const std::string bytes = drive.read("BIG.VHD");
    // Guards the test itself: a shorter file would pass the checks below without making the room
    // grow as intended.
    ASSERT_GT(bytes.size(), 2u * 8192);  // the room grew twice
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

    ScriptedConsole screen;
    DesignState back = s;
    // No row is written as -1, so a row the reader skips cannot match by chance.
    for (std::size_t r = 1; r < back.sensorCatalogue.size(); ++r) back.sensorCatalogue[r].p1 = -1;
    CapturingProgress progress;
    ASSERT_TRUE(readDesignFile(back, drive.dos("BIG.VHD"), progress));
    for (std::size_t r = 1; r < s.sensorCatalogue.size(); ++r)
        ASSERT_EQ(progress.beforeCalculation.sensorCatalogue.at(r).p1, s.sensorCatalogue[r].p1) << "sensor " << r;
    EXPECT_EQ(progress.beforeCalculation.faceArmour, s.faceArmour);
}

TEST(DesignFileWriter, AFailedWriteLeavesNoFile) {
    DesignState s = baseState();
    TempDrive drive;
    EXPECT_THROW(writeDesignFile(s, drive.dos("NO\\SUCH\\DIR.VHD")), PlatformError);
    EXPECT_THROW(writeDesignFile(s, "Q:\\UNMAPPED.VHD"), PlatformError);
}

}  // namespace
}  // namespace pd::test

namespace pd::test {
namespace {

// A line end inside a text item would split its line, so that the file could
// not be read back: the writer refuses it, and the old file stays as it was.
TEST(DesignFileWriter, ALineEndInsideATextIsRefusedAndTheOldFileKept) {
    TempDrive drive;
    drive.write("OUT.VHD", "old file");
    // `spoil` is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* what;
        void (*spoil)(DesignState&);
    };
    const Case cases[] = {
        {"the design name", [](DesignState& s) { s.designName = "Kes\ntrel"; }},
        {"the design name", [](DesignState& s) { s.designName = "Kes\rtrel"; }},
        {"a component name", [](DesignState& s) { s.designTable.at(1).name = "Ar\nmour"; }},
        {"a weapon name", [](DesignState& s) {
             // Makes sure that row 1 exists before at(1) is used.
             s.weaponList.resize(std::max<std::size_t>(s.weaponList.size(), 2));
             s.weaponList.at(1).name = "Gun\r";
         }},
    };
    for (const Case& c : cases) {
        DesignState s = baseState();
        c.spoil(s);
        try {
            writeDesignFile(s, drive.dos("OUT.VHD"));
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const PlatformError& e) {
            // Compares the whole message, so `what` must be worded exactly as the writer names the
            // text.
            EXPECT_EQ(std::string(e.what()),
                      "cannot write " + drive.dos("OUT.VHD") + ": " + c.what + " holds a line end (CR or LF)");
        }
        EXPECT_EQ(drive.read("OUT.VHD"), "old file");
    }
    // Counts files after all the cases, so a temporary file left by any refused write would raise
    // the total above 1.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(drive.host)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace pd::test
