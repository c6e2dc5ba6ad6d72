/*
 * Runs the title screen from its layout to the fade into the next scene. Setup in `init` registers
 * the sign-in observer, and entering the scene starts ads, music and sign-in and then the
 * per-frame update. That update is the driver: it waits for a settling time and for sign-in to
 * finish, has a server chosen if one is needed, and leaves once the data is loaded. Replies, taps
 * and timeouts all meet in `setSelectServer`, which starts the load. The static flags are shared
 * by all titles, while the pending, chosen and leaving flags belong to one.
 */
#include "app/TitleScene.h"

#include "app/ScreenTools.h"
#include "app/TranserScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/base/WallClock.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "net/ANative.h"
#include "state/UserDataManager.h"

#include "app/BottomLoadingPopup.h"

#include <cmath>

namespace {

constexpr float blinkSeconds = 0.5f;
constexpr float titleScale = 0.75f;
constexpr float minimumLabelSize = 12;
constexpr float buttonZoom = -0.05f;
constexpr float girlLoadScale = 0.15f;
constexpr float girlScale = 2.0f;
/// The height of the pavement's middle on the city picture, from its bottom.
constexpr float pavementHeight = 270;
constexpr int girlShadowOpacity = 110;
constexpr float girlShadowScale = 1.6f;
constexpr float titleMusicVolume = 0.5f;
constexpr float fadeSeconds = 0.5f;
constexpr engine::Color fadeColor{48, 48, 48, 255};
constexpr int platformNumber = 3;
constexpr std::string_view playLoginedNotice = "onPlayLogined";
constexpr int blinkTag = 1;
/// The loading mark turns this high above the screen's bottom, between the girl's feet and the login text (at 110
/// in the layout), so that a short screen keeps it clear of the title.
constexpr float loadingMarkHeight = 205;

void blinkForever(engine::Node* node)
{
    // `setSelectServer` calls this on a label that may already blink; stopping by tag first
    // prevents two blinks from running at once and leaves the node's other actions alone.
    node->stopActionByTag(blinkTag);
    node->runAction(engine::act::forever(engine::act::blink(blinkSeconds, 1)), blinkTag);
}

} // namespace

TitleScene* TitleScene::layer = nullptr;
bool TitleScene::isNewPlayer = false;
bool TitleScene::isStoreAuth = false;
bool TitleScene::isLoadData = false;
bool TitleScene::isAdsInit = false;
std::function<void()> TitleScene::signIn;
std::function<void()> TitleScene::startAds;
std::function<void(engine::ValueMap, RequestPort::Reply)> TitleScene::sendSelection;

engine::Ref<engine::Scene> TitleScene::createScene()
{
    auto scene = engine::make<engine::Scene>();
    if (auto title = engine::make<TitleScene>())
        scene->addChild(title);
    return scene;
}

TitleScene::TitleScene()
{
    layer = this;
}

