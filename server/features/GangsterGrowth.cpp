#include "server/features/Shared.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int tenfoldRerollRequest = 60 + wireOffset;
constexpr int spendSkullsRequest = 72 + wireOffset;
constexpr int faceOffRequest = 73 + wireOffset;
constexpr int beBossRequest = 74 + wireOffset;

/// The skulls of a tenfold passive reroll: they grow with the rerolls the gangster has had, up to a ceiling.
constexpr std::int64_t rerollBaseSkulls = 300;
constexpr std::int64_t rerollStepSkulls = 30;
constexpr std::int64_t rerollMostSkulls = 3000;
constexpr std::string_view evolutionText = "Evolution";
constexpr std::size_t longestName = 64;
constexpr std::int64_t mostSkulls = 2'000'000'000;
/// Far past any gangster's rerolls, and small enough that its price never overflows.
constexpr std::int64_t mostRerolls = 1'000'000'000;
constexpr std::int64_t rerollsPerTenfold = 10;
/// The skull prices of the evolution steps that take skulls, from rarity 7 and from 8, as the price table has them.
constexpr std::array<std::int64_t, 2> evolutionSkulls{1000, 2000};
constexpr std::size_t longestUid = 64;

std::int64_t skullsOf(RequestContext& context)
{
    return context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Takes the skulls when the player holds them; the balance after, and whether they were taken.
std::pair<std::int64_t, bool> spendSkulls(RequestContext& context, std::int64_t amount)
{
    const std::int64_t held = skullsOf(context);
    if (amount <= 0 || amount > held)
        return {held, false};
    context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {amount, context.player.uid});
    return {held - amount, true};
}

/// Charges an evolution step that takes skulls. The price is one of the table's; the game's figure only says which
/// step it buys, since only the game knows the gangster's rarity. The game's "text" comes back so that it knows
/// which purchase was answered.
Json spend(RequestContext& context)
{
    const std::int64_t amount = context.body.integer("skull");
    const std::string& text = context.body.text("text");
    const bool listed = std::ranges::find(evolutionSkulls, amount) != evolutionSkulls.end();
    const auto [left, taken] = listed ? spendSkulls(context, amount) : std::pair{skullsOf(context), false};
    Json reply = taken ? accepted() : declined();
    reply["skull"] = left;
    reply["text"] = text;
    return reply;
}

/// A tenfold reroll, priced by the gangster's rerolls: those that the game counts, and never fewer than the
/// tenfold ones that the server itself has charged for that gangster.
Json tenfoldReroll(RequestContext& context)
{
    const std::string kind = "rerolls:" + context.body.text("uidStr");
    auto row = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {context.player.uid, kind});
    const std::int64_t charged = row->next() ? std::atoll(row->text(0).c_str()) : 0;
    row.reset();
    const std::int64_t rerolls = std::max(context.body.integer("pr7Count"), charged);
    const std::int64_t price = std::min(rerollMostSkulls, rerollBaseSkulls + rerollStepSkulls * (rerolls / 10));
    const auto [left, taken] = spendSkulls(context, price);
    if (taken)
        context.db.execute(
            "INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
            "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
            {context.player.uid, kind, std::to_string(std::min(mostRerolls, rerolls + rerollsPerTenfold))});
    Json reply = taken ? accepted() : declined();
    reply["skull"] = left;
    return reply;
}

/// Uses one ticket of a column ("face_off" or "be_boss"); the reply carries the tickets left under `key`.
Json useTicket(RequestContext& context, const char* column, const char* key)
{
    context.body.text("gsterName");
    const std::string select = std::string("SELECT ") + column + " FROM players WHERE uid = ?";
    const std::int64_t held = context.db.integer(select, {context.player.uid}).value_or(0);
    if (held < 1) {
        Json reply = declined();
        reply[key] = held;
        return reply;
    }
    context.db.execute(std::string("UPDATE players SET ") + column + " = " + column + " - 1 WHERE uid = ?",
                       {context.player.uid});
    Json reply = accepted();
    reply[key] = held - 1;
    return reply;
}

Json faceOff(RequestContext& context)
{
    return useTicket(context, "face_off", "faceOff");
}

Json beBoss(RequestContext& context)
{
    return useTicket(context, "be_boss", "beBoss");
}

} // namespace

void addGangsterGrowthRequests(HandlerTable& table)
{
    table.add(tenfoldRerollRequest, tenfoldReroll,
              {text("uidStr", longestUid, Letters::line, 1), integer("pr7Count", 0, mostRerolls),
               optional(integer("ten", 0, 1))});
    table.addChoice(spendSkullsRequest, "text", evolutionText, spend,
                    {text("text", longestName), integer("skull", -mostSkulls, mostSkulls)});
    table.add(faceOffRequest, faceOff, {text("gsterName", longestName * 4)});
    table.add(beBossRequest, beBoss, {text("gsterName", longestName * 4)});
}

} // namespace server
