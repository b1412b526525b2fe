// The section steps of the calculation, one source file each.
#pragma once

#include "calc/calculate.h"

namespace pd {

struct CalcContext {
    DesignState& s;
    CalcProgress& progress;
    // Totals of the previous calculation, kept for this call only.
    float previousTons = 0;
    float previousMW = 0;
    float previousCost = 0;
    void line(std::string_view text) { progress.line(text); }
};

void calculateChassis(CalcContext& c);         // group 1: chassis, maneuver enhancement
void calculatePower(CalcContext& c);           // group 2: power plant, fuel, batteries
void calculateDrives(CalcContext& c);          // group 3: drives, rotors, water, take-off
void calculateSensors(CalcContext& c);         // group 4: sensors, communicators, EM mask
void calculateWeapons(CalcContext& c);         // group 5: weapons, ammunition, defences
void calculateCrew(CalcContext& c);            // group 8: crew, accommodation, custom features
void calculateEnvironment(CalcContext& c);     // group 7: environment and computer
void calculateControlPanels(CalcContext& c);   // closing step: control panels, panel row
void calculatePerformance(CalcContext& c);     // closing step: speed, defence DM, agility

}  // namespace pd
