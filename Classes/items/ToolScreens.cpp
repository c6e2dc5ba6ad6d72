/*
 * Connects the tool and medal screens to the main scene, the reward code and the gangster screens.
 * installToolScreens only stores functions; they act later, when called. Granted tools and slots
 * go straight to the tool tab through its static `layer` pointer if that tab exists.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "app/kit/RewardGrant.h"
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
    reward::OpenLists& granted = reward::openLists();
    // False tells the caller that no tool tab was there to take the tool.
    granted.addTool = [](const stTool* row) {
        if (!MainBottomTool2Layer::layer)
            return false;
        MainBottomTool2Layer::layer->addTool(row, false, false);
        return true;
    };
    granted.addToolSlots = [](std::int64_t count) {
        if (!MainBottomTool2Layer::layer)
            return false;
        // One free slot is added per step, so a count of 3 makes three calls; zero or less adds
        // none and still returns true.
        for (; count > 0; --count)
            MainBottomTool2Layer::layer->addToolSlotFree();
        return true;
    };
    granted.toolSlotsSet = [] {
        if (MainBottomTool2Layer::layer)
            MainBottomTool2Layer::layer->reloadToolSlot();
    };
    growthHooks::openMedalEquip = [](engine::Node* host, stGangsterData* gangster, int slot) {
        auto picker = TopMedalEquipPopup::create();
        if (!picker || !host)
            return;
        // The picker gets its gangster and slot before it joins the host.
        picker->dataSet(gangster, slot);
        host->addChild(picker, TopMedalEquipPopup::hostZ);
    };
}
