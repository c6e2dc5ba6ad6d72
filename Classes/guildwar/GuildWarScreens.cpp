#include "app/Features.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainHistoryPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "league/BottomRealInGameLayer.h"

namespace {

/// The guild lobby's Guild War button.
constexpr int warButtonTag = 8;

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
    ladder.title = "Arena history";
    return ladder;
}

} // namespace

void installGuildWarScreens()
{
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
