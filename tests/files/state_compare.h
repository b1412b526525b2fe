// Whole design states compared value by value through their hand-over form.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "handover/handover.h"
#include "handover/sample_state.h"
#include "design/state.h"

namespace pd::test {

// The state the tests start from: the sample catalogues with the blank design.
inline DesignState baseState() {
    // Built once, on the first call, and returned by value, so that each test can change its own
    // copy.
    static const DesignState base = sampleState();
    return base;
}

// Paths of the values that differ; numbers may differ by `tolerance` times
// their magnitude.
inline void collectDifferences(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                               double tolerance, std::vector<std::string>& out) {
    // Numbers are compared as doubles before anything else, so an integer 3 and a floating 3.0
    // count as equal.
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        if (x == y) return;
        // The allowance scales with the larger value: at 1e-5, 100000 and 100000.5 agree because
        // up to about 1 is allowed. Zero against any other number differs at such a tolerance,
        // however small that number is.
        if (tolerance > 0 && std::fabs(x - y) <= tolerance * std::fmax(std::fabs(x), std::fabs(y))) return;
        out.push_back(path + ": " + a.dump() + " / " + b.dump());
    } else if (a.is_object() && b.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()))
                out.push_back(path + "." + it.key() + ": missing on the right");
            else
                collectDifferences(*it, b.at(it.key()), path + "." + it.key(), tolerance, out);
        }
        // The first loop has compared the shared keys, so this one reports only those that the
        // left side lacks.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key())) out.push_back(path + "." + it.key() + ": missing on the left");
    } else if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) {
            out.push_back(path + ": " + std::to_string(a.size()) + " / " + std::to_string(b.size()) + " elements");
            // With different lengths the elements are not compared; one inserted row would
            // otherwise be reported as a long run of differences.
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i)
            collectDifferences(a[i], b[i], path + "[" + std::to_string(i) + "]", tolerance, out);
    } else if (a != b) {
        // Texts, booleans and values of different kinds end up here and must be equal exactly.
        out.push_back(path + ": " + a.dump() + " / " + b.dump());
    }
}

inline std::vector<std::string> stateDifferences(const DesignState& a, const DesignState& b, double tolerance = 0) {
    // Only what stateToJson writes is compared, so a new state field is covered once it is part of
    // that form.
    std::vector<std::string> out;
    collectDifferences(nlohmann::json::parse(stateToJson(a)), nlohmann::json::parse(stateToJson(b)), "", tolerance,
                       out);
    return out;
}

inline std::string listed(const std::vector<std::string>& lines) {
    std::string text;
    // Shows at most 20 entries: 25 differences give 20 lines and "... 5 more".
    for (std::size_t i = 0; i < lines.size() && i < 20; ++i) text += "\n  " + lines[i];
    if (lines.size() > 20) text += "\n  ... " + std::to_string(lines.size() - 20) + " more";
    return text;
}

inline void expectSameState(const DesignState& actual, const DesignState& expected, double tolerance = 0) {
    std::vector<std::string> d = stateDifferences(actual, expected, tolerance);
    EXPECT_TRUE(d.empty()) << "the states differ (actual / expected):" << listed(d);
}

}  // namespace pd::test
