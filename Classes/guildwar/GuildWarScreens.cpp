#include "app/Features.h"
#include "app/MainScene.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/LeagueDescriptor.h"

namespace {

/// The guild lobby's Guild War button.
constexpr int warButtonTag = 8;

/// An accepted entry opens the map in place of any war screen standing, leaving the channel open for it.
void openWarMap(const Json& entry)
{
    GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer;
    if (!lobby)
        return;
    if (GuildWarPopup* old = GuildWarPopup::layer) {
        old->closeWarOnExit = false;
        old->removeFromParent();
    }
    engine::Ref<GuildWarPopup> map = GuildWarPopup::create();
    if (!map)
        return;
    map->dataSetEnter(entry);
    lobby->getListNode()->addChild(map, GuildWarReadyPopup::screenZ);
}

void installWarFight()
{
    MainScene::WarFightHooks& hooks = MainScene::warFight;
    hooks.overlay = [](const stWarRegion* region) -> engine::Ref<engine::Node> {
        return GuildWarInGameLayer::create(region);
    };
    hooks.result = [](const Json& answer) -> engine::Ref<engine::Node> {
        engine::Ref<GuildWarResultFullPopup> popup = GuildWarResultFullPopup::create();
        if (popup)
            popup->dataSet(answer);
        return popup;
    };
    hooks.ready = [] {
        if (GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer)
            overlay->readyWar(FightTeams::getWarWave(0));
    };
    hooks.ended = [](int won) {
        if (GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer)
            overlay->endWar(won);
    };
    hooks.nextWave = [](int step, const stWarWave& defender) {
        if (GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer)
            overlay->nextWave(step, &defender);
    };
    hooks.fallen = [](stGangsterData* record) {
        if (GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer)
            overlay->setDeathGangsterInfo(record);
    };
    hooks.giveUpQuestion = [] {
        GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer;
        if (overlay)
            overlay->exitGameQuestion();
        return overlay != nullptr;
    };
    hooks.disconnected = [] {
        GuildWarInGameLayer* overlay = GuildWarInGameLayer::layer;
        if (overlay)
            overlay->setDisconnected();
        return overlay != nullptr;
    };
}

} // namespace

void installGuildWarScreens()
{
    GuildWarReadyPopup::openWarMap = openWarMap;
    // The map's region list moves the player on the war channel, from the map that stands beneath it.
    GuildWarRegionPopup::moveRegion = [](int from, int to, int) {
        if (GuildWarPopup* map = GuildWarPopup::layer)
            map->moveTo(from, to, false);
        else
            GuildWarRegionPopup::moveAnswered(false);
    };
    installWarFight();
    GuildLobbyPopup::screens[warButtonTag] = {[] { return engine::Ref<engine::Node>(GuildWarReadyPopup::create()); },
                                              false};
    GuildLobbyPopup::screens[GuildLobbyPopup::warShopButton] = {
        [] { return engine::Ref<engine::Node>(GuildWarShopPopup::create()); }, false};
    // The war lobby's shop button opens the same shop.
    GuildWarReadyPopup::screens[GuildWarReadyPopup::shopScreen] = [] {
        return engine::Ref<engine::Node>(GuildWarShopPopup::create());
    };
    auto& screens = GuildWarReadyPopup::screens;
    screens[GuildWarReadyPopup::homeScreen] = [] {
        return engine::Ref<engine::Node>(GuildWarHomeSelectPopup::create());
    };
    screens[GuildWarReadyPopup::rulesScreen] = [] {
        return engine::Ref<engine::Node>(BottomPvPRuleRewardLayer::create(leagues::guildWar));
    };
    screens[GuildWarReadyPopup::rankScreen] = [] {
        return engine::Ref<engine::Node>(GuildTrainListPopup::create(trainLists::warRank));
    };
    screens[GuildWarReadyPopup::legendScreen] = [] {
        return engine::Ref<engine::Node>(GuildTrainListPopup::create(trainLists::warLegend));
    };
    screens[GuildWarReadyPopup::regionScreen] = [] {
        return engine::Ref<engine::Node>(GuildWarRegionPopup::create(regionLists::move));
    };
    screens[GuildWarReadyPopup::conquestScreen] = [] {
        return engine::Ref<engine::Node>(GuildWarRegionPopup::create(regionLists::conquest));
    };
    // The arena's log is a screen of its own; a region's log opens for the home.
    GuildWarReadyPopup::screens[GuildWarReadyPopup::historyScreen] = []() -> engine::Ref<engine::Node> {
        if (!MainScene::layer)
            return nullptr;
        const int home = MainScene::layer->guildSummary.warHomeRegion;
        const stWarRegion* row = DataLoader::getInstance()->geWarRegion(home);
        if (!row || home == GuildWarReadyPopup::arenaRegion)
            return nullptr;
        auto popup = GuildWarRegionHistoryPopup::create();
        popup->region = row;
        return popup;
    };
}
