#pragma once

#include "app/BaseLayer.h"

/// What all the owned tools give together, stat by stat, with the caps the battle holds them at and the health that
/// the excess of a capped stat turns into.
class BottomToolAbilityPopup : public BaseLayer {
public:
    /// Its place on the main scene.
    static constexpr int sceneZ = 10000;

    static BottomToolAbilityPopup* layer;
    static engine::Ref<BottomToolAbilityPopup> create();

    BottomToolAbilityPopup();
    ~BottomToolAbilityPopup() override;
    bool init() override;
    void onExitStarted() override;
    void onKeyReleased(engine::Key key) override;
    void dataSet();
    void touchCloseButton();
    void touchInfoButton();

private:
    engine::Node* popup = nullptr;
};
