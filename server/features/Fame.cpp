/*
 * Chooses by the session's membership, looked up on each call, whether fame is added and read on
 * the guild's side or on the player's own row. Granting ends by reading the total back from the
 * database.
 */
#include "server/features/Fame.h"

#include "server/features/GuildWar.h"
#include "server/features/Guilds.h"

namespace server {

double grantFame(RequestContext& context, double fame)
{
    if (const std::optional<Membership> member = membershipOf(context))
        guildwar::addFame(context.db, member->guid, fame);
    else
        context.db.execute("UPDATE players SET fame = fame + ? WHERE uid = ?", {fame, context.player.uid});
    return fameTotal(context);
}

double fameTotal(RequestContext& context)
{
    if (const std::optional<Membership> member = membershipOf(context)) {
        auto war = context.db.query("SELECT fame FROM war_guilds WHERE guid = ?", {member->guid});
        // A guild without a row in war_guilds shows 0; the player's own fame does not stand in for
        // it.
        return war->next() ? war->real(0) : 0.0;
    }
    auto player = context.db.query("SELECT fame FROM players WHERE uid = ?", {context.player.uid});
    return player->next() ? player->real(0) : 0.0;
}

} // namespace server
