#pragma once

#include "StateWorld.h"
#include "battle/ActionLayer.h"
#include "battle/BattleHost.h"
#include "engine/scene/Layer.h"

#include <string_view>
#include <utility>
#include <vector>

/// The main scene as the battle sees it: it credits loot gold and counts what it is told.
struct CountingHost : BattleHost {
    int roundsCompleted = 0;
    int roundsStarted = 0;
    std::int64_t goldShown = 0;
    int goldRedraws = 0;
    /// Fight modes in the order their overlays were told: ready, and ended with the result.
    std::vector<int> readied;
    std::vector<std::pair<int, int>> ended;
    std::vector<int> banners;
    /// The values of the banners, in the same order.
    std::vector<int> bannerValues;
    /// The guild-war steps whose defenders came on, and the fallen of the other side that the overlay was shown.
    std::vector<int> warSteps;
    int fallenShown = 0;
    int kindOfWar = 0;
    /// Where the battle stands while the rounds run; unknown until a full-screen fight moves it.
    float bandY = -1;

    void readyFight(int mode) override { readied.push_back(mode); }
    void endFight(int mode, int won) override { ended.emplace_back(mode, won); }
    void showStartRoundEffect(int kind, int value) override
    {
        banners.push_back(kind);
        bannerValues.push_back(value);
    }
    int warKind() const override { return kindOfWar; }
    void nextWarWave(int step, const stWarWave&) override { warSteps.push_back(step); }
    void setDeathGangsterInfo(stGangsterData*) override { ++fallenShown; }
    /// The full-screen fights stand the battle on the screen's bottom, as the main scene does, and the rounds back on
    /// the list's top.
    void setGroupExitUI(bool shown) override
    {
        if (!ActionLayer::layer)
            return;
        if (!shown && bandY < 0)
            bandY = ActionLayer::layer->getPositionY();
        if (bandY >= 0)
            ActionLayer::layer->setPositionY(shown ? bandY : 0);
    }
    void startRoundComplete() override { ++roundsCompleted; }
    void startRound() override { ++roundsStarted; }
    void dataSetGold() override { ++goldRedraws; }
    void showGoldUpEffect(std::uint64_t amount) override
    {
        goldShown += static_cast<std::int64_t>(amount);
        UserDataManager::getInstance()->addGold(static_cast<std::int64_t>(amount));
    }
};

/// A new player with the shipped tables and the battle view on stage, stepped at a fixed frame time with a seeded
/// generator. Rows whose rig is not built yet are drawn with the test rig.
class BattleWorld {
public:
    /// A frame of the test: exact in binary, so that times add up without rounding.
    static constexpr float frame = 1.0f / 64;

    /// `prepare` changes the new player before the view enters the stage.
    explicit BattleWorld(long seed = 5, const std::function<void(UserDataManager&)>& prepare = {});
    ~BattleWorld();

    /// Steps until `done` holds or the seconds run out; true when it held.
    template <class Done>
    bool runUntil(Done done, float seconds)
    {
        for (float elapsed = 0; elapsed < seconds; elapsed += frame) {
            if (done())
                return true;
            step();
        }
        return done();
    }
    void step();
    void run(float seconds);
    /// Draws the battle band into build/screens/<name>.png; false without a graphics context.
    bool picture(std::string_view name);

    std::int64_t gold() const;

    StateWorld state{StateWorld::Tables::Shipped};
    CountingHost host;
    engine::Ref<engine::Scene> scene;
    ActionLayer* battle = nullptr;
};
