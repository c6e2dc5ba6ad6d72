#pragma once

#include "app/BaseLayer.h"
#include "net/wire/Json.h"

#include <array>

namespace engine {
class Text;
} // namespace engine

/// What closes a guild-war attack: the vital each side lost, and either the win with the fame it earned, what became
/// of the conquest and its gems, paid as it shows, or the loss with the gangster the defenders took captive.
class GuildWarResultFullPopup : public BaseLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarResultFullPopup.csb";
    static constexpr int vitalRows = 4;
    /// The gems that every won attack pays.
    static constexpr int winGems = 500;

    static GuildWarResultFullPopup* layer;
    static engine::Ref<GuildWarResultFullPopup> create();

    GuildWarResultFullPopup();
    ~GuildWarResultFullPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;

    /// Fills the popup from the answer to the fight's report, and pays a win.
    void dataSet(const Json& answer);
    void touchCloseButton();

private:
    engine::Node* popup = nullptr;
    engine::Text* title = nullptr;
    std::array<engine::Text*, vitalRows> names{};
    engine::Node* failImage = nullptr;
    engine::Node* captiveBack = nullptr;
    engine::Text* rewardValue = nullptr;
    engine::Node* failConqure = nullptr;
    engine::Text* conqureLine = nullptr;
};
