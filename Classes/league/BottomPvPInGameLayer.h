#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/FightOverlay.h"
#include "league/LeagueDescriptor.h"

#include <array>
#include <cstdint>
#include <vector>

/// The panel over the battle while the player's squad fights a league opponent's stored team: both names, the
/// fighters still standing on each side, five fighter panels a side, the give-up button, and at the end the report
/// and the reward. It serves the PvP and elite leagues, each told by its descriptor; guild training, which reports its
/// result its own way and shows the guilds and teams of both sides; and the defence, where the gang holds out against
/// endless waves: six panels a side, the marks earned so far, the two pull-back buttons, a running report every
/// thousand kills, and at the end the gems, the marks and the result.
class BottomPvPInGameLayer : public MainBottomLayer {
public:
    using Team = fightOverlay::Team;
    static constexpr int panelsPerSide = 5;
    static constexpr int defencePanelsPerSide = 6;
    static constexpr float mostPanelHeight = 600;
    /// Where the defence's result stands over the overlay.
    static constexpr int resultZ = 20000;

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

    /// The battle has set the defence up.
    void readyDef();
    /// The battle's end of a defence fight, with its kills.
    void endDef(int kills);
    /// Reports the running kills of the defence; 0 gives the fight up.
    void httpDef(int kills);
    /// The defence's pull-back buttons, once every defender has entered.
    void enableBackButton(bool enabled);

    const LeagueDescriptor& getLeague() const { return league; }
    const std::array<std::vector<Team>, 2>& getTeams() const { return teams; }
    bool isReady() const { return ready; }
    /// How far the list area stands raised to hold the panel on a short screen.
    float raisedBy() const { return raised; }
    bool isDefence() const;
    /// The marks the defence has earned so far, as shown.
    std::int64_t marksSoFar() const;

protected:
    /// Reports the fight's end to the server: the league's result request.
    virtual void report(int result);
    /// How far below the list line the panel comes to stand once the fight is ready; it is fitted with that room
    /// less.
    virtual float readyDrop() const { return 0; }
    engine::Node* getPanel() const { return panel; }
    engine::Node* getMain() const { return main; }
    const stPvPPlayer& getOpponent() const { return opponent; }

private:
    void tick();
    void close();
    void bindDefence();
    /// Stands the panel `needed` high over the list. A list area lower than that is raised by the rest while the
    /// fight runs, so that nothing stands over the tab bar; into a taller one the teams of `slotsPerSide` grow.
    void fitPanel(float needed, int slotsPerSide);
    /// The height from the list line, less the ready drop, down to the tab bar.
    float bandHeight() const;
    /// The defence's stop question: above the give-up limit the fight ends with its result, else it is given up.
    void askStop();
    void touchBackButton(bool rangers);

    const LeagueDescriptor& league;
    /// Kept by value: the lobby's list may be refilled while the fight runs.
    stPvPPlayer opponent;
    std::array<fightOverlay::SideCount, 2> counts;
    std::array<std::vector<Team>, 2> teams;
    std::array<engine::Node*, 2> countImages{};
    std::array<engine::Text*, 2> nickNames{};
    engine::Node* panel = nullptr;
    engine::Node* main = nullptr;
    /// The defence's parts; the mark display is optional.
    std::array<engine::Button*, 2> backButtons{};
    engine::Text* markValue = nullptr;
    engine::Node* result = nullptr;
    /// The height the list area was raised by to hold the panel, given back as the overlay leaves.
    float raised = 0;
    bool ready = false;
    bool gaveUp = false;
    bool ended = false;
};
