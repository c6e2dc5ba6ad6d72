#pragma once

#include "server/Requests.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server {

/// A gift that a guild event leaves in a member's gift box: its kind and value as the gift box knows them.
struct GuildGift {
    std::int64_t kind = 1;
    std::int64_t value = 0;
    std::string title;
    std::string desc;
    std::string sender;
    std::int64_t senderUid = 0;
    std::int64_t leagueRank = 0;
    std::int64_t level = 0;
};

/// Leaves the gift in the box of every member of the guild but `except`; built-in members take none.
void giveGuildGift(RequestContext& context, std::int64_t guid, const GuildGift& gift, std::int64_t except = 0);

/// Leaves the gift in one player's own box, when he belongs to a guild.
void giveMemberGift(RequestContext& context, std::int64_t uid, const GuildGift& gift);

/// Whether a rebirth's donation index is above the one the server holds for the player.
bool raisesDonationIndex(RequestContext& context, std::optional<std::int64_t> index);

/// A rebirth that raised the player's donation index: the donation goes to the guild's stock and the other members
/// find a gift for it.
void donateToGuild(RequestContext& context);

} // namespace server
