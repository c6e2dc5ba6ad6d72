#include "server/Names.h"
#include "server/Requests.h"

namespace server {

namespace {

constexpr int nameFreeRequest = 4001 + 35007;
constexpr int setNameRequest = 4002 + 35007;
/// Twenty columns of the widest script, in UTF-8, with room to spare.
constexpr std::size_t longestName = 64;
/// What a request may carry before the name is normalised and trimmed.
constexpr std::size_t longestSentName = longestName * 4;
constexpr int refused = 0;

/// A name the server keeps: see `playerName`, and never a coupon code.
std::optional<PlayerName> acceptableName(const std::string& text)
{
    std::optional<PlayerName> name = playerName(text, longestName);
    if (!name || name->kept.starts_with("##"))
        return std::nullopt;
    return name;
}

/// Whether another player of the same world has a name that compares alike.
bool takenByAnother(RequestContext& context, const PlayerName& name)
{
    return context.db
               .integer("SELECT COUNT(*) FROM players WHERE world = (SELECT world FROM players WHERE uid = ?) "
                        "AND uid <> ? AND name_key = ?",
                        {context.player.uid, context.player.uid, name.key})
               .value_or(0) > 0;
}

Json answer(bool yes)
{
    Json reply = accepted();
    if (!yes)
        reply["ret"] = refused;
    return reply;
}

Json nameFree(RequestContext& context)
{
    const std::optional<PlayerName> name = acceptableName(context.body.text("name"));
    return answer(name && !takenByAnother(context, *name));
}

/// Checks and stores in the one transaction of the request, so that two players never end up with one name.
Json setName(RequestContext& context)
{
    const std::optional<PlayerName> name = acceptableName(context.body.text("name"));
    if (!name || takenByAnother(context, *name))
        return answer(false);
    context.db.execute("UPDATE players SET name = ?, name_key = ? WHERE uid = ?",
                       {name->kept, name->key, context.player.uid});
    return answer(true);
}

} // namespace

void addNamingRequests(HandlerTable& table)
{
    // The name's own rules answer "ret" 0, so that the game tells the player; only its size is the request's.
    table.add(nameFreeRequest, nameFree, {text("name", longestSentName, Letters::anything)});
    table.add(setNameRequest, setName, {text("name", longestSentName, Letters::anything)});
}

} // namespace server
