#pragma once

#include "app/MainBottomLayer.h"
#include "battle/ActionLayer.h"
#include "economy/OutgoingRun.h"

#include <array>
#include <vector>

struct stOutgoing;

/// The overlay of a club outgoing fight: the two sides' names and counts, the wave counter, three targeted fighters
/// a side, the talk boxes and the give-up button. At the end it reports the result.
class TopOutgoingInGamePopup : public MainBottomLayer, public FightOverlay {
public:
    using Team = fightOverlay::Team;
    static constexpr int slotsPerSide = 3;
    /// The main scene's list, popup and modal nodes move this far down while the fight runs.
    static constexpr float listShift = 30;

    static TopOutgoingInGamePopup* layer;
    static engine::Ref<TopOutgoingInGamePopup> create(stOutgoing* outgoing);

    explicit TopOutgoingInGamePopup(stOutgoing* outgoing);
    ~TopOutgoingInGamePopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    /// Fills the names and starts the fight.
    void dataSet();
    void readyOutgoing(int wave);
    void endOutgoing(bool won);
    void touchCloseButton();
    /// The give-up question; yes ends the fight as lost, without a report.
    void askGiveUp();

    // What the battle tells the overlay.
    void readyFight(int wave) override { readyOutgoing(wave); }
    void nextWave(int wave) override;
    void showInfoBox(const stOutTalk& talk) override;
    void endFight(bool won) override { endOutgoing(won); }
    float groundDrop() const override { return wantedDrop; }

    const std::array<std::vector<Team>, 2>& getTeams() const { return teams; }

private:
    void tick();
    /// The band under a lowered street, down to the tab bar.
    float bandHeight() const;

    fightOverlay::OutgoingRun run;
    std::array<std::vector<Team>, 2> teams;
    engine::Node* panel = nullptr;
    engine::Node* main = nullptr;
    std::array<engine::Node*, 2> nickNames{};
    std::array<engine::Node*, 2> countImages{};
    /// How much lower the club's ground would stand, and how far the list has come down with it.
    float wantedDrop = 0;
    float shift = listShift;
};
