// The design library over N designs: reading the quick-help files and making
// the pages grows with N (the time per design stays flat).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "actions/library_site.h"
#include "profile/quickhelp_reader.h"

namespace {

// Makes the two quick-help texts in memory: each design adds one entry to the feeder and one index
// line whose link target repeats the entry's padded .context name.
std::vector<pd::QuickHelpSource> rootOf(int designs) {
    std::string feeder, index;
    for (int i = 0; i < designs; ++i) {
        std::string name = "Design " + std::to_string(i);
        // Pads to a fixed 30 characters ("Design 7" gains 22 spaces), so an entry's length does
        // not vary with the digits of i and the input grows in step with N.
        name.resize(30, ' ');
        feeder += ".context " + name + "\r\n";
        feeder += "VEHICLE ID:     " + name + "  TL A  KCr  793.8\r\n";
        feeder += "HULL:           7/19, Displacement=8, Config=Sloped box SL\r\n";
        feeder += "                Armour=2D  Unloaded=   15.53 tons, Loaded=   25.13 tons\r\n";
        feeder += "POWER:          1/2 MHD turbine=3 MW, Duration=48 hrs\r\n";
        feeder += "DRIVES:         1/2 Tracks  Max speed=   89.7 Kph/   56.1 Mph\r\n";
        feeder += "                Cargo=   37.49Kl/    2.78 tons\r\n";
        feeder += "\\a\\bVehicle Index \\b\\vh.vcontents\r\n\\a\\bMain Index\\b\\vh.contents\r\n";
        index += "\\a\\b" + name + "\\b\\v" + name + "\r\n";
    }
    return {{"VEHINDV.TXT", index}, {"VEHQH.TXT", feeder}};
}

void BM_LibraryOfDesigns(benchmark::State& run) {
    // Built before the timed loop, so making the text is not measured.
    const std::vector<pd::QuickHelpSource> sources = rootOf(static_cast<int>(run.range(0)));
    for (auto _ : run) {
        pd::LibrarySite site = pd::buildLibrarySite(pd::readQuickHelpFiles(sources), {});
        benchmark::DoNotOptimize(site.pages.size());
    }
    run.SetComplexityN(run.range(0));
}

// Powers of 4 between the two ends give the sizes 250, 256, 1024 and 4000; Complexity fits the
// growth curve to their times.
BENCHMARK(BM_LibraryOfDesigns)->RangeMultiplier(4)->Range(250, 4000)->Complexity();

}  // namespace
