/*
 * Fills the static hooks of the main scene, the network manager and the profile popup with small
 * functions. Nothing is created here: a screen is built, or the game restarted, when a hook is
 * called.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/TopMainGsterPopup.h"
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
    TopUserInfoPopup::gangsterChooser = [] {
        TopUserInfoPopup* profile = TopUserInfoPopup::layer;
        return engine::Ref<engine::Node>(TopMainGsterPopup::create(
            [](stGangsterData* chosen) {
                // The profile can be gone when the choice arrives, so the pointer is read again.
                if (TopUserInfoPopup::layer)
                    TopUserInfoPopup::layer->reDataSet(chosen);
            },
            profile ? profile->getScrollNode() : nullptr));
    };
}
