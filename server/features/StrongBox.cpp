#include "server/Allowance.h"
#include "server/Requests.h"
#include "server/features/Fame.h"

#include <algorithm>

namespace server {

namespace {

constexpr int skullBoxRequest = 59 + 35007;
constexpr int fameBoxRequest = 93 + 35007;
/// The game tells that a round shows a strong box; only a box shown so can be opened.
constexpr int boxShownRequest = 94 + 35007;
/// A touched box holds this many skulls plus the player's skull bonus, which cannot pass its limit, or this much fame.
constexpr std::int64_t boxSkullBase = 50;
constexpr std::int64_t boxSkullBonusLimit = 50;
constexpr std::int64_t boxFame = 50;
/// A watched video pays an opened box's skulls or fame this many times more: three times the box in all.
constexpr std::int64_t videoShares = 2;
/// What a box's requests say they are for: an opened box, or the video offered for it.
constexpr std::string_view boxTouch = "touch";
constexpr std::string_view boxVideo = "movie";
constexpr std::size_t longestName = 32;
/// The game's "isEvent1st" flag of a box's video.
constexpr std::int64_t lastFlag = 1;
/// Far past any bonus: the game's own bonus is clamped to its limit.
constexpr std::int64_t claimedBonusLimit = 1'000'000'000;

/// One kind of strong-box gain: its payload key, the column that keeps what the opened box gave, and what adds it
/// to the total that only the server keeps and answers that total.
struct BoxGain {
    const char* key;
    const char* opened;
    double (*add)(RequestContext& context, std::int64_t gain);
};

double addSkulls(RequestContext& context, std::int64_t gain)
{
    context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?", {gain, context.player.uid});
    return static_cast<double>(
        context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0));
}

double addFame(RequestContext& context, std::int64_t gain)
{
    return static_cast<double>(static_cast<std::int64_t>(grantFame(context, static_cast<double>(gain))));
}

constexpr BoxGain skulls{"skull", "box_skull", addSkulls};
constexpr BoxGain fame{"fame", "box_fame", addFame};

Json addGain(RequestContext& context, const BoxGain& kind, std::int64_t gain)
{
    Json reply = accepted();
    reply[kind.key] = kind.add(context, gain);
    return reply;
}

/// A box comes into a round: one a round, and it stands until it is opened or the next one comes. A round lasts
/// longer than the settings' `strongBoxSeconds`, walk, fight and closing fade together; a box shown sooner is a
/// replay.
Json showBox(RequestContext& context)
{
    const std::int64_t last =
        context.db.integer("SELECT box_shown FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    if (last > 0 && context.now >= last && context.now - last < context.config.limits.strongBoxSeconds)
        throw Refusal(Refusal::refused, "one strong box a round");
    context.db.execute("UPDATE players SET box_shown = ?, box_standing = 1 WHERE uid = ?",
                       {context.now, context.player.uid});
    return accepted();
}

/// Opens the box that stands, which gives what the server knows a box holds; its doubling now belongs to it alone.
/// The game draws what a box holds, so the server pays only as many boxes an hour as the settings allow.
Json openBox(RequestContext& context, const BoxGain& kind, std::int64_t gain)
{
    context.db.execute("UPDATE players SET box_standing = 0 WHERE uid = ? AND box_standing = 1", {context.player.uid});
    if (context.db.changes() != 1)
        throw Refusal(Refusal::refused, "no strong box stands");
    if (!allowOnce(context.db, accountSubject(context.player.uid), "strongBox", context.now,
                   context.config.limits.strongBoxesPerHour, secondsPerHour))
        throw Refusal(Refusal::refused, "no more strong boxes this hour");
    context.db.execute("UPDATE players SET box_skull = 0, box_fame = 0 WHERE uid = ?", {context.player.uid});
    context.db.execute(std::string("UPDATE players SET ") + kind.opened + " = ? WHERE uid = ?",
                       {gain, context.player.uid});
    return addGain(context, kind, gain);
}

/// The video offered for the box last opened pays its gain again, once, and only in the kind it gave.
Json doubleBox(RequestContext& context, const BoxGain& kind)
{
    const std::string opened = kind.opened;
    const std::int64_t gain =
        context.db.integer("SELECT " + opened + " FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    if (gain <= 0)
        throw Refusal(Refusal::refused, std::string("no opened strong box gave ") + kind.key);
    context.db.execute("UPDATE players SET " + opened + " = 0 WHERE uid = ?", {context.player.uid});
    return addGain(context, kind, gain * videoShares);
}

/// What a box request is for, from its "get"; anything but "touch" and "movie" is refused.
bool isVideo(RequestContext& context)
{
    const std::string& get = context.body.text("get");
    if (get != boxTouch && get != boxVideo)
        throw Refusal(Refusal::malformed, "a strong box is touched or its video watched");
    return get == boxVideo;
}

Json skullBox(RequestContext& context)
{
    if (isVideo(context))
        return doubleBox(context, skulls);
    const std::int64_t bonus =
        std::clamp<std::int64_t>(context.body.optionalInteger("boxSkull").value_or(0), 0, boxSkullBonusLimit);
    return openBox(context, skulls, boxSkullBase + bonus);
}

Json fameBox(RequestContext& context)
{
    if (isVideo(context))
        return doubleBox(context, fame);
    return openBox(context, fame, boxFame);
}

} // namespace

void addStrongBoxRequests(HandlerTable& table)
{
    const Members skullBoxMembers{text("get", longestName),
                                  optional(integer("boxSkull", -claimedBonusLimit, claimedBonusLimit)),
                                  optional(integer("isEvent1st", 0, lastFlag))};
    for (const std::string_view get : {boxTouch, boxVideo})
        table.addChoice(skullBoxRequest, "get", get, skullBox, skullBoxMembers);
    table.add(fameBoxRequest, fameBox, {text("get", longestName)});
    table.add(boxShownRequest, showBox, {});
}

} // namespace server
