/*
 * Runs the options screen: sound switches, links, cloud and automatic saves, store sign-in, and
 * two one-time gem bonuses. init binds the controls, lifts the list through enterTopMenuScreen and
 * calls dataSet; onEnterFinished then fits the panel between the top bar and the tab bar, which
 * needs world positions. listLift adds up what the list was raised, and onExitStarted hands it
 * back. Taps act on the shared game and user state, and the looks are redrawn from there. Replies
 * and notices that arrive later go through the static layer or an observer that is removed on
 * exit.
 */
#include "social/TopOptionPopup.h"

#include "BuildSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "net/ANative.h"
#include "social/AccountScreens.h"
#include "social/NoticePopups.h"
#include "social/OptionAutoSavePopup.h"
#include "social/OptionCloudPopups.h"
#include "social/OptionLanguageSetPopup.h"
#include "social/TopOptionPerfPopup.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

constexpr float closeZoom = -0.1f;
constexpr float switchZoom = -0.025f;
constexpr float minimumLabelSize = 12;
constexpr char soundOn[] = "option_sound_on.png";
constexpr char soundOff[] = "option_sound_off.png";
constexpr char playLoginedNotice[] = "onPlayLogined";
constexpr int signedOutStatus = 1001;
constexpr int playLoginAsked = 1;
constexpr int playLoginDone = 2;
constexpr float blinkSeconds = 1;
constexpr int firstServer = 2;
constexpr int secondServer = 3;
/// Room kept between the panel and the tab bar when the panel reaches down to it.
constexpr float tabBarMargin = 8;
/// Room kept between the panel and the top bar's labels when the list lifts for it.
constexpr float topBarMargin = 4;
/// The panel shrinks at most this much to stand between the top bar and the tab bar: its buttons stay large enough to
/// touch.
constexpr float smallestPanelScale = 0.9f;
/// The rows spread apart at most this much on a tall screen; what is left stays under them.
constexpr float largestSpread = 1.6f;

/// On a screen taller than the panel, the panel reaches down to the tab bar, so that no list row shows beneath it,
/// and its rows spread over the height it gained. The title keeps its place at the top, the version at the bottom.
void reachDownToTheTabBar(engine::Node* panel)
{
    const engine::Size size = panel->getContentSize();
    // The line just above the tab bar, in the panel's own coordinates. It is negative when the
    // panel ends above that line: at -200, a panel 800 high grows to 800 + 200 = 1000.
    const float bottom = panel->convertToNodeSpace({0, MainBottomLayer::bottomBarHeight + tabBarMargin}).y;
    const float height = size.height - bottom;
    if (height <= size.height)
        return;
    const engine::Node* first = panel->getChildByName("bgm");
    const engine::Node* last = panel->getChildByName("playButton");
    if (!first || !last)
        return;
    // Distances are measured down from the panel's top, because the title has to keep its place
    // there while the height changes.
    const float firstDrop = size.height - first->getPositionY();
    const float span = first->getPositionY() - last->getPositionY();
    const float gained = height - size.height;
    // The gained height is shared out over the span of the rows. A span of 500 and a gain of 200
    // give 1 + 200 / 500 = 1.4; a gain of 400 would give 1.8 and is held at 1.6. A span of 0 or
    // less leaves the rows unspread, which also avoids dividing by zero.
    const float spread = span > 0 ? std::min(largestSpread, 1 + gained / span) : 1;
    // Children are placed from the bottom edge, so after this the ones above the footer need a new
    // y even where their distance from the top stays the same.
    panel->setContentSize({size.width, height});
    for (const auto& child : panel->getChildren()) {
        const float drop = size.height - child->getPositionY();
        if (child->getPositionY() < last->getPositionY() - last->getContentSize().height / 2)
            continue; // the version and the player's id stay at the bottom
        // Down to the first row the distance from the top is kept; below it the rest is stretched.
        // With a first row 100 down, a spread of 1.4 and a row 300 down, the new distance is 100 +
        // 200 * 1.4 = 380, so in a panel 1000 high the row stands at 620.
        const float spreadDrop = drop < firstDrop ? drop : firstDrop + (drop - firstDrop) * spread;
        child->setPositionY(height - spreadDrop);
    }
}

