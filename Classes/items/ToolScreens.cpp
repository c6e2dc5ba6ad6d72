#include "app/Features.h"
#include "app/MainScene.h"
#include "core/plain/Records.h"
#include "gangster/GangsterReplies.h"
#include "items/MainBottomTool2Layer.h"
#include "items/RewardGrant.h"
#include "items/TopMedalEquipPopup.h"
#include "items/TopMedalInfoLayer.h"
#include "items/TopMedalInventoryPopup.h"
#include "items/TopToolCollectionLayer.h"
#include "items/TopToolInfoLayer.h"
#include "state/UserDataManager.h"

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

    // Tools and medals that a reward hands out show in the tools tab and in their detail popups.
    reward::listeners().toolAdded = [](const stTool* tool) {
        if (!MainBottomTool2Layer::layer || !tool)
            return;
        const auto record = UserDataManager::mapToolData.find(tool->id);
        if (record != UserDataManager::mapToolData.end())
            MainBottomTool2Layer::layer->addToolData(&record->second);
    };
    reward::listeners().toolSlotsChanged = [] {
        if (MainBottomTool2Layer::layer)
            MainBottomTool2Layer::layer->reloadToolSlot();
    };
    reward::detailPopups().tool = [](const stTool* tool, reward::DetailPopups::Closed closed) {
        auto detail = TopToolInfoLayer::create();
        if (detail)
            detail->dataSet(tool, std::move(closed));
        return engine::Ref<engine::Node>(detail);
    };
    reward::detailPopups().medal = [](stMedalData* medal, reward::DetailPopups::Closed closed) {
        auto card = TopMedalInfoLayer::create();
        if (card)
            card->dataSet(medal, std::move(closed));
        return engine::Ref<engine::Node>(card);
    };
}
