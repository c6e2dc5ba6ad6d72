#include "app/Features.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarShopPopup.h"

void installGuildWarScreens()
{
    GuildLobbyPopup::screens[GuildLobbyPopup::warShopButton] = {
        [] { return engine::Ref<engine::Node>(GuildWarShopPopup::create()); }, false};
}
