#pragma once

#include "app/BaseLayer.h"
#include "app/kit/FightOverlay.h"
#include "league/LeagueDescriptor.h"

#include <array>

struct stGangsterData;

/// The overlay of a league fight over the whole street: both names and the fighters still standing in the top
/// corners, the last three fallen opponents, and the give-up button. At the end it reports the result and leaves
/// the reward or the loss to the main scene's popups. The group league loads it, told by its descriptor.
class BottomGroupInGameLayer : public BaseLayer {
public:
    static BottomGroupInGameLayer* layer;
    static engine::Ref<BottomGroupInGameLayer> create(const LeagueDescriptor& league, const stPvPPlayer& opponent);

    BottomGroupInGameLayer(const LeagueDescriptor& league, const stPvPPlayer& opponent);
    ~BottomGroupInGameLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Names and tool figures, then the battle fades into the fight.
    void dataSet();
    void readyGroup();
    /// The battle's end handler: 1 won, anything else lost.
    void endGroup(int result);
    void touchCloseButton();
    /// The give-up question, once at a time; yes ends the fight as lost.
    void exitGameQuestion();
    void setDeathGangsterInfo(const stGangsterData* record);

    const LeagueDescriptor& getLeague() const { return league; }
    const fightOverlay::FallenSlots& getFallen() const { return fallen; }

private:
    void tick();
    void showChrome(bool shown);

    const LeagueDescriptor& league;
    /// Kept by value: the lobby's list may be refilled while the fight runs.
    stPvPPlayer opponent;
    fightOverlay::NamePlates plates;
    fightOverlay::FallenSlots fallen;
    engine::Node* popupNode = nullptr;
    bool ready = false;
    bool gaveUp = false;
    bool ended = false;
};
