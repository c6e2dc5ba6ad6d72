/*
 * Uploads the player's save and brings one back, by server account or by social id. CloudRowsPopup
 * binds the two rows and checks the network before it passes a touch to the subclass's touchRow.
 * Saving asks first, then packs and sends; loading fetches first, asks with a description of what
 * came, logs the load and only then calls applyCloudLoad. Late answers and replies find their
 * popup through its static layer pointer, and the cloudSaveTime kept in UserDataManager links
 * applyCloudLoad, which stamps it, to coolingDown, which reads it.
 */
#include "social/OptionCloudPopups.h"
#include "app/BottomModalPopupLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "net/AFacebookListener.h"
#include "net/ANative.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "social/AccountScreens.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;
constexpr char playLoginedNotice[] = "onPlayLogined";
constexpr float shortMessageHeight = 300;
constexpr float longMessageHeight = 400;
constexpr float loadQuestionHeight = 380;
/// German and Russian words run long: their row texts are set this much smaller.
constexpr float longWordsReduction = 6;
constexpr int preLoadMark = 2;

// Null while no main scene exists; sendWithIndicator then uses the popup that asked as the host.
engine::Node* indicatorHost()
{
    return MainScene::layer ? MainScene::layer->getModalNode() : nullptr;
}

/// Sends a request behind the indicator on the main scene's modal node.
void sendWithIndicator(engine::Node* fallback, int request, engine::ValueMap body, RequestPort::Reply reply)
{
    engine::Node* host = indicatorHost();
    requestWithIndicator(host ? host : fallback, request, std::move(body), std::move(reply));
}

// Adds to a body that already has its own entries. The four keys differ from those of packSave and
// of the load log, so nothing there is overwritten.
void addSocialUser(engine::ValueMap& body)
{
    const AFacebookListener* social = AFacebookListener::getInstance();
    body["fid"] = social->getUserId();
    body["fname"] = social->getName();
    body["femail"] = social->getEmail();
    body["fpicurl"] = social->getPictureUrl();
}

} // namespace

// ---- The shared frame ----------------------------------------------------------------------------------------------

CloudRowsPopup::CloudRowsPopup(std::string_view layoutName, std::string_view rowPrefix, std::string_view buttonName)
    : rowPrefix(rowPrefix), buttonName(buttonName)
{
    // Only the layout is loaded here. The row prefix and button name are kept as strings of their
    // own, because init needs them after the constructor's views may have ended.
    rootNode = engine::loadLayout(layoutName);
}

// The handler reads type when the button is touched, not when it is bound, so the caller may set
// the type after this call. Until then it is rowNone, which both subclasses ignore. The handler
// also holds the row's address, so the row must not be moved or copied after binding.
void CloudRowsPopup::Row::bind(engine::Node* node, std::string_view buttonName, CloudRowsPopup* owner)
{
    row = node;
    title = node->child<engine::Text>("eleTitle");
    description = node->child<engine::Text>("eleDesc");
    button = node->child<engine::Button>(buttonName);
    buttonLabel = button->child<engine::Text>("buttonLabel");
    button->setZoomScale(closeZoom);
    button->onTap([this, owner] { owner->touchRowButton(type); });
    type = rowNone;
}

bool CloudRowsPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    // The row types double as array slots, and the layout counts from one: rowAccount, 2, is the
    // node "save3" or "load3", and rowSocial, 3, is "save4" or "load4". Slots 0 and 1 are never
    // bound and keep null widgets, so loops over rows must name these two slots rather than walk
    // the whole array.
    for (const int slot : {rowAccount, rowSocial}) {
        Row& row = rows[static_cast<std::size_t>(slot)];
        row.bind(popup->child(rowPrefix + std::to_string(slot + 1)), buttonName, this);
        row.type = slot;
    }
    auto* closeButton = popup->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    centrePopup(popup, modalBack);
    localText(popup, "title");
    localText(popup, "desc");
    localText(closeButton, "closeText");
    for (const int slot : {rowAccount, rowSocial}) {
        Row& row = rows[static_cast<std::size_t>(slot)];
        localText(row.title);
        localText(row.description);
        localText(row.buttonLabel);
    }
    // The observer holds a plain this, so it has to be removed before the popup is destroyed;
    // onExitStarted does that.
    engine::NotificationCenter::getInstance()->addObserver(this, playLoginedNotice,
                                                           [this](const std::any&) { onPlayLogined(); });
    return true;
}