/// Whether a one-time bonus may be offered now.
bool bonusOffered(int paidValue, int paidMark)
{
    const UserDataManager* user = UserDataManager::getInstance();
    // The bonus must be unpaid, the network enabled, the user not banned, and enough rebirths
    // made.
    return paidValue != paidMark && user->isEnableNet() && !user->banUser &&
           user->getRebirth() >= TopOptionPopup::bonusRebirths;
}

void setSwitchLook(const std::array<engine::Button*, 2>& buttons, bool on)
{
    // The lit half of the switch shows the current state.
    buttons[0]->loadTextures(on ? soundOn : soundOff, on ? soundOn : soundOff);
    buttons[1]->loadTextures(on ? soundOff : soundOn, on ? soundOff : soundOn);
}

// The characters that a URI may carry without escaping. The ranges are spelled out so that the
// result does not depend on the locale.
bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string percentEncoded(std::string_view text)
{
    std::string encoded;
    for (const char c : text) {
        // The byte is made unsigned first: a plain char may be negative for UTF-8 bytes, which
        // would spoil both the test and the two hex digits. A space becomes %20, and "é" becomes
        // %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte))
            encoded += c;
        else
            encoded += fmt::format("%{:02X}", byte);
    }
    return encoded;
}

} // namespace

std::string supportMailLink(const std::string& address, const std::string& subject, const std::string& body)
{
    // Encoding keeps a "&", "?" or line break inside the subject or body from being read as part
    // of the link. The address goes in unencoded.
    return "mailto:" + address + "?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(body);
}

TopOptionPopup* TopOptionPopup::layer = nullptr;

engine::Ref<TopOptionPopup> TopOptionPopup::create()
{
    return engine::make<TopOptionPopup>();
}

TopOptionPopup::TopOptionPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopOptionPopupN.csb");
}

