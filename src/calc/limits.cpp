#include "calc/limits.h"

#include <algorithm>
#include <array>

#include "design/numeric.h"

namespace pd {

namespace {

// The progress line of the step that writes each design row's figures; ""
// for rows that the calculation does not compute.
constexpr std::array<const char*, 38> sectionOfRow = {
    "",                          // 0 blank template
    "Chassis",                   // 1 hull (maneuver enhancement volume for aircraft)
    "Chassis",                   // 2 configuration
    "Chassis",                   // 3 armour
    "Chassis",                   // 4 body style
    "Power",                     // 5 power plant
    "Power",                     // 6 fuel
    "Drives",                    // 7 drive
    "Sensors",                   // 8 sensors and communicators
    "Weapons & ammunition",      // 9 weapons, ammunition and defences
    "Environ",                   // 10 environment
    "Computers",                 // 11 computer
    "Panels",                    // 12 control panels
    "", "", "", "",              // 13 to 16
    "Accommodation",             // 17 cramped berths
    "Accommodation",             // 18 adequate berths
    "Accommodation",             // 19 roomy berths
    "EM Mask",                   // 20
    "Custom Features",           // 21
    "",                          // 22 craft kind
    "Drives",                    // 23 engine armour
    "Accommodation", "Accommodation", "Accommodation", "Accommodation",
    "Accommodation", "Accommodation", "Accommodation",  // 24 to 30 stations
    "",                          // 31 cockpit armour
    "Drives",                    // 32 rotor arrangement
    "",                          // 33 aircrew
    "Aux water propulsion",      // 34 water and take-off options
    "", "", "",                  // 35 to 37
};

// Characters of a fixed text that carry nothing: padding blanks and the code
// 0 of a text never assigned.
bool isPadding(char c) { return c == ' ' || c == '\0'; }

float columnOf(const Component& c, LimitKind kind) {
    switch (kind) {
        case LimitKind::Volume: return c.kl;
        case LimitKind::Mass: return c.tons;
        case LimitKind::Power: return c.mw;
    }
    return 0;
}

float percentOf(float amount, float used) { return F(safeDivide(D(amount), D(used)) * 100.0); }

BrokenLimit brokenLimit(const DesignState& s, LimitKind kind, const char* name, float used, float available) {
    BrokenLimit b;
    b.kind = kind;
    b.name = name;
    b.used = used;
    b.available = available;
    b.excess = F(D(used) - D(available));

    // Every row that the grand totals add, row 0 (the template) excluded.
    std::vector<LimitContributor> rows;
    for (std::size_t i = 1; i < s.designTable.size(); ++i) {
        float amount = columnOf(s.designTable[i], kind);
        if (amount != 0) rows.push_back({static_cast<int>(i), "", amount, 0});
    }
    // Largest first; a row with nothing to add (negative or not a number)
    // is never among the largest, only among the others.
    auto adds = [](const LimitContributor& c) { return c.amount > 0; };
    auto firstOthers = std::stable_partition(rows.begin(), rows.end(), adds);
    std::stable_sort(rows.begin(), firstOthers,
                     [](const LimitContributor& a, const LimitContributor& c) { return a.amount > c.amount; });
    std::size_t largest = std::min<std::size_t>(largestContributors, static_cast<std::size_t>(firstOthers - rows.begin()));
    double others = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        LimitContributor& c = rows[k];
        if (k < largest) {
            c.name = designRowName(s, c.row);
            c.share = percentOf(c.amount, used);
            b.contributors.push_back(c);
        } else {
            others += D(c.amount);
            ++b.otherRows;
        }
    }
    b.otherAmount = F(others);
    b.otherShare = percentOf(b.otherAmount, used);
    return b;
}

}  // namespace

std::vector<BrokenLimit> brokenLimits(const DesignState& s) {
    std::vector<BrokenLimit> broken;
    if (s.totalKL > s.hullCapacity)
        broken.push_back(brokenLimit(s, LimitKind::Volume, "KL", s.totalKL, s.hullCapacity));
    // A craft without lift (a ground craft) has no mass limit.
    if (s.totalTons > s.liftTons && s.liftTons > 0)
        broken.push_back(brokenLimit(s, LimitKind::Mass, "TONS", s.totalTons, s.liftTons));
    if (s.totalMW > s.powerOutput)
        broken.push_back(brokenLimit(s, LimitKind::Power, "MW", s.totalMW, s.powerOutput));
    return broken;
}

bool breaks(const std::vector<BrokenLimit>& broken, LimitKind kind) {
    return std::any_of(broken.begin(), broken.end(), [kind](const BrokenLimit& b) { return b.kind == kind; });
}

std::string designRowName(const DesignState& s, int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < s.designTable.size()) {
        const std::string& name = s.designTable[static_cast<std::size_t>(row)].name;
        auto first = std::find_if_not(name.begin(), name.end(), isPadding);
        auto last = std::find_if_not(name.rbegin(), name.rend(), isPadding).base();
        if (first < last) return std::string(first, last);
    }
    if (row >= 0 && static_cast<std::size_t>(row) < sectionOfRow.size() && *sectionOfRow[static_cast<std::size_t>(row)])
        return sectionOfRow[static_cast<std::size_t>(row)];
    return "row " + std::to_string(row);
}

std::vector<BrokenLimit> checkLimits(DesignState& s) {
    std::vector<BrokenLimit> broken = brokenLimits(s);
    if (!broken.empty()) s.designValid = 0;
    return broken;
}

}  // namespace pd
