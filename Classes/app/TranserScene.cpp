/*
 * Logs the player in behind a progress bar, then builds the main scene and swaps it in.
 * onEnterFinished() either sends the login or marks it finished; a good reply goes through
 * applyLoginReply(), which writes the player's state and may ask for a cloud save. The ways
 * forward meet in loginFinished, which update() polls: once it is set and the shortest show time
 * is over, update() does one build step per call and then replaces the scene. loginPending keeps
 * the timeout running, so a login without an answer still lets the game start. Replies reach the
 * scene through weak references, because it can be gone by then.
 */
#include "app/TranserScene.h"

#include "BuildSettings.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/base/Device.h"
#include "engine/files/Files.h"
#include "engine/render/SpriteFrame.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "net/ANative.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

namespace {

constexpr std::array sheets{"images/effect.plist",   "images/icon.plist",  "images/icon7.plist",
                            "images/business.plist", "images/flags.plist", "images/region_g.plist"};
// The holder is the name of the layout node that carries the runner; the other two are the files
// its skeleton is made from.
struct Runner {
    const char* holder;
    const char* skeleton;
    const char* atlas;
};
constexpr std::array<Runner, 3> runnerFiles{
    Runner{"spine1", "spine/Man_Normal_Melee.json", "spine/Atlas_yunbyun01_Normal.atlas"},
    Runner{"spine2", "spine/Man_Normal_Range.json", "spine/Atlas_yunbyun02_Normal.atlas"},
    Runner{"spine3", "spine/Man_Normal_Melee.json", "spine/Atlas_yunbyun03_Normal.atlas"}};
constexpr float runnerScale = 0.25f;
constexpr float barStepSeconds = 1.0f / 60;
// schedule() gets one less than this, as the first run is not a repeat. At 60 steps a second the
// creep takes about a second, close to minimumShowSeconds.
constexpr unsigned barSteps = 61;
constexpr float minimumTextSize = 12;
constexpr int platformNumber = 3;
constexpr float banHeight = 350;
constexpr float deviceBanHeight = 300;
constexpr float defaultMessageHeight = 400;
// Some reply flags count as on only at exactly 100, others at 1, so a 1 in a field compared with
// this is off.
constexpr int flagOn = 100;

/// The main gangster's table id: the owned one with the stored uid, else the stored id, else the first gangster.
int mainGangsterId()
{
    UserDataManager* user = UserDataManager::getInstance();
    const auto owned = UserDataManager::mapGangsterData.find(user->getMainGsterUID());
    // An entry can be null or lack its table row; it then counts as not owned and the search goes
    // on to the stored id.
    if (owned != UserDataManager::mapGangsterData.end() && owned->second && owned->second->row)
        return owned->second->row->id;
    if (DataLoader::getInstance()->getGangsterData(user->getMainGster()))
        return user->getMainGster();
    return TranserScene::fallbackGangsterId;
}

} // namespace

TranserScene* TranserScene::layer = nullptr;
std::function<void(int, const std::string&, int)> TranserScene::loginSession;
std::function<void()> TranserScene::ignoreLateLogin;

// Both states are set before the layer is added, since onEnterFinished() and update() read toScene
// once the scene runs. If the layer cannot be made, the returned scene is empty.
engine::Ref<engine::Scene> TranserScene::createScene(SceneState from, SceneState to)
{
    auto scene = engine::make<engine::Scene>();
    if (auto transfer = engine::make<TranserScene>()) {
        transfer->setFromScene(from);
        transfer->setToScene(to);
        scene->addChild(transfer);
    }
    return scene;
}

TranserScene::TranserScene()
{
    layer = this;
}

TranserScene::~TranserScene()
{
    // A newer scene may have entered itself in layer before this one is destroyed; clearing the
    // pointer then would lose the newer one.
    if (layer == this)
        layer = nullptr;
}

