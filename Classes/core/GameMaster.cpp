/*
 * Holds the game-wide state behind one instance and runs the reset before a restart. Other layers
 * register hooks under a reset step, and resetGame calls them step by step, silencing the music in
 * between and putting shop packages back on sale at the end.
 */
#include "core/GameMaster.h"

#include "core/DataLoader.h"
#include "engine/files/Files.h"

#include <map>

std::int64_t GameMaster::globalBuffGameSpeed = 1;
std::int64_t GameMaster::globalBuffAutoOpen = 1;
std::int64_t GameMaster::globalBuffLevelup = 1;
std::int64_t GameMaster::globalBuffAbilityRound = 1;
double GameMaster::globalBuffAbilityup = 1.0;
double GameMaster::globalBuffGoldup = 1.0;
int GameMaster::gameEnterMode = 0;
bool GameMaster::isFacebookInit = false;
std::array<AValue<int>, 6> GameMaster::pvpMedalDropProbSum;
AValue<int> GameMaster::pvpMedalDropProbtotal;

namespace {

/// League medal weights of grades 0 to 5, out of 10000.
constexpr std::array<int, 6> pvpMedalWeights = {8000, 1000, 570, 300, 100, 30};
/// Packages that a reset leaves as the shop set them.
constexpr std::string_view keptPackages[] = {"package500", "package501"};

// Hooks of the same step run in the order in which they were added, as a multimap keeps equal keys
// in insertion order.
std::multimap<GameMaster::ResetStep, std::function<void()>>& resetHooks()
{
    static std::multimap<GameMaster::ResetStep, std::function<void()>> hooks;
    return hooks;
}

void runResetHooks(GameMaster::ResetStep step)
{
    const auto [begin, end] = resetHooks().equal_range(step);
    for (auto hook = begin; hook != end; ++hook)
        hook->second();
}

} // namespace

GameMaster::GameMaster()
{
    int sum = 0;
    for (std::size_t grade = 0; grade < pvpMedalWeights.size(); ++grade) {
        // The sums become 8000, 9000, 9570, 9870, 9970 and 10000. They are static but filled here,
        // so the instance must exist before a draw reads them.
        sum += pvpMedalWeights[grade];
        pvpMedalDropProbSum[grade].set(sum);
    }
    pvpMedalDropProbtotal.set(sum);
}

GameMaster* GameMaster::getInstance()
{
    static GameMaster instance;
    return &instance;
}

void GameMaster::setSceneState(SceneState scene)
{
    oldScene = curScene;
    curScene = scene;
}

std::string GameMaster::getSavePath() const
{
    std::string path = engine::files::writablePath();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

void GameMaster::addResetHook(ResetStep step, std::function<void()> hook)
{
    resetHooks().emplace(step, std::move(hook));
}

void GameMaster::resetGame()
{
    runResetHooks(ResetStep::StopBattle);
    runResetHooks(ResetStep::LeaveMainScene);
    // Stopped without a fade, so no scheduled steps are needed to finish it during the reset.
    DataLoader::getInstance()->stopSoundCurBgm(false);
    runResetHooks(ResetStep::RemoveObjects);
    runResetHooks(ResetStep::ClearPlayer);
    for (stShopPackage& package : DataLoader::getInstance()->shopPackageList) {
        // A kept package that is off sale stays off sale.
        const bool kept =
            std::find(std::begin(keptPackages), std::end(keptPackages), package.key) != std::end(keptPackages);
        if (!package.isOnSale && !kept)
            package.isOnSale = true;
    }
}