// An override in a subclass has to call this one, or the notice could still reach a popup that has
// gone.
void CloudRowsPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void CloudRowsPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void CloudRowsPopup::touchRowButton(int type)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (UserDataManager::getInstance()->isEnableNet()) {
        touchRow(type);
        return;
    }
    // This class has no static pointer to the open popup, so the callback holds a weak one. If the
    // popup has gone before the message is answered, get gives null and nothing happens.
    engine::Weak<CloudRowsPopup> weak(this);
    popupBottomModal(modalMessage, networkMessageHeight, textOf("#ReqNetwork"), {}, [weak](int) {
        if (CloudRowsPopup* live = weak.get())
            live->removeFromParent();
    });
}

void CloudRowsPopup::initSocial()
{
    // The desktop's social sign-in needs no set-up beyond knowing that it was asked for.
    GameMaster::isFacebookInit = true;
}

bool CloudRowsPopup::socialSignedIn()
{
    return !AFacebookListener::getInstance()->getUserId().empty();
}

// The wish to save or load is not remembered: a yes starts the sign-in and ends there. Where there
// is no native platform, a yes does nothing.
void CloudRowsPopup::askSocialLogin()
{
    popupBottomModal(modalQuestion, socialLoginHeight, textOf("#FacebookLogin"), {}, [](int answer) {
        if (answer != answerYes)
            return;
        if (NativePlatform* platform = ANative::getInstance()->getPlatform())
            platform->socialSignIn();
    });
}

// ---- Saving --------------------------------------------------------------------------------------------------------

OptionSavePopup* OptionSavePopup::layer = nullptr;

engine::Ref<OptionSavePopup> OptionSavePopup::create()
{
    return engine::make<OptionSavePopup>();
}

OptionSavePopup::OptionSavePopup() : CloudRowsPopup("OptionSavePopup.csb", "save", "eleSaveButton")
{
    layer = this;
}

OptionSavePopup::~OptionSavePopup()
{
    if (layer == this)
        layer = nullptr;
}

// Unknown types end here, before the question, because the answer handler treats whatever is not
// rowAccount as the social row.
void OptionSavePopup::touchRow(int type)
{
    if (type != rowAccount && type != rowSocial)
        return;
    popupBottomModal(modalQuestion, networkMessageHeight, textOf("#SaveQuestion"), {}, [type](int answer) {
        if (answer != answerYes || !layer)
            return;
        if (type == rowAccount)
            layer->createSave2_2();
        else
            layer->createSaveFacebook();
    });
}

// The five save calls come before saveJson, so that the packed data matches the player's present
// state. When packing fails the body is still untouched, but the local files have been written all
// the same. The counts travel beside the data, outside the packed text.
bool OptionSavePopup::packSave(engine::ValueMap& body)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->saveAreaInfo(nullptr, true, true);
    user->saveGangsterInfo(false, true, true);
    user->saveQuestInfo(true);
    user->saveToolInfo(true, true);
    user->saveUserInfo(true, true, true);
    Json object;
    if (!ANetManager::getInstance()->saveJson(object))
        return false;
    body["data"] = object.dump();
    body["value"] = user->getValueDir();
    body["gster"] = static_cast<int>(UserDataManager::mapGangsterData.size());
    body["tool"] = user->getToolCount();
    body["gem"] = user->getGem();
    body["gsterSlot"] = user->gsterSlot.get();
    body["toolSlot"] = user->toolSlot.get();
    return true;
}

// The handler captures no this, so the popup may be closed while the upload runs; the result is
// then not shown.
void OptionSavePopup::send(int request, engine::ValueMap body)
{
    sendWithIndicator(this, request, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (layer)
            layer->onCloudSaveResponse(ok, reply);
    });
}

// The order matters: ret 1 wins over version_c, and version_c is looked at only in a reply that
// arrived. A failed request and an unexplained refusal both end in the same failure message.
void OptionSavePopup::onCloudSaveResponse(bool ok, const engine::ValueMap& reply)
{
    if (ok && intOf(reply, "ret") == 1)
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#SaveSucc"), {}, {});
    else if (ok && intOf(reply, "version_c") == 1)
        popupBottomModal(modalMessage, longMessageHeight, textOf("#UpdateRequire"), {}, {});
    else
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#SaveFail"), {}, {});
}

