#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/FightOverlay.h"
#include "battle/ActionLayer.h"

#include <array>
#include <vector>

/// The overlay of a practice fight: both teams' counts and five targeted fighters a team, and the give-up button.
/// At the end it shows its result text for a moment and closes; nothing is reported or paid.
class TopGsterSimulIngamePopup : public MainBottomLayer, public FightOverlay {
public:
    using Team = fightOverlay::Team;
    static constexpr int slotsPerTeam = 5;
    static constexpr float listShift = 30;
    static constexpr float nameSlideSeconds = 0.25f;

    static TopGsterSimulIngamePopup* layer;
    static engine::Ref<TopGsterSimulIngamePopup> create();

    TopGsterSimulIngamePopup();
    ~TopGsterSimulIngamePopup() override;
    bool init() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    /// Starts the practice fight.
    void dataSet();
    void readySimul();
    void endSimul(bool result);
    void touchCloseButton();
    void askGiveUp();

    void readyFight(int) override { readySimul(); }
    void endFight(bool won) override { endSimul(won); }

    const std::array<std::vector<Team>, 2>& getTeams() const { return teams; }

private:
    /// Sizes the panel to the room under the list line and lays the teams and the give-up button out in it.
    void fitPanel(engine::Node* close);
    void tick();

    std::array<std::vector<Team>, 2> teams;
    std::array<fightOverlay::SideCount, 2> counts;
    std::array<engine::Node*, 2> nickNames{};
    std::array<engine::Node*, 2> countImages{};
    std::array<float, 2> nameY{};
    engine::Node* panel = nullptr;
    engine::Node* main = nullptr;
    engine::Node* result = nullptr;
    bool ready = false;
    bool ended = false;
};