TitleScene::~TitleScene()
{
    // A newer title may already have put itself in `layer`, and destroying the old one must not
    // clear that.
    if (layer == this)
        layer = nullptr;
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool TitleScene::init()
{
    rootNode = engine::loadLayout("TitleNUI.csb");
    if (!BaseLayer::init())
        return false;

    loadingMark = centerNode->getChildByName("loadingMark");
    // Turns a height above the screen's bottom into an offset from its middle: on a screen 960
    // high, 205 - 480 = -275.
    loadingMark->setPositionY(loadingMarkHeight - visibleSize.height / 2);
    loadingMark->setVisible(true);
    spinForever(loadingMark);
    engine::SpriteFrameCache::getInstance()->addSheet("images/title_g.plist");

    title = topCNode->getChildByName("title");
    loginText = bottomCNode->findChild<engine::Text>("loginText");
    blinkForever(loginText);
    selectPopup = centerNode->getChildByName("selectPopup");
    selectPopup->setVisible(false);

    UserDataManager::getInstance()->initValue();
    // The local texts are loaded before the first label is translated below.
    DataLoader::getInstance()->initLocalText();
    localText(loginText);
    for (const char* name : {"titleLocal1", "titleLocal2"})
        if (engine::Node* local = topCNode->getChildByName(name))
            local->setVisible(false);
    auto logo = engine::make<engine::Sprite>("title_font.png");
    title->addChild(logo);
    title->setScale(titleScale);

    localFitWidthText(selectPopup, "curName", minimumLabelSize);
    localText(selectPopup->getChildByName("titleBack"), "title");
    for (std::size_t index = 0; index < servers.size(); ++index) {
        // Row names count from 1 and the array from 0, so "server1" belongs to `servers[0]`. The
        // button carries the server's number itself, not its index, and `touchSelectButton` passes
        // that on unchanged.
        engine::Node* row = selectPopup->child("server" + std::to_string(index + 1));
        localText(row, "serverName");
        localFitWidthText(row, "name", minimumLabelSize);
        auto* button = row->child<engine::Button>("moveButton");
        button->setUserData(servers[index]);
        button->setZoomScale(buttonZoom);
        button->onTap([this, button] { touchSelectButton(button); });
        localFitWidthText(button, "moveLabel", minimumLabelSize);
        serverButtons[index] = button;
    }

    if (engine::Node* holder = bottomCNode->getChildByName("spine")) {
        // She stands on the pavement of the city picture, however the picture fills the screen, over her shadow.
        if (engine::Node* back = rootNode->getChildByName("back")) {
            // The picture and the holder have different parents, so the point goes through world
            // space. Rounding down puts her on a whole unit.
            const engine::Vec2 pavement = back->convertToWorldSpace({back->getContentSize().width / 2, pavementHeight});
            holder->setPositionY(std::floor(bottomCNode->convertToNodeSpace(pavement).y));
        }
        auto shadow = engine::make<engine::Sprite>("shadow.png");
        shadow->setOpacity(girlShadowOpacity);
        shadow->setScale(girlShadowScale);
        holder->addChild(shadow, -1);
        auto girl = engine::make<engine::Skeleton>("spine/woman_Normal_Melee.json", "spine/Atlas_Countergirl_01.atlas",
                                                   girlLoadScale);
        girl->setScale(girlScale);
        girl->setAnimation("Nawabari", true);
        holder->addChild(girl, 0);
        girl->update(0);
    }

    engine::NotificationCenter::getInstance()->addObserver(this, playLoginedNotice, [this](const std::any& payload) {
        // The pointer form of `any_cast` gives null instead of throwing when the payload isn't an
        // int; the status then counts as 0.
        const int* status = std::any_cast<int>(&payload);
        onPlayLogined(status ? *status : 0);
    });
    requestPending = false;
    loadingStarted = false;
    startChecked = false;
    return true;
}

void TitleScene::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    AUtil::seedRandom(static_cast<std::int64_t>(engine::wallClock::seconds()));
    setEnableADS();
    soundTitle();
    // The observer from `init` is already in place, so a sign-in that answers at once is still
    // heard.
    setPlayLogin();
    scheduleUpdate();
}

void TitleScene::onExit()
{
    BaseLayer::onExit();
    // Cleared on exit rather than only on destruction, so that a server reply reaching a title
    // that has left but still exists is ignored.
    if (layer == this)
        layer = nullptr;
    engine::NotificationCenter::getInstance()->removeObserver(this, playLoginedNotice);
}

void TitleScene::setEnableADS()
{
    // The flag is static, so a later title doesn't start the ads a second time.
    if (isAdsInit || UserDataManager::getInstance()->getEnableADS() != 1)
        return;
    if (startAds)
        startAds();
    isAdsInit = true;
}

void TitleScene::soundTitle()
{
    // The title music follows the effects switch, as the rest of the title's sounds do.
    if (GameMaster::getInstance()->getIsSfxSound())
        DataLoader::getInstance()->playIntroMusic("sound/bgm_title.ogg", titleMusicVolume);
}

void TitleScene::setPlayLogin()
{
    // On this path `isStoreAuth` stays false and `update` holds the title until `onPlayLogined`
    // reports. On every other path the gate opens at once.
    if (UserDataManager::getInstance()->getPlayLogin() == signInAuto && !isStoreAuth && signIn) {
        signIn();
        return;
    }
    isStoreAuth = true;
}

void TitleScene::onPlayLogined(int status)
{
    UserDataManager* user = UserDataManager::getInstance();
    const int setting = user->getPlayLogin();
    // Brings the saved setting in line with the result and writes the file only when it changes.
    // Success turns "off" into automatic and leaves other settings alone; failure turns anything
    // else into "off".
    if (status == signedInStatus && setting == signInOff) {
        user->setPlayLogin(signInAuto);
        user->saveSettingFile(false);
    } else if (status != signedInStatus && setting != signInOff) {
        user->setPlayLogin(signInOff);
        user->saveSettingFile(false);
    }
    // Any result opens the gate, so a failed sign-in doesn't keep the player on the title.
    isStoreAuth = true;
}

void TitleScene::update(float dt)
{
    elapsed += dt;
    if (elapsed < settleSeconds || !isStoreAuth)
        return;
    // Runs once, and only after the gate above, so neither the server request nor the loading
    // begins before sign-in is settled.
    if (!startChecked) {
        startChecked = true;
        checkServerSelect();
        return;
    }
    // Both timeouts are measured on the one running clock `elapsed`, not from when the request was
    // sent or the list shown. Either one ends in the default server, so a silent network or an
    // idle player can't block the start.
    if (requestPending) {
        if (elapsed > selectAnswerTimeout)
            selectRequestEnd(false);
    } else if (selectNeeded && !serverChosen) {
        // `isLoadData` is tested only in the last branch, so the title can't leave while a choice
        // is open.
        if (elapsed > selectListTimeout)
            selectRequestEnd(false);
    } else if (isLoadData && !leaving) {
        loadingMark->stopAllActions();
        loadingMark->setVisible(false);
        loginText->stopAllActions();
        loginText->setVisible(false);
        enterNextScene();
        // Updates go on during the fade; without this flag each further frame would start another
        // fade and scene change.
        leaving = true;
    }
}

