#include "app/Features.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainPopup.h"

namespace {
/// The lobby's training button.
constexpr int trainingButton = 12;
} // namespace

void installGuildTrainScreens()
{
    GuildLobbyPopup::screens[trainingButton] = {[] { return engine::Ref<engine::Node>(GuildTrainPopup::create()); },
                                                true};
}
