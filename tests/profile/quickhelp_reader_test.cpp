// Reading the quick-help files back: contexts, links, the faults of broken
// input, and the figures of a profile as the profile writer lays them out.
#include <gtest/gtest.h>

#include "profile/profile_figures.h"
#include "profile/quickhelp_reader.h"

namespace pd {
namespace {

// Ends each line with CR LF, the last one included. A test that needs a file cut off in the middle
// appends the rest by hand.
std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Names are compared in full, trailing blanks included. The result points into the root's own
// vector, so the root must be a named object that outlives it and does not grow meanwhile.
const HelpContext* find(const QuickHelpRoot& r, const std::string& name) {
    for (const HelpContext& c : r.contexts)
        if (c.name == name) return &c;
    return nullptr;
}

// Gives one line per warning in the form file:line: message, so a single comparison checks the
// number, the order, the places and the texts of the warnings together.
std::string warningsOf(const QuickHelpRoot& r) {
    std::string text;
    for (const HelpWarning& w : r.warnings)
        text += w.place.fileName + ":" + std::to_string(w.place.line) + ": " + std::string(w.message()) + "\n";
    return text;
}

const std::string tank = "Tank                          ";  // 30 characters

TEST(QuickHelpReader, ContextsLinksAndIndexes) {
    QuickHelpRoot r = readQuickHelpFiles({
        {"vehindv.txt", crlf({"\\a\\b" + tank + "\\b\\v" + tank, "\\a\\b" + tank + "\\b\\v" + tank,
                              "\\a\\bMain Index\\b\\vh.contents"})},
        {"VEHQH.TXT", crlf({".context " + tank, "VEHICLE ID:     " + tank + "  TL A  Cr1,000.0",
                            "\\a\\bVehicle Index \\b\\vh.vcontents", "\\a\\bMain Index\\b\\vh.contents"})},
    });
    EXPECT_EQ(warningsOf(r), "");
    const HelpContext* index = find(r, "h.vcontents");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->declared.line, 0);
    // The entry repeated word for word (older roots hold such) is kept once.
    ASSERT_EQ(index->lines.size(), 2u);
    ASSERT_TRUE(index->lines[0].link);
    EXPECT_EQ(index->lines[0].link->target, tank);
    // Lines keep their number in the file. The Main Index link is the second line kept but the
    // third one read, since the repeated entry is dropped.
    EXPECT_EQ(index->lines[1].number, 3);
    const HelpContext* design = find(r, tank);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->declared.line, 1);
    EXPECT_FALSE(design->cutShort);
    // The heading itself is not among the lines, so the title and the two links make three.
    EXPECT_EQ(design->lines.size(), 3u);
    EXPECT_EQ(design->lines[1].link->text, "Vehicle Index ");
}

TEST(QuickHelpReader, BrokenInputGivesOneWarningEachWithFileAndLine) {
    struct Case {
        const char* what;
        std::vector<QuickHelpSource> files;
        std::string warnings;
    };
    const std::string closing = "\\a\\bMain Index\\b\\vh.contents";
    const std::vector<Case> cases = {
        {"declared twice: the later one is used",
         {{"VEHQH.TXT", crlf({".context A", "old", closing, ".context A", "new", closing})}},
         "VEHQH.TXT:4: the context \"A\" is declared again (first at VEHQH.TXT line 1); the later one is used\n"},
        {"feeder file cut in the middle",
         {{"VEHQH.TXT", crlf({".context A", "x", closing}) + ".context B\r\nHULL:  3/9, Displa"}},
         "VEHQH.TXT:4: the context \"B\" ends without its closing links (the file was cut inside it)\n"},
        {"index line without its link",
         {{"VEHINDA.TXT", crlf({"\\a\\bA\\b\\vA", "just a name", "", closing})}},
         "VEHINDA.TXT:2: an index line without its link\n"},
        {"link without its target",
         {{"VEHINDH.TXT", crlf({"\\a\\bA no target", closing})}},
         "VEHINDH.TXT:1: a link without its target (\"\\b\\v\" is missing)\n"},
        {"text before the first heading",
         {{"VEHQCN.TXT", crlf({"", "stray", "more", ".context h.vmcontents", "Category"})}},
         "VEHQCN.TXT:2: text before the first context heading is left out\n"},
        {"empty and unterminated files", {{"VEHINDV.TXT", ""}, {"VEHQCN.TXT", ".context h.vmcontents"}}, ""},
    };
    for (const Case& c : cases) {
        QuickHelpRoot r = readQuickHelpFiles(c.files);
        EXPECT_EQ(warningsOf(r), c.warnings) << c.what;
    }
    // The first two cases are read again by their position in the table, so a new case must not be
    // put in front of them.
    QuickHelpRoot twice = readQuickHelpFiles(cases[0].files);
    ASSERT_EQ(twice.contexts.size(), 1u);
    EXPECT_EQ(twice.contexts[0].lines[0].text, "new");
    // The later declaration takes the place of the first, so there is still one context, and the
    // place of the one it replaced is kept in it.
    ASSERT_EQ(twice.contexts[0].replaced.size(), 1u);
    EXPECT_EQ(twice.contexts[0].replaced[0].line, 1);
    QuickHelpRoot cut = readQuickHelpFiles(cases[1].files);
    EXPECT_TRUE(find(cut, "B")->cutShort);
    EXPECT_EQ(find(cut, "B")->lines.back().text, "HULL:  3/9, Displa");
}

