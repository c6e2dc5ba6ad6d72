#include "app/AppDelegate.h"

#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/GameMaster.h"
#include "engine/files/Files.h"
#include "state/UserDataManager.h"

namespace {

constexpr std::array resourceFolders{"data", "images", "sound", "spine", "fonts", "layout"};

} // namespace

bool AppDelegate::applicationDidFinishLaunching()
{
    auto* director = engine::Director::getInstance();
    GameMaster* master = GameMaster::getInstance();
    const engine::Size frame = director->getFrameSize();
    const bool longScreen = frame.width > 0 && frame.height / frame.width >= designHeight / designWidth;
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

    engine::files::addSearchPath(engine::files::writablePath());
    engine::files::setResolutionOrder({resourceFolders.begin(), resourceFolders.end()});
    director->replaceScene(TitleScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    auto* director = engine::Director::getInstance();
    UserDataManager::getInstance()->saveForBackground(true);
    director->pause();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->resume();
    UserDataManager::getInstance()->checkForeground();
}
