/*
 * Plugs the league screens into the main scene by assigning its static hooks, which take effect
 * only once installLeagueScreens has run. The battle hooks capture nothing: at each call they look
 * up the open overlay through its class's `layer` pointer, and a null pointer drops the event. The
 * real-time fight takes two steps, first the lobby built from a reply, then the overlay built from
 * that lobby's selection.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomRealInGameLayer.h"
#include "league/BottomRealMainLayer.h"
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
        // The mode must match too, so an open overlay ignores a battle of another league.
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode) {
            if (overlay->isDefence())
                overlay->readyDef();
            else
                overlay->readyPvP();
        }
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->readyGroup();
        // This overlay is matched against the fixed real-time mode, not against a league
        // descriptor.
        if (BottomRealInGameLayer* overlay = BottomRealInGameLayer::layer; overlay && mode == battleMode::real)
            overlay->readyReal();
    };
    // `won` has to stay an int: 12 from a defence fight means twelve kills, which a bool would
    // flatten to 1.
    MainScene::versusEnded = [](int mode, int won) {
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode) {
            // The defence ends with its kills.
            if (overlay->isDefence())
                overlay->endDef(won);
            else
                overlay->endPvP(won);
        }
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer;
            overlay && overlay->getLeague().fightMode == mode)
            overlay->endGroup(won);
        if (BottomRealInGameLayer* overlay = BottomRealInGameLayer::layer; overlay && mode == battleMode::real)
            overlay->endReal(won);
    };
    MainScene::defenceKillsReported = [](int kills) {
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer; overlay && overlay->isDefence())
            overlay->httpDef(kills);
    };
    MainScene::defenceBackEnabled = [](bool enabled) {
        if (BottomPvPInGameLayer* overlay = BottomPvPInGameLayer::layer; overlay && overlay->isDefence())
            overlay->enableBackButton(enabled);
    };
    MainScene::versusFallen = [](stGangsterData* record) {
        // No mode comes with a fallen gangster, so whichever of the two overlays is open takes the
        // record.
        if (BottomGroupInGameLayer* overlay = BottomGroupInGameLayer::layer)
            overlay->setDeathGangsterInfo(record);
        if (BottomRealInGameLayer* overlay = BottomRealInGameLayer::layer)
            overlay->setDeathGangsterInfo(record);
    };
    MainScene::realTimeMainScreen = [](const Json& reply) -> engine::Ref<engine::Node> {
        engine::Ref<BottomRealMainLayer> lobby = BottomRealMainLayer::create();
        // The reply is filled in before the lobby is handed over; a failed create returns null.
        if (lobby)
            lobby->dataSetEnter(reply);
        return lobby;
    };
}

void MainScene::pupupBottomRealIngameLayer()
{
    // Without a lobby there is no selection to build the overlay from, so nothing opens.
    if (BottomRealMainLayer* lobby = BottomRealMainLayer::layer)
        bottomLNode->addChild(BottomRealInGameLayer::create(lobby->getSelected()), popupZ, popupTag);
}
