// The calculation of fully fitted designs: from the start a load gives it
// (no previous totals) to its settled figures, and once more on figures
// that are settled (the menu's SPACE after a load, the save's calculation).
#include <benchmark/benchmark.h>

#include "../calc/calc_fixture.h"
#include "design/reset.h"

namespace {

using pd::DesignState;

void fullCalculation(benchmark::State& run, DesignState design) {
    pd::calculateDesign(design, 0);
    for (auto _ : run) {
        pd::calculateDesign(design, 0);
        benchmark::DoNotOptimize(design.totalCost);
        benchmark::ClobberMemory();
    }
    run.counters["rounds"] = design.settling.rounds;
}

// The rows as a save left them, the totals cleared as the loader clears them.
void calculationAfterLoad(benchmark::State& run, DesignState design) {
    pd::calculateDesign(design, 0);
    for (auto _ : run) {
        pd::clearCarriedFigures(design);
        pd::calculateDesign(design, 0);
        benchmark::DoNotOptimize(design.totalCost);
        benchmark::ClobberMemory();
    }
    run.counters["rounds"] = design.settling.rounds;
}

void BM_CalculationAfterLoadGroundCraft(benchmark::State& run) {
    calculationAfterLoad(run, pd::calctest::fittedGroundDesign());
}
void BM_CalculationAfterLoadAircraft(benchmark::State& run) {
    calculationAfterLoad(run, pd::calctest::fittedAircraftDesign());
}
void BM_CalculationAfterLoadHelicopter(benchmark::State& run) {
    calculationAfterLoad(run, pd::calctest::fittedHelicopterDesign());
}

void BM_FullCalculationGroundCraft(benchmark::State& run) { fullCalculation(run, pd::calctest::fittedGroundDesign()); }
void BM_FullCalculationAircraft(benchmark::State& run) { fullCalculation(run, pd::calctest::fittedAircraftDesign()); }
void BM_FullCalculationHelicopter(benchmark::State& run) {
    fullCalculation(run, pd::calctest::fittedHelicopterDesign());
}

BENCHMARK(BM_CalculationAfterLoadGroundCraft);
BENCHMARK(BM_CalculationAfterLoadAircraft);
BENCHMARK(BM_CalculationAfterLoadHelicopter);
BENCHMARK(BM_FullCalculationGroundCraft);
BENCHMARK(BM_FullCalculationAircraft);
BENCHMARK(BM_FullCalculationHelicopter);

}  // namespace
