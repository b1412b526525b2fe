// Design files written by hand, value by value, for the reader's tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "design/state.h"

namespace pd::test {

using Values = std::vector<std::string>;
using Edit = std::function<void(int row, Values& values)>;

struct DesignText {
    std::vector<std::string> lines;

    DesignText& add(const std::string& value) {
        lines.push_back(value);
        return *this;
    }
    DesignText& add(const Values& values) {
        lines.insert(lines.end(), values.begin(), values.end());
        return *this;
    }
    // Values 1 to 5.
    DesignText& head(const std::string& name = "HANDWRITTEN DESIGN", const std::string& techLevel = " 12 ") {
        return add({name, techLevel, " 0 ", " 0 ", " 0 "});
    }
    // A section of `count` rows of the values `make` gives, each changed by `edit`.
    DesignText& section(int count, const std::function<Values(int)>& make, const Edit& edit) {
        add(" " + std::to_string(count) + " ");
        for (int r = 1; r <= count; ++r) {
            Values v = make(r);
            if (edit) edit(r, v);
            add(v);
        }
        return *this;
    }
    // Design-table rows: name, code, `parameters` numbers, the four columns.
    DesignText& table(int count, int parameters, const Edit& edit = {}) {
        return section(
            count,
            [parameters](int r) {
                Values v{"ROW " + std::to_string(r), " "};
                v.resize(2 + parameters + 4, " 0 ");
                return v;
            },
            edit);
    }
    // A section of one number per row.
    DesignText& numbers(int count, const Edit& edit = {}) {
        return section(count, [](int) { return Values{" 0 "}; }, edit);
    }
    // Weapon rows: number, name, six figures, four codes, three figures, four options.
    DesignText& weapons(int count, const Edit& edit = {}) {
        return section(
            count,
            [](int r) {
                Values v{" 0 ", "WEAPON " + std::to_string(r)};
                v.resize(8, " 0 ");
                v.insert(v.end(), {"     ", "    ", "    ", " "});
                v.resize(19, " 0 ");
                return v;
            },
            edit);
    }
    // Custom-feature rows: name, code, five parameters, four columns.
    DesignText& customFeatures(int count, const Edit& edit = {}) {
        return section(
            count,
            [](int r) {
                Values v{"FEATURE " + std::to_string(r), " "};
                v.resize(11, " 0 ");
                return v;
            },
            edit);
    }
    DesignText& faces(const Values& armour = Values(6, " 0 ")) { return add(armour); }

    // Sections 6 to 12 of a file of this version, with nothing fitted.
    DesignText& mandatorySections(const Edit& tableEdit = {}) {
        table(37, 5, tableEdit).numbers(77).numbers(33).weapons(15).numbers(8).numbers(4).numbers(10);
        return *this;
    }

    std::string bytes() const {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        return text;
    }
};

// Keeps the state as the calculation found it: the state as the reader left it.
struct CapturingProgress : CalcProgress {
    void start(DesignState& s) override {
        ++starts;
        beforeCalculation = s;
    }
    int starts = 0;
    DesignState beforeCalculation;
};

}  // namespace pd::test
