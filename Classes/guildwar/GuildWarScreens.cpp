#include "app/Features.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarHomeSelectPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarShopPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/LeagueDescriptor.h"

namespace {

/// The guild lobby's Guild War button.
constexpr int warButtonTag = 8;

} // namespace

void installGuildWarScreens()
{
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
