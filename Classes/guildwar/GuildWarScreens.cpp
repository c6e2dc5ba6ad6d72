#include "app/Features.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"

namespace {

/// The guild lobby's Guild War button.
constexpr int warButtonTag = 8;

} // namespace

void installGuildWarScreens()
{
    GuildLobbyPopup::screens[warButtonTag] = {[] { return engine::Ref<engine::Node>(GuildWarReadyPopup::create()); },
                                              false};
}
