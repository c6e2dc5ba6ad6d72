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
constexpr std::int64_t lastRound = 1'000'000'000;
constexpr std::int64_t mostCount = 1'000'000'000;
/// The lifetime figure that the game reports, in hundreds of marks: at most what two 64-bit parts hold.
constexpr double mostFigure = 1e30;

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
    const Body& body = context.body;
    const std::int64_t round = body.integer("mr");
    const double marks = body.number("mark");
    const double figure = body.number("ms");
    const bool extended = body.optionalInteger("v2").value_or(0) == 1;
    const std::optional<std::int64_t> donationIndex = body.optionalInteger("gibuIndex");
    auto player = context.db.query("SELECT mark_total FROM players WHERE uid = ?", {context.player.uid});
    if (!player->next())
        throw Refusal(Refusal::unauthorised, "no such player");
    const double stored = player->real(0);
    if (round < firstRebirthRound)
        return refused();
    std::int64_t passes = 0;
    const bool donated = raisesDonationIndex(context, donationIndex);
    if (extended) {
        passes = passesOf(context);
        if (passes < 1)
            return refused();
        storePasses(context, --passes);
    }
    const double before = boundedMarks(context.config, std::max({stored, figure * figureUnit - marks, 0.0}));
    context.db.execute("UPDATE players SET round = MAX(round, ?), mark_total = ?, "
                       "gibu_index = COALESCE(?, gibu_index), last_seen = ? WHERE uid = ?",
                       {round, boundedMarks(context.config, before + marks),
                        donationIndex ? SqlValue(*donationIndex) : SqlValue(nullptr), context.now, context.player.uid});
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
    table.add(rebirthRequest, rebirth,
              {integer("mr", 0, lastRound), number("mark", 0, mostMarkAmount), number("ms", 0, mostFigure),
               optional(integer("v2", 0, mostCount)), optional(integer("gibuIndex", 0, mostCount)),
               optional(number("value", 0, mostMarkAmount))});
}

} // namespace server
