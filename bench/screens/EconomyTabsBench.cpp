// One frame of the game thread on the business tab with all eighty tables working and on the turf tab with every
// area fully staffed, beside a frame on the roster tab for scale.

#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float settleSeconds = 1;
constexpr int tables = 80;
constexpr int crew = 3;

/// A started game whose business and turf are as full as they get.
std::unique_ptr<test::GameDriver> fullGame()
{
    auto game = std::make_unique<test::GameDriver>();
    game->waitForMainScene();
    auto* user = UserDataManager::getInstance();
    auto* clock = TimeManager::getInstance();
    DataLoader* data = DataLoader::getInstance();
    const stGangster* row = &data->gangsterTable.begin()->second;

    user->addBussSlotValue(tables - user->bussSlot.get());
    for (int slot = 0; slot < tables; ++slot) {
        stGangsterData* worker = user->addGangsterData(row);
        clock->addBusinessSchedule(worker);
        worker->setAssignment(assignment::business, slot);
    }
    for (int seq = 1; seq <= DataLoader::maxAreaKey; ++seq) {
        if (!UserDataManager::mapAreaData.contains(seq))
            user->addAreaData(data->getAreaData(seq));
        stAreaData& area = UserDataManager::mapAreaData.at(seq);
        while (area.gsters.size() < crew) {
            stGangsterData* member = user->addGangsterData(row);
            member->setAssignment(assignment::area, seq);
            clock->addAreaSchedule(&area, member);
        }
    }
    return game;
}

void frames(benchmark::State& state, const char* tabButton)
{
    std::unique_ptr<test::GameDriver> game = fullGame();
    game->tap(tabButton);
    game->advance(settleSeconds);
    for (auto _ : state)
        game->advance(test::GameDriver::frameSeconds);
}

void RosterTabFrame(benchmark::State& state)
{
    frames(state, "bottomMenu1");
}

void BusinessTabFrameWithEightyWorkers(benchmark::State& state)
{
    frames(state, "bottomMenu2");
}

void TurfTabFrameWithEveryAreaStaffed(benchmark::State& state)
{
    frames(state, "bottomMenu4");
}

} // namespace

BENCHMARK(RosterTabFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BusinessTabFrameWithEightyWorkers)->Unit(benchmark::kMillisecond);
BENCHMARK(TurfTabFrameWithEveryAreaStaffed)->Unit(benchmark::kMillisecond);
