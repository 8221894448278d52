// Cost of loading the player record as it grows: the time per entry stays flat when loading is linear.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Prefs.hpp"
#include "game/foundation/records/UserData.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {

std::string RecordWith(int cars, int customisations) {
    nlohmann::json record = nlohmann::json::object();
    nlohmann::json ids = nlohmann::json::array();
    // Ids cycle through car_1 to car_14 (i = 13 gives car_14, i = 14 gives car_1 again), so a
    // longer list repeats them.
    for (int i = 0; i < cars; ++i) ids.push_back("car_" + std::to_string(i % 14 + 1));
    nlohmann::json keepers = nlohmann::json::array();
    // Unlike the ids above, each keeper gets its own carId, so none repeats however long the list
    // grows.
    for (int i = 0; i < customisations; ++i)
        keepers.push_back({{"carId", "car_" + std::to_string(i)}, {"rimId", i % 7}, {"tireId", 2}});
    record["dataVersion"] = 9;
    record["carData"] = {{"carIds", ids}, {"selectedCarIds", {"car_9"}}, {"carCustomizeKeepers", keepers}};
    return record.dump();
}

void LoadRecord(benchmark::State& state, bool customisations) {
    eng::test::Runtime rt;
    int n = static_cast<int>(state.range(0));
    // One list grows at a time: four ids with n keepers, or n ids with no keepers.
    std::string text = customisations ? RecordWith(4, n) : RecordWith(n, 0);
    eng::Prefs::SetString(UserData::storeKey, text);
    for (auto _ : state) {
        UserData::ResetStatics();
        benchmark::DoNotOptimize(UserData::Load(true));
    }
    // Complexity() in the registrations fits its curve against this n.
    state.SetComplexityN(n);
    // An inverted rate over n times the iterations gives seconds per entry: 10 passes over 1000
    // entries in 0.5 s show 0.00005.
    state.counters["per_entry"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void LoadCarIds(benchmark::State& state) { LoadRecord(state, false); }
void LoadCustomisations(benchmark::State& state) { LoadRecord(state, true); }
BENCHMARK(LoadCarIds)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(LoadCustomisations)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
