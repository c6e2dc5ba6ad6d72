#pragma once

#include "app/BaseLayer.h"

#include <array>

/// What the gang earned while the player was away: the time away, the battle gold, the marks, the turf gold and the
/// rounds gained. It only shows the figures; the clock has already granted them.
class CenterIdlePopup : public BaseLayer {
public:
    /// Its place on the main scene.
    static constexpr int sceneZ = 10000;
    static constexpr float pressedZoom = -0.1f;
    /// Absences longer than a day read as five days.
    static constexpr std::int64_t hourSeconds = 3600;
    static constexpr std::int64_t daySeconds = 86400;
    static constexpr std::int64_t longAbsenceShown = 5 * daySeconds;

    static CenterIdlePopup* layer;
    static engine::Ref<CenterIdlePopup> create();

    /// The text of an absence of so many seconds.
    static std::string idleTimeText(std::int64_t seconds);

    CenterIdlePopup();
    ~CenterIdlePopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;

private:
    void dataSet();

    engine::Text* roundValue = nullptr;
    engine::Node* popup = nullptr;
    engine::Text* title = nullptr;
    engine::Text* info = nullptr;
    engine::Text* idleTime = nullptr;
    engine::Text* idleLabel = nullptr;
    std::array<engine::Text*, 3> goldTitles{};
    std::array<engine::Text*, 3> goldValues{};
    engine::Widget* okButton = nullptr;
};
