/*
 * Redeems coupon codes listed in the server's configuration. A code passes the prefix check, the
 * lookup and the once-per-account check, and only then is it marked as used and its gift granted.
 * The mark is a profiles row whose kind contains the code.
 */
#include "server/features/Fame.h"
#include "server/features/Shared.h"

#include <string_view>

namespace server {

namespace {

constexpr int couponRequest = 21 + 35007;
constexpr std::string_view codePrefix = "##";
constexpr std::size_t longestCode = 64;

const Coupon* findCoupon(const ServerConfig& config, std::string_view code)
{
    // The match is exact, including case, and the first entry wins if a code is listed twice. The
    // pointer refers into the configuration.
    for (const Coupon& coupon : config.coupons)
        if (coupon.code == code)
            return &coupon;
    return nullptr;
}

Json refused()
{
    Json reply;
    reply["ret"] = 0;
    return reply;
}

/// Redeems a code once per account; the gift goes to the account at once.
Json redeem(RequestContext& context)
{
    std::string_view code = context.body.text("id");
    if (!code.starts_with(codePrefix))
        return refused();
    // "##GIFT" is looked up as "GIFT".
    code.remove_prefix(codePrefix.size());
    const Coupon* coupon = findCoupon(context.config, code);
    if (!coupon)
        return refused();
    const std::string mark = "coupon:" + coupon->code;
    if (context.db.integer("SELECT COUNT(*) FROM profiles WHERE uid = ? AND kind = ?", {context.player.uid, mark})
            .value_or(0) > 0)
        return refused();
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, '')", {context.player.uid, mark});

    // One kind of gift is paid per coupon, in the order gems, skulls, fame: with 10 gems and 5
    // skulls set, only the gems are granted. The zeros set first stand for the kinds not paid.
    Json reply = accepted();
    reply["gem"] = 0;
    reply["skull"] = 0;
    reply["fame"] = 0;
    if (coupon->gems > 0) {
        context.db.execute("UPDATE players SET gem = gem + ? WHERE uid = ?", {coupon->gems, context.player.uid});
        reply["gem"] = coupon->gems;
    } else if (coupon->skulls > 0) {
        context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?", {coupon->skulls, context.player.uid});
        reply["skull"] = coupon->skulls;
        reply["totalSkull"] =
            context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    } else if (coupon->fame > 0) {
        reply["fame"] = coupon->fame;
        reply["totalFame"] = static_cast<std::int64_t>(grantFame(context, static_cast<double>(coupon->fame)));
    }
    return reply;
}

} // namespace

void addCouponRequests(HandlerTable& table)
{
    table.add(couponRequest, redeem, {text("id", longestCode)});
}

} // namespace server