bool TranserScene::init()
{
    // Only a start adds the sheets: the cache is shared, so a later rebirth relies on what the
    // start has put there. A sheet whose file does not exist is passed over.
    if (GameMaster::gameEnterMode == enterStart)
        for (const char* sheet : sheets)
            if (engine::files::exists(sheet))
                engine::SpriteFrameCache::getInstance()->addSheet(sheet);
    rootNode = engine::loadLayout("TransferNUI.csb");
    if (!BaseLayer::init())
        return false;

    // The back grows about the screen's centre to cover a taller screen; the runners keep to its street.
    const engine::Node* back = rootNode->getChildByName("back");
    const float backScale = back ? back->getScaleY() : 1.0f;
    // A holder's height counts from centerNode, so scaling it keeps the runner on the same spot of
    // the street: at a scale of 1.2 a holder at -100 moves to -120. Without a back the scale is 1
    // and nothing moves.
    for (std::size_t index = 0; index < runnerFiles.size(); ++index) {
        engine::Node* holder = centerNode->child(runnerFiles[index].holder);
        holder->setPositionY(holder->getPositionY() * backScale);
        auto runner =
            engine::make<engine::Skeleton>(runnerFiles[index].skeleton, runnerFiles[index].atlas, runnerScale);
        runner->setAnimation("Move", true);
        // The runners face the way they run.
        runner->setScaleX(-1);
        holder->addChild(runner);
        runners[index] = runner;
    }

    engine::Node* barBack = bottomCNode->child("barBack");
    bar = barBack->child<engine::LoadingBar>("bar");
    bar->setPercent(0);
    // Each step drops the fraction, adds one and stops at barCreepPercent: 1, 2, 3 and so on to
    // 60, where the last step leaves it. The timer belongs to the bar, so it does not depend on
    // the login.
    bar->schedule(
        "barAni",
        [this](float) {
            bar->setPercent(std::min(static_cast<float>(static_cast<int>(bar->getPercent()) + 1),
                                     static_cast<float>(barCreepPercent)));
        },
        barStepSeconds, barSteps - 1);

    if (engine::Node* infoBack = bottomCNode->getChildByName("infoBack"))
        localFitHeightText(infoBack, "info", minimumTextSize);
    if (engine::Node* talkbox = centerNode->child("spine1")->getChildByName("talkbox"))
        localFitHeightText(talkbox, "talk", minimumTextSize);
    localText(bottomCNode, "talk_0_0");
    GameMaster::getInstance()->setListPos(centerNode->getPosition());
    return true;
}

void TranserScene::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    scheduleUpdate();
    if (toScene == mainScene)
        MainScene::prefetchPictures();
    const int mode = GameMaster::gameEnterMode;
    // A rebirth reloads the player's data and sends no login. A cloud load skips the login only
    // when its save belongs to the uid already logged in; any other one falls through to
    // sendLogin().
    if (mode == enterRebirth || (mode == enterCloudLoad && !isCloudLoadCheck())) {
        if (mode == enterRebirth)
            UserDataManager::getInstance()->loadUserData();
        loginFinished = true;
        return;
    }
    sendLogin();
}

bool TranserScene::isCloudLoadCheck()
{
    return GameMaster::gameEnterMode == enterCloudLoad &&
           UserDataManager::getInstance()->userId.get() != MainScene::loggedInUid;
}

// This does more than read: it stores the fresh total power in PowerFigures and uses up
// TitleScene::isNewPlayer. A second call for the same login would therefore no longer carry
// "newPlayer".
engine::ValueMap TranserScene::loginBody()
{
    UserDataManager* user = UserDataManager::getInstance();
    DataLoader* data = DataLoader::getInstance();
    const std::int64_t totalPower = ANetManager::getInstance()->getGangsterTotalPower();
    PowerFigures::myTotalPower.set(totalPower);
    const std::int64_t markTens = user->getMarkValue() / 10; // the login reports the marks in whole tens
    // The 64-bit figures travel as doubles, which hold whole numbers exactly up to 2^53. "markSum"
    // joins the two stored parts again: a high part of 3 and a low part of 25 give 3 * 100,000,000
    // + 25 = 300,000,025.
    engine::ValueMap body{
        {"uid", user->userId.get()},
        {"uuid", user->getUuid()},
        {"did", ANative::getInstance()->getDeviceUDID()},
        {"ver", ANative::getInstance()->versionCode()},
        {"lg", static_cast<int>(engine::device::language())},
        {"lgType", data->language},
        {"pf", platformNumber},
        {"gster", static_cast<int>(UserDataManager::mapGangsterData.size())},
        {"tool", user->getToolCount()},
        {"gem", user->getGem()},
        {"mark", static_cast<double>(markTens)},
        {"gsterSlot", user->gsterSlot.get()},
        {"toolSlot", user->toolSlot.get()},
        {"lgName", AUtil::getCurrentLanguageCode()},
        {"reborn", UserDataManager::rebornToolBuffRate},
        {"r", user->getRoundValue()},
        {"power", static_cast<double>(totalPower)},
        {"maingster", mainGangsterId()},
        {"edition", 1},
        {"boxOn", user->getBoxOn()},
        {"boxOpen", user->getBoxOpen()},
        {"boxAds", user->getBoxAds()},
        {"boxAuto", user->getBoxAuto()},
        {"boxIdx", user->getBoxIdx()},
        // One mark total split in two parts at a fixed value, whatever the language's units.
        {"markSum", static_cast<double>(user->getMarkHighSum()) * static_cast<double>(markSplit) +
                        static_cast<double>(user->getMarkSum())},
        {"saveUser", user->getSaveUser()},
        {"saveGang", user->getSaveGang()},
        {"saveTool", user->getSaveTool()},
        {"model", ANative::getInstance()->getDeviceModel()},
    };
    if (TitleScene::isNewPlayer) {
        body["newPlayer"] = 1;
        TitleScene::isNewPlayer = false;
    }
    if (!user->getCountry().empty())
        body["country"] = user->getCountry();
    // The game service's account goes along once the player has signed in to it.
    ANative* native = ANative::getInstance();
    // The platform is tested in the same condition because both names are read through its
    // pointer. Without it, or without an id, none of the three fields is sent.
    if (const std::string storeId = native->getStoreID(); !storeId.empty() && native->getPlatform()) {
        body["sid"] = storeId;
        body["sname"] = native->getPlatform()->playerName();
        body["sdname"] = native->getPlatform()->playerDisplayName();
    }
    return body;
}

