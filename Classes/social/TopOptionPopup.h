#pragma once

#include "app/MainBottomLayer.h"
#include "engine/files/Value.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Button;
}

/// The options screen: music and effect switches, the game-service sign-in, the version, eight option buttons (server
/// notice, support mail, store page, cloud save, cloud load, social page, fixed notice, automatic saves), the
/// performance settings, the language choice and sharing. The social page and sharing pay a one-time bonus.
class TopOptionPopup : public MainBottomLayer {
public:
    static constexpr int optionCount = 8;
    /// What each option button does, by the user data it carries.
    enum Option {
        optionNotice,
        optionMail,
        optionStore,
        optionCloudSave,
        optionCloudLoad,
        optionSocial,
        optionFixedNotice,
        optionAutoSaves
    };
    static constexpr int bonusGems = 5000;
    /// The values of "FacebookBonus" and "ShareBonus" once paid.
    static constexpr int socialBonusPaid = 99;
    static constexpr int shareBonusPaid = 77;
    static constexpr int bonusRebirths = 5;
    static constexpr int autoSaveListRequest = 34;
    static constexpr float networkMessageHeight = 350;
    static constexpr float rewardHeight = 400;

    static TopOptionPopup* layer;
    static engine::Ref<TopOptionPopup> create();

    TopOptionPopup();
    ~TopOptionPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    void dataSet();
    void touchCloseButton();
    void touchBgmOnButton() { switchSound(true, true); }
    void touchBgmOffButton() { switchSound(true, false); }
    void touchSfxOnButton() { switchSound(false, true); }
    void touchSfxOffButton() { switchSound(false, false); }
    void touchPerfButton();
    void touchLangButton();
    void touchOptionButton(int option);
    void touchPlayButton();
    void onPlayLogined(int status);
    void sendMail();
    void touchFacebook();
    void touchShareSendButton();
    /// Fills the automatic-save list from the reply and opens it.
    static void onAutoSaveListResponse(bool ok, const engine::ValueMap& reply);
    /// Hides or shows this screen's content while a popup covers it.
    void showContent(bool shown);

private:
    /// Turns the music or the effects on or off, when they are not so already.
    void switchSound(bool music, bool on);
    void refreshIdLabel();
    void showNetworkMessage();
    void requestAutoSaveList();
    /// Pays a bonus of `bonusGems` and tells so; `then` runs after the message.
    void payBonus(std::function<void()> then);
    void share();

    engine::Node* panel = nullptr;
    engine::Button* closeButton = nullptr;
    std::array<engine::Button*, 2> bgmButtons{};
    std::array<engine::Button*, 2> sfxButtons{};
    engine::Text* verLabel = nullptr;
    engine::Text* idLabel = nullptr;
    engine::Node* bonusBack = nullptr;
    engine::Node* bonusValue = nullptr;
    engine::Node* bonusShareBack = nullptr;
    engine::Node* bonusShareValue = nullptr;
    engine::Button* playButton = nullptr;
    engine::Text* playLabel = nullptr;
    float listLift = 0;
    bool reachedDown = false;
    bool socialBonusOffered = false;
    bool shareBonusOffered = false;
};

/// The text of the support mail's link: subject and body percent-encoded, so that no character of the player's name
/// or the device can end a field or add one.
std::string supportMailLink(const std::string& address, const std::string& subject, const std::string& body);