void OptionSavePopup::createSave2_2()
{
    engine::ValueMap body;
    // A save that cannot be packed gives the same message as a failed upload, and no request is
    // sent.
    if (!packSave(body)) {
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#SaveFail"), {}, {});
        return;
    }
    send(accountSaveRequest, std::move(body));
}

void OptionSavePopup::createSaveFacebook()
{
    if (!GameMaster::isFacebookInit)
        initSocial();
    // Tested before packSave, so that a player who is not signed in is asked at once and no save
    // files are written for an upload that cannot start. After signing in, the player touches the
    // row and confirms again.
    if (!socialSignedIn()) {
        askSocialLogin();
        return;
    }
    engine::ValueMap body;
    if (!packSave(body)) {
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#SaveFail"), {}, {});
        return;
    }
    addSocialUser(body);
    send(socialSaveRequest, std::move(body));
}

// ---- Loading -------------------------------------------------------------------------------------------------------

OptionLoadPopup* OptionLoadPopup::layer = nullptr;

engine::Ref<OptionLoadPopup> OptionLoadPopup::create()
{
    return engine::make<OptionLoadPopup>();
}

OptionLoadPopup::OptionLoadPopup() : CloudRowsPopup("OptionLoadPopup.csb", "load", "eleLoadButton")
{
    layer = this;
}

OptionLoadPopup::~OptionLoadPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool OptionLoadPopup::init()
{
    // The base binds the widgets, so it has to succeed before their sizes are read. Only the title
    // and the button's text are made smaller; the description keeps its size.
    if (!CloudRowsPopup::init())
        return false;
    const int language = DataLoader::getInstance()->language;
    if (language == Language::German || language == Language::Russian)
        for (const int slot : {rowAccount, rowSocial})
            for (engine::Text* text :
                 {rows[static_cast<std::size_t>(slot)].title, rows[static_cast<std::size_t>(slot)].buttonLabel})
                text->setFontSize(text->getFontSize() - longWordsReduction);
    return true;
}

// A stored time of 0 means that no load has been stamped, so nothing is held back. With a stamp of
// 1000000, loads are refused up to 1017999 and allowed again from 1018000. Uploads in this file
// neither read nor set the stamp.
bool OptionLoadPopup::coolingDown()
{
    const std::int64_t last = UserDataManager::getInstance()->cloudSaveTime;
    return last != 0 && TimeManager::getInstance()->getUtcTime() < last + coolDownSeconds;
}

// No question comes first, unlike when saving: fetching changes nothing on the device, and the
// player is asked once the reply shows what the save holds.
void OptionLoadPopup::touchRow(int type)
{
    if (type == rowAccount)
        loadSave2_2();
    else if (type == rowSocial)
        loadSaveFacebook();
}

void OptionLoadPopup::loadSave2_2()
{
    if (coolingDown()) {
        popupBottomModal(modalMessage, longMessageHeight, textOf("#CloudSaveOverTime"), {}, {});
        return;
    }
    send(accountLoadRequest, {{"value", UserDataManager::getInstance()->getValueDir()}, {"preLoad", preLoadMark}});
}

// The cool-down is tested before the sign-in, so that nobody is sent to sign in for a load that
// would be refused anyway.
void OptionLoadPopup::loadSaveFacebook()
{
    if (coolingDown()) {
        popupBottomModal(modalMessage, longMessageHeight, textOf("#CloudSaveOverTime"), {}, {});
        return;
    }
    if (!GameMaster::isFacebookInit)
        initSocial();
    if (!socialSignedIn()) {
        askSocialLogin();
        return;
    }
    send(socialLoadRequest, {{"fid", AFacebookListener::getInstance()->getUserId()},
                             {"value", UserDataManager::getInstance()->getValueDir()},
                             {"preLoad", preLoadMark}});
}

// Both kinds of load share one reply handler, so the request number travels along;
// onCloudLoadConfirm needs it to log the load and to tell a social one.
void OptionLoadPopup::send(int request, engine::ValueMap body)
{
    sendWithIndicator(this, request, std::move(body), [request](int, bool ok, const engine::ValueMap& reply) {
        if (layer)
            layer->onCloudLoadResponse(request, ok, reply);
    });
}

