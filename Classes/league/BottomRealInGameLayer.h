#pragma once

#include "app/BaseLayer.h"
#include "app/kit/FightOverlay.h"
#include "league/LeagueRecords.h"

#include <array>
#include <functional>

struct stGangsterData;

/// The overlay of a real-time war fight over the whole street: both names and the fighters still standing, the last
/// three fallen opponents and the give-up button. While the fight runs it tells the server the player's losses; at
/// the end it sends the result and pays a win on the device, unless the channel was lost.
class BottomRealInGameLayer : public BaseLayer {
public:
    static constexpr float heartbeatSeconds = fightOverlay::ChannelFight::heartbeatSeconds;

    /// What the screen that opens a fight decides: where the result goes (won or not, the fallen and entered of
    /// each side, given up), which screen hides beneath the fight, the battle's real-time mode and whether a win
    /// pays on the device.
    struct Host {
        std::function<void(int ret, int death, int total, int death2, int total2, bool gaveUp)> sendResult;
        std::function<void(bool shown)> showScreen;
        int battleMode = 0;
        bool paysWin = true;
    };
    /// The real-time war's lobby.
    static Host liveWar();

    static BottomRealInGameLayer* layer;
    static engine::Ref<BottomRealInGameLayer> create(const stPvPPlayer& opponent, Host host = liveWar());

    BottomRealInGameLayer(const stPvPPlayer& opponent, Host host);
    ~BottomRealInGameLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Names and the opponent's tool figures, then the battle fades into the fight.
    void dataSet();
    void readyReal();
    /// The battle's end handler: 1 won, anything else lost.
    void endReal(int result);
    void touchCloseButton();
    /// The give-up question, once at a time; yes ends the fight as lost.
    void exitGameQuestion();
    /// The channel closed while the fight ran: the fight ends with nothing sent or paid.
    void setDisconnected();
    void setDeathGangsterInfo(const stGangsterData* record);

    const fightOverlay::FallenSlots& getFallen() const { return fallen; }
    const std::array<fightOverlay::SideCount, 2>& getCounts() const { return plates.counts; }
    bool isDisconnected() const { return fight.isDisconnected(); }
    const stPvPPlayer& getOpponent() const { return opponent; }

private:
    void tick(float dt);

    /// Kept by value: the lobby's list may be refilled while the fight runs.
    stPvPPlayer opponent;
    Host host;
    fightOverlay::NamePlates plates;
    fightOverlay::FallenSlots fallen;
    fightOverlay::ChannelFight fight;
};