// A root of many contexts, some declared again: each keeps its own lines
// and links however the contexts move while the root grows, and the
// earlier declarations keep theirs.
TEST(QuickHelpReader, ManyContextsKeepTheirLinesAndTheirEarlierDeclarations) {
    const std::string closing = "\\a\\bMain Index\\b\\vh.contents";
    // Each context has four lines in the file and three in the result. The link to the next design
    // stands behind two blanks, so there is text before a link to be kept as well.
    auto contextOf = [&](int i, const std::string& version) {
        const std::string name = "Design " + std::to_string(i) + std::string(20, ' ');
        return crlf({".context " + name, version + " profile of design " + std::to_string(i),
                     "  \\a\\bDesign " + std::to_string(i + 1) + "\\b\\vDesign " + std::to_string(i + 1), closing});
    };
    std::string feeder;
    for (int i = 0; i < 100; ++i) feeder += contextOf(i, "first");
    // Design 5 comes twice, so it ends up with two earlier declarations and designs 50 and 99 with
    // one each. That makes four warnings for three designs, and the number of contexts stays at
    // 100, in the order of their first declaration.
    for (int i : {5, 50, 99, 5}) feeder += contextOf(i, "later");
    const QuickHelpRoot r = readQuickHelpFiles({{"VEHQH.TXT", feeder}});
    ASSERT_EQ(r.contexts.size(), 100u);
    EXPECT_EQ(r.warnings.size(), 4u);
    for (int i = 0; i < 100; ++i) {
        const HelpContext& c = r.contexts[static_cast<std::size_t>(i)];
        ASSERT_EQ(c.name, "Design " + std::to_string(i) + std::string(20, ' '));
        ASSERT_EQ(c.lines.size(), 3u);
        const bool later = i == 5 || i == 50 || i == 99;
        EXPECT_EQ(c.lines[0].text, (later ? "later" : "first") + std::string(" profile of design ") + std::to_string(i));
        ASSERT_TRUE(c.lines[1].link);
        EXPECT_EQ(c.lines[1].before, "  ");
        EXPECT_EQ(c.lines[1].link->target, "Design " + std::to_string(i + 1));
        EXPECT_EQ(c.earlier.size(), i == 5 ? 2u : later ? 1u : 0u);
        // For design 5 the list holds the first version and then the first of its two later ones,
        // oldest at the front. The other two designs have only the first version in it.
        for (const HelpContext& e : c.earlier) {
            EXPECT_EQ(e.lines[0].text, (&e == &c.earlier.front() ? "first" : "later") +
                                           std::string(" profile of design ") + std::to_string(i));
            EXPECT_EQ(e.lines[2].link->target, "h.contents");
        }
    }
    EXPECT_EQ(r.contexts[5].replaced.size(), 2u);
}

// Lines kept out of a context get a text of their own: they read the same
// once the context's first text is gone.
TEST(QuickHelpReader, KeptLinesReadTheSameWithTheirOwnText) {
    const std::string closing = "\\a\\bMain Index\\b\\vh.contents";
    QuickHelpRoot r = readQuickHelpFiles(
        {{"VEHQH.TXT", crlf({".context " + tank, "title", "", "x \\a\\bNext\\b\\vOther design", closing})}});
    ASSERT_EQ(r.contexts.size(), 1u);
    HelpContext& c = r.contexts[0];
    // The lines are taken out of order and one is left out on purpose. keepLines must follow the
    // order given and still keep each line's number in the file: the closing link comes first with
    // number 5.
    std::vector<HelpLine> kept = {c.lines[3], c.lines[1], c.lines[2]};
    keepLines(c, kept);
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[0].number, 5);
    EXPECT_EQ(c.lines[0].text, closing);
    EXPECT_EQ(c.lines[0].link->text, "Main Index");
    EXPECT_EQ(c.lines[0].link->target, "h.contents");
    EXPECT_EQ(c.lines[1].text, "");
    EXPECT_EQ(c.lines[2].before, "x ");
    EXPECT_EQ(c.lines[2].link->text, "Next");
    EXPECT_EQ(c.lines[2].link->target, "Other design");
    for (const HelpLine& line : c.lines) {
        // An empty line has no characters, so where its data pointer leads says nothing about
        // which text it belongs to.
        if (line.text.empty()) continue;
        // The three lines kept have 28, 0 and 26 characters, 54 in all. A range of 64 leaves room
        // for separators and shows that the views lead into the context's new text.
        EXPECT_TRUE(line.text.data() >= c.text.get() && line.text.data() < c.text.get() + 64) << line.text;
    }
}