// The age is preferred, then the time turned to local, then the day text as it came. With 0
// minutes and an empty time, the day is shown. The counts hang on the gangsters alone: 12
// gangsters and 30 tools add both numbers, while 0 gangsters leave the tools out too.
std::string cloudSaveDescription(int minutes, const std::string& time, const std::string& day, int gangsters, int tools)
{
    std::string text = minutes >= 1   ? GameMaster::toStringTimeLeft(minutes)
                       : time.empty() ? day
                                      : TimeManager::utcTimeToLocalTime(time);
    if (gangsters > 0)
        text += ", " + textOf("#GsterCount") + std::to_string(gangsters) + ", " + textOf("#ToolCount") +
                std::to_string(tools);
    return text;
}

void OptionLoadPopup::onCloudLoadResponse(int request, bool ok, const engine::ValueMap& reply)
{
    if (!ok) {
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#LoadFail"), {}, {});
        return;
    }
    // The server's reasons are tried from the most particular to the least: an update is needed,
    // there is no save, and for anything else the cool-down message.
    if (intOf(reply, "ret") != 1) {
        if (intOf(reply, "version_c") == 1)
            popupBottomModal(modalMessage, longMessageHeight, textOf("#UpdateRequire"), {}, {});
        else if (intOf(reply, "empty") == 1)
            popupBottomModal(modalMessage, longMessageHeight, textOf("#LoadEmpty"), {}, {});
        else
            popupBottomModal(modalMessage, shortMessageHeight, textOf("#CloudSaveOverTime"), {}, {});
        return;
    }
    // A reply can claim success and still carry no save; stopping here keeps the player from being
    // asked to load nothing.
    if (textIn(reply, "data").empty()) {
        popupBottomModal(modalMessage, shortMessageHeight, textOf("#LoadFail"), {}, {});
        return;
    }
    const std::string description = cloudSaveDescription(intOf(reply, "min"), textIn(reply, "tm"), textIn(reply, "day"),
                                                         intOf(reply, "gster"), intOf(reply, "tool"));
    // The reply is copied into the answer handler, since the reference ends with this call while
    // the question stays open.
    BottomModalPopupLayer* question = popupBottomModal(modalQuestion, loadQuestionHeight, textOf("#LoadQuestion"),
                                                       description, [request, reply](int answer) {
                                                           if (answer == answerYes && layer)
                                                               layer->onCloudLoadConfirm(request, reply);
                                                       });
    // Loading replaces the gang on this device.
    if (question)
        question->warnOfYes();
}

// Nothing local changes until the server answers the log request; if that request fails, the
// present save stays. The log names the load by its request number, 32 for the account or 37 for
// the social id, and only the social one adds uid2 and the user's details.
void OptionLoadPopup::onCloudLoadConfirm(int request, const engine::ValueMap& reply)
{
    engine::ValueMap body{{"type", request},
                          {"gster", intOf(reply, "gster")},
                          {"tool", intOf(reply, "tool")},
                          {"gem", intOf(reply, "gem")}};
    if (request == socialLoadRequest) {
        body["uid2"] = intOf(reply, "uid2");
        addSocialUser(body);
    }
    const std::string data = textIn(reply, "data");
    // Shared, so that copies of the reply handler see the same flag. It is set before the load is
    // tried, so a repeated reply cannot apply the save a second time, even after a failure.
    auto applied = std::make_shared<bool>(false);
    sendRequest(loadLogRequest, std::move(body), [data, applied](int, bool ok, const engine::ValueMap&) {
        // Only once, and only into the game that asked: a restart since then has its own save.
        if (!ok || *applied || !MainScene::layer)
            return;
        *applied = true;
        // The popup is needed only for the failure message. Closing it after the yes does not stop
        // the load, as it does for an automatic save.
        if (!applyCloudLoad(data) && layer)
            layer->popupBottomModal(modalMessage, shortMessageHeight, textOf("#LoadFail"), {}, {});
    });
}

bool applyCloudLoad(const std::string& data)
{
    UserDataManager* user = UserDataManager::getInstance();
    const std::int64_t before = user->cloudSaveTime;
    // Stamped first, so that the restarted title writes it into the restored user file.
    user->cloudSaveTime = TimeManager::getInstance()->getUtcTime();
    if (ANetManager::getInstance()->loadJson(data, 0))
        return true;
    // A save that does not decode must not cost the player the cool-down. If the stamp was 0
    // before, it is 0 again and the next load may start at once.
    user->cloudSaveTime = before;
    return false;
}
