#include "app/Features.h"
#include "app/MainScene.h"
#include "net/ANetManager.h"
#include "social/GameRestart.h"
#include "social/TopOptionPopup.h"
#include "social/TopUserInfoPopup.h"

void installOptionScreens()
{
    MainScene::topMenuScreens[MainScene::topMenuOptions] = [] {
        return engine::Ref<engine::Node>(TopOptionPopup::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuProfile] = [] {
        return engine::Ref<engine::Node>(TopUserInfoPopup::create());
    };
    ANetManager::restartAfterLoad = [] { restartAtTitle(RestartKind::CloudLoad); };
}
