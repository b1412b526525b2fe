/*
 * Prints what a design has and what it uses as two rows of figures under fixed columns, then a
 * ruled fourth row that carries the validity mark, the speed and the version. The design and the
 * list of broken limits are only read. Whether a used figure turns red depends on that list alone,
 * not on a comparison made here. Later prints land on top of earlier ones, so their order matters.
 */
#include "screens/heading.h"

#include <cmath>

#include "calc/limits.h"
#include "design/numeric.h"
#include "format/numbers.h"
#include "console/console.h"
#include "design/codes.h"

namespace pd {

namespace {

constexpr std::string_view figureMask = "#,###.#";
constexpr std::string_view displacementMask = " (###.#)";
constexpr float klPerDisplacementTon = 13.5f;

void printFigure(double value) { printText(formatWithMask(figureMask, value), Ending::None); }

void printVolume(float kl) {
    printFigure(kl);
    printText(formatWithMask(displacementMask, F(D(kl) / D(klPerDisplacementTon))), Ending::None);
}

// Used figures above what the design has are red.
void excessColour(bool exceeds) { setColour(exceeds ? 4 : 3); }

// The speed an aircraft of this hull needs to stay in the air.
float stallSpeed(const DesignState& s) {
    // The hull's volume in displacement tons picks the speed: 135 kl / 13.5 is 10, which gives
    // 176. Row 34 can then lower it: a `p2` of 1 halves that to 88, and 2 makes it 1.
    int size = wholePart(D(s.hullCapacity) / D(klPerDisplacementTon));
    float stall = size <= 2 ? 150.0f : size <= 5 ? 160.0f : size <= 10 ? 176.0f : size <= 20 ? 280.0f : 300.0f;
    float takeOff = s.row(34).p2;
    if (takeOff == 1) stall = F(D(stall) / 2);
    if (takeOff == 2) stall = 1;
    return stall;
}

void printSpeedLine(const DesignState& s) {
    const Component& drive = s.row(7);
    float speed = drive.p3;
    // Written as a negation so that a speed that is not a number also leaves the rule without a
    // speed.
    if (!(speed > 0)) return;
    printText("Speed:-" + printedNumber(speed) + "Kph/" + printedNumber(F(D(speed) / kmPerMile)) + "Mph",
              Ending::None);
    float type = drive.p1;
    // Drive types 5 to 16 show the speed alone; the empty print ends the line that the speed left
    // open.
    if (!(type < 5 || type > 16)) {
        printText("");
        return;
    }
    double thrust = type < 5 ? D(drive.p2) : D(s.liftTons);
    // A design that weighs nothing shows -1 g, as the profile does, rather
    // than an infinite figure.
    float g = F(safeDivide(thrust, D(s.totalTons)) - 1);
    printText(formatWithMask("##.##", g) + "g", Ending::None);
    if (s.row(22).p1 == 2 && speed < stallSpeed(s)) {
        printText("--", Ending::None);
        setColour(4);
        printText("Stall!", Ending::None);
        setColour(7);
    }
    printText("-Agil:-" + printedNumber(s.row(9).p3));
}

}  // namespace

void drawHeading(const DesignState& s, const std::vector<BrokenLimit>& broken) {
    locate(1, 1);
    tabTo(10);
    printText("    KL", Ending::None);
    tabTo(30);
    printText("  TONS", Ending::None);
    tabTo(50);
    printText("    MW", Ending::None);
    tabTo(70);
    printText("    COST");

    locate(2, 1);
    printText("AVAIL", Ending::None);
    setColour(3);
    tabTo(10);
    printVolume(s.hullCapacity);
    // Without lift the column stays blank instead of showing a zero.
    if (s.liftTons > 0) {
        tabTo(30);
        printFigure(s.liftTons);
    }
    tabTo(50);
    printFigure(s.powerOutput);
    setColour(7);
    tabTo(65);
    printText("TL ", Ending::None);
    setColour(3);
    printText(numberToCode(s.techLevel));

    locate(3, 1);
    setColour(7);
    printText("USED", Ending::None);
    excessColour(breaks(broken, LimitKind::Volume));
    tabTo(10);
    printVolume(s.totalKL);
    excessColour(breaks(broken, LimitKind::Mass));
    tabTo(30);
    printFigure(s.totalTons);
    excessColour(breaks(broken, LimitKind::Power));
    tabTo(50);
    printFigure(s.totalMW);
    // A negative cost leaves the column blank.
    if (s.totalCost >= 0) {
        tabTo(70);
        printText(moneyText(s.totalCost), Ending::None);
    }

    setColour(2);
    locate(1, 1);
    printText(atIndex(s.craftKindNames, s.row(22).p1));

    setColour(7);
    locate(4, 1);
    // The rule goes first because the speed, version and validity mark are written over it; drawn
    // later, it would wipe them out.
    printText(std::string(80, '-'));
    locate(4, 6);
    printSpeedLine(s);

    locate(4, 70);
    printText("v" + printedNumber(s.suiteVersion));
    // Printed last: its line end is what leaves the cursor on row 5 for the caller. "No" fills
    // columns 3 and 4, clear of the speed at column 6.
    locate(4, 3);
    printText(s.designValid == 1 ? std::string(1, checkMark) : std::string("No"));
}

}  // namespace pd
