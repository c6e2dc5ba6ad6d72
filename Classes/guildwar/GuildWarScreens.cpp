#include "app/Features.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/BottomRealInGameLayer.h"
#include "league/LeagueDescriptor.h"
#include "net/ANetManager.h"
#include "net/wire/Channels.h"
#include "state/StatePorts.h"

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
    if (GuildWarSMainPopup* arena = GuildWarSMainPopup::layer) {
        arena->closeWarOnExit = false;
        arena->removeFromParent();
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

void MainScene::pupupBottomWarSIngameLayer()
{
    GuildWarSMainPopup* screen = GuildWarSMainPopup::layer;
    if (!screen)
        return;
    BottomRealInGameLayer::Host host;
    host.sendResult = &GuildWarSMainPopup::emitWarEnd;
    host.showScreen = [](bool shown) {
        if (GuildWarSMainPopup* arena = GuildWarSMainPopup::layer)
            arena->setVisible(shown);
    };
    // The arena's banner, and a win that pays nothing on the device.
    host.battleMode = 1;
    host.paysWin = false;
    bottomLNode->addChild(BottomRealInGameLayer::create(screen->getTarget(), std::move(host)), popupZ, popupTag);
}

namespace {

/// The arena's history: its revenge is an arena fight against the attacker, asked for by the arena's screen.
GuildTrainHistoryPopup::Ladder arenaLadder()
{
    GuildTrainHistoryPopup::Ladder ladder;
    ladder.request = GuildWarSMainPopup::historyRequest;
    ladder.takesRevenge = [] { return GuildWarSMainPopup::layer && GuildWarSMainPopup::layer->isEnabled(); };
    ladder.revenge = [](const stGuildTrainHistory& record, GuildTrainHistoryPopup&) {
        GuildWarSMainPopup* arena = GuildWarSMainPopup::layer;
        if (!arena)
            return false;
        stPvPPlayer attacker;
        attacker.uid = record.uid2;
        attacker.name = training::shownName(record.name, record.uid2);
        attacker.guildName = record.gname;
        attacker.country = record.country;
        return arena->fight(attacker, true, record.guid2);
    };
    ladder.closesOnRevenge = true;
    ladder.title = textOf("#ArenaHistory");
    return ladder;
}

} // namespace

void installGuildWarScreens()
{
    GuildWarReadyPopup::openWarMap = openWarMap;
    // The map's region list moves the player on the war channel, from the map that stands beneath it.
    GuildWarRegionPopup::moveRegion = [](int from, int to, int league) {
        if (GuildWarPopup* map = GuildWarPopup::layer) {
            map->moveTo(from, to, false);
        } else if (GuildWarSMainPopup* arena = GuildWarSMainPopup::layer) {
            // Out of the arena, the map's entry brings the player to the region; the map takes the arena's place
            // on the same channel.
            arena->closeWarOnExit = false;
            ANetManager::getInstance()->emiteWarEnter(PowerFigures::myWarPower.get(), to, league,
                                                      wire::channel::warEntry);
        } else {
            GuildWarRegionPopup::moveAnswered(false);
        }
    };
    // The region list's arena cell enters war S on the open channel, behind the list's own indicator.
    GuildWarRegionPopup::enterArena = [](int, int) { GuildWarSMainPopup::open(false); };
    GuildWarSMainPopup::screens[GuildWarSMainPopup::regionScreen] = [] {
        return engine::Ref<engine::Node>(GuildWarRegionPopup::create(regionLists::move));
    };
    GuildWarSMainPopup::screens[GuildWarSMainPopup::rankScreen] = [] {
        return engine::Ref<engine::Node>(GuildTrainListPopup::create(trainLists::arenaRank));
    };
    GuildWarSMainPopup::screens[GuildWarSMainPopup::rankWarScreen] = [] {
        return engine::Ref<engine::Node>(GuildTrainListPopup::create(trainLists::warRank));
    };
    installWarFight();
    GuildWarSMainPopup::screens[GuildWarSMainPopup::historyScreen] = [] {
        return engine::Ref<engine::Node>(GuildTrainHistoryPopup::create(arenaLadder()));
    };
    // The arena covers the tab area as the real-time war's lobby does, above the guild's screens, whose war lobby
    // stays beneath it to answer the channel.
    GuildWarReadyPopup::openArena = [](const Json& entry) {
        if (GuildWarSMainPopup::layer)
            return;
        engine::Ref<GuildWarSMainPopup> arena = GuildWarSMainPopup::create();
        if (!arena)
            return;
        // Entered from the map's region list: the map goes, leaving the channel and its packets to the arena.
        if (GuildWarPopup* map = GuildWarPopup::layer) {
            map->closeWarOnExit = false;
            map->removeFromParent();
        }
        arena->dataSetEnter(entry);
        if (MainScene::layer)
            MainScene::layer->getPopupNode()->addChild(arena, MainScene::popupZ + 1);
    };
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
