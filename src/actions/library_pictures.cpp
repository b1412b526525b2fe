/*
 * Draws the library's two SVG pictures as text: the bars of one design's used and available
 * figures, and a scatter of speed against cost. Both are built from the helpers rect and text,
 * which write coordinates with one decimal. The scatter first drops dots it cannot place, then
 * derives its axes from the rest, and draws grid, legend and dots in that order so that the dots
 * lie on top. Its output goes to a callback in pieces, and the string version just joins them.
 */
#include "actions/library_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "actions/library_html.h"
#include "format/numbers.h"

namespace pd {

namespace {

// The bars' picture: each bar under its caption, across the whole width, so
// that a long caption is never cut off at the side.
constexpr double barsWidth = 420;
constexpr double barHeight = 16;
// A row's caption stands 13 below its top and the bar runs from 20 to 36, which leaves 8 before
// the next row. The third row starts at 92 and its bar ends at 128, inside the picture's height of
// 132.
constexpr double barPitch = 44;

std::string coordinate(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

std::string rect(double x, double y, double w, double h, const std::string& style) {
    return "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" width=\"" + coordinate(std::max(w, 0.0)) +
           "\" height=\"" + coordinate(h) + "\" " + style + "/>";
}

// The content goes in as it is, so that it may hold a tspan; the caller must escape any plain
// text.
std::string text(double x, double y, const std::string& content, const std::string& extra = "") {
    return "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\"" + extra + ">" + content + "</text>";
}

// One bar: the available figure as a grey track, the used figure over it.
std::string bar(int row, const std::string& label, std::optional<double> used, std::optional<double> available,
                const std::string& unit, int decimals, int availableDecimals, const std::string& noLimit) {
    const double y = 4 + row * barPitch;
    const double u = used ? std::max(*used, 0.0) : 0;
    const double a = available ? std::max(*available, 0.0) : 0;
    // The larger figure fills the whole width. Used 30 of 40 draws 315 of 420 over a full
    // available bar; used 50 of 40 draws a full used bar over 336.
    const double scale = std::max(u, a);
    const bool over = used && available && *used > *available;
    std::string caption;
    if (used && available)
        caption = figureText(used, decimals) + " of " + figureText(available, availableDecimals) + " " + unit +
                  (over ? " (over the limit)" : "");
    else if (used)
        caption = figureText(used, decimals) + " " + unit + " (" + noLimit + ")";
    else if (available)
        caption = figureText(available, availableDecimals) + " " + unit + " (" + noLimit + ")";
    else
        caption = "not shown in the profile";
    std::string svg = text(0, y + 13, "<tspan font-weight=\"bold\">" + htmlEscaped(label) + "</tspan> " +
                                          htmlEscaped(caption), over ? " class=\"over\" fill=\"#c92a2a\"" : "");
    const double barY = y + 20;
    svg += rect(0, barY, barsWidth, barHeight, "fill=\"#f1f3f5\" stroke=\"#ced4da\" class=\"track\"");
    // With both figures 0 the scale is 0, and the test keeps the division from being made.
    if (available && scale > 0)
        svg += rect(0, barY, barsWidth * a / scale, barHeight, "fill=\"#ced4da\" class=\"available\"");
    // Inset by 4 above and below, so the available bar stays visible behind it.
    if (used && scale > 0)
        svg += rect(0, barY + 4, barsWidth * u / scale, barHeight - 8,
                    over ? "fill=\"#c92a2a\" class=\"used over\"" : "fill=\"#2b8a3e\" class=\"used\"");
    return svg;
}

}  // namespace

// The legend and the dots both take their colours from here, so they agree; a kind outside 1 to 3
// is grey.
std::string kindColour(int craftKind) {
    switch (craftKind) {
        case 1: return "#1971c2";
        case 2: return "#e8590c";
        case 3: return "#2f9e44";
        default: return "#868e96";
    }
}

std::string figureBars(const ProfileFigures& f) {
    std::string svg =
        "<svg class=\"bars\" role=\"img\" aria-label=\"Used against available volume, mass and power\" "
        "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 420 132\" font-family=\"sans-serif\" "
        "font-size=\"13\">";
    svg += bar(0, "Volume", f.usedKL, f.hullCapacity, "kl", 2, 2, "no hull capacity");
    const std::string noLift = f.craftKind == 1 ? "no lift limit for a ground vehicle" : "no lift figure";
    // A lift of zero or less counts as no figure; otherwise any loaded mass would show as over the
    // limit.
    svg += bar(1, "Mass", f.loadedTons, f.liftTons && *f.liftTons > 0 ? f.liftTons : std::nullopt, "tons", 2, -1, noLift);
    svg += bar(2, "Power", std::nullopt, f.powerOutput, "MW output", 2, -1, "power used not shown");
    svg += "</svg>";
    return svg;
}

std::string speedCostPicture(const std::vector<PictureDot>& dots) {
    std::string svg;
    speedCostPicture(dots, [&](std::string_view piece) { svg += piece; });
    return svg;
}

// The view passed to out is valid only during the call, since the buffer is cleared or dropped
// afterwards. The receiver must append the pieces in order.
void speedCostPicture(const std::vector<PictureDot>& dots, const std::function<void(std::string_view)>& out) {
    constexpr double width = 720, height = 380, left = 70, right = 40, top = 20, bottom = 50;
    constexpr double plotW = width - left - right, plotH = height - top - bottom;
    std::string svg = "<svg class=\"scatter\" role=\"img\" aria-label=\"Speed against cost, one dot per design\" "
                      "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 720 380\" "
                      "font-family=\"sans-serif\" font-size=\"12\">";
    // Points into dots, without copies. A cost must be above 0 because the axis takes its
    // logarithm.
    std::vector<const PictureDot*> shown;
    for (const PictureDot& d : dots)
        if (d.cost > 0 && std::isfinite(d.cost) && d.speed >= 0 && std::isfinite(d.speed)) shown.push_back(&d);
    svg += rect(left, top, plotW, plotH, "fill=\"#f8f9fa\" stroke=\"#adb5bd\"");
    if (shown.empty()) {
        svg += text(left + 20, top + plotH / 2, "No design shows both a cost and a speed.");
        out(svg + "</svg>");
        return;
    }
    double lowCost = shown.front()->cost, highCost = lowCost, highSpeed = 0;
    for (const PictureDot* d : shown) {
        lowCost = std::min(lowCost, d->cost);
        highCost = std::max(highCost, d->cost);
        highSpeed = std::max(highSpeed, d->speed);
    }
    // Whole decades of credits across; speed from 0 to a round figure up.
    const int firstDecade = static_cast<int>(std::floor(std::log10(lowCost)));
    // At least one decade wide, or xOf would divide by zero when all costs are 1,000. Costs from
    // 2,500 to 40,000 give decades 3 to 5.
    const int lastDecade = std::max(firstDecade + 1, static_cast<int>(std::ceil(std::log10(highCost))));
    // The step goes 1, 2, 5, 10, 20 and so on until at most 8 of them reach the highest speed. For
    // 130 it stops at 20, since 130 / 20 is 6.5, and the axis ends at 140.
    double step = 1;
    for (int i = 1; highSpeed / step > 8 && i < 400; ++i)
        step = std::pow(10.0, i / 3) * (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5);
    // When all speeds are 0 the axis still ends at one step, so yOf has no zero to divide by.
    const double topSpeed = std::max(step, std::ceil(highSpeed / step) * step);
    auto xOf = [&](double cost) {
        return left + plotW * (std::log10(cost) - firstDecade) / static_cast<double>(lastDecade - firstDecade);
    };
    // SVG counts y downwards, so speed 0 lies at 330 and the top speed at 20.
    auto yOf = [&](double speed) { return top + plotH - plotH * speed / topSpeed; };

    for (int decade = firstDecade; decade <= lastDecade; ++decade) {
        const double x = xOf(std::pow(10.0, decade));
        svg += "<line x1=\"" + coordinate(x) + "\" y1=\"" + coordinate(top) + "\" x2=\"" + coordinate(x) +
               "\" y2=\"" + coordinate(top + plotH) + "\" stroke=\"#dee2e6\"/>";
        std::string label = moneyText(static_cast<float>(std::pow(10.0, decade)));
        svg += text(x, top + plotH + 16, htmlEscaped(label), " text-anchor=\"middle\"");
    }
    // The half step of slack keeps the last line when repeated adding has drifted slightly past
    // the top speed.
    for (double s = 0; s <= topSpeed + step / 2; s += step) {
        const double y = yOf(s);
        svg += "<line x1=\"" + coordinate(left) + "\" y1=\"" + coordinate(y) + "\" x2=\"" +
               coordinate(left + plotW) + "\" y2=\"" + coordinate(y) + "\" stroke=\"#dee2e6\"/>";
        svg += text(left - 6, y + 4, figureText(s, 0), " text-anchor=\"end\"");
    }
    svg += text(left + plotW / 2, height - 8, "Cost (credits, each line ten times the last)", " text-anchor=\"middle\"");
    svg += text(22, top + plotH / 2, "Speed (kph)",
                " text-anchor=\"middle\" transform=\"rotate(-90 22 " + coordinate(top + plotH / 2) + ")\"");
    for (int kind = 1; kind <= 3; ++kind) {
        const double x = left + plotW - 130, y = top + 16 + (kind - 1) * 16;
        svg += "<circle cx=\"" + coordinate(x) + "\" cy=\"" + coordinate(y - 4) + "\" r=\"5\" fill=\"" +
               kindColour(kind) + "\"/>" + text(x + 10, y, std::string(craftKindWords[kind - 1]));
    }
    for (const PictureDot* d : shown) {
        svg += "<a class=\"dot\" href=\"" + htmlEscaped(d->href) + "\"><circle cx=\"" + coordinate(xOf(d->cost)) +
               "\" cy=\"" + coordinate(yOf(d->speed)) + "\" r=\"6\" fill=\"" + kindColour(d->craftKind) +
               "\" fill-opacity=\"0.8\" stroke=\"#212529\"><title>" + htmlEscaped(d->label) + "</title></circle></a>";
        // Passing the text on at 64 KiB keeps the buffer small however many designs there are. The
        // cut falls between two dots, and the closing tag goes with the last piece.
        if (svg.size() >= 64 * 1024) {
            out(svg);
            svg.clear();
        }
    }
    out(svg + "</svg>");
}

}  // namespace pd
