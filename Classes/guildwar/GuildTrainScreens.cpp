/*
 * Fills two static tables with factories, so that the lobby and the training entry can open their
 * screens through stored functions.
 */
#include "app/Features.h"

#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "league/BottomPvPRuleRewardLayer.h"

#include <array>
#include <functional>

namespace {
/// The lobby's training button.
constexpr int trainingButton = 12;
} // namespace

void installGuildTrainScreens()
{
    GuildLobbyPopup::screens[trainingButton] = {[] { return engine::Ref<engine::Node>(GuildTrainPopup::create()); },
                                                true};
    // The entry's menu, by its buttons' order; the rules are the leagues' rules screen.
    const std::array<const TrainListDescriptor*, GuildTrainPopup::menuButtons> lists{
        &trainLists::guildRank, &trainLists::myLegend, &trainLists::userRank, &trainLists::legend, nullptr,
        &trainLists::memberRank};
    // The lambda copies the descriptor's address, since the local array is gone by the time a
    // button runs it. Index 4 is nullptr here, so the loop stores an empty function there; the
    // rules' factory has to be assigned after the loop or it would be wiped.
    for (std::size_t i = 0; i < lists.size(); ++i)
        GuildTrainPopup::menuScreens[i] = lists[i] ? std::function<engine::Ref<engine::Node>()>([list = lists[i]] {
            return engine::Ref<engine::Node>(GuildTrainListPopup::create(*list));
        })
                                                   : nullptr;
    GuildTrainPopup::menuScreens[GuildTrainPopup::rulesButton] = [] {
        return engine::Ref<engine::Node>(BottomPvPRuleRewardLayer::create(leagues::training));
    };
}
