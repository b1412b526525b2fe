// Speed, defence DM and agility: the drive's maximum speed in row 7 (and the
// afterburner speed in row 35), then the agility and defence DM in row 9.
#include "calc/performance.h"

#include <cmath>
#include <string>
#include <string_view>

#include "calc/section_cells.h"
#include "calc/sections.h"

namespace pd {

float powerSpeed(float x) {
    float r = 1;
    // The loop variable is a single: its start is rounded, and so is every step.
    float i = F((D(x) - D(4.0f)) / D(2.0f));
    while (i <= 1000.0f) {
        if (D(x) < D(2.0f) * D(i)) break;
        r = F(D(5.0f) * D(i) + D(5.0f));
        float next = F(D(i) + D(1.0f));
        // From x below about -33,500,000 a step of 1 no longer changes i, and
        // the loop would never end: there is no speed for such a ratio.
        if (next == i) return 0;
        i = next;
    }
    return r;
}

float liftSpeed(float x) {
    float r = 1;
    float s = 60;
    for (int i = 10; i <= 500; i += 5) {
        s = F(D(s) + D(60.0f));
        if (static_cast<double>(i) / 100.0 > D(x)) break;
        r = s;
    }
    return r;
}

namespace {

// The numeric value of the one or two characters of a computer's name that
// follow "Model" and a blank: their leading number, 0 without a leading digit.
float modelNumber(std::string_view kept) {
    float value = 0;
    bool digits = false;
    for (char ch : kept) {
        if (ch >= '0' && ch <= '9') {
            value = F(D(value) * D(10.0f) + (ch - '0'));
            digits = true;
        } else if (ch == ' ' && !digits) {
            continue;  // blanks before the number are skipped
        } else {
            break;
        }
    }
    return value;
}

// Defence DM from the computer's name: 2, plus the model number when the
// name does not begin with "No".
float defenceBase(const std::string& name) {
    float d = 2;
    if (name.substr(0, 2) == "No") return d;
    std::size_t found = name.find("Model");
    // 1-based position p of "Model" (0 when absent); the two characters
    // from position p + 6, that is 0-based p + 5. A name too short for them
    // gives what it has.
    std::size_t p = found == std::string::npos ? 0 : found + 1;
    std::size_t from = p + 5;
    std::string two = from < name.size() ? name.substr(from, 2) : std::string();
    std::string kept = two.size() == 2 && two[1] == '0' ? two : two.substr(0, 1);
    return F(D(d) + D(modelNumber(kept)));
}

// The drive type d is compared as a single: a type between two ranges
// (7.5, say) is in none of them.
bool inRange(float d, float first, float last) { return d >= first && d <= last; }

// A speed from a ratio that is NaN or infinite cannot be computed: 0, and
// the ratio kept for the agility is 0 as well.
bool computable(float& x) {
    if (std::isfinite(x)) return true;
    x = 0;
    return false;
}

}  // namespace

void calculatePerformance(CalcContext& c) {
    DesignState& s = c.s;
    Component& drive = s.row(7);
    Component& afterburner = s.row(35);
    const float m = s.totalTons;
    const float w = s.powerOutput;
    const float d = drive.p1;  // the drive type, compared by ranges as a single

    c.line("    Road speed");
    float x = 0;  // the performance figure for the agility
    if (inRange(d, 1, 4)) {
        // Thrust drives. A loaded mass of 0 leaves no speed to compute: 0.
        if (m == 0) {
            drive.p3 = 0;
        } else {
            x = F((D(drive.p2) / D(m) - D(1.0f)) * D(200.0f));
            drive.p3 = computable(x) ? powerSpeed(x) : 0;
        }
    } else if (inRange(d, 5, 7) || inRange(d, 8, 10) || inRange(d, 11, 13) || inRange(d, 14, 16)) {
        // Power drives.
        float factor = inRange(d, 5, 7) ? 150.0f : inRange(d, 8, 10) ? 200.0f : 100.0f;
        float extra = inRange(d, 8, 10) ? 25.0f : 15.0f;
        if (m > 0) {
            float ratio = F(D(w) / D(m) * D(factor));
            drive.p3 = computable(ratio) ? F(D(powerSpeed(ratio)) + D(extra)) : 0;
        }
    } else if (inRange(d, 17, 33) || inRange(d, 34, 38)) {
        // Lift drives: 1 % less speed per weapon record mounted outside
        // (fitted, with no volume inside the hull).
        float external = 0;
        for (std::size_t i = 1; i < s.weaponList.size(); ++i) {
            const Weapon& wp = s.weaponList[i];
            if (wp.number > 0 && wp.kl == 0) external = F(D(external) + D(1.0f));
        }
        float e = F(D(external) / D(100.0f));

        float speed = 0;
        // A loaded mass of 0 leaves no speed to compute: 0.
        if (m != 0) {
            x = F(D(s.liftTons) / D(m) - D(1.0f));
            if (computable(x)) {
                speed = liftSpeed(x);
                if (inRange(d, 34, 38)) speed = F(D(speed) * D(0.25f));
                speed = F(D(speed) - D(speed) * D(e));
            }
        }
        drive.p3 = speed;

        if (inRange(d, 17, 33) && afterburner.p2 == 1) {
            float speed2 = 0;
            float x2 = 0;
            if (m != 0) {
                x2 = F((D(drive.p5) * D(10.0f) + D(s.liftTons)) / D(m) - D(1.0f));
                if (computable(x2)) {
                    speed2 = liftSpeed(x2);
                    speed2 = F(D(speed2) - D(speed2) * D(e));
                }
            }
            afterburner.p3 = speed2;
            x = x2;
        }
    }

    c.line("    DefDM & agility");
    float dm = defenceBase(catalogueRow(s.computerCatalogue, s.row(11).p1).name);

    // The loaded mass of the previous calculation less the fuel; when that
    // is 0 the agility cannot be computed and is 0.
    float g = 0;
    double unloaded = D(c.previousTons) - D(s.row(6).tons);
    if (unloaded != 0) g = wholeFigure((D(w) - D(s.totalMW)) / unloaded * D(5.4f));

    if (s.row(22).p1 > 1) {
        // Aircraft and helicopters. A maneuver enhancement of 100 % leaves
        // nothing to divide by: the agility cannot be computed and is 0.
        double rest = D(100.0f) - D(afterburner.p1);
        float coverage = catalogueRow(s.panelCatalogue, s.row(12).p1).p3;
        g = rest == 0 ? 0
                      : wholeFigure(D(drive.p3) / D(100.0f) + D(x) / rest * D(100.0f) + D(coverage));
    }

    if (g < 0) g = 0;
    if (g > 6) g = 6;

    Component& weapons = s.row(9);
    weapons.p3 = g;
    weapons.p2 = F(D(dm) + D(g));
}

}  // namespace pd
