#pragma once

#include "app/kit/PostBoard.h"
#include "guild/GuildPanelLayer.h"

#include <array>
#include <functional>

namespace engine {
class Button;
class TextField;
} // namespace engine

/// The lobby's menu of less frequent guild actions: the player's introduction, leaving, the ranking, the settings,
/// the notice, the reorganization and the bars, each as the player's grade allows.
class GuildOthersPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildOthersPopup.csb";
    static constexpr int changeRequest = 7007;
    static constexpr int leaveRequest = 7009;
    static constexpr int introRequest = 7022;
    static constexpr int buttonCount = 7;
    enum Tag { tagIntro, tagLeave, tagRanking, tagSettings, tagNotice, tagReorganization, tagBans };

    /// The screens behind tags 2, 3, 5 and 6; each feature plugs its own, and an empty one does nothing.
    static std::array<std::function<engine::Ref<engine::Node>()>, buttonCount> screens;

    static GuildOthersPopup* layer;
    static engine::Ref<GuildOthersPopup> create();
    GuildOthersPopup();
    ~GuildOthersPopup() override;
    bool init() override;
    void onExit() override;

    /// Sets the rights of the player's grade.
    void dataSet();
    void touchOthersButton(int tag);
    void touchIntroEndButton();
    void touchNoticsEndButton();

private:
    void leave();

    std::array<engine::Button*, buttonCount> buttons{};
    engine::Node* introBack = nullptr;
    engine::Node* noticsBack = nullptr;
    engine::TextField* introInput = nullptr;
    engine::TextField* noticsInput = nullptr;
    /// Each panel goes as its field's keyboard does.
    WritePanel introPanel, noticsPanel;
};
