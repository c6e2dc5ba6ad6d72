#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>

struct stGangsterData;
struct stWarWave;

/// What the battle asks of the main scene around it. The main scene implements it; the defaults do nothing, as when
/// the battle runs without a screen around it (tests, benchmarks).
class BattleHost {
public:
    virtual ~BattleHost() = default;

    /// The banner at the start of a round or fight: `kind` is the game mode (0 for the rounds), `value` a mode's extra.
    virtual void showStartRoundEffect(int /*kind*/, int /*value*/) {}
    /// A round has been won or lost; the next one is being set up behind the fade.
    virtual void startRoundComplete() {}
    /// The next round has been set up.
    virtual void startRound() {}
    virtual void showTopMenu() {}
    virtual void hideTopMenu() {}
    virtual void hideSupportPanel() {}
    /// The defence starts: the support call is idle and hidden.
    virtual void resetSupportPanel() {}
    /// The defence's kill counter.
    virtual void showKillLabel() {}
    virtual void hideKillLabel() {}
    virtual void setKillLabel(int /*kills*/) {}
    /// A strong box has opened and paid `amount` of a reward type; the host may offer to multiply it.
    virtual void showRewardStrongBox(int /*kind*/, std::uint64_t /*amount*/) {}
    /// Redraws the gold counter after gold was added without a flying coin.
    virtual void dataSetGold() {}
    /// Loot gold has reached the counter: the host credits it to the player and shows the gain.
    virtual void showGoldUpEffect(std::uint64_t amount) = 0;
    virtual void showGemUpEffect(std::uint64_t /*amount*/) {}
    virtual void showTicketUpEffect(std::uint64_t /*amount*/) {}
    /// World positions of the top bar's counters, where loot flies.
    virtual engine::Vec2 goldCounterPosition() const { return {60, 1300}; }
    virtual engine::Vec2 gemCounterPosition() const { return {250, 1300}; }
    virtual engine::Vec2 ticketCounterPosition() const { return {440, 1300}; }
    virtual engine::Vec2 skullCounterPosition() const { return {640, 1300}; }
    /// The support call's damage bonus in thousandths.
    virtual int supportBonus() const { return 0; }
    /// Turns the group fight's exit controls on or off.
    virtual void setGroupExitUI(bool /*shown*/) {}
    /// Moves the fight band's foot, and the bottom panel with it, that many points down from its place; 0 puts it
    /// back.
    virtual void lowerBottomPanel(float /*points*/) {}
    /// Takes the loading indicator (tag 7777) away.
    virtual void removeLoadingPopup() {}
    /// A versus fight has been set up: the mode's overlay may show its counters.
    virtual void readyFight(int /*mode*/) {}
    /// A fight is over: `won` is 1 or 0 (in turf defence, the kill count); the overlay shows it while the view fades
    /// back.
    virtual void endFight(int /*mode*/, int /*won*/) {}
    /// Whether an ad or a rewarded video could be shown now.
    virtual bool isReadyADS() const { return false; }
    virtual bool isReadyVideoADS() const { return false; }
    virtual void showSkullUpEffect(std::int64_t /*amount*/) {}
    /// The server's skull total after a box of skulls.
    virtual void dataSetSkull(std::int64_t /*skulls*/) {}
    virtual void dataSetGem() {}
    /// The server's fame total after a box of fame; the guild lobby or the post box shows the gain.
    virtual void setFameFromBox(double /*fame*/, int /*gained*/) {}
    /// Every defender has entered: the defence overlay may offer its way back.
    virtual void enableBackButton(bool /*enabled*/) {}
    /// The kind of the running guild war; 3 is the elite war, where each side fields one gangster of each kind.
    virtual int warKind() const { return 0; }
    /// The next defender of a guild-war attack has come on: `step` counts from 0.
    virtual void nextWarWave(int /*step*/, const stWarWave& /*defender*/) {}
    /// A fighter of the other side has fallen in a war fight; the overlay shows who.
    virtual void setDeathGangsterInfo(stGangsterData* /*record*/) {}
    /// Levels every gangster up once, for the level-up buff at a round's end; false when the roster tab is absent.
    virtual bool allLevelup() { return false; }
};

/// The host that credits loot gold straight to the player, for a battle without a main scene.
class PlainBattleHost : public BattleHost {
public:
    void showGoldUpEffect(std::uint64_t amount) override;
};
