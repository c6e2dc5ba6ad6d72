#pragma once

#include "app/BaseLayer.h"
#include "battle/ActionLayer.h"
#include "economy/OutgoingRun.h"

#include <array>

struct stOutgoing;
struct stGangsterData;

/// The overlay of a group outgoing fight over the whole street: the two sides' names and counts, the wave counter,
/// the last three fallen enemies, the talk boxes and the give-up button. At the end it reports the result.
class TopOutgoingGroupInGameLayer : public BaseLayer, public FightOverlay {
public:
    static constexpr float nameSlideSeconds = 0.25f;

    static TopOutgoingGroupInGameLayer* layer;
    static engine::Ref<TopOutgoingGroupInGameLayer> create(stOutgoing* outgoing);

    explicit TopOutgoingGroupInGameLayer(stOutgoing* outgoing);
    ~TopOutgoingGroupInGameLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    void dataSet();
    void readyGroup(int wave);
    void endGroup(bool won);
    void touchCloseButton();
    /// The give-up question; yes ends the fight as lost, without a report.
    void exitGameQuestion();

    void readyFight(int wave) override { readyGroup(wave); }
    void nextWave(int wave) override;
    void showInfoBox(const stOutTalk& talk) override;
    void setDeathGangsterInfo(stGangsterData* record) override;
    void endFight(bool won) override { endGroup(won); }

    int getFallenCount() const { return fallen.shownCount(); }
    const auto& getFallen() const { return fallen.slots(); }

private:
    void tick();
    void hideChrome(bool hide);

    fightOverlay::OutgoingRun run;
    std::array<engine::Text*, 2> nickNames{};
    std::array<engine::Node*, 2> countImages{};
    fightOverlay::FallenSlots fallen;
    engine::Node* popupNode = nullptr;
    float savedNameY = 0;
};
