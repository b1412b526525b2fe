// One full calculation (selector 0) of fully fitted designs.
#include <benchmark/benchmark.h>

#include "../calc/calc_fixture.h"

namespace {

using pd::DesignState;

void fullCalculation(benchmark::State& run, DesignState design) {
    // Settle the figures that follow the previous totals first, so that every
    // timed call does the same work.
    for (int i = 0; i < 100; ++i) pd::calculateDesign(design, 0);
    for (auto _ : run) {
        pd::calculateDesign(design, 0);
        benchmark::DoNotOptimize(design.totalCost);
        benchmark::ClobberMemory();
    }
}

void BM_FullCalculationGroundCraft(benchmark::State& run) { fullCalculation(run, pd::calctest::fittedGroundDesign()); }
void BM_FullCalculationAircraft(benchmark::State& run) { fullCalculation(run, pd::calctest::fittedAircraftDesign()); }
void BM_FullCalculationHelicopter(benchmark::State& run) {
    fullCalculation(run, pd::calctest::fittedHelicopterDesign());
}

BENCHMARK(BM_FullCalculationGroundCraft);
BENCHMARK(BM_FullCalculationAircraft);
BENCHMARK(BM_FullCalculationHelicopter);

}  // namespace