// Profile lines as the writer lays them out (two of the sample designs, cut
// to the lines the figures come from).
TEST(ProfileFigures, ReadBackAsTheProfileShowsThem) {
    const std::string heli = "Osprey utility helicopter     ";
    QuickHelpRoot r = readQuickHelpFiles({{"VEHQH.TXT",
        crlf({".context " + heli,
              "HELICOPTER ID:  " + heli + "  TL B  KCr  433.1",
              "HULL:           18/45, Displacement=20, Config=Rounded hull AF",
              "                Armour=1E+Rflc  Unloaded=   10.05 tons, Loaded=   10.99 tons",
              "POWER:          2 MW, Duration=4 hrs",
              "                Thrust=2.544 tons Lift=10.176 tons-0.07g",
              "                Atmosphere  Max speed=    0.2 Kph/    0.2 Mph",
              "                Agility= 0 ",
              "DEFENCES:       Flare dispenser     x 2 ",
              "                DefDM= 4 ",
              "CREW:           Crew= 3 Pilot=1 Copilot=1 Loadmaster=1 ",
              "                Cargo=  242.59Kl/   17.97 tons", "",
              "Craft designed by KORVANTE v 3.1   on  5 Jan 2027", "",
              "\\a\\bHelicopter Index \\b\\vh.hcontents", "\\a\\bMain Index\\b\\vh.contents"})}});
    // The hull is the displacement of 20 times 13.5, or 270 Kl, and the volume used is that less
    // the cargo: 270 - 242.59 = 27.41. KCr 433.1 is read as 433,100, and tech letter B as 11.
    ProfileFigures f = profileFigures(r.contexts[0]);
    EXPECT_EQ(f.craftKind, 3);
    EXPECT_EQ(f.techCode, "B");
    EXPECT_EQ(f.techLevel, 11.0);
    EXPECT_DOUBLE_EQ(*f.cost, 433100.0);
    EXPECT_DOUBLE_EQ(*f.hullCapacity, 270.0);
    EXPECT_NEAR(*f.usedKL, 27.41, 1e-9);
    EXPECT_DOUBLE_EQ(*f.loadedTons, 10.99);
    EXPECT_DOUBLE_EQ(*f.liftTons, 10.176);
    EXPECT_DOUBLE_EQ(*f.powerOutput, 2.0);
    EXPECT_DOUBLE_EQ(*f.maxSpeed, 0.2);
    EXPECT_EQ(f.agility, 0.0);
    EXPECT_EQ(f.defenceDM, 4.0);
    EXPECT_EQ(f.crew, 3.0);
    EXPECT_EQ(f.date, "5 Jan 2027");
    // The lift of 10.176 tons is less than the loaded weight of 10.99, while the hull still has
    // room, so the lift alone decides here.
    EXPECT_EQ(withinShownLimits(f), false);  // over its lift

    // The name holds a comma and quotation marks, which must not disturb the reading of the title
    // line behind it.
    const std::string car = "Ranger scout car, \"Mk 2\"      ";
    r = readQuickHelpFiles({{"VEHQH.TXT",
        crlf({".context " + car, "VEHICLE ID:     " + car + "  TL A  MCr1,793.8",
              "HULL:           7/19, Displacement=8, Config=Sloped box SL",
              "                Armour=2D  Unloaded=   15.53 tons, Loaded=%12,025.13 tons",
              "                Turreted=10%",
              "POWER:          1/2 MHD turbine=3 MW, Duration=48 hrs",
              "DRIVES:         1/2 Tracks  Max speed=   89.7 Kph/   56.1 Mph",
              "                Cargo=   -1.50Kl/   -0.11 tons",
              "\\a\\bVehicle Index \\b\\vh.vcontents", "\\a\\bMain Index\\b\\vh.contents"})}});
    f = profileFigures(r.contexts[0]);
    EXPECT_EQ(f.craftKind, 1);
    EXPECT_DOUBLE_EQ(*f.cost, 1793800000.0);
    EXPECT_NEAR(*f.hullCapacity, 118.8, 1e-5);  // 8 x 13.5 and the turret's 10 %
    // Cargo of -1.50 Kl means more is used than the hull holds: 118.8 + 1.5 = 120.3. That puts the
    // design over its limits even though no lift is shown to compare.
    EXPECT_NEAR(*f.usedKL, 120.3, 1e-5);
    EXPECT_DOUBLE_EQ(*f.loadedTons, 12025.13);  // a figure too wide for its mask
    EXPECT_FALSE(f.liftTons);                   // a ground vehicle shows no lift
    EXPECT_DOUBLE_EQ(*f.powerOutput, 3.0);
    EXPECT_EQ(withinShownLimits(f), false);  // over its hull capacity

    // A context that is no profile has no figures, and nothing is guessed.
    r = readQuickHelpFiles({{"VEHQH.TXT", crlf({".context x", "Displacement=1E+99, Cargo=", "  TL "})}});
    f = profileFigures(r.contexts[0]);
    EXPECT_FALSE(f.hullCapacity);
    EXPECT_FALSE(f.techLevel);
    EXPECT_FALSE(f.crew);
    EXPECT_EQ(f.date, "");
    EXPECT_FALSE(withinShownLimits(f));
}

}  // namespace
}  // namespace pd
