/*
 * Fits a fixed-width design to the device's screen, joins the server client to the scenes and
 * opens the title. The sizes worked out at launch are handed to GameMaster, and the scenes reach
 * the network through static function hooks filled in here. Hooks and feature screens are
 * installed before the title scene is created, so they are in place when it starts. Going to the
 * background saves and then pauses; coming back resumes, checks the user data and asks for the
 * server's time.
 */
#include "app/AppDelegate.h"

#include "app/Features.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "app/TranserScene.h"
#include "core/GameMaster.h"
#include "engine/files/Files.h"
#include "net/ANative.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "state/UserDataManager.h"

namespace {

constexpr std::array resourceFolders{"data", "images", "sound", "spine", "fonts", "layout"};

} // namespace

bool AppDelegate::applicationDidFinishLaunching()
{
    auto* director = engine::Director::getInstance();
    GameMaster* master = GameMaster::getInstance();
    const engine::Size frame = director->getFrameSize();
    // A screen is long when it is at least as tall for its width as 750 x 1334, a ratio of about
    // 1.779. 1080 x 2400 gives 2.22 and is long; 1536 x 2048 gives 1.33 and is not. A zero width
    // counts as not long and avoids the division.
    const bool longScreen = frame.width > 0 && frame.height / frame.width >= designHeight / designWidth;
    // The width stays 750 and the height follows the frame's own shape: 1080 x 2400 gives 750 x
    // 1666.7, and 1536 x 2048 gives 750 x 1000. A frame without a width falls back to 1334.
    engine::Size design{designWidth, frame.width > 0 ? frame.height * designWidth / frame.width : designHeight};
    director->setDesignSize(design,
                            longScreen ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::FixedWidth);
    master->setIsLongScreen(longScreen);
    master->setWinSize(director->getVisibleSize());
    master->setDevSize({designWidth, designHeight});
    master->setDevMinSize(minimumDesign);
    master->setFrameSize(frame);
    master->setDesignResolutionSize(design);
    director->setFramesPerSecond(framesPerSecond);

    connectServerClient();
    installFeatures();
    engine::files::addSearchPath(engine::files::writablePath());
    engine::files::setResolutionOrder({resourceFolders.begin(), resourceFolders.end()});
    director->replaceScene(TitleScene::createScene());
    return true;
}

void AppDelegate::installFeatures()
{
    installGangsterScreens();
    installGangsterGrowthScreens();
    installBusinessScreens();
    installCampaignScreens();
    installShopScreens();
    installToolScreens();
    installOptionScreens();
    installNoteScreens();
    installEventScreens();
    installNamingScreens();
    installChatScreens();
    installLeagueScreens();
    installGuildScreens();
    installGuildWarScreens();
}

void AppDelegate::connectServerClient()
{
    ANative::getInstance();
    ANetManager* net = ANetManager::getInstance();
    UserDataManager* user = UserDataManager::getInstance();
    // A test may have put a server of its own in place; the game talks to the real one.
    if (!user->getRequestPort())
        user->setRequestPort(net);
    // With another port in place none of the hooks below is assigned, so the scenes are not tied
    // to the real client.
    if (user->getRequestPort() != net)
        return;
    // The title works with engine values and the client with Json, so the body is converted on the
    // way out and the reply on the way back. The reply callback is moved into the inner function
    // because it has to outlive this call.
    TitleScene::sendSelection = [net](const engine::ValueMap& body, RequestPort::Reply reply) {
        Json payload = valuejson::toJson(body);
        net->postHttpRequestEx(
            TitleScene::selectRequestNumber, payload,
            [reply = std::move(reply)](int number, bool ok, const Json& value) {
                reply(number, ok, valuejson::toValueMap(value));
            },
            true);
    };
    TitleScene::signIn = [] { ANative::getInstance()->authStore(); };
    TranserScene::loginSession = [net](int uid, const std::string& session, int united) {
        net->userId = uid;
        net->sessionKey = session;
        net->unitedServer = united;
    };
    TranserScene::ignoreLateLogin = [net] { net->addIgnoreHttpResponse(TranserScene::loginRequest); };
    MainScene::leagueProfileBody = [net] { return valuejson::toValueMap(net->leagueProfileBody()); };
    MainScene::loadCloudSave = [net](const std::string& data, int parts) { net->loadJson(data, parts); };
    // The save is issued first and the wait follows, at most two seconds, so that its request has
    // a chance to finish before the game closes.
    MainScene::autoSaveOnQuit = [net] {
        net->autoSave(false, true, false);
        net->waitForRequests(exitRequestWait);
    };
    MainScene::autoExitSave = [net] {
        net->autoExitSave(true);
        net->waitForRequests(exitRequestWait);
    };
}

void AppDelegate::applicationDidEnterBackground()
{
    auto* director = engine::Director::getInstance();
    // The save comes before the pause, while the director is still running.
    UserDataManager::getInstance()->saveForBackground(true);
    director->pause();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->resume();
    UserDataManager::getInstance()->checkForeground();
    // This request goes straight to the client and not through the port, hence the check that the
    // client is the port in use.
    if (UserDataManager::getInstance()->getRequestPort() == ANetManager::getInstance())
        ANetManager::getInstance()->sendGetServerTime();
}
