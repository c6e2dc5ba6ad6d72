/*
 * Fills three tables of screen factories: the main scene's top menu, the guild lobby and
 * GuildOthersPopup. Each entry is a lambda that builds a new screen whenever it is called, so
 * installing creates no screen itself. The entries hold these factories only once
 * installGuildScreens has run, so it has to come before the first lookup.
 */
#include "app/Features.h"
#include "app/MainScene.h"
#include "guild/GuildBanSettingPopup.h"
#include "guild/GuildBuildingPopup.h"
#include "guild/GuildFeedPopup.h"
#include "guild/GuildGiftboxPopup.h"
#include "guild/GuildHistoryPopup.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildMissionPopup.h"
#include "guild/GuildOthersPopup.h"
#include "guild/GuildRankPopup.h"
#include "guild/GuildReorganizationPopup.h"
#include "guild/GuildSettingPopup.h"
#include "guild/GuildShopPopup.h"
#include "guild/GuildUserListPopup.h"
#include "guild/GuildUserRankPopup.h"

void installGuildScreens()
{
    // Without a guild the button opens the list; with one, the lobby.
    MainScene::topMenuScreens[MainScene::topMenuGuild] = []() -> engine::Ref<engine::Node> {
        // A guid below 1 means no guild. The test runs at each call, so joining or leaving a guild
        // changes the screen without installing again. Without a main scene the test fails and the
        // lobby is built.
        if (MainScene::layer && MainScene::layer->guildSummary.guid < 1)
            return GuildListPopup::create();
        return GuildLobbyPopup::create();
    };
    GuildLobbyPopup::screens[0] = {[] { return engine::Ref<engine::Node>(GuildUserListPopup::create()); }, true};
    GuildLobbyPopup::screens[1] = {[] { return engine::Ref<engine::Node>(GuildFeedPopup::create()); }, true};
    GuildLobbyPopup::screens[2] = {[] { return engine::Ref<engine::Node>(GuildOthersPopup::create()); }, true};
    GuildLobbyPopup::screens[3] = {[] { return engine::Ref<engine::Node>(GuildMissionPopup::create()); }, false};
    GuildLobbyPopup::screens[4] = {[] { return engine::Ref<engine::Node>(GuildShopPopup::create()); }, false};
    GuildLobbyPopup::screens[5] = {[] { return engine::Ref<engine::Node>(GuildGiftboxPopup::create()); }, false};
    GuildLobbyPopup::screens[6] = {[] { return engine::Ref<engine::Node>(GuildHistoryPopup::create()); }, true};
    // The index decides the slot, not the order of these lines: 11 is set before 7, and 8 to 10
    // are left as they were.
    GuildLobbyPopup::screens[11] = {[] { return engine::Ref<engine::Node>(GuildBuildingPopup::create()); }, false};
    GuildLobbyPopup::screens[7] = {[] { return engine::Ref<engine::Node>(GuildUserRankPopup::create()); }, true};
    GuildOthersPopup::screens[GuildOthersPopup::tagRanking] = [] {
        return engine::Ref<engine::Node>(GuildRankPopup::create());
    };
    GuildOthersPopup::screens[GuildOthersPopup::tagReorganization] = [] {
        return engine::Ref<engine::Node>(GuildReorganizationPopup::create());
    };
    GuildOthersPopup::screens[GuildOthersPopup::tagSettings] = [] {
        return engine::Ref<engine::Node>(GuildSettingPopup::create());
    };
    GuildOthersPopup::screens[GuildOthersPopup::tagBans] = [] {
        return engine::Ref<engine::Node>(GuildBanSettingPopup::create());
    };
}
