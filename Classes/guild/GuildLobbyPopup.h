#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/TopMenuFrame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
}

/// The hub a guild member opens with the guild button: the guild's emblem, figures and notice, the player's own line
/// in it, the fame, and the buttons to the other guild screens. It refreshes the guild state when they ask.
class GuildLobbyPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildLobbyPopupN.csb";
    static constexpr int refreshRequest = 7023;
    static constexpr int buttonCount = 13;
    /// The tenth button stays hidden.
    static constexpr int hiddenButton = 9;
    /// The war shop's button.
    static constexpr int warShopButton = 10;
    static constexpr int screenZ = 10000;

    /// The screens behind the buttons, by tag; each guild feature plugs its own, and an empty one does nothing.
    struct Screen {
        std::function<engine::Ref<engine::Node>()> make;
        /// Whether the lobby's body steps aside while it is open; the screen shows it again as it leaves.
        bool hidesPanel = false;
    };
    static std::array<Screen, buttonCount> screens;

    static GuildLobbyPopup* layer;
    static engine::Ref<GuildLobbyPopup> create();
    GuildLobbyPopup();
    ~GuildLobbyPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Fills the lobby from the guild state.
    void dataSet();
    /// Asks the server for the guild again (7023) and refreshes the state and the lobby; `done` runs in the end,
    /// whatever the answer. A failed request changes nothing.
    static void reloadGuildInfo(std::function<void()> done);
    /// Shows a new fame total.
    void dataSetFame(std::int64_t fame);
    /// Floats a fame gain over the fame panel.
    void showFameUpEffect(std::int64_t gained);
    void touchLobbyButton(int tag);
    /// Shows the body again once a screen that hid it leaves.
    void showPanel();
    /// Shows the board's badge while a post newer than the last one read waits.
    void showBoardMark();
    /// Redraws the stock, the building level and the member count after a building went up.
    void resetGuildBuilding();

    engine::Node* getPopupNode() const { return listNode; }
    /// How far the lobby raised the main scene's list area to fit; the screens over it that show the battle lower
    /// it by as much while they stand.
    float extraLift() const { return frame.raisedHeight(); }

private:
    engine::Node* panel = nullptr;
    engine::Node* main = nullptr;
    engine::Node* notics = nullptr;
    engine::Node* myinfo = nullptr;
    engine::Text* stockValue = nullptr;
    engine::Node* fameImage = nullptr;
    engine::Text* fameValue = nullptr;
    engine::Node* giftMark = nullptr;
    engine::Node* boardMark = nullptr;
    float fameFontSize = 0;
    float fameImageScale = 1;
    /// The formats of "power", "power_avg", "level", "leader", "stock", "info", "grade" and "mypower".
    std::string powerFormat, powerAvgFormat, levelFormat, leaderFormat, stockFormat, infoFormat, gradeFormat,
        mypowerFormat;
    TopMenuFrame frame;
};
