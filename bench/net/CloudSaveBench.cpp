#include "core/DataLoader.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int rosterSize = 400;
/// One frame at 60 frames a second: what an automatic save or a power figure may take on the game thread.
constexpr double frameMilliseconds = 1000.0 / 60;

/// A player with a full roster of enhanced gangsters, each wearing a medal.
class Roster {
public:
    Roster()
    {
        auto& data = *DataLoader::getInstance();
        for (int id = 1; id <= 40; ++id) {
            auto& row = data.gangsterTable[id];
            row.id = id;
            row.startRarity = 1 + id % 4;
            row.atk = row.health = row.special = 100 + id;
            row.powerRate = 1.5f;
        }
        data.toolTable[1].id = 1;
        auto& medal = data.medalTable[1];
        medal.id = 1;
        medal.medalType = 1;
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
            gangster->setRarity(1 + n % 9);
            gangster->setEnhance(n);
            auto* worn = user.addMedalData(&medal, 0, true);
            gangster->medals[0] = worn;
            (*gangster->medalDictionary)[worn->uidText] = engine::ValueMap{{"id", 1}, {"rarity", worn->grade}};
        }
        UserDataManager::waitForSaves();
    }

    test::TemporaryFolder folder;
};

/// Reports the worst run against one frame.
template <class Work>
void measure(benchmark::State& state, Work work)
{
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, spent.count());
    }
    state.counters["gangsters"] = static_cast<double>(UserDataManager::mapGangsterData.size());
    state.counters["worst_ms"] = worst;
    // Above 1, the player sees a dropped frame.
    state.counters["share_of_frame"] = worst / frameMilliseconds;
}

void PackTheCloudSave(benchmark::State& state)
{
    static Roster roster;
    measure(state, [] {
        Json object;
        ANetManager::getInstance()->saveJson(object);
        benchmark::DoNotOptimize(object);
    });
}

void LeagueProfileSquads(benchmark::State& state)
{
    static Roster roster;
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
