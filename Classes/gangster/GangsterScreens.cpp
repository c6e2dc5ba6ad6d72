// The main scene's side of the roster: the screens it hosts for it, and what the roster plugs in at start-up.

#include "app/Features.h"
#include "app/MainScene.h"
#include "app/kit/RewardGrant.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "gangster/BottomGsterSetPopup.h"
#include "gangster/FullSubePopup.h"
#include "gangster/MainBottomGsterELayer.h"

void MainScene::popupBottomGsterInfo(stGangsterData* gangster)
{
    // A null gangster opens nothing.
    if (!gangster)
        return;
    engine::Ref<BottomGsterInfoELayer> popup = BottomGsterInfoELayer::create();
    if (!popup)
        return;
    // The popup is filled before it is hosted, so it never appears without a gangster.
    popup->dataSet(gangster);
    hostScreen(popup, true);
    if (popupBack)
        popupBack->setVisible(true);
}

void MainScene::popupBottomGsterHire()
{
    hostScreen(BottomGsterHireLayer::create(), true);
}

void MainScene::popupBottomGsterSet()
{
    hostScreen(BottomGsterSetPopup::create(), true);
}

void MainScene::popupBottomGsterRebirth()
{
    hostScreen(BottomGsterRebirthPopup::create(), true);
}

void MainScene::popupBottomGsterRebirthExp()
{
    hostScreen(BottomGsterRebirthXPopup::create(), true);
}

void installGangsterScreens()
{
    MainScene::tabPanels[MainScene::tabRoster] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomGsterELayer::create());
    };
    // The roster may not be standing, in which case the call does nothing. The false sets this
    // call apart from the quick menu's, which passes true.
    MainScene::levelUpAll = [] {
        if (MainBottomGsterELayer::layer)
            MainBottomGsterELayer::layer->allLevelup(false);
    };
    MainScene::topMenuScreens[MainScene::topMenuWanted] = [] {
        return engine::Ref<engine::Node>(FullSubePopup::create());
    };
    reward::OpenLists& granted = reward::openLists();
    // False tells the caller that no roster was there to take the gangster. The three flags leave
    // out the save, the tool buff refresh and the boss mark.
    granted.addGangster = [](const stGangster* row) {
        if (!MainBottomGsterELayer::layer)
            return false;
        MainBottomGsterELayer::layer->addGster(row, false, false, false);
        return true;
    };
    granted.addGangsterSlots = [](std::int64_t count) {
        if (!MainBottomGsterELayer::layer)
            return false;
        // Slots are added one at a time because each call also appends its row. A count of zero or
        // less adds none and still returns true.
        for (; count > 0; --count)
            MainBottomGsterELayer::layer->addGsterSlotFree();
        return true;
    };
    granted.gangsterSlotsSet = [] {
        // Rebuilds the rows to match the slot count and returns the list to its top.
        if (MainBottomGsterELayer::layer)
            MainBottomGsterELayer::layer->dataReset();
    };
    // Tool rates feed the shown stats, so the three columns are written again, one call per stat.
    granted.toolRatesChanged = [] {
        if (MainBottomGsterELayer::layer)
            for (const int stat :
                 {MainBottomGsterELayer::statAttack, MainBottomGsterELayer::statHp, MainBottomGsterELayer::statSkill})
                MainBottomGsterELayer::layer->updateGsterAbility(stat);
    };
}
