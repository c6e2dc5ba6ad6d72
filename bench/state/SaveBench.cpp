/*
 * Times the part of a gangster save that runs on the calling thread, with a full roster, and sets
 * the worst case against a fixed budget. Each iteration queues one save and then, with the timer
 * paused, waits for it to finish, so the next one does not meet a backlog. Wall and processor time
 * are both kept, but the budget share uses processor time, which other threads do not inflate.
 */
#include "../support/BenchRoster.h"
#include "../support/ThreadClock.h"
#include "core/DataLoader.h"
#include "engine/base/Tasks.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <benchmark/benchmark.h>

namespace {

/// What the game thread may spend on one queued save.
constexpr double budgetMilliseconds = 4.0;

/// The benchmark's player and roster.
bench::Roster& roster()
{
    // Built on the first call, before the timed loop, and kept until the program ends.
    static bench::Roster shared([](stGangsterData& gangster, int n) {
        gangster.setLevel(100 + n);
        gangster.setEnhance(n);
    });
    return shared;
}

void QueuedGangsterSave(benchmark::State& state)
{
    roster();
    auto& user = *UserDataManager::getInstance();
    double worst = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = bench::threadMilliseconds();
        user.saveGangsterInfo(false, true, true);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, spent.count());
        worstCpu = std::max(worstCpu, bench::threadMilliseconds() - startCpu);
        state.PauseTiming();
        UserDataManager::waitForSaves();
        state.ResumeTiming();
    }
    state.counters["gangsters"] = static_cast<double>(UserDataManager::mapGangsterData.size());
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    // Above 1, the game thread's own work for one save exceeds its budget.
    state.counters["share_of_budget"] = worstCpu / budgetMilliseconds;
}

BENCHMARK(QueuedGangsterSave)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
