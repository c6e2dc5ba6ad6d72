#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "gangster/BottomGsterSetPopup.h"
#include "gangster/FullSubePopup.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/RosterScreens.h"

void popupBottomGsterHire()
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomGsterHireLayer::create(), true);
}

void popupBottomGsterSet()
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomGsterSetPopup::create(), true);
}

void popupBottomGsterRebirth()
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomGsterRebirthPopup::create(), true);
}

void popupBottomGsterRebirthExp()
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomGsterRebirthXPopup::create(), true);
}

void installGangsterScreens()
{
    MainScene::tabPanels[MainScene::tabRoster] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomGsterELayer::create());
    };
    MainScene::levelUpAll = [] {
        if (MainBottomGsterELayer::layer)
            MainBottomGsterELayer::layer->allLevelup(false);
    };
    MainScene::topMenuScreens[MainScene::topMenuWanted] = [] {
        return engine::Ref<engine::Node>(FullSubePopup::create());
    };
}
