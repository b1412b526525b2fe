// Random design states: every numeric field, every catalogue and table size
// and every code drawn at random, including negative, huge, NaN, infinite
// and out-of-range values. The calculation must finish without a fault (the
// sanitizer build traps on any undefined behaviour) and leave its fixed
// results behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "calc/calc_fixture.h"
#include "design/codes.h"

namespace pd {
namespace {

// Small fast generator (splitmix64); the run is the same on every machine.
struct Random {
    uint64_t state;
    uint64_t bits = 0;
    // Counts the 12-bit draws still held in bits, not single bits.
    int bitsLeft = 0;

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t below(uint32_t n) {
        // Scales the low 32 bits of a draw to 0 up to n - 1 by taking the high half of the
        // product; 0x80000000 with n = 20 gives 10. For n = 0 the result is 0, with no division
        // that could trap.
        return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(next())) * n) >> 32);
    }
    float uniform(float low, float high) {
        // The top 24 bits of a draw convert to float without rounding.
        return low + (high - low) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
    }

    // Mostly values a design holds (small whole numbers, indexes, shares),
    // often the values that break arithmetic.
    float drawValue() {
        switch (below(20)) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return std::numeric_limits<float>::infinity();
            case 2: return -std::numeric_limits<float>::infinity();
            case 3: return (below(2) ? 1.0f : -1.0f) * std::numeric_limits<float>::max();
            case 4: return (below(2) ? 1.0f : -1.0f) * uniform(1e9f, 1e38f);
            case 5: return (below(2) ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min() * static_cast<float>(below(100));
            case 6: return below(2) ? 0.0f : -0.0f;
            case 7: {
                // Any bit pattern can turn up here, including NaNs with odd payloads and
                // denormals. The memcpy reinterprets the bits without breaking the aliasing rules.
                uint32_t raw = static_cast<uint32_t>(next());
                float f;
                std::memcpy(&f, &raw, sizeof f);
                return f;
            }
            case 8: case 9: case 10: return static_cast<float>(static_cast<int>(below(8)));
            // The conversion to int comes before the subtraction, because an unsigned 0 - 3 would
            // wrap round. The range of -3 to 41 covers indexes on both sides of a table's bounds.
            case 11: case 12: return static_cast<float>(static_cast<int>(below(45)) - 3);
            case 13: return static_cast<float>(below(8)) * 0.5f;
            case 14: case 15: return uniform(-100, 100);
            case 16: return uniform(0, 2);
            case 17: return uniform(-1e6f, 1e6f);
            case 18: return static_cast<float>(below(2000000)) * 0.01f;
            default: return static_cast<float>(below(3)) + 1.0f;
        }
    }

    // The values come from a pool of 4,096 drawn once, so that a state's
    // thousands of fields cost little each.
    float value() {
        // The pool has its own fixed seed, so every generator draws from the same values.
        // Initialisation of a local static is thread-safe, which matters because several workers
        // may arrive here first; after that the pool is only read.
        static const std::vector<float> pool = [] {
            Random source{7};
            std::vector<float> values(1u << 12);
            for (float& v : values) v = source.drawValue();
            return values;
        }();
        // One 64-bit draw serves five indexes of 12 bits, and the top 4 bits go unused. An index
        // is at most 4095, so it always lies inside the pool of 4,096.
        if (bitsLeft == 0) {
            bits = next();
            bitsLeft = 5;
        }
        const std::size_t index = static_cast<std::size_t>(bits & 0xFFFu);
        bits >>= 12;
        --bitsLeft;
        return pool[index];
    }

    std::string code() {
        switch (below(8)) {
            case 0: return {};
            // The braces make a string of one NUL character, which is a different case from the
            // empty string above.
            case 1: return {'\0'};
            case 2: return std::string(1 + below(3), static_cast<char>(below(256)));
            case 3: return {static_cast<char>('0' + below(10))};
            default: return {codeTable[below(static_cast<uint32_t>(codeTable.size()))]};
        }
    }

    std::string name() {
        // The list mixes names with and without a number, a sign or blanks in its place, and
        // numbers too large for an int or a float.
        static const char* const names[] = {"No computer", "Model 1", "Model 10 computer", "Model 4x", "Model",
                                            "Model  ", "Model -3", "Model 9999999999", "No", "", "N",
                                            "xxModel 7", "Model 1e40"};
        if (below(4) == 0) {
            std::string s(below(25), ' ');
            for (char& ch : s) ch = static_cast<char>(below(256));
            return s;
        }
        // One time in three the width is 0 to 29 instead of the usual one, so names also come out
        // cut short or too long.
        return fixedText(names[below(sizeof names / sizeof names[0])], below(3) == 0 ? below(30) : componentNameWidth);
    }

    std::size_t size(std::size_t capacity) {
        switch (below(10)) {
            case 0: return 0;
            // Gives 0 up to capacity + 4, so a table may be shorter or longer than its nominal
            // size. The calculation must check indexes against the real size.
            case 1: return below(static_cast<uint32_t>(capacity) + 5);
            default: return capacity;
        }
    }
};

