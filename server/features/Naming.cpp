#include "server/Requests.h"

namespace server {

namespace {

constexpr int nameFreeRequest = 4001 + 35007;
constexpr int setNameRequest = 4002 + 35007;
/// Twenty columns of the widest script, in UTF-8, with room to spare.
constexpr std::size_t longestName = 64;
constexpr int refused = 0;

/// A name the server keeps: not empty, not too long, no control characters, and not a coupon code.
bool acceptableName(const std::string& name)
{
    if (name.empty() || name.size() > longestName || name.starts_with("##"))
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

/// Whether another player of the same world has the name, whatever the case of its letters.
bool takenByAnother(RequestContext& context, const std::string& name)
{
    return context.db
               .integer("SELECT COUNT(*) FROM players WHERE world = (SELECT world FROM players WHERE uid = ?) "
                        "AND uid <> ? AND name = ? COLLATE NOCASE",
                        {context.player.uid, context.player.uid, name})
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
    const std::string& name = requireText(context.payload, "name");
    return answer(acceptableName(name) && !takenByAnother(context, name));
}

/// Checks and stores in the one transaction of the request, so that two players never end up with one name.
Json setName(RequestContext& context)
{
    const std::string& name = requireText(context.payload, "name");
    if (!acceptableName(name) || takenByAnother(context, name))
        return answer(false);
    context.db.execute("UPDATE players SET name = ? WHERE uid = ?", {name, context.player.uid});
    return answer(true);
}

} // namespace

void addNamingRequests(HandlerTable& table)
{
    table.add(nameFreeRequest, nameFree);
    table.add(setNameRequest, setName);
}

} // namespace server
