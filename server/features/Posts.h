#pragma once

#include "server/Requests.h"

#include <cstdint>
#include <string>

namespace server {

/// A post to put into one player's post box.
struct PostSeed {
    /// The reward's kind as the post box knows it, and its amount, id, total or seconds.
    std::int64_t kind = 1;
    std::int64_t value = 0;
    std::string title;
    std::string text;
    std::string sender;
    /// The picture the post shows; the kind's own when 0.
    std::int64_t icon = 0;
    /// Seconds until it expires, counted from `now`.
    std::int64_t lifetime = std::int64_t{30} * 86400;
    std::int64_t leagueRank = 0;
    /// Marks the notice that asks the player to update; it is never claimed.
    bool updateNotice = false;
};

/// Puts a post into a player's box; returns its id. The operator's tools, the welcome posts and league rewards
/// all seed posts through here.
/// Applies a reward of `kind` to the totals that the server keeps (skulls, fame, the pass counters, the month
/// package) and writes each changed total into `reply`; other kinds are the game's to apply.
void grantServerTotal(RequestContext& context, std::int64_t kind, std::int64_t value, Json& reply);

std::int64_t seedPost(Database& db, std::int64_t uid, const PostSeed& post, std::int64_t now);

/// Posts the gems that a final rank of a season pays: `season` names it ("Guild war season 3") and `place` says
/// what the rank was in ("the ladder"). Nothing for no gems.
void postSeasonGems(RequestContext& context, std::int64_t uid, std::int64_t gems, const std::string& season,
                    std::int64_t rank, const std::string& place);

} // namespace server
