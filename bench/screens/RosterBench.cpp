#include "../support/ThreadClock.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "gangster/MainBottomGsterELayer.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

/// The most gangsters a roster holds.
constexpr int fullRoster = 400;
/// The budget of the game thread in one frame, in milliseconds.
constexpr double frameBudget = 8;

/// A started game whose roster holds 400 gangsters in 400 slots, the street fight held.
struct FullRoster {
    test::GameDriver game;

    FullRoster()
    {
        game.waitForMainScene();
        if (ActionLayer::layer)
            ActionLayer::layer->pause();
        UserDataManager* user = UserDataManager::getInstance();
        auto& table = DataLoader::getInstance()->gangsterTable;
        auto row = table.begin();
        while (UserDataManager::mapGangsterData.size() < fullRoster) {
            user->addGangsterData(&row->second);
            if (++row == table.end())
                row = table.begin();
        }
        user->setGsterSlotValue(fullRoster);
        MainBottomGsterELayer::layer->dataReset();
    }
};

/// Runs `work` and then one frame of the game, and reports the longest such frame: by the wall clock, and by the
/// game thread's own processor time, which is what the budget limits.
template <class Work>
void timeFrames(benchmark::State& state, FullRoster& world, Work work)
{
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = bench::threadMilliseconds();
        work();
        world.game.advance(test::GameDriver::frameSeconds);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        longest = std::max(longest, spent.count());
        longestCpu = std::max(longestCpu, bench::threadMilliseconds() - startCpu);
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_cpu_ms"] = longestCpu;
    state.counters["of_budget"] = longestCpu / frameBudget;
}

/// Scrolling the roster from the top to the bottom, a step a frame.
void RosterScroll(benchmark::State& state)
{
    FullRoster world;
    float percent = 0;
    timeFrames(state, world, [&percent] {
        percent = percent >= 100 ? 0 : percent + 1;
        MainBottomGsterELayer::layer->jumpToPercent(percent);
    });
}
BENCHMARK(RosterScroll)->Unit(benchmark::kMillisecond)->Iterations(200);

/// Sorting the roster by each key of the quick menu in turn.
void RosterSort(benchmark::State& state)
{
    FullRoster world;
    int mode = 4;
    timeFrames(state, world, [&mode] {
        MainBottomGsterELayer::layer->quickMenuAction(mode);
        mode = mode == 12 ? 4 : mode + 1;
    });
}
BENCHMARK(RosterSort)->Unit(benchmark::kMillisecond)->Iterations(40);

/// The even level-up of all 400 with gold for a few levels each, as the round end runs it under the buff.
void RosterLevelAll(benchmark::State& state)
{
    FullRoster world;
    UserDataManager* user = UserDataManager::getInstance();
    timeFrames(state, world, [user] {
        user->setGoldV2(bingint::uint128_t(std::uint64_t{50'000'000}));
        MainBottomGsterELayer::layer->allLevelup(false);
    });
}
BENCHMARK(RosterLevelAll)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