TopOptionPopup::~TopOptionPopup()
{
    if (layer == this)
        layer = nullptr;
    // The observer holds a raw pointer to this popup, so it must not outlive it, even if the popup
    // never went through onExitStarted.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool TopOptionPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    panel = scrollNode->child("panel");
    localText(panel, "title");

    for (int n = 1; n <= optionCount; ++n) {
        auto* button = panel->findChild<engine::Button>("optionButton" + std::to_string(n));
        // A layout may leave out some of the numbered buttons; those are skipped.
        if (!button)
            continue;
        button->setUserData(n - 1);
        button->setZoomScale(closeZoom);
        // Button names count from 1 and options from 0, so "optionButton6" sends option 5.
        button->onTap([this, option = n - 1] { touchOptionButton(option); });
        localFitHeightText(button, "label", minimumLabelSize);
    }

    // Both sound rows have the same structure, so one helper wires them and takes the two handlers
    // as member pointers. Index 0 is the on button and index 1 the off button, the order
    // setSwitchLook relies on.
    const auto bindSwitch = [this](std::string_view name, std::array<engine::Button*, 2>& buttons,
                                   void (TopOptionPopup::*on)(), void (TopOptionPopup::*off)()) {
        engine::Node* holder = panel->child(name);
        buttons = {holder->child<engine::Button>("onButton"), holder->child<engine::Button>("offButton")};
        for (engine::Button* button : buttons) {
            button->setZoomScale(switchZoom);
            localFontTTF(button, "label");
        }
        buttons[0]->onTap([this, on] { (this->*on)(); });
        buttons[1]->onTap([this, off] { (this->*off)(); });
        localText(holder, "title");
    };
    bindSwitch("bgm", bgmButtons, &TopOptionPopup::touchBgmOnButton, &TopOptionPopup::touchBgmOffButton);
    bindSwitch("sfx", sfxButtons, &TopOptionPopup::touchSfxOnButton, &TopOptionPopup::touchSfxOffButton);

    verLabel = panel->child<engine::Text>("verLabel");
    idLabel = panel->child<engine::Text>("idLabel");
    for (auto [name, handler] : {std::pair{"perfButton", &TopOptionPopup::touchPerfButton},
                                 std::pair{"langButton", &TopOptionPopup::touchLangButton}}) {
        auto* button = panel->child<engine::Button>(name);
        button->setZoomScale(switchZoom);
        button->onTap([this, handler = handler] { (this->*handler)(); });
        localText(button, "label");
    }

    if (auto* social = panel->findChild<engine::Node>("optionButton6")) {
        // The bonus badges are optional in the layout. Where one is missing its pointer stays
        // null, and dataSet and the tap handlers test for that.
        bonusBack = social->getChildByName("bonusBack");
        if (bonusBack) {
            auto* value = bonusBack->child<engine::Text>("bonusValue");
            localFontTTF(value);
            bonusValue = value;
        }
    }
    if (auto* shareButton = panel->findChild<engine::Button>("shareButton")) {
        shareButton->setZoomScale(switchZoom);
        shareButton->onTap([this] { touchShareSendButton(); });
        bonusShareBack = shareButton->getChildByName("bonusShareBack");
        if (bonusShareBack) {
            auto* value = bonusShareBack->child<engine::Text>("bonusShareValue");
            localFontTTF(value);
            bonusShareValue = value;
        }
        engine::Text* label = localFontTTF(shareButton, "label");
        if (label && DataLoader::getInstance()->language != layoutLanguage)
            label->setString(textOf("#Share"));
    }
    playButton = panel->findChild<engine::Button>("playButton");
    if (playButton) {
        playButton->setZoomScale(switchZoom);
        playButton->onTap([this] { touchPlayButton(); });
        playLabel = playButton->child<engine::Text>("label");
        localFontTTF(playLabel);
        playLabel->setString(textOf(ANative::getInstance()->isAuthStore() ? "#Logout" : "#Login"));
        // The notice's own argument is ignored; the status is read from ANative when the notice
        // arrives.
        engine::NotificationCenter::getInstance()->addObserver(
            this, playLoginedNotice, [this](const std::any&) { onPlayLogined(ANative::getInstance()->playStatus); });
    }

    // The returned lift has to be kept, because leaveTopMenuScreen needs the same amount on exit.
    listLift = enterTopMenuScreen(panel->getContentSize().height, modalBack);
    dataSet();
    return true;
}

void TopOptionPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Only on the screen does the panel know where the tab bar lies. Where the room under the list line is short
    // of the panel, the list lifts further, so that the panel stands whole above the tab bar; where the top bar's
    // labels leave too little room for that, the panel shrinks a little as well.
    if (reachedDown)
        return;
    // Set before the work, so a second entry neither stretches nor lifts an already fitted panel
    // again.
    reachedDown = true;
    MainScene* main = MainScene::layer;
    const float height = panel->getContentSize().height;
    // How far the panel's bottom edge lies below the line it should stand on: with that line at
    // 128 and the edge at 100, 28 are missing. Zero or less means the panel already clears the tab
    // bar.
    const float shortfall = MainBottomLayer::bottomBarHeight + tabBarMargin - panel->convertToWorldSpace({0, 0}).y;
    if (shortfall <= 0 || !main) {
        // The panel is stretched only if the list was not lifted for it. When it is not short of
        // the tab bar's line, reachDownToTheTabBar returns without a change.
        if (listLift == 0)
            reachDownToTheTabBar(panel);
        return;
    }
    // The free room between the panel's top edge and the top bar's labels. It may be negative, and
    // the clamp then gives no lift.
    const float headroom = main->topMenuFloor() - topBarMargin - panel->convertToWorldSpace({0, height}).y;
    // Lifts no further than needed and no further than there is room: 28 missing and 20 free give
    // a lift of 20, with 8 left for the shrinking below.
    const float lift = std::clamp(headroom, 0.0f, shortfall);
    if (lift > 0) {
        main->setListNodeHeight(lift);
        // The extra lift is added to the first one, so that leaving the screen takes back both.
        listLift += lift;
        if (modalBack)
            modalBack->setContentSize({modalBack->getContentSize().width, modalBack->getContentSize().height + lift});
    }
    // What the lift could not cover is taken from the scale: 8 left over on a height of 800 gives
    // 1 - 0.01 = 0.99. With 120 left over it would be 0.85 and is held at 0.9. With nothing left
    // over it is 1, and the scale is not touched.
    if (const float shrink = std::max(smallestPanelScale, 1 - (shortfall - lift) / height); shrink < 1) {
        // The panel keeps its top and stays in the middle of the screen.
        scrollNode->setScale(shrink);
        scrollNode->setPositionX(scrollNode->getPositionX() * shrink);
    }
}

void TopOptionPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    if (playButton)
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // Passes back the whole lift, including what onEnterFinished added.
    leaveTopMenuScreen(listLift);
}

void TopOptionPopup::dataSet()
{
    const GameMaster* master = GameMaster::getInstance();
    setSwitchLook(bgmButtons, master->getIsBgmSound() == 1);
    setSwitchLook(sfxButtons, master->getIsSfxSound() == 1);
    verLabel->setString(fmt::format("VER : {}({})", settings::version, ANative::getInstance()->versionCode()));
    refreshIdLabel();

    const UserDataManager* user = UserDataManager::getInstance();
    if (bonusBack) {
        // The offer is remembered together with the badge, so a later tap pays only what the
        // player was shown, even if the conditions have come true since.
        socialBonusOffered = bonusOffered(user->facebookBonus.get(), socialBonusPaid);
        bonusBack->setVisible(socialBonusOffered);
        if (socialBonusOffered && bonusValue)
            bonusValue->runAction(engine::act::forever(engine::act::blink(blinkSeconds, 1)));
    }
    if (bonusShareBack) {
        shareBonusOffered = bonusOffered(user->shareBonus.get(), shareBonusPaid);
        bonusShareBack->setVisible(shareBonusOffered);
    }
}

void TopOptionPopup::refreshIdLabel()
{
    const std::string id = ANative::getInstance()->getStoreID();
    idLabel->setVisible(!id.empty());
    if (!id.empty())
        idLabel->setString("ID : " + id);
}

void TopOptionPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void TopOptionPopup::switchSound(bool music, bool on)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    GameMaster* master = GameMaster::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    const int value = on ? 1 : 0;
    // A tap on the half that is already lit changes nothing and writes no file.
    if ((music ? master->getIsBgmSound() : master->getIsSfxSound()) == value)
        return;
    if (music) {
        // The value goes to two places: GameMaster, which dataSet reads for the look, and the user
        // state, which is saved.
        master->setIsBgmSound(value);
        user->setIsBgmSound(value);
    } else {
        master->setIsSfxSound(value);
        user->setIsSfxSound(value);
    }
    user->saveSettingFile(true);
    setSwitchLook(music ? bgmButtons : sfxButtons, on);
    if (!music)
        return;
    // Music needs more than the stored value: it is stopped now, or resumed if the battle layer
    // exists to do so. Effects need no such step.
    if (!on)
        DataLoader::getInstance()->stopSoundCurBgm(false);
    else if (ActionLayer::layer)
        ActionLayer::layer->resumeBGM();
}

void TopOptionPopup::touchPerfButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (auto popup = TopOptionPerfPopup::create())
        addChild(popup);
}

void TopOptionPopup::touchLangButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (auto popup = OptionLanguageSetPopup::create())
        addChild(popup);
}

void TopOptionPopup::showNetworkMessage()
{
    popupBottomModal(modalMessage, networkMessageHeight, textOf("#ReqNetwork"), {}, {});
}

