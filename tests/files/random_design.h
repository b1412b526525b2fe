// Random designs: every value a design file stores drawn at random, texts of
// every character a line can hold, on the sample catalogues.
#pragma once

#include <random>
#include <string>

#include "files/state_compare.h"
#include "design/state.h"

namespace pd::test {

// Draws a complete DesignState from a seeded generator, for tests that save a design and read it
// back. make() starts from baseState(), overwrites the stored values through number(), count() and
// text(), then brings the parts that depend on each other into line: the kind of craft in row 22,
// the aircraft rows and the crew. The helpers share one generator, so a seed fixes the whole
// design, and adding, dropping or moving a draw changes what follows it for each seed.
struct RandomDesign {
    explicit RandomDesign(unsigned seed) : rng(seed) {}
    std::mt19937 rng;

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // Picks one of seven ranges first, so that zeros, whole numbers, negatives and very small
    // values all turn up often. A single wide range would hardly ever give a 0 or a value below
    // 0.01.
    float number() {
        switch (between(0, 6)) {
            case 0: return 0;
            case 1: return static_cast<float>(between(0, 5));
            case 2: return std::uniform_real_distribution<float>(0, 100)(rng);
            case 3: return std::uniform_real_distribution<float>(0, 100000)(rng);
            case 4: return -std::uniform_real_distribution<float>(0, 10)(rng);
            case 5: return std::uniform_real_distribution<float>(0.0001f, 0.01f)(rng);
            default: return std::uniform_real_distribution<float>(0, 1)(rng);
        }
    }
    float count() { return static_cast<float>(between(0, 3)); }
    // Any byte but the line ends; an item does not begin with a blank or a tab.
    std::string text(std::size_t width, bool item) {
        std::string t(static_cast<std::size_t>(between(0, static_cast<int>(width))), ' ');
        for (std::size_t i = 0; i < t.size(); ++i) {
            char ch;
            // Drawn as an int because the standard distribution is not defined for char. NUL,
            // quotes and commas are allowed through; a CR or LF is drawn again, since the writer
            // refuses a text that holds one.
            do ch = static_cast<char>(between(0, 255));
            while (ch == '\n' || ch == '\r' || (item && i == 0 && (ch == ' ' || ch == '\t')));
            t[i] = ch;
        }
        // A draw of length 0 skips the loop, so an item gets a first character here that is not a
        // blank.
        if (item && t.empty()) t = "x";
        return fixedText(t, width);
    }

    DesignState make() {
        DesignState s = baseState();
        s.designName = text(designNameWidth, true);
        s.techLevel = static_cast<int16_t>(between(1, 32));
        for (int r = 1; r <= 37; ++r) {
            Component& c = s.row(r);
            c.name = text(componentNameWidth, true);
            c.code = text(1, true);
            for (float* p : {&c.p1, &c.p2, &c.p3, &c.p4, &c.p5, &c.kl, &c.tons, &c.cost, &c.mw}) *p = number();
        }
        // Replaces the random character drawn for row 2 in the loop above with a digit from 0 to
        // 7.
        s.row(2).code = std::string(1, static_cast<char>('0' + between(0, 7)));
        s.row(22).p1 = static_cast<float>(between(1, 3));
        // One row in five draws a count, and a quarter of those counts are 0, so about 15 % of the
        // rows end up fitted.
        for (auto* rows : {&s.sensorCatalogue, &s.communicatorCatalogue, &s.environmentCatalogue,
                           &s.defenceCatalogue})
            for (std::size_t r = 1; r < rows->size(); ++r) (*rows)[r].p1 = between(0, 4) == 0 ? count() : 0;
        for (std::size_t r = 1; r < s.weaponList.size(); ++r) {
            Weapon& w = s.weaponList[r];
            w.number = count();
            w.name = text(weaponNameWidth, false);
            for (float* p : {&w.kl, &w.tons, &w.cost, &w.mw, &w.pen, &w.att, &w.maxTargets, &w.danger, &w.extra})
                *p = number();
            w.damage = text(5, true);
            w.maxRange = text(4, true);
            w.rateOfFire = text(4, true);
            w.signature = text(1, true);
            w.option[1] = static_cast<float>(between(0, 8));
            w.option[2] = static_cast<float>(between(0, 5));
            w.option[3] = static_cast<float>(between(0, 5));
            w.option[4] = number();
        }
        for (int i = 1; i <= 4; ++i) s.groundCrew.at(i).at(2) = count();
        for (std::size_t r = 1; r < s.customFeatureCatalogue.size(); ++r) {
            Component& c = s.customFeatureCatalogue[r];
            c.name = text(componentNameWidth, false);
            c.code = text(1, true);
            for (float* p : {&c.p1, &c.p2, &c.p3, &c.p4, &c.p5, &c.kl, &c.tons, &c.cost, &c.mw}) *p = number();
        }
        for (int f = 1; f <= 6; ++f) s.faceArmour.at(f) = number();
        // The crew of aircraft and helicopters travels in row 33; a ground
        // craft has no aircraft rows.
        if (s.row(22).p1 == 1) {
            for (int r = 23; r <= 33; ++r) s.row(r) = s.row(0);
        }
        // Read after the aircraft rows are blanked, so that craftCrew agrees with row 33 for a
        // ground craft too.
        const Component& crew = s.row(33);
        const float figures[5] = {crew.p1, crew.p2, crew.p3, crew.p4, crew.p5};
        for (int i = 1; i <= 5; ++i) s.craftCrew.at(i).at(2) = figures[i - 1];
        return s;
    }
};

}  // namespace pd::test