void randomComponent(Random& r, Component& c) {
    // A numeric field missing from this list would keep its old value from state to state and
    // never be drawn at random.
    for (float Component::*f : {&Component::p0, &Component::p1, &Component::p2, &Component::p3, &Component::p4,
                                &Component::p5, &Component::p6, &Component::kl, &Component::tons, &Component::cost,
                                &Component::mw})
        c.*f = r.value();
    c.code = r.code();
    // Two times in three the old name stays, so a component that survives the resize carries its
    // name over from an earlier state.
    if (r.below(3) == 0) c.name = r.name();
}

void randomCatalogue(Random& r, std::vector<Component>& catalogue, std::size_t capacity) {
    catalogue.resize(r.size(capacity));
    for (Component& c : catalogue) randomComponent(r, c);
}

void randomList(Random& r, std::vector<float>& list, std::size_t capacity) {
    list.resize(r.size(capacity));
    for (float& v : list) v = r.value();
}

void randomTable(Random& r, Table& table, std::size_t rows, std::size_t columns) {
    table.resize(r.size(rows));
    // Each row draws its own length, so the table can be ragged and a column index must be checked
    // row by row.
    for (auto& row : table) randomList(r, row, columns);
}

void randomState(Random& r, DesignState& s) {
    s.hullCapacity = r.value();
    s.liftTons = r.value();
    s.powerOutput = r.value();
    s.totalKL = r.value();
    s.totalTons = r.value();
    s.totalMW = r.value();
    s.totalCost = r.value();
    for (float& v : s.controlValues) v = r.value();
    // A quarter of the draws span the whole int16_t range, the rest -2 to 37. The sums are done in
    // int, so the value already fits when it is narrowed.
    s.techLevel = static_cast<int16_t>(r.below(4) == 0 ? static_cast<int>(r.below(65536)) - 32768
                                                       : static_cast<int>(r.below(40)) - 2);
    s.autoRecalc = static_cast<int16_t>(r.below(3));
    s.designValid = static_cast<int16_t>(r.below(3));
    s.designChanged = static_cast<int16_t>(r.below(3));
    s.armourFactorLimit = r.value();

    // The design table mostly has its 38 rows; sometimes fewer or more.
    s.designTable.resize(r.below(8) == 0 ? r.below(45) : capacity::designTable + 1);
    for (Component& c : s.designTable) randomComponent(r, c);

    randomCatalogue(r, s.configurationTable, capacity::configurations + 1);
    randomCatalogue(r, s.techBandTable, capacity::techBands + 1);
    randomCatalogue(r, s.powerPlantCatalogue, capacity::powerPlants + 1);
    randomCatalogue(r, s.driveCatalogue, capacity::drives + 1);
    randomCatalogue(r, s.sensorCatalogue, capacity::sensors + 1);
    randomCatalogue(r, s.communicatorCatalogue, capacity::communicators + 1);
    randomCatalogue(r, s.environmentCatalogue, capacity::environment + 1);
    randomCatalogue(r, s.computerCatalogue, capacity::computers + 1);
    randomCatalogue(r, s.panelCatalogue, capacity::panels + 1);
    randomCatalogue(r, s.defenceCatalogue, capacity::defences + 1);
    randomCatalogue(r, s.ammunitionCatalogue, capacity::ammunition + 1);
    randomCatalogue(r, s.customFeatureCatalogue, capacity::customFeatures + 1);
    randomCatalogue(r, s.stationCatalogue, capacity::stations + 1);

    s.weaponList.resize(r.size(capacity::weaponList + 1));
    for (Weapon& w : s.weaponList) {
        w.number = r.value();
        w.kl = r.value();
        w.tons = r.value();
        w.cost = r.value();
        w.mw = r.value();
        w.pen = r.value();
        w.att = r.value();
        w.maxTargets = r.value();
        w.danger = r.value();
        w.extra = r.value();
        for (float& o : w.option) o = r.value();
    }

    randomList(r, s.armourFactors, capacity::armourFactorLimit + 1);
    randomList(r, s.faceArmour, 7);
    randomList(r, s.sensorScans, 6);
    randomTable(r, s.groundCrew, 5, 4);
    randomTable(r, s.craftCrew, 6, 3);
    randomTable(r, s.laserGuideTable, 6, 3);
    randomTable(r, s.stabilizerTable, 6, 5);
}

