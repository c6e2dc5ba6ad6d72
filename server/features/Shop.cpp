#include "server/Requests.h"

#include <string>

namespace server {

namespace {

constexpr int gameSpeedRequest = 72 + 35007;
constexpr int videoRewardRequest = 59 + 35007;
constexpr int videoMarkRequest = 98 + 35007;
constexpr std::string_view gameSpeedText = "GameSpeed3Hour";
/// The skull price of three hours of fast forward, as the item shop lists it.
constexpr std::int64_t gameSpeedPrice = 30;
/// The skulls of one watched shop video, as the skull shop lists them.
constexpr std::int64_t videoSkulls = 5;
/// The shop's video rows wait this long between two rewards.
constexpr std::int64_t videoCooldown = 900;
constexpr std::string_view shopVideo = "shop2x";
constexpr const char* videoProfile = "shopVideoTime";
/// What the requests name: a shop purchase or video, a strong box's "touch" and "movie", at most this long.
constexpr std::size_t longestName = 32;
constexpr std::int64_t mostSkulls = 2'000'000'000;

std::int64_t skullsOf(RequestContext& context)
{
    return context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Three hours of fast forward for skulls. The server charges its own price; the balance comes back either way.
Json buyGameSpeed(RequestContext& context)
{
    const std::string& text = context.body.text("text");
    Json reply;
    reply["text"] = text;
    const std::int64_t skulls = skullsOf(context);
    if (text != gameSpeedText || skulls < gameSpeedPrice) {
        reply["ret"] = 0;
        reply["skull"] = skulls;
        return reply;
    }
    context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {gameSpeedPrice, context.player.uid});
    reply["ret"] = 1;
    reply["skull"] = skulls - gameSpeedPrice;
    return reply;
}

/// The skulls of a watched shop video, at most once a cooldown.
Json videoReward(RequestContext& context)
{
    const std::string& get = context.body.text("get");
    Json reply;
    reply["ret"] = 0;
    if (get != shopVideo) {
        reply["skull"] = skullsOf(context);
        return reply;
    }
    auto last = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?",
                                 {context.player.uid, std::string(videoProfile)});
    const std::int64_t lastTime = last->next() ? std::stoll("0" + last->text(0)) : 0;
    last.reset();
    if (context.now - lastTime < videoCooldown) {
        reply["skull"] = skullsOf(context);
        return reply;
    }
    context.db.execute("INSERT OR REPLACE INTO profiles (uid, kind, body) VALUES (?, ?, ?)",
                       {context.player.uid, std::string(videoProfile), std::to_string(context.now)});
    context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?", {videoSkulls, context.player.uid});
    reply["ret"] = 1;
    reply["skull"] = skullsOf(context);
    return reply;
}

/// The marks of a watched video, reported for the record.
Json videoMarks(RequestContext&)
{
    return accepted();
}

} // namespace

void addShopRequests(HandlerTable& table)
{
    table.addChoice(gameSpeedRequest, "text", gameSpeedText, buyGameSpeed,
                    {text("text", longestName), integer("skull", -mostSkulls, mostSkulls)});
    // Every video but a strong box's is the shop's.
    table.addChoice(videoRewardRequest, "get", "", videoReward, {text("get", longestName)});
    table.add(videoMarkRequest, videoMarks, {number("mark", 0, 1e300)});
}

} // namespace server
