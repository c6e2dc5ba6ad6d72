#include "core/DataLoader.h"
#include "engine/base/Tasks.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int rosterSize = 400;
/// What the game thread may spend on one queued save.
constexpr double budgetMilliseconds = 4.0;

/// A player with a full roster of levelled gangsters, each wearing a medal.
class Roster {
public:
    Roster()
    {
        auto& data = *DataLoader::getInstance();
        for (int id = 1; id <= 40; ++id) {
            auto& row = data.gangsterTable[id];
            row.id = id;
            row.startRarity = 1 + id % 4;
        }
        data.toolTable[1].id = 1;
        auto& medal = data.medalTable[1];
        medal.id = 1;
        medal.startRarity = 1;
        medal.endRarity = 5;
        for (auto& spread : medal.offsetValues)
            spread.set(10);
        data.areaTable[1].seq = 1;
        data.areaTable[1].cool = 60;
        DataLoader::maxAreaKey = 1;
        data.questTable[1].seq = 1;

        auto& user = *UserDataManager::getInstance();
        user.setSavePath(folder.path());
        user.initValue();
        user.endServerSelect(5);
        user.loadUserData();
        for (int n = static_cast<int>(UserDataManager::mapGangsterData.size()); n < rosterSize; ++n) {
            auto* gangster = user.addGangsterData(&data.gangsterTable[1 + n % 40]);
            gangster->setLevel(100 + n);
            gangster->setEnhance(n);
            auto* worn = user.addMedalData(&medal, 0, true);
            (*gangster->medalDictionary)[worn->uidText] = engine::ValueMap{{"id", 1}, {"rarity", worn->grade}};
        }
        UserDataManager::waitForSaves();
    }

    test::TemporaryFolder folder;
};

void QueuedGangsterSave(benchmark::State& state)
{
    static Roster roster;
    auto& user = *UserDataManager::getInstance();
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        user.saveGangsterInfo(false, true, true);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, spent.count());
        state.PauseTiming();
        UserDataManager::waitForSaves();
        state.ResumeTiming();
    }
    state.counters["gangsters"] = static_cast<double>(UserDataManager::mapGangsterData.size());
    state.counters["worst_ms"] = worst;
    // Above 1, the game thread pays more than its budget for one save.
    state.counters["share_of_budget"] = worst / budgetMilliseconds;
}

BENCHMARK(QueuedGangsterSave)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