bool sameBits(const Component& a, const Component& b) {
    // Comparing bits lets a NaN equal itself and tells 0 from -0, neither of which == would do.
    for (int f = 0; f < Component::valueCount; ++f)
        if (std::memcmp(a.field(f), b.field(f), sizeof(float)) != 0) return false;
    return a.name == b.name && a.code == b.code;
}

// Calculates `count` random states from `seed`; gives the number of states
// after which the fixed results were wrong and the first of them (-1: none).
struct RunResult {
    int wrong = 0;
    long firstWrong = -1;
};

RunResult calculateRandomStates(uint64_t seed, long first, long count) {
    Random r{seed};
    // The one state is reused throughout, and names and the generator carry over. To reach state i
    // again, a run must start from the first state of its worker's share.
    DesignState s = createEmptyState();
    RunResult result;
    // The value of first only numbers the states for the report; the seed alone decides what is
    // drawn.
    for (long i = first; i < first + count; ++i) {
        randomState(r, s);
        // Row 0 must come through the calculation unchanged. If the table was empty, the
        // calculation has to create the row, and a default Component is expected.
        const Component blank = s.designTable.empty() ? Component{} : s.designTable[0];
        calculateDesign(s, 0);
        bool ok = s.designChanged == 1 && s.designValid == 1 && s.designTable.size() >= 38 &&
                  sameBits(s.designTable[0], blank);
        // Entry 0 is left out, since only the values from 1 on are required to be reset to 0.
        for (std::size_t k = 1; k < s.controlValues.size(); ++k) ok = ok && s.controlValues[k] == 0;
        if (!ok) {
            if (result.wrong++ == 0) result.firstWrong = i;
        }
    }
    return result;
}

// 100,000 states shared out over a few threads (the calculation keeps no
// state of its own), so that the sanitizer build runs them all in seconds.
TEST(RandomDesignStates, CalculateWithoutAFault) {
    constexpr long states = 100000;
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
    // thread.
    const long threads = std::clamp<long>(static_cast<long>(std::thread::hardware_concurrency()), 1, 8);
    const auto begin = std::chrono::steady_clock::now();
    std::vector<RunResult> results(static_cast<std::size_t>(threads));
    std::vector<std::thread> workers;
    for (long t = 0; t < threads; ++t) {
        // Multiplying before dividing makes the shares meet without gap or overlap: three threads
        // get 33,333, 33,333 and 33,334 states.
        const long first = states * t / threads;
        const long count = states * (t + 1) / threads - first;
        // The vector has its full size before any thread starts and each worker writes only its
        // own slot, so no lock is needed. The loop's values are captured by copy because they
        // change or end before the worker does.
        workers.emplace_back([&results, t, first, count] {
            results[static_cast<std::size_t>(t)] = calculateRandomStates(20240601u + static_cast<uint64_t>(t), first, count);
        });
    }
    // The results may be read only after every worker has been joined, and the checks then run on
    // the test's own thread.
    for (std::thread& w : workers) w.join();
    for (const RunResult& result : results)
        EXPECT_EQ(result.wrong, 0) << "flags, table size, row 0 or control values wrong, first in state "
                                   << result.firstWrong;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The time is only reported, not checked. The thread count matters when repeating a failure,
    // since it sets both the seeds in use and the share of each.
    std::printf("%ld random states in %.2f s on %ld threads\n", states, seconds, threads);
}

}  // namespace
}  // namespace pd