void TranserScene::sendLogin()
{
    loginPending = true;
    // Read before the request goes out, because applyLoginReply() overwrites the country and has
    // to know whether there was one before.
    const bool countryWasEmpty = UserDataManager::getInstance()->getCountry().empty();
    engine::Weak<TranserScene> weak(this);
    sendRequest(loginRequest, loginBody(), [weak, countryWasEmpty](int, bool ok, const engine::ValueMap& reply) {
        TranserScene* scene = weak.get();
        if (!scene)
            return;
        RequestPort* port = UserDataManager::getInstance()->getRequestPort();
        // Set for a failed answer too, so that the timeout in update() does not go offline a
        // second time.
        scene->loginAnswered = true;
        if (!ok) {
            if (port)
                port->goOffline();
            return;
        }
        scene->applyLoginReply(reply, countryWasEmpty);
    });
}

// The popup only reports the answer. Holding the scene while it is up, and letting it go again, is
// left to the caller through pause() and `then`, which may be empty.
void TranserScene::showMessage(const std::string& text, const std::string& desc, float height,
                               std::function<void()> then)
{
    auto popup = BottomModalPopupLayer::create();
    // Every answer, OK or the back key, goes on: only one way leads forward.
    popup->dataSet(
        modalMessage, height, text,
        [then = std::move(then)](int) {
            if (then)
                then();
        },
        desc);
    popup->setFullModal();
    centerNode->addChild(popup, messageZ);
}

