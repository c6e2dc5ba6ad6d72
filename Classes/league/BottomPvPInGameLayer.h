#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/FightOverlay.h"
#include "league/LeagueDescriptor.h"

#include <array>
#include <vector>

/// The panel over the battle while the player's squad fights a league opponent's stored team: both names, the
/// fighters still standing on each side, five fighter panels a side, the give-up button, and at the end the report
/// and the reward. It serves the PvP and elite leagues, each told by its descriptor, and guild training, which
/// reports its result its own way and shows the guilds and teams of both sides.
class BottomPvPInGameLayer : public MainBottomLayer {
public:
    using Team = fightOverlay::Team;
    static constexpr int panelsPerSide = 5;
    static constexpr float mostPanelHeight = 600;

    static BottomPvPInGameLayer* layer;
    static engine::Ref<BottomPvPInGameLayer> create(const LeagueDescriptor& league, const stPvPPlayer& opponent);

    BottomPvPInGameLayer(const LeagueDescriptor& league, const stPvPPlayer& opponent);
    ~BottomPvPInGameLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    /// Names and figures, then the battle fades into the fight.
    void dataSet();
    /// The battle has both teams standing.
    virtual void readyPvP();
    /// The battle's end handler: 1 won, anything else lost.
    void endPvP(int result);
    void touchCloseButton();
    void askGiveUp();

    const LeagueDescriptor& getLeague() const { return league; }
    const std::array<std::vector<Team>, 2>& getTeams() const { return teams; }
    bool isReady() const { return ready; }

protected:
    /// Reports the fight's end to the server: the league's result request.
    virtual void report(int result);
    engine::Node* getPanel() const { return panel; }
    engine::Node* getMain() const { return main; }
    const stPvPPlayer& getOpponent() const { return opponent; }

private:
    void tick();
    void close();

    const LeagueDescriptor& league;
    /// Kept by value: the lobby's list may be refilled while the fight runs.
    stPvPPlayer opponent;
    std::array<fightOverlay::SideCount, 2> counts;
    std::array<std::vector<Team>, 2> teams;
    std::array<engine::Node*, 2> countImages{};
    std::array<engine::Text*, 2> nickNames{};
    engine::Node* panel = nullptr;
    engine::Node* main = nullptr;
    bool ready = false;
    bool gaveUp = false;
    bool ended = false;
};
