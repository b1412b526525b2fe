// The keys of the hand-over file and the fields they hold, in the order the
// file lists them. The reader and the writer both walk this one layout, so a
// key cannot be read under one name and written under another.
//
// A visitor offers: number, integer, text, fixedText, numbers, numberArray,
// texts, table, nameGrid, components, weapons (each taking the key first).
#pragma once

#include "design/state.h"

namespace pd::handover {

// Reading passes a mutable record, and writing, size estimating and key checking a const one, so
// ComponentT takes either. Keys must stay literals of plain characters: the writer takes their
// length from the array type and copies them unescaped. The record's `unknown` is left to the
// caller.
template <class Visitor, class ComponentT>
void visitComponent(Visitor& v, ComponentT& c) {
    v.fixedText("name", c.name, componentNameWidth);
    // The width counts code page 437 bytes: reading pads an empty code to one space and refuses
    // two characters, while writing cuts or pads.
    v.fixedText("code", c.code, 1);
    v.number("p0", c.p0);
    v.number("p1", c.p1);
    v.number("p2", c.p2);
    v.number("p3", c.p3);
    v.number("p4", c.p4);
    v.number("p5", c.p5);
    v.number("p6", c.p6);
    v.number("kl", c.kl);
    v.number("tons", c.tons);
    v.number("cost", c.cost);
    v.number("mw", c.mw);
}

// A key added here is known at once, so the writer then refuses a row that still keeps it in
// `unknown`. A key absent from the file leaves its field as the blank record had it.
template <class Visitor, class WeaponT>
void visitWeapon(Visitor& v, WeaponT& w) {
    v.fixedText("name", w.name, weaponNameWidth);
    v.number("number", w.number);
    v.number("kl", w.kl);
    v.number("tons", w.tons);
    v.number("cost", w.cost);
    v.number("mw", w.mw);
    v.number("pen", w.pen);
    v.number("att", w.att);
    // "2d6" is read as "2d6" and two spaces; six characters are refused.
    v.fixedText("damage", w.damage, 5);
    v.fixedText("maxRange", w.maxRange, 4);
    v.fixedText("rateOfFire", w.rateOfFire, 4);
    v.fixedText("signature", w.signature, 1);
    v.number("maxTargets", w.maxTargets);
    v.number("danger", w.danger);
    v.number("extra", w.extra);
    // The reader refuses an array whose length differs from that of `option`.
    v.numberArray("option", w.option);
}

// The reader resumes its search after the last key found, so a file in this order matches each key
// at once; other orders still work, as the search wraps round.
template <class Visitor, class StateT>
void visitState(Visitor& v, StateT& s) {
    // Shared values of the console library.
    v.number("optionNumber", s.optionNumber);
    // The reader allows CR and LF here by comparing the key's spelling, so a rename must reach
    // holdsConsoleBytes too.
    v.text("resultText", s.resultText);
    v.text("standardDirectory", s.standardDirectory);
    v.texts("lineBuffer", s.lineBuffer);
    v.text("displayMode", s.displayMode);
    v.number("listForeground", s.listForeground);
    v.number("listBackground", s.listBackground);

    // Scalars of the design.
    v.number("suiteVersion", s.suiteVersion);
    v.text("lastKey", s.lastKey);
    v.number("armourFactorLimit", s.armourFactorLimit);
    v.text("designFileName", s.designFileName);
    v.number("hullCapacity", s.hullCapacity);
    v.number("liftTons", s.liftTons);
    v.number("powerOutput", s.powerOutput);
    v.fixedText("designName", s.designName, designNameWidth);
    v.number("totalKL", s.totalKL);
    v.number("totalTons", s.totalTons);
    v.number("totalMW", s.totalMW);
    v.number("totalCost", s.totalCost);
    v.numberArray("controlValues", s.controlValues);
    // 1.5e1 is read as 15, but 15.5 and 32768 are refused.
    v.integer("techLevel", s.techLevel);
    v.integer("designValid", s.designValid);
    v.integer("autoRecalc", s.autoRecalc);
    v.integer("designChanged", s.designChanged);
    v.text("qhRootDirectory", s.qhRootDirectory);

    // Record arrays.
    v.components("designTable", s.designTable);
    // The row count in the file replaces the one in the state.
    v.components("configurationTable", s.configurationTable);
    v.components("techBandTable", s.techBandTable);
    v.components("powerPlantCatalogue", s.powerPlantCatalogue);
    v.components("driveCatalogue", s.driveCatalogue);
    v.components("sensorCatalogue", s.sensorCatalogue);
    v.components("communicatorCatalogue", s.communicatorCatalogue);
    v.weapons("weaponList", s.weaponList);
    v.components("environmentCatalogue", s.environmentCatalogue);
    v.components("computerCatalogue", s.computerCatalogue);
    v.components("panelCatalogue", s.panelCatalogue);
    v.components("defenceCatalogue", s.defenceCatalogue);
    v.components("ammunitionCatalogue", s.ammunitionCatalogue);
    v.components("customFeatureCatalogue", s.customFeatureCatalogue);
    v.components("stationCatalogue", s.stationCatalogue);

    // Numeric and text tables.
    v.numbers("armourFactors", s.armourFactors);
    v.texts("extraNames", s.extraNames);
    // Rows may differ in length; one of 23 numbers is written as lines of 10, 10 and 3.
    v.table("groundCrew", s.groundCrew);
    v.texts("groundCrewNames", s.groundCrewNames);
    v.nameGrid("extraNameGridA", s.extraNameGridA);
    v.nameGrid("extraNameGridB", s.extraNameGridB);
    v.table("laserGuideTable", s.laserGuideTable);
    v.table("stabilizerTable", s.stabilizerTable);
    v.texts("featureNames", s.featureNames);
    v.texts("craftKindNames", s.craftKindNames);
    v.texts("exclusionNames", s.exclusionNames);
    v.table("craftCrew", s.craftCrew);
    v.texts("craftCrewNames", s.craftCrewNames);
    // An empty array reads back as an empty vector, whereas a missing key keeps the value from
    // createEmptyState.
    v.numbers("faceArmour", s.faceArmour);
    v.texts("faceNames", s.faceNames);
    v.numbers("sensorScans", s.sensorScans);
    v.texts("scanLevelNames", s.scanLevelNames);
}

}  // namespace pd::handover