void TitleScene::checkServerSelect()
{
    selectNeeded = UserDataManager::getInstance()->isServerSelect();
    if (!selectNeeded) {
        loadDataThread();
        return;
    }
    isNewPlayer = true;
    selectRequest();
}

void TitleScene::selectRequest()
{
    requestPending = true;
    ANative* native = ANative::getInstance();
    engine::ValueMap body{{"select", 1}, {"did", native->getDeviceUDID()}, {"pf", platformNumber}};
    // The member is left out entirely when there is no store id.
    if (const std::string store = native->getStoreID(); !store.empty())
        body["sid"] = store;
    engine::Weak<TitleScene> weak(this);
    RequestPort::Reply reply = [weak](int, bool ok, const engine::ValueMap& answer) {
        TitleScene* title = weak.get();
        // Drops a reply that comes too late: the title was destroyed, has left the screen, or has
        // already timed out and taken the default server. Without the last test a slow answer
        // could switch servers after loading began.
        if (!title || title != layer || !title->requestPending)
            return;
        if (!ok) {
            title->selectRequestEnd(false);
            return;
        }
        // A missing "idx" reads as 0 and so picks the first server. An index outside the array,
        // such as -1, makes the player choose from the list.
        const int index = intOf(answer, "idx");
        if (index >= 0 && index < static_cast<int>(servers.size())) {
            title->requestPending = false;
            title->setSelectServer(servers[static_cast<std::size_t>(index)]);
        } else {
            title->selectRequestEnd(true);
        }
    };
    // `sendSelection`, when set, takes the place of the ordinary request and gets the same body
    // and reply.
    if (sendSelection)
        sendSelection(std::move(body), std::move(reply));
    else
        sendRequest(selectRequestNumber, std::move(body), std::move(reply), true);
}

void TitleScene::selectRequestEnd(bool asList)
{
    requestPending = false;
    if (asList) {
        // With these two flags set, `update` moves on to the list's timeout while the popup waits
        // for a tap.
        serverChosen = false;
        selectNeeded = true;
        selectPopup->setVisible(true);
        loadingMark->setVisible(false);
        loginText->stopAllActions();
        loginText->setVisible(false);
        return;
    }
    selectNeeded = false;
    setSelectServer(defaultServer);
}

void TitleScene::touchSelectButton(engine::Button* sender)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // Once a server is chosen, by an earlier tap or by a timeout, further taps only make the
    // sound.
    if (!serverChosen)
        setSelectServer(static_cast<int>(sender->getUserData()));
}

void TitleScene::setSelectServer(int server)
{
    // The choice is recorded before `loadDataThread` starts the load.
    UserDataManager::getInstance()->endServerSelect(server);
    selectPopup->setVisible(false);
    selectNeeded = false;
    serverChosen = true;
    loadDataThread();
    // Showing the list stopped the blink and hid both label and mark, so they are brought back
    // here. When the list was never shown this changes nothing visible.
    blinkForever(loginText);
    loginText->setVisible(true);
    loadingMark->setVisible(true);
}

void TitleScene::loadDataThread()
{
    // Keeps the load to one start for each title, whichever path asks for it.
    if (loadingStarted)
        return;
    loadingStarted = true;
    AUtil::clearTumbleCells();
    DataLoader::getInstance()->loadXMLDataThread(
        [] {
            UserDataManager* user = UserDataManager::getInstance();
            user->loadUserData();
            // The support mail tells the team when the game runs on a PC emulator.
            user->appPlayer = ANative::getInstance()->isAppPlayer();
            // Set last, because `update` leaves the title as soon as it sees this flag, and the
            // user data must be in place by then.
            isLoadData = true;
        },
        true);
}

void TitleScene::enterNextScene()
{
    title->runAction(engine::act::fadeTo(fadeSeconds, 0));
    auto fade = engine::make<engine::ColorLayer>(fadeColor, visibleSize);
    // The colour layer starts transparent and covers the screen while the title fades out. The
    // scene is replaced only after the fade-in ends, so the change happens behind a full cover.
    fade->setOpacity(0);
    addChild(fade);
    fade->runAction(engine::act::sequence(
        {engine::act::fadeIn(fadeSeconds),
         engine::act::call([] { engine::Director::getInstance()->replaceScene(TranserScene::createScene(0, 3)); })}));
}
