#include "profile/profile_figures.h"

#include <cmath>

#include "design/codes.h"
#include "design/numeric.h"
#include "platform/dosfs.h"
#include "profile/quickhelp.h"

namespace pd {

namespace {

constexpr std::size_t labelWidth = 16;
constexpr double largestFigure = 1e30;
const std::string indentThrust = std::string(labelWidth, ' ') + "Thrust=";

bool numberCharacter(char ch) {
    return (ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == '-' || ch == '+' || ch == 'E' || ch == 'D';
}

// The number that starts at `from` (after blanks and an overflow "%"):
// commas of the thousands left out.
std::optional<double> numberAt(std::string_view text, std::size_t from) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '%')) ++from;
    std::string digits;
    for (std::size_t i = from; i < text.size() && numberCharacter(text[i]); ++i)
        if (text[i] != ',') digits += text[i];
    // "E" and "D" only as the exponent of a number (not the word after it).
    while (!digits.empty() && !std::isdigit(static_cast<unsigned char>(digits.back())) && digits.back() != '.')
        digits.pop_back();
    if (digits.empty()) return std::nullopt;
    std::optional<double> value = parseNumberValue(digits);
    // Figures beyond any a design reaches are no figures (they could not be
    // held as singles).
    if (value && !(std::fabs(*value) < largestFigure)) return std::nullopt;
    return value;
}

// The number that ends right before `end`.
std::optional<double> numberBefore(std::string_view text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && numberCharacter(text[start - 1]) && text[start - 1] != ',') --start;
    if (start == end) return std::nullopt;
    return numberAt(text.substr(0, end), start);
}

// The number after the first `key` of the profile's lines.
std::optional<double> valueAfter(const std::vector<HelpLine>& lines, std::string_view key) {
    for (const HelpLine& line : lines) {
        const std::size_t at = line.text.find(key);
        if (at != std::string::npos) return numberAt(line.text, at + key.size());
    }
    return std::nullopt;
}

const HelpLine* lineStarting(const std::vector<HelpLine>& lines, std::string_view label) {
    for (const HelpLine& line : lines)
        if (line.text.starts_with(label)) return &line;
    return nullptr;
}

// "Cr", "KCr" or "MCr" and the amount, as the title line ends.
std::optional<double> moneyAmount(std::string_view text) {
    const std::size_t at = text.find("Cr");
    if (at == std::string_view::npos) return std::nullopt;
    std::optional<double> amount = numberAt(text, at + 2);
    if (!amount) return std::nullopt;
    if (at > 0 && text[at - 1] == 'K') return *amount * 1000.0;
    if (at > 0 && text[at - 1] == 'M') return *amount * 1000000.0;
    return amount;
}

void readTitle(const HelpContext& context, ProfileFigures& f) {
    if (context.lines.empty()) return;
    const std::string_view title = context.lines.front().text;
    // The label field, the design name with its blanks, "  TL ", the code, "  ", the cost.
    // A title shorter than its label field (a damaged context) holds nothing.
    const auto holdsAt = [&title](std::size_t position, std::string_view text) {
        return position <= title.size() && std::string_view(title).substr(position, text.size()) == text;
    };
    std::size_t tail = labelWidth + context.name.size();
    if (!holdsAt(labelWidth, context.name) || !holdsAt(tail, "  TL ")) {
        tail = title.rfind("  TL ");
        if (tail == std::string::npos) return;
    }
    tail += 5;
    if (tail >= title.size()) return;
    f.techCode = title.substr(tail, 1);
    float level = 0;
    codeToNumber(f.techCode, level);
    if (level > 0) f.techLevel = level;
    f.cost = moneyAmount(std::string_view(title).substr(tail + 1));
}

void readKind(const HelpContext& context, ProfileFigures& f) {
    for (const HelpLine& line : context.lines) {
        if (!line.link) continue;
        if (const int slot = kindIndexSlot(line.link->target); slot >= 0) f.craftKind = slot + 1;
    }
}

// The hull capacity as the calculation derives it from the displacement and
// a turret's share.
void readVolume(const HelpContext& context, ProfileFigures& f) {
    std::optional<double> displacement = valueAfter(context.lines, ", Displacement=");
    if (!displacement) return;
    double capacity = D(F(*displacement * 13.5));
    if (std::optional<double> turret = valueAfter(context.lines, "Turreted=")) {
        const float share = F(*turret / 100.0);
        capacity = capacity + D(share) * capacity;
    }
    if (!(std::fabs(capacity) < largestFigure)) return;
    capacity = D(F(capacity));
    f.hullCapacity = capacity;
    if (std::optional<double> cargo = valueAfter(context.lines, "Cargo=")) f.usedKL = capacity - *cargo;
}

void readPower(const HelpContext& context, ProfileFigures& f) {
    const HelpLine* power = lineStarting(context.lines, "POWER:");
    if (!power) return;
    const std::size_t end = power->text.find(" MW, Duration=");
    if (end != std::string::npos) f.powerOutput = numberBefore(power->text, end);
}

// The date at the end of the credit line ("Craft designed by ... on DATE").
std::string creditDate(const std::vector<HelpLine>& lines) {
    for (const HelpLine& line : lines) {
        if (!line.text.starts_with("Craft designed by ")) continue;
        const std::size_t at = line.text.rfind(" on ");
        if (at == std::string::npos) return "";
        std::string date(line.text.substr(at + 4));
        date.erase(0, date.find_first_not_of(' '));
        date.erase(date.find_last_not_of(' ') + 1);
        return date;
    }
    return "";
}

}  // namespace

ProfileFigures profileFigures(const HelpContext& context) {
    ProfileFigures f;
    readTitle(context, f);
    readKind(context, f);
    readVolume(context, f);
    readPower(context, f);
    f.loadedTons = valueAfter(context.lines, ", Loaded=");
    f.maxSpeed = valueAfter(context.lines, "  Max speed=");
    if (f.craftKind == 2) f.liftTons = valueAfter(context.lines, indentThrust);
    if (f.craftKind == 3) f.liftTons = valueAfter(context.lines, " tons Lift=");
    f.agility = valueAfter(context.lines, "Agility=");
    f.defenceDM = valueAfter(context.lines, "DefDM=");
    if (const HelpLine* crew = lineStarting(context.lines, "CREW:")) f.crew = valueAfter({*crew}, "Crew=");
    f.date = creditDate(context.lines);
    return f;
}

std::optional<bool> withinShownLimits(const ProfileFigures& f) {
    if (!f.usedKL || !f.hullCapacity) return std::nullopt;
    // The free space is shown to two decimals: a used volume within half a
    // hundredth of the capacity is not over it.
    bool ok = *f.usedKL <= *f.hullCapacity + 0.005;
    if (f.liftTons && *f.liftTons > 0 && f.loadedTons) ok = ok && *f.loadedTons <= *f.liftTons;
    return ok;
}

}  // namespace pd
