#include "server/features/Shared.h"

#include <algorithm>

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

/// Spends skulls on the game's behalf; the game's "text" comes back so that it knows which purchase was answered.
Json spend(RequestContext& context)
{
    const std::int64_t amount = context.body.integer("skull");
    const std::string& text = context.body.text("text");
    const auto [left, taken] = spendSkulls(context, amount);
    Json reply = taken ? accepted() : declined();
    reply["skull"] = left;
    reply["text"] = text;
    return reply;
}

Json tenfoldReroll(RequestContext& context)
{
    requireText(context.payload, "uidStr");
    const std::int64_t rerolls = std::max<std::int64_t>(0, requireInteger(context.payload, "pr7Count"));
    const std::int64_t price = std::min(rerollMostSkulls, rerollBaseSkulls + rerollStepSkulls * (rerolls / 10));
    const auto [left, taken] = spendSkulls(context, price);
    Json reply = taken ? accepted() : declined();
    reply["skull"] = left;
    return reply;
}

/// Uses one ticket of a column ("face_off" or "be_boss"); the reply carries the tickets left under `key`.
Json useTicket(RequestContext& context, const char* column, const char* key)
{
    requireText(context.payload, "gsterName");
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
    table.add(tenfoldRerollRequest, tenfoldReroll);
    table.addChoice(spendSkullsRequest, "text", evolutionText, spend,
                    {text("text", longestName), integer("skull", -mostSkulls, mostSkulls)});
    table.add(faceOffRequest, faceOff);
    table.add(beBossRequest, beBoss);
}

} // namespace server
