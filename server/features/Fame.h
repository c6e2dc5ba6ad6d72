#pragma once

#include "server/Requests.h"

namespace server {

/// Fame is the guild's: the war pays it to the guild and the war shop spends it there, so every other grant of fame
/// (strong boxes, posts, coupons) goes to the guild as well. A player outside a guild keeps it on his own row.
/// Adds `fame` where it belongs and answers the total the game shows.
double grantFame(RequestContext& context, double fame);

/// The fame total the game shows the session's player: the guild's, or his own outside a guild.
double fameTotal(RequestContext& context);

} // namespace server