// The cloud and automatic save options need the network and show a message without it; the other
// options do not ask for it here.
void TopOptionPopup::touchOptionButton(int option)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    const bool online = UserDataManager::getInstance()->isEnableNet();
    switch (option) {
    case optionNotice:
        if (MainScene::layer)
            MainScene::layer->showNoticsPopup();
        break;
    case optionMail: sendMail(); break;
    case optionStore: engine::Director::getInstance()->openAddress(settings::storeAddress); break;
    case optionCloudSave:
        if (!online)
            showNetworkMessage();
        else if (auto popup = OptionSavePopup::create())
            addChild(popup);
        break;
    case optionCloudLoad:
        if (!online)
            showNetworkMessage();
        else if (auto popup = OptionLoadPopup::create())
            addChild(popup);
        break;
    case optionSocial:
        // The bonus is tested again at the tap, since it may have been paid after the badge was
        // drawn.
        if (!socialBonusOffered || UserDataManager::getInstance()->facebookBonus.get() == socialBonusPaid) {
            touchFacebook();
            break;
        }
        // The bonus is marked as paid and saved before the gems are given, so a second tap goes
        // straight to the page and cannot pay twice.
        UserDataManager::getInstance()->facebookBonus.set(socialBonusPaid);
        UserDataManager::getInstance()->saveFacebookBonus();
        if (bonusBack)
            bonusBack->setVisible(false);
        if (bonusValue)
            bonusValue->stopAllActions();
        socialBonusOffered = false;
        // The page opens only after the player has answered the reward message; otherwise it would
        // cover that message.
        payBonus([this] { touchFacebook(); });
        break;
    case optionFixedNotice:
        if (auto popup = TopNoticsPopup::create())
            questionHost()->addChild(popup);
        break;
    case optionAutoSaves:
        if (!online)
            showNetworkMessage();
        else
            requestAutoSaveList();
        break;
    default: break;
    }
}

void TopOptionPopup::requestAutoSaveList()
{
    MainScene* main = MainScene::layer;
    // Without a main scene the waiting indicator hangs on this popup instead.
    engine::Node* host = main ? main->getModalNode() : static_cast<engine::Node*>(this);
    engine::ValueMap body{{"value", UserDataManager::getInstance()->getValueDir()}};
    // The handler captures nothing: the static response method looks the popup up through layer,
    // so a reply after closing is dropped.
    requestWithIndicator(host, autoSaveListRequest, std::move(body),
                         [](int, bool ok, const engine::ValueMap& reply) { onAutoSaveListResponse(ok, reply); });
}

void TopOptionPopup::onAutoSaveListResponse(bool ok, const engine::ValueMap& reply)
{
    if (!layer || !ok)
        return;
    // The list is static and shared with the next popup, so the entries of an earlier reply are
    // removed first. A failed request returns above and leaves the old list as it was.
    OptionAutoSavePopup::vAutoSave.clear();
    if (const auto list = reply.find("list"); list != reply.end() && list->second.isVector()) {
        for (const engine::Value& item : list->second.asValueVector()) {
            // Entries of another type are skipped, so one bad entry does not lose the rest.
            if (!item.isMap())
                continue;
            const engine::ValueMap& entry = item.asValueMap();
            const std::string time = textIn(entry, "tm");
            // An entry without a time gets the text "day" in place of a converted local time.
            OptionAutoSavePopup::vAutoSave.push_back(
                {textIn(entry, "key"), time.empty() ? std::string("day") : TimeManager::utcTimeToLocalTime(time),
                 intOf(entry, "gster"), intOf(entry, "tool"), intOf(entry, "min")});
        }
    }
    // Opened after the list is filled, and also when the reply held no list, in which case it is
    // empty.
    if (auto popup = OptionAutoSavePopup::create())
        layer->addChild(popup);
}

void TopOptionPopup::touchPlayButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    ANative* native = ANative::getInstance();
    if (native->isAuthStore())
        native->signOutStore();
    else
        native->authStore();
    // The button stays off while the sign-in or sign-out runs; onPlayLogined turns it on again
    // whatever the outcome.
    playButton->setEnabled(false);
}

