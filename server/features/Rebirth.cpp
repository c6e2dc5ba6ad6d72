#include "server/features/GuildGifts.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

constexpr int rebirthRequest = 7028 + 35007;
/// A rebirth opens at this round.
constexpr std::int64_t firstRebirthRound = 50;
/// The lifetime marks travel in hundreds.
constexpr double figureUnit = 100;
/// Where a player's change-all passes are kept.
constexpr const char* passesKind = "passes";

Json refused()
{
    Json reply;
    reply["ret"] = 0;
    return reply;
}

std::int64_t passesOf(RequestContext& context)
{
    auto row =
        context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {context.player.uid, passesKind});
    if (!row->next())
        return 0;
    try {
        return std::stoll(row->text(0));
    } catch (const std::exception&) {
        return 0;
    }
}

void storePasses(RequestContext& context, std::int64_t passes)
{
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                       {context.player.uid, passesKind, std::to_string(passes)});
}

/// Records a rebirth: the best round, the lifetime marks, the donation index and, for the extended rebirth, one
/// change-all pass. Answers the lifetime marks as they stood before this reward, which the game then adds.
Json rebirth(RequestContext& context)
{
    const Json& payload = context.payload;
    const std::int64_t round = requireInteger(payload, "mr");
    const double marks = requireNumber(payload, "mark");
    const double figure = requireNumber(payload, "ms");
    const bool extended = optionalInteger(payload, "v2").value_or(0) == 1;
    const std::optional<std::int64_t> donationIndex = optionalInteger(payload, "gibuIndex");
    optionalNumber(payload, "value");
    auto player = context.db.query("SELECT mark_total FROM players WHERE uid = ?", {context.player.uid});
    if (!player->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    const double stored = player->real(0);
    if (round < firstRebirthRound || !std::isfinite(marks) || marks < 0 || !std::isfinite(figure))
        return refused();
    std::int64_t passes = 0;
    const bool donated = raisesDonationIndex(context, donationIndex);
    if (extended) {
        passes = passesOf(context);
        if (passes < 1)
            return refused();
        storePasses(context, --passes);
    }
    const double before = std::max({stored, figure * figureUnit - marks, 0.0});
    context.db.execute("UPDATE players SET round = MAX(round, ?), mark_total = ?, "
                       "gibu_index = COALESCE(?, gibu_index), last_seen = ? WHERE uid = ?",
                       {round, before + marks, donationIndex ? SqlValue(*donationIndex) : SqlValue(nullptr),
                        context.now, context.player.uid});
    Json reply = accepted();
    reply["ms"] = before / figureUnit;
    if (extended)
        reply["changeAllTool"] = passes;
    if (donated)
        donateToGuild(context);
    return reply;
}

} // namespace

void addRebirthRequests(HandlerTable& table)
{
    table.add(rebirthRequest, rebirth);
}

} // namespace server