void TranserScene::applyLoginReply(const engine::ValueMap& reply, bool countryWasEmpty)
{
    UserDataManager* user = UserDataManager::getInstance();
    RequestPort* port = user->getRequestPort();
    user->setBoxOn(0);
    user->setBoxOpen(0);
    user->setBoxAds(0);
    user->setBoxAuto(0);
    user->setBoxIdx(user->getBoxIdx() + 1);
    const int uid = intOf(reply, "uid");
    // Kept from before the reply is applied: userId is overwritten further down, and both the
    // account check and the choice of the secret need the id that was sent.
    const int sentUid = user->userId.get();
    // The server hands out a secret only with a new account: for the account the game proved, it keeps its own.
    // A different account without a fresh secret is a damaged reply, and taking it would lose the player's account.
    const auto secret = reply.find("uuid");
    // A secret is fresh only if it is a non-empty string unlike the stored one. With uid 42 sent,
    // a reply for 77 passes with a fresh secret and is refused without one. With no uid yet (0),
    // otherAccount is false and a positive uid is enough.
    const bool freshSecret = secret != reply.end() && secret->second.getType() == engine::Value::Type::String &&
                             !secret->second.asString().empty() && secret->second.asString() != user->getUuid();
    const bool otherAccount = sentUid > 0 && !user->getUuid().empty() && uid != sentUid;
    // A reply without a player id is as good as none: nothing of it is applied.
    if (intOf(reply, "err") != 0 || uid <= 0 || (otherAccount && !freshSecret)) {
        if (port)
            port->goOffline();
        loginFinished = true;
        return;
    }
    // This ends the timeout in update(), so from here on loginFinished has to be set by this
    // method or by checkCloudSave().
    loginPending = false;

    engine::Weak<TranserScene> weak(this);
    // A required update ends the way here: with update() unscheduled the scene does not go on to
    // the main scene, and OK saves if a saver is set, opens the store and ends the game.
    if (intOf(reply, "version_c") == 1) {
        unscheduleUpdate();
        showMessage(textOf("#UpdateRequire"), {}, banHeight, [] {
            if (MainScene::autoExitSave)
                MainScene::autoExitSave();
            engine::Director::getInstance()->openAddress(settings::storeAddress);
            engine::Director::getInstance()->end();
        });
        return;
    }
    // The message does not end the method: the rest of the reply is still applied beneath it while
    // the paused scene waits for OK. A height of 0 takes the default of 400.
    if (intOf(reply, "msg") == 1) {
        pause();
        const int height = intOf(reply, "msg_height");
        const bool exits = intOf(reply, "exit") == 1;
        const std::string title = textOf(textIn(reply, "msg_title"));
        const std::string desc = textOf(textIn(reply, "msg_desc"));
        showMessage(title, desc, height == 0 ? defaultMessageHeight : static_cast<float>(height), [weak, exits] {
            if (exits)
                engine::Director::getInstance()->end();
            else if (TranserScene* scene = weak.get())
                scene->resume();
        });
    }
    const auto resumeAfterBan = [weak] {
        if (TranserScene* scene = weak.get())
            scene->resume();
    };
    // The two flags have different "on" values, 1 and 100, and the else lets at most one of the
    // two messages appear. Either way banUser is set and OK lets the scene go on.
    if (intOf(reply, "ban") == 1) {
        pause();
        user->banUser = true;
        showMessage(textOf("#BlockUser"), {}, banHeight, resumeAfterBan);
    } else if (intOf(reply, "ban_deviceid") == flagOn) {
        pause();
        user->banUser = true;
        showMessage(textOf("#BanDeviceID"), {}, deviceBanHeight, resumeAfterBan);
    }

    UserDataManager::isEventFame = intOf(reply, "isEventFame") == flagOn;
    user->eventToken2X = intOf(reply, "eventToken2X");
    if (loginSession)
        loginSession(uid, textIn(reply, "sskey"), intOf(reply, "united"));
    user->userId.set(uid);
    user->setUid(uid);
    MainScene::loggedInUid = uid;
    // A fresh secret for the account that was sent is not taken if one is already stored.
    if (freshSecret && (otherAccount || sentUid <= 0 || user->getUuid().empty()))
        user->setUuid(secret->second.asString());
    TimeManager::getInstance()->setRemoteUTCTime(textIn(reply, "tm"));
    MainScene::mailWaiting = intOf(reply, "mail") != 0;
    user->login.event = intOf(reply, "event");
    user->setCountry(textIn(reply, "country"));
    // The settings are written only when no country was known before this login.
    if (countryWasEmpty)
        user->saveSettingFile(false);
    user->applyIdleReply(reply);
    auto& login = user->login;
    login.chusukGift = intOf(reply, "chusuk_gift");
    login.chusukEvent = intOf(reply, "chusukEvent");
    login.onestGift = intOf(reply, "onest_gift");
    login.warshopGift = intOf(reply, "warshop_gift");
    login.index = intOf(reply, "index");
    user->isAutoSaveUser = intOf(reply, "isAutoSave") == flagOn;
    login.faceOff = intOf(reply, "faceOff");
    login.beBoss = intOf(reply, "beBoss");
    login.changeGemTool = intOf(reply, "changeGemTool");
    login.changeAllTool = intOf(reply, "changeAllTool");
    TimeManager::getInstance()->setGlobalMonthPackageTime(int64Of(reply, "monthPackage"));
    user->newestNoteIndex = int64Of(reply, "noteTmIdx");
    login.monthLimitBuy = intOf(reply, "monthLimitBuy");
    login.monthLimitBuyCount = intOf(reply, "monthLimitBuyCount");
    login.package600 = intOf(reply, "package600");
    login.showPackage600 = intOf(reply, "showPackage600");
    login.showPackage601 = intOf(reply, "showPackage601");
    login.showPackage201902 = intOf(reply, "showPackage201902");
    login.eventRelay = intOf(reply, "eventRelay");
    login.listTitle = textIn(reply, "listTitle");
    login.listDesc = textIn(reply, "listDesc");
    login.listHeight = intOf(reply, "listHeight");
    // The version only rises: with 7 held, a reply of 5 leaves it at 7.
    MainScene::noticsVersion = std::max(MainScene::noticsVersion, intOf(reply, "noticsVersion"));
    TimeManager::getInstance()->businessValue.set(int64Of(reply, "bz_value"));
    user->offExit = intOf(reply, "offExit");
    // Week 0 leaves the wanted list alone. A week without a proper list sets an empty one.
    if (const int week = intOf(reply, "sube_week"); week != 0) {
        std::vector<int> wanted;
        if (const auto list = reply.find("sube_list"); list != reply.end() && list->second.isVector())
            for (const engine::Value& id : list->second.asValueVector())
                wanted.push_back(id.asInt());
        user->setSube(wanted, week);
        // The wanted list changes the team's power: the league's cached figure follows at once.
        LeaguePowers::myPower.set(ANetManager::getInstance()->getGangsterPower());
    }
    login.unityAds = intOf(reply, "unityAds");
    login.enableLog = intOf(reply, "enableLog");
    login.createDate = textIn(reply, "createDate");
    if (const std::string name = textIn(reply, "name"); !name.empty())
        user->setNickName(name);

    const std::string loadKey = textIn(reply, "loadKey");
    // Finishing is left to checkCloudSave() here, so that the main scene is not built from data
    // that is about to be replaced.
    if (!loadKey.empty() && loadKey != user->getLoadKey()) {
        checkCloudSave(loadKey, intOf(reply, "loadKeyType"));
        return;
    }
    loginFinished = true;
}

