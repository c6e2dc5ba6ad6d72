#include "app/Features.h"
#include "app/MainScene.h"
#include "guild/GuildBanSettingPopup.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guild/GuildOthersPopup.h"
#include "guild/GuildRankPopup.h"
#include "guild/GuildReorganizationPopup.h"
#include "guild/GuildSettingPopup.h"
#include "guild/GuildUserListPopup.h"
#include "guild/GuildUserRankPopup.h"

void installGuildScreens()
{
    // Without a guild the button opens the list; with one, the lobby.
    MainScene::topMenuScreens[MainScene::topMenuGuild] = []() -> engine::Ref<engine::Node> {
        if (MainScene::layer && MainScene::layer->guildSummary.guid < 1)
            return GuildListPopup::create();
        return GuildLobbyPopup::create();
    };
    GuildLobbyPopup::screens[0] = {[] { return engine::Ref<engine::Node>(GuildUserListPopup::create()); }, true};
    GuildLobbyPopup::screens[2] = {[] { return engine::Ref<engine::Node>(GuildOthersPopup::create()); }, true};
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
