#include "server/features/Fame.h"
#include "server/features/Guilds.h"
#include "server/features/Shared.h"

#include <ctime>
#include <limits>

namespace server {

namespace {

constexpr int buyRequest = 7701 + 35007;
constexpr int giftRequest = 7702 + 35007;
constexpr std::int64_t lastKey = std::numeric_limits<std::int32_t>::max();

/// Why a purchase was refused, as the game reads "err_code"; any other code is the month's limit.
namespace refusal {
constexpr std::int64_t failed = 0;
constexpr std::int64_t tooLittleFame = 2;
} // namespace refusal

/// The calendar month (UTC) of a time, counted in months since year 0.
std::int64_t monthOf(std::int64_t now)
{
    const auto seconds = static_cast<std::time_t>(now);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return (static_cast<std::int64_t>(parts.tm_year) + 1900) * 12 + parts.tm_mon;
}

/// The fame the shop is paid in: the guild's.
std::int64_t fameOf(RequestContext& context)
{
    return static_cast<std::int64_t>(fameTotal(context));
}

/// The fame and the counts that the war shop's goods change, as the server keeps them.
void addTotals(RequestContext& context, Json& reply)
{
    auto row =
        context.db.query("SELECT skull, face_off, be_boss, change_gem_tool, change_all_tool FROM players WHERE uid = ?",
                         {context.player.uid});
    if (!row->next())
        return;
    reply["fame"] = fameOf(context);
    reply["skull"] = row->integer(0);
    reply["faceOff"] = row->integer(1);
    reply["beBoss"] = row->integer(2);
    reply["changeGemTool"] = row->integer(3);
    reply["changeAllTool"] = row->integer(4);
}

Json refused(RequestContext& context, std::int64_t code)
{
    Json reply = declined();
    reply["err_code"] = code;
    reply["fame"] = fameOf(context);
    return reply;
}

/// Grants one good of `kind`; the slots are the game's own to add.
void grant(RequestContext& context, const ServerConfig::WarShop::Good& good)
{
    static const std::map<std::string, const char*, std::less<>> counters{{"GsterFaceoff", "face_off"},
                                                                          {"GsterBoss", "be_boss"},
                                                                          {"ChangeGemTool", "change_gem_tool"},
                                                                          {"ChangeAllTool", "change_all_tool"},
                                                                          {"SkullAdd", "skull"}};
    if (const auto counter = counters.find(good.kind); counter != counters.end()) {
        const std::string column = counter->second;
        context.db.execute("UPDATE players SET " + column + " = " + column + " + ? WHERE uid = ?",
                           {good.value, context.player.uid});
    } else if (good.kind == "GemAdd") {
        context.db.execute("UPDATE players SET gem = MIN(gem + ?, ?) WHERE uid = ?",
                           {good.value, context.config.limits.mostGems, context.player.uid});
    }
}

/// Request 7701: a guild member buys one good of the war shop at the server's price in fame, within the good's
/// monthly limit; the body names the good and nothing else.
Json buy(RequestContext& context)
{
    const auto& goods = context.config.warShop.goods;
    const auto good = goods.find(std::to_string(context.body.integer("key")));
    if (good == goods.end() || !membershipOf(context))
        return refused(context, refusal::failed);
    if (fameOf(context) < good->second.fame)
        return refused(context, refusal::tooLittleFame);
    const std::int64_t month = monthOf(context.now);
    const std::int64_t bought = context.db
                                    .integer("SELECT count FROM warshop_buys WHERE uid = ? AND good = ? AND month = ?",
                                             {context.player.uid, good->first, month})
                                    .value_or(0);
    if (good->second.monthly > 0 && bought >= good->second.monthly)
        return refused(context, good->second.monthly);
    grantFame(context, -static_cast<double>(good->second.fame));
    grant(context, good->second);
    context.db.execute("INSERT INTO warshop_buys (uid, good, month, count) VALUES (?, ?, ?, 1) "
                       "ON CONFLICT (uid, good, month) DO UPDATE SET count = count + 1",
                       {context.player.uid, good->first, month});
    Json reply = accepted();
    addTotals(context, reply);
    reply["gem"] = good->second.kind == "GemAdd" ? good->second.value : 0;
    return reply;
}

/// Request 7702: the one-off fame gift of the war shop, once per account while the settings offer it.
Json gift(RequestContext& context)
{
    if (!membershipOf(context))
        return declined();
    Json reply = takeGift(context, context.config.events.warshopGift, "warshop_gift_taken");
    if (reply["ret"].int_value() != 1)
        return reply;
    const std::int64_t fame = context.config.warShop.giftFame;
    grantFame(context, static_cast<double>(fame));
    reply["fame"] = fameOf(context);
    reply["fameValue"] = fame;
    return reply;
}

} // namespace

void addWarShopRequests(HandlerTable& table)
{
    table.add(buyRequest, buy, {integer("key", 0, lastKey)});
    table.add(giftRequest, gift, {});
}

} // namespace server
