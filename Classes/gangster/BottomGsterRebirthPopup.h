#pragma once

#include "app/MainBottomLayer.h"
#include "core/plain/AValue.h"
#include "engine/files/Value.h"

#include <cstdint>

namespace engine {
class Button;
class Text;
} // namespace engine

/// What the two rebirth popups share: the panel raised on short screens, the guild donation, the question, the
/// request that records the rebirth and the restart that follows it.
class BottomGsterRebirthBase : public MainBottomLayer {
public:
    static constexpr int rebirthRequest = 7028;
    /// The popups' waiting indicator stands above their panel.
    static constexpr int indicatorZ = 10000;

    bool init() override;
    void onExit() override;
    /// Fills the figures once, when the popup is built.
    virtual void dataSet() = 0;
    /// Records the rebirth with the server; on its answer the game starts again at round 1.
    void runRebirth();
    void touchCloseButton();
    void touchRebirthButton();

    std::int64_t getReward() const { return reward.get(); }
    bool isBusy() const { return busy; }

protected:
    /// The extended rebirth sends its multiplier and spends a pass.
    virtual bool isExtended() const = 0;
    /// The marks the base reward makes at the current round and stage.
    static std::int64_t baseReward();
    /// The wanted bonus of the owned gangsters, stored for the business income as well.
    static double wantedBonus();
    /// Works out the donation due (`share` times the round times the donation rate) and shows it.
    void showDonation(int share);
    /// Gives back gems taken for a rebirth that was not recorded.
    void refundGems();
    void localise();
    void applyReply(const engine::ValueMap& reply);

    AValue<std::int64_t> reward;
    AValue<std::int64_t> donation;
    bool busy = false;
    float extraHeight = 0;
    double multiplier = 1;
    /// Gems paid for this rebirth and not yet spent for good.
    int paidGems = 0;
    engine::Node* panel = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* execButton = nullptr;
    engine::Text* value = nullptr;
    engine::Text* value2 = nullptr;
    engine::Text* info = nullptr;
    engine::Text* info2 = nullptr;
};

/// The normal rebirth, which gems can double.
class BottomGsterRebirthPopup : public BottomGsterRebirthBase {
public:
    /// The price row of the doubled rebirth.
    static constexpr int doublePriceKey = 3;

    static BottomGsterRebirthPopup* layer;
    static engine::Ref<BottomGsterRebirthPopup> create();

    BottomGsterRebirthPopup();
    ~BottomGsterRebirthPopup() override;
    bool init() override;
    void onExit() override;
    void dataSet() override;
    void touchRebirth2XButton();
    void touchRebirthExpButton();

protected:
    bool isExtended() const override { return false; }

private:
    engine::Button* exec2xButton = nullptr;
    engine::Button* execExpButton = nullptr;
};

/// The extended rebirth: a change-all pass multiplies the reward by the rare tools owned.
class BottomGsterRebirthXPopup : public BottomGsterRebirthBase {
public:
    /// Tools of this rarity and above raise the multiplier.
    static constexpr int rareTool = 5;

    static BottomGsterRebirthXPopup* layer;
    static engine::Ref<BottomGsterRebirthXPopup> create();

    BottomGsterRebirthXPopup();
    ~BottomGsterRebirthXPopup() override;
    void dataSet() override;
    double getMultiplier() const { return multiplier; }

protected:
    bool isExtended() const override { return true; }
};
