#pragma once

#include "app/MainBottomLayer.h"

#include <array>

namespace engine {
class Button;
}

/// Five device settings that trade looks for speed: gold drops, effect animations, damage labels, the frame rate and
/// the rewarded ads. Each button offers the saving option: a setting at 1 (the richer look) shows "OFF".
class TopOptionPerfPopup : public MainBottomLayer {
public:
    enum Setting { showGoldDrop, showEffectAnimation, showDamageLabel, highAnimationInterval, enableAds, settingCount };

    static TopOptionPerfPopup* layer;
    static engine::Ref<TopOptionPerfPopup> create();

    TopOptionPerfPopup();
    ~TopOptionPerfPopup() override;
    bool init() override;
    void onExitStarted() override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    void dataSet();
    void touchShowGoldDrop() { toggle(showGoldDrop); }
    void touchShowEffectAnimation() { toggle(showEffectAnimation); }
    void touchShowDamageLabel() { toggle(showDamageLabel); }
    void touchHighAnimationInterval() { toggle(highAnimationInterval); }
    void touchEnableADS() { toggle(enableAds); }
    void touchCloseButton();

    /// A setting's current value, 0 or 1, as the player state keeps it.
    static int valueOf(Setting setting);

private:
    void toggle(Setting setting);
    void showValue(Setting setting, int value);

    std::array<engine::Button*, settingCount> buttons{};
    std::array<engine::Text*, settingCount> labels{};
};
