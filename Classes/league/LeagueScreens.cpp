#include "app/Features.h"
#include "app/MainScene.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/LeagueRequests.h"
#include "league/MainBottomPvPLayer.h"

void installLeagueScreens()
{
    MainScene::tabPanels[MainScene::tabLeague] = [] {
        return engine::Ref<MainBottomLayer>(MainBottomPvPLayer::create());
    };
    MainScene::leagueEntered = leagueRequests::entered;
    // The battle tells the overlay of the fight's league when its teams stand and when it ends.
    MainScene::versusReady = [](int mode) {
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->readyPvP();
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->readyGroup();
    };
    MainScene::versusEnded = [](int mode, int won) {
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->endPvP(won);
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->endGroup(won);
    };
    MainScene::versusFallen = [](stGangsterData* record) {
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer)
            overlay->setDeathGangsterInfo(record);
    };
}
