#include "app/Features.h"
#include "app/MainScene.h"
#include "gangster/GangsterReplies.h"
#include "items/MainBottomTool2Layer.h"
#include "items/TopMedalEquipPopup.h"
#include "items/TopMedalInventoryPopup.h"
#include "items/TopToolCollectionLayer.h"

void installToolScreens()
{
    MainScene::tabPanels[MainScene::tabTools] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomTool2Layer::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuToolBook] = [] {
        return engine::Ref<engine::Node>(TopToolCollectionLayer::create());
    };
    MainScene::topMenuScreens[MainScene::topMenuMedals] = [] {
        return engine::Ref<engine::Node>(TopMedalInventoryPopup::create());
    };
    growthHooks::openMedalEquip = [](engine::Node* host, stGangsterData* gangster, int slot) {
        auto picker = TopMedalEquipPopup::create();
        if (!picker || !host)
            return;
        picker->dataSet(gangster, slot);
        host->addChild(picker, TopMedalEquipPopup::hostZ);
    };
}