void TranserScene::checkCloudSave(const std::string& loadKey, int loadKeyType)
{
    engine::Weak<TranserScene> weak(this);
    // With data, type 0 stores the key, so the next login with it skips this check, and
    // loadCloudSave takes over while loginFinished stays unset. A failure or another "ret" empties
    // the stored key, so the same key is asked for again at the next login. A "ret" of 1 without
    // data leaves the key as it was; in both these cases the scene goes on.
    sendRequest(
        cloudCheckRequest, engine::ValueMap{{"key", loadKey}, {"force", 1}},
        [weak, loadKey, loadKeyType](int, bool ok, const engine::ValueMap& reply) {
            UserDataManager* user = UserDataManager::getInstance();
            if (ok && intOf(reply, "ret") == 1 && !textIn(reply, "data").empty()) {
                if (loadKeyType == 0)
                    user->setLoadKey(loadKey);
                if (MainScene::loadCloudSave) {
                    MainScene::loadCloudSave(textIn(reply, "data"), loadKeyType);
                    return;
                }
            } else if (!ok || intOf(reply, "ret") != 1) {
                user->setLoadKey({});
            }
            if (TranserScene* scene = weak.get())
                scene->loginFinished = true;
        },
        true);
}

void TranserScene::update(float dt)
{
    elapsed += dt;
    // Runs once. If an answer has come, or the port reports the net as enabled, it only ends the
    // wait and does not go offline.
    if (loginPending && !fallbackDone && elapsed > loginTimeout) {
        fallbackDone = true;
        RequestPort* port = UserDataManager::getInstance()->getRequestPort();
        // No answer at all yet: play offline, and let a late one be dropped.
        if (port && !port->isEnableNet() && !loginAnswered) {
            port->goOffline();
            if (ignoreLateLogin)
                ignoreLateLogin();
        }
        loginPending = false;
        loginFinished = true;
    }
    if (elapsed < minimumShowSeconds || !loginFinished)
        return;
    // Only the main scene is built here; with another target the scene stays up.
    if (toScene != mainScene)
        return;
    // Each call does one piece of work, so the bar can be drawn in between: the scene is created
    // at 60, steps 0 to 2 follow at 70, 80 and 90, and the fifth call swaps the scenes.
    // builtScenes keeps the new scene alive until then.
    if (builtScenes.empty()) {
        builtScenes.push_back(MainScene::createScene());
        // The creep has to stop before the build steps: after 70 its next run would take the
        // smaller of 71 and 60 and pull the bar back.
        bar->unschedule("barAni");
        bar->setPercent(static_cast<float>(barCreepPercent));
        return;
    }
    MainScene* main = MainScene::layer;
    if (buildStep < static_cast<int>(buildStepPercents.size())) {
        if (main)
            main->initStep(buildStep);
        bar->setPercent(static_cast<float>(buildStepPercents[static_cast<std::size_t>(buildStep)]));
        ++buildStep;
        return;
    }
    if (elapsed >= minimumShowSeconds) {
        unscheduleUpdate();
        engine::Director::getInstance()->replaceScene(builtScenes.front());
    }
}
