// Environment items in row 10, the computer's row 11, and the control panels
// of row 12 from the control figure.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "calc/calc_fixture.h"
#include "design/numeric.h"

namespace pd {
namespace {

using calctest::entry;
using calctest::RecordingProgress;

// NaN compares false with everything, itself included, so a check such as "number > 0" must reject
// it without a special case, and an expected NaN has to be tested with std::isnan.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Entry 1 priced per item, entry 2 per KL of accommodation, entry 0 with
// figures that must never count. Ground berth rows hold 6, 3 and 4 KL (13),
// the aircraft station rows 24 and 30 hold 2 and 5 KL (7).
DesignState environmentBase() {
    DesignState s = calctest::calcBaseState();
    // Row 0 gets a number of 3 below as well as figures, so a sum that started at row 0 would add
    // 3 x 9 = 27 to each column and show up in the results.
    s.environmentCatalogue[0] = entry("Row 0", 9, 9, 9, 9);
    s.environmentCatalogue[0].p1 = 3;
    s.environmentCatalogue[1] = entry("Fire suppression", 0.1f, 0.25f, 1000, 0.01f);
    s.environmentCatalogue[2] = entry("Life support", 0.01f, 0.02f, 100, 0.005f);
    // A 1 in p2 prices the entry per KL of accommodation: one item in a ground craft takes 0.01 x
    // 13 = 0.13 KL, where a price per item would give 0.01.
    s.environmentCatalogue[2].p2 = 1;
    s.row(17).kl = 6;
    s.row(18).kl = 3;
    s.row(19).kl = 4;
    s.row(24).kl = 2;
    s.row(30).kl = 5;
    s.row(10).kl = s.row(10).p4 = 66;  // from before
    return s;
}

// For tests that do not check the progress lines. The context works on s itself, so the caller
// reads the results from the same state afterwards.
void runEnvironment(DesignState& s) {
    CalcProgress silent;
    CalcContext c{s, silent};
    calculateEnvironment(c);
}

TEST(EnvironmentTest, EnvironmentItems) {
    struct Case {
        const char* what;
        std::function<void(DesignState&)> setup;
        float kl, tons, cost, mw;
    };
    const Case cases[] = {
        {"nothing fitted", [](DesignState&) {}, 0, 0, 0, 0},
        {"two items priced per item", [](DesignState& s) { s.environmentCatalogue[1].p1 = 2; }, 0.2f, 0.5f, 2000,
         0.02f},
        {"per KL of a ground craft's berths (13 KL)", [](DesignState& s) { s.environmentCatalogue[2].p1 = 1; },
         F(D(0.01f) * 13), F(D(0.02f) * 13), 1300, F(D(0.005f) * 13)},
        {"per KL of an aircraft's stations (7 KL), twice",
         [](DesignState& s) {
             // The 2 in row 22 makes the craft an aircraft. The berth rows keep their 13 KL, so
             // using them would give 26 instead of 2 x 7 = 14.
             s.row(22).p1 = 2;
             s.environmentCatalogue[2].p1 = 2;
         },
         F(D(0.01f) * 14), F(D(0.02f) * 14), 1400, F(D(0.005f) * 14)},
        {"per KL with no accommodation adds nothing",
         [](DesignState& s) {
             // Only the ground berths are emptied. Rows 24 and 30 still hold 7 KL, so the expected
             // zeros also prove that a ground craft does not count the aircraft stations.
             s.row(17).kl = s.row(18).kl = s.row(19).kl = 0;
             s.environmentCatalogue[2].p1 = 1;
         },
         0, 0, 0, 0},
        {"number 0, negative or NaN adds nothing",
         [](DesignState& s) {
             // Three ways of fitting nothing: a negative number, a NaN, and row 8 whose number is
             // never set. One NaN let through would turn the whole sum into NaN.
             s.environmentCatalogue[1].p1 = -1;
             s.environmentCatalogue[2].p1 = nan;
             s.environmentCatalogue[8] = entry("Unfitted", 1, 1, 1, 1);
         },
         0, 0, 0, 0},
        {"the last catalogue row counts",
         [](DesignState& s) {
             // Row 8 guards the upper end of the loop, and four different figures reveal a column
             // added to the wrong total.
             s.environmentCatalogue[8] = entry("Last", 1, 2, 3, 4);
             s.environmentCatalogue[8].p1 = 1;
         },
         1, 2, 3, 4},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        DesignState s = environmentBase();
        t.setup(s);
        runEnvironment(s);
        const Component& r = s.row(10);
        EXPECT_FLOAT_EQ(r.kl, t.kl);
        EXPECT_FLOAT_EQ(r.tons, t.tons);
        EXPECT_FLOAT_EQ(r.cost, t.cost);
        EXPECT_FLOAT_EQ(r.mw, t.mw);
        EXPECT_EQ(r.p4, 0) << "rebuilt from the template";
    }
}

TEST(EnvironmentTest, ComputerRowAndClearedPanelRow) {
    struct Case {
        float computer;
        float kl, tons, cost, mw;
    };
    const Case cases[] = {
        {1, 0.5f, 0.2f, 20000, 0.1f},
        {0, 0, 0, 0, 0},
        {30, 0, 0, 0, 0},  // outside the catalogue: row 0
        {nan, 0, 0, 0, 0},
    };
    // A number that selects no catalogue row, 30 or NaN here, must give the same zeros as 0. A NaN
    // has to be caught before it is used as an index.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.computer);
        DesignState s = environmentBase();
        s.computerCatalogue[1] = entry("Model 2", 0.5f, 0.2f, 20000, 0.1f);
        s.row(11).p1 = t.computer;
        // With 3 computers the row must still hold the figures of one, 0.5 KL and not 1.5.
        s.row(11).p2 = 3;
        Component& panels = s.row(12);
        panels.p1 = 1;
        panels.p2 = 4;
        // Left over from an earlier run; the step has to clear them because the panel count is
        // worked out later, by calculateControlPanels.
        panels.kl = panels.tons = panels.cost = panels.mw = 8;
        // Zero panels times NaN or infinity is NaN, so multiplying by a count of 0 would not clear
        // the row. The columns must be set to 0 directly.
        s.panelCatalogue[1] = entry("Odd panels", nan, inf, 1, 1);
        RecordingProgress progress;
        CalcContext c{s, progress};
        calculateEnvironment(c);
        EXPECT_EQ(progress.events, (std::vector<std::string>{"    Environ", "    Computers"}));
        const Component& r = s.row(11);
        EXPECT_EQ(r.kl, t.kl);
        EXPECT_EQ(r.tons, t.tons);
        EXPECT_EQ(r.cost, t.cost);
        EXPECT_EQ(r.mw, t.mw);
        EXPECT_EQ(r.p2, 3) << "the number of computers is not used";
        EXPECT_EQ(panels.p2, 0);
        EXPECT_EQ(panels.kl, 0) << "cleared even when the entry's columns are not numbers";
        EXPECT_EQ(panels.tons, 0);
        EXPECT_EQ(panels.cost, 0);
        EXPECT_EQ(panels.mw, 0);
    }
}

// One change to panelBase and what calculateControlPanels must leave behind. The control figure is
// checked as stored, before any replacement by 1, and the four columns are the totals for all
// panels.
struct PanelCase {
    const char* what;
    std::function<void(DesignState&)> setup;
    float controlFigure;
    float panels;
    float kl, tons, cost, mw;
    float coverage;  // p3 of the panel entry used, after the step
};

// Base: first grand total 3,000,000 at tech level 10 (control figure 300), a
// computer of rating 2, panel kind 1 covering 0.5 with 0.01 KL, 0.02 tons,
// 100 credits and 0.001 MW a panel; ground craft.
DesignState panelBase() {
    DesignState s = calctest::calcBaseState();
    // The control figure is price x tech level x 10 / 1,000,000, so 3,000,000 at level 10 gives
    // 300.
    s.totalCost = 3000000;
    s.techLevel = 10;
    s.computerCatalogue[1] = entry("Model 2", 0, 0, 0, 0);
    s.computerCatalogue[1].p1 = 2;
    s.row(11).p1 = 1;
    s.panelCatalogue[1] = entry("Electronic panels", 0.01f, 0.02f, 100, 0.001f);
    s.panelCatalogue[1].p3 = 0.5f;
    // Kinds 3 and 4 repeat the figures of kind 1, so a different result can come only from the
    // rule for that kind and craft.
    s.panelCatalogue[3] = entry("Fibre panels", 0.01f, 0.02f, 100, 0.001f);
    s.panelCatalogue[3].p3 = 0.5f;
    s.panelCatalogue[4] = entry("Holographic panels", 0.01f, 0.02f, 100, 0.001f);
    s.panelCatalogue[4].p3 = 0.5f;
    s.row(12).p1 = 1;
    return s;
}

// The control figure is divided by the computer rating, then by the displays, then by the
// coverage, and the fraction is dropped. A figure of 0 or less counts as 1 before the coverage is
// applied, and a final quotient of exactly 0 also counts as 1. A quotient between 0 and 1 does
// not: 1 / 2 = 0.5 gives no panels, while 150 / infinity = 0 gives one.
const PanelCase panelCases[] = {
    {"worked figures: 300 / 2 = 150, two HUDs 1.5, covering 0.5: 3 panels",
     [](DesignState& s) { s.row(13).p1 = 2; }, 300, 3, 0.03f, 0.06f, 300, 0.003f, 0.5f},
    {"no displays: 150 / 0.5 = 300 panels", [](DesignState&) {}, 300, 300, 3, 6, 30000, 0.3f, 0.5f},
    {"a large holodisplay divides by 1,500",
     [](DesignState& s) {
         // Ten times the base price gives 3000 / 2 = 1500, enough to leave 1 after the division by
         // 1,500; 1 / 0.5 is then 2 panels.
         s.totalCost = 30000000;
         s.row(14).p1 = 1;
     },
     3000, 2, 0.02f, 0.04f, 200, 0.002f, 0.5f},
    {"three heads-up holodisplays divide by 600",
     [](DesignState& s) {
         // 1500 / 600 = 2.5, and 2.5 / 0.5 = 5 panels. Dropping the fraction before the coverage
         // is applied would give 4.
         s.totalCost = 30000000;
         s.row(15).p1 = 3;
     },
     3000, 5, 0.05f, 0.1f, 500, 0.005f, 0.5f},
    {"all three kinds of display: the quotient ends below 1, no panels",
     [](DesignState& s) {
         // The divisors of the three displays act one after another, so the quotient is tiny but
         // not 0 and the replacement by 1 does not apply.
         s.totalCost = 30000000;
         s.row(13).p1 = s.row(14).p1 = s.row(15).p1 = 1;
     },
     3000, 0, 0, 0, 0, 0, 0.5f},
    {"a control figure of 0 is taken as 1: 1 / 0.5 = 2 panels",
     [](DesignState& s) { s.totalCost = 0; }, 0, 2, 0.02f, 0.04f, 200, 0.002f, 0.5f},
    {"a negative control figure is taken as 1", [](DesignState& s) { s.totalCost = -5000; }, -0.5f, 2, 0.02f,
     0.04f, 200, 0.002f, 0.5f},
    {"taken as 1 with a coverage above 1: 0 panels",
     [](DesignState& s) {
         s.totalCost = 0;
         s.panelCatalogue[1].p3 = 2;
     },
     0, 0, 0, 0, 0, 0, 2},
    {"a coverage of 0 becomes 1 in the catalogue",
     [](DesignState& s) { s.panelCatalogue[1].p3 = 0; }, 300, 150, 1.5f, 3, 15000, 0.15f, 1},
    {"a quotient of exactly 0 is taken as 1: one panel",
     [](DesignState& s) { s.panelCatalogue[1].p3 = inf; }, 300, 1, 0.01f, 0.02f, 100, 0.001f, inf},
    {"a computer rating of 0 gives a figure of 0, taken as 1",
     [](DesignState& s) { s.computerCatalogue[1].p1 = 0; }, 300, 2, 0.02f, 0.04f, 200, 0.002f, 0.5f},
    {"no computer: the rating of row 0 (1)",
     [](DesignState& s) { s.row(11).p1 = 0; }, 300, 600, 6, 12, 60000, 0.6f, 0.5f},
    {"a panel kind outside the catalogue reads row 0 (coverage 1, no figures)",
     [](DesignState& s) { s.row(12).p1 = 12; }, 300, 150, 0, 0, 0, 0, 1},
    {"aircraft with panel kind 3: a tenth of volume, mass and price, full power",
     [](DesignState& s) {
         // 300 panels of 0.01 KL make 3 KL, of which the aircraft counts 0.3. The power stays at
         // 300 x 0.001 = 0.3 MW.
         s.row(22).p1 = 2;
         s.row(12).p1 = 3;
     },
     300, 300, 0.3f, 0.6f, 3000, 0.3f, 0.5f},
    {"helicopter with panel kind 4: full figures",
     [](DesignState& s) {
         s.row(22).p1 = 3;
         s.row(12).p1 = 4;
     },
     300, 300, 3, 6, 30000, 0.3f, 0.5f},
    {"a NaN first grand total: the quotient has no whole part, 0 panels",
     [](DesignState& s) { s.totalCost = nan; }, nan, 0, 0, 0, 0, 0, 0.5f},
};

TEST(ControlPanelsTest, PanelCount) {
    for (const PanelCase& t : panelCases) {
        SCOPED_TRACE(t.what);
        DesignState s = panelBase();
        t.setup(s);
        RecordingProgress progress;
        CalcContext c{s, progress};
        calculateControlPanels(c);
        EXPECT_EQ(progress.events, (std::vector<std::string>{"    CPs", "    Panels"}));
        // A NaN is never equal to another NaN, so the comparison in the other branch would fail
        // even for the right result.
        if (std::isnan(t.controlFigure))
            EXPECT_TRUE(std::isnan(s.controlValues[0]));
        else
            EXPECT_FLOAT_EQ(s.controlValues[0], t.controlFigure);
        const Component& r = s.row(12);
        EXPECT_EQ(r.p2, t.panels);
        EXPECT_FLOAT_EQ(r.kl, t.kl);
        EXPECT_FLOAT_EQ(r.tons, t.tons);
        EXPECT_FLOAT_EQ(r.cost, t.cost);
        EXPECT_FLOAT_EQ(r.mw, t.mw);
        // Looked up after the step, because a coverage of 0 is replaced in the catalogue itself.
        // The lookup also yields row 0 for a kind outside the catalogue.
        float coverage = catalogueRow(s.panelCatalogue, s.row(12).p1).p3;
        EXPECT_EQ(coverage, t.coverage);
    }
}

TEST(ControlPanelsTest, ControlFigureInDoublePrecision) {
    DesignState s = panelBase();
    // The product 1234567 x 7 x 10 = 86,419,690 is too large for a single to hold exactly; the
    // nearest one is 86,419,688. Rounding it before the division changes the last digit of the
    // result, which the second check confirms for this price and level.
    s.totalCost = 1234567;
    s.techLevel = 7;
    CalcProgress silent;
    CalcContext c{s, silent};
    calculateControlPanels(c);
    EXPECT_EQ(s.controlValues[0], F(1234567.0 * 7 * 10 / 1000000));
    EXPECT_NE(s.controlValues[0], F(D(F(D(1234567.0f) * 7 * D(10.0f))) / D(1000000.0f)))
        << "the product is not rounded before the division";
}

// Row 12 still asks for kind 1, but there is no row to read, not even row 0. The step must fall
// back to a coverage of 1 and no figures: 300 / 2 / 1 = 150 panels that take up nothing.
TEST(ControlPanelsTest, EmptyPanelCatalogue) {
    DesignState s = panelBase();
    s.panelCatalogue.clear();
    CalcProgress silent;
    CalcContext c{s, silent};
    calculateControlPanels(c);
    EXPECT_EQ(s.row(12).p2, 150);
    EXPECT_EQ(s.row(12).kl, 0);
}

}  // namespace
}  // namespace pd
