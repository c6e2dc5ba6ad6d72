#include "../support/BenchRoster.h"
#include "../support/ThreadClock.h"
#include "core/DataLoader.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <benchmark/benchmark.h>

namespace {

/// One frame at 60 frames a second: what an automatic save or a power figure may take on the game thread.
constexpr double frameMilliseconds = 1000.0 / 60;

/// The benchmark's player and roster.
bench::Roster& roster()
{
    static bench::Roster shared([](stGangsterData& gangster, int n) {
        gangster.setRarity(1 + n % 9);
        gangster.setEnhance(n);
    });
    return shared;
}

/// Reports the worst run against one frame.
template <class Work>
void measure(benchmark::State& state, Work work)
{
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = bench::threadMilliseconds();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, spent.count());
        worstCpu = std::max(worstCpu, bench::threadMilliseconds() - startCpu);
    }
    state.counters["gangsters"] = static_cast<double>(UserDataManager::mapGangsterData.size());
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    // Above 1, the game thread's own work takes longer than a frame: the player sees one dropped.
    state.counters["share_of_frame"] = worstCpu / frameMilliseconds;
}

void PackTheCloudSave(benchmark::State& state)
{
    roster();
    measure(state, [] {
        Json object;
        ANetManager::getInstance()->saveJson(object);
        benchmark::DoNotOptimize(object);
    });
}

void LeagueProfileSquads(benchmark::State& state)
{
    roster();
    measure(state, [] {
        Json::array list;
        Json::array elite;
        benchmark::DoNotOptimize(ANetManager::getInstance()->getGangsterPower(list));
        benchmark::DoNotOptimize(ANetManager::getInstance()->getGangsterElitePower(elite));
    });
}

BENCHMARK(PackTheCloudSave)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(LeagueProfileSquads)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