void TopOptionPopup::onPlayLogined(int status)
{
    UserDataManager* user = UserDataManager::getInstance();
    if (status == ANative::connectedStatus) {
        // Only a sign-in that was asked for is moved on to done, and only then is the settings
        // file written.
        if (user->getPlayLogin() == playLoginAsked) {
            user->setPlayLogin(playLoginDone);
            user->saveSettingFile(true);
        }
        playLabel->setString(textOf("#Logout"));
        refreshIdLabel();
    } else if (status == signedOutStatus) {
        // A status that is neither connected nor signed out falls through both branches: the label
        // stays and only the button comes back.
        playLabel->setString(textOf("#Login"));
        idLabel->setVisible(false);
    }
    playButton->setEnabled(true);
}

void TopOptionPopup::sendMail()
{
    ANative* native = ANative::getInstance();
    verLabel->setString("VER : " + native->versionName());
    refreshIdLabel();
    const UserDataManager* user = UserDataManager::getInstance();
    const std::string subject = "[" + textOf("#Title") + "] " + textOf("#ContactTitle");
    std::string body = "Name: " + user->getNickName();
    // An id of 0 is left out of the mail, as is an empty store id below.
    if (user->userId.get() != 0)
        body += ", UniqueID: " + std::to_string(user->userId.get());
    if (const std::string storeId = native->getStoreID(); !storeId.empty())
        body += ", StoreID: " + storeId;
    body += ", Model: " + native->getDeviceModel();
    if (user->appPlayer)
        body += "(A)";
    body += fmt::format(", Version: {}({})", settings::version, native->versionCode());
    body += ", Language: " + AUtil::getCurrentLanguageCode();
    const int server = user->serverIndexPlain;
    // Any index other than 2 or 3 is named as the third server.
    body += ", Server: " + textOf(server == firstServer    ? "#ServerName1"
                                  : server == secondServer ? "#ServerName2"
                                                           : "#ServerName3");
    body += std::string(" ") + settings::editionTag;
    engine::Director::getInstance()->openAddress(supportMailLink(settings::supportAddress, subject, body));
}

void TopOptionPopup::touchFacebook()
{
    const int language = DataLoader::getInstance()->language;
    // Japanese and traditional Chinese have pages of their own; the other languages share the
    // general one.
    const char* address = language == Language::Japanese             ? settings::socialAddressJapanese
                          : language == Language::ChineseTraditional ? settings::socialAddressTaiwan
                                                                     : settings::socialAddress;
    engine::Director::getInstance()->openAddress(address);
}

// Adds the gems at once and refreshes the figure in the main scene. The given step runs when the
// message is answered, whatever the answer was.
void TopOptionPopup::payBonus(std::function<void()> then)
{
    UserDataManager::getInstance()->addGem(bonusGems, false, true);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    popupBottomModal(
        modalMessage, rewardHeight, textOf("#RewardCharged"), {}, [then = std::move(then)](int) { then(); },
        GameMaster::toStringCommaEx(bonusGems), "money_gem.png");
}

void TopOptionPopup::share()
{
    ANative::getInstance()->sendShare(textOf("#Title") + " - " + textOf("#Share"), textOf("#ShareText"),
                                      textOf("#Share"));
}

void TopOptionPopup::touchShareSendButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    UserDataManager* user = UserDataManager::getInstance();
    // Shares straight away when there is no badge, no offer, or the bonus has been paid in the
    // meantime.
    if (!bonusShareBack || !shareBonusOffered || user->shareBonus.get() == shareBonusPaid) {
        share();
        return;
    }
    // As with the social bonus, the paid mark is saved before the gems are given.
    user->shareBonus.set(shareBonusPaid);
    user->saveShareBonus();
    bonusShareBack->setVisible(false);
    if (bonusShareValue)
        bonusShareValue->stopAllActions();
    shareBonusOffered = false;
    payBonus([this] { share(); });
}

void TopOptionPopup::showContent(bool shown)
{
    // Hides the scroll node and not the whole layer, because the performance popup is a child of
    // this layer and would vanish with it.
    if (scrollNode)
        scrollNode->setVisible(shown);
}
