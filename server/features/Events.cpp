#include "server/Members.h"
#include "server/features/Posts.h"
#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

constexpr int offset = 35007;
constexpr int infoRequest = 91 + offset;
constexpr int otherInfoRequest = 97 + offset;
constexpr int rankingRequest = 6109 + offset;
constexpr int firstStageGiftRequest = 6105 + offset;
constexpr int holidayGiftRequest = 6108 + offset;

constexpr std::int64_t daySeconds = 86400;
/// The lines of each kind's total board, as its ranking popup lays them out.
constexpr int plainBoard = 10;
constexpr int secondBoard = 20;
constexpr int otherBoard = 99;
constexpr int secondKind = 3;
constexpr int otherKind = 4;
/// The event's state as the popups read it.
enum State { ready = 0, running = 1, finished = 2 };
/// A gift the login offers, and one already taken.
constexpr int giftOffered = 100;
constexpr int giftTaken = 200;

using Event = ServerConfig::TimedEvent;

/// Names the event, so that standings of an earlier event with other dates never count towards this one.
std::string eventKey(const Event& event)
{
    return std::to_string(event.kind) + "@" + std::to_string(event.start);
}

bool isRanked(const Event& event)
{
    return event.kind == 1 || event.kind == secondKind || event.kind == otherKind;
}

State stateAt(const Event& event, std::int64_t now)
{
    if (now < event.start)
        return ready;
    return now < event.end ? running : finished;
}

int boardOf(const Event& event)
{
    return event.kind == secondKind ? secondBoard : event.kind == otherKind ? otherBoard : plainBoard;
}

/// The days the event has run so far, the first being 1.
std::int64_t daysSoFar(const Event& event, std::int64_t now)
{
    const std::int64_t last = std::min(now, event.end - 1);
    return last < event.start ? 0 : (last - event.start) / daySeconds + 1;
}

struct Total {
    std::int64_t uid;
    std::string name;
    std::int64_t sum;
    std::int64_t place;
};

/// The summed standings of the world, highest first, with their places: equal sums share a place and the next sum
/// takes its own count (1, 2, 2, 4). `limit` 0 takes every player.
std::vector<Total> totals(Database& db, const Event& event, int world, std::int64_t limit = 0)
{
    auto rows = db.query("SELECT event_standings.uid, players.name, SUM(event_standings.value) AS total "
                         "FROM event_standings JOIN players USING (uid) WHERE event_standings.event = ? AND "
                         "players.world = ? GROUP BY event_standings.uid HAVING total > 0 "
                         "ORDER BY total DESC, event_standings.uid LIMIT ?",
                         {eventKey(event), std::int64_t{world}, limit > 0 ? limit : std::int64_t{-1}});
    std::vector<Total> found;
    while (rows->next()) {
        const std::int64_t sum = rows->integer(2);
        const std::int64_t place = !found.empty() && found.back().sum == sum
                                       ? found.back().place
                                       : static_cast<std::int64_t>(found.size()) + 1;
        found.push_back({rows->integer(0), rows->text(1), sum, place});
    }
    return found;
}

/// The player's place among the summed standings; 0 without a standing.
std::int64_t placeOf(RequestContext& context, const Event& event)
{
    const std::string key = eventKey(event);
    const std::optional<std::int64_t> mine =
        context.db.integer("SELECT SUM(value) FROM event_standings WHERE event = ? AND uid = ? HAVING SUM(value) > 0",
                           {key, context.player.uid});
    if (!mine)
        return 0;
    return context.db
               .integer("SELECT COUNT(*) FROM (SELECT SUM(value) AS total FROM event_standings JOIN players USING "
                        "(uid) WHERE event = ? AND players.world = ? GROUP BY uid HAVING total > ?)",
                        {key, std::int64_t{context.player.world}, *mine})
               .value_or(0) +
           1;
}

/// The state, time left, standing and rewards of the event, as both info popups read them.
Json info(RequestContext& context)
{
    const Event& event = context.config.timedEvent;
    const State state = stateAt(event, context.now);
    Json reply = accepted();
    reply["eventRP"] = static_cast<int>(state);
    const std::int64_t until = state == ready ? event.start : event.end;
    reply["min"] = state == finished ? 0 : std::max<std::int64_t>(0, (until - context.now) / 60);
    reply["league"] = placeOf(context, event);
    Json::array rewards;
    for (const std::int64_t reward : event.rewards)
        rewards.emplace_back(reward);
    reply["rewardValue"] = Json(std::move(rewards));
    reply["rewardName"] = event.rewardName;
    reply["rewardType"] = event.rewardType;
    reply["vital"] = event.vital;
    return reply;
}

/// The fourth kind's info adds its free lines.
Json otherInfo(RequestContext& context)
{
    const Event& event = context.config.timedEvent;
    Json reply = info(context);
    reply["label6"] = event.label6;
    reply["label7"] = event.label7;
    reply["label9"] = event.label9;
    reply["label6h"] = event.label6h;
    reply["label7h"] = event.label7h;
    reply["label9h"] = event.label9h;
    return reply;
}

/// Each day's board of the world, with the player's own line of each day beside it, and the board of the sums.
/// With "v2" 1 a sum names its player as {"uid", "name"}, else by the bare uid.
Json ranking(RequestContext& context)
{
    const Event& event = context.config.timedEvent;
    const bool named = context.body.optionalInteger("v2").value_or(0) == 1;
    const std::string key = eventKey(event);
    Json::array list;
    for (std::int64_t day = 1; day <= daysSoFar(event, context.now); ++day) {
        auto rows = context.db.query("SELECT event_standings.uid, players.name, event_standings.value FROM "
                                     "event_standings JOIN players USING (uid) WHERE event = ? AND day = ? AND "
                                     "players.world = ? AND value > 0 ORDER BY value DESC, event_standings.uid",
                                     {key, day, std::int64_t{context.player.world}});
        std::int64_t count = 0;
        std::int64_t place = 0;
        std::int64_t previous = -1;
        while (rows->next()) {
            ++count;
            const std::int64_t value = rows->integer(2);
            if (value != previous)
                place = count;
            previous = value;
            const bool mine = rows->integer(0) == context.player.uid;
            if (count > context.config.timedEvent.dayPlaces && !mine)
                continue;
            Json row;
            row["type"] = event.kind;
            row["eventNo"] = day;
            row["uid"] = rows->integer(0);
            row["name"] = rows->text(1);
            row["title"] = "";
            row["rank"] = place;
            row["rankStr"] = "";
            row["rankValue"] = value;
            list.push_back(std::move(row));
        }
    }
    Json::array board;
    for (const Total& total : totals(context.db, event, context.player.world, boardOf(event))) {
        Json line;
        if (named) {
            Json id;
            id["uid"] = total.uid;
            id["name"] = total.name;
            line["_id"] = std::move(id);
        } else {
            line["_id"] = total.uid;
        }
        line["sum"] = total.sum;
        board.push_back(std::move(line));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    reply["total"] = Json(std::move(board));
    return reply;
}

Json holidayGift(RequestContext& context)
{
    return takeGift(context, context.config.events.chusukGift, "holiday_gift_taken");
}

/// The first-stage gift's skulls come from the server; the chosen gangsters and tools stay the game's own.
Json firstStageGift(RequestContext& context)
{
    Json reply = takeGift(context, context.config.events.onestGift, "first_stage_gift_taken");
    if (reply["ret"].int_value() != 1)
        return reply;
    context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?",
                       {context.config.firstStageGiftSkulls, context.player.uid});
    reply["skull"] = context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    return reply;
}

} // namespace

Json takeGift(RequestContext& context, int offered, const char* column)
{
    if (offered != giftOffered)
        return declined();
    const std::string taken = column;
    context.db.execute("UPDATE players SET " + taken + " = 1 WHERE uid = ? AND " + taken + " = 0",
                       {context.player.uid});
    if (context.db.changes() != 1)
        return declined();
    return accepted();
}

int shownEventKind(const ServerConfig& config, std::int64_t now)
{
    const Event& event = config.timedEvent;
    if (event.kind == 0 || now < event.start - event.announceSeconds || now >= event.end + event.lingerSeconds)
        return 0;
    return event.kind;
}

void addEventStanding(RequestContext& context, std::string_view counts, std::int64_t amount)
{
    const Event& event = context.config.timedEvent;
    if (amount <= 0 || !isRanked(event) || event.counts != counts || stateAt(event, context.now) != running)
        return;
    context.db.execute("INSERT INTO event_standings (event, uid, day, value) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (event, uid, day) DO UPDATE SET value = value + excluded.value",
                       {eventKey(event), context.player.uid, (context.now - event.start) / daySeconds + 1, amount});
}

void payEventRewards(RequestContext& context)
{
    const Event& event = context.config.timedEvent;
    if (!isRanked(event) || stateAt(event, context.now) != finished)
        return;
    const std::string key = eventKey(event);
    context.db.execute("INSERT INTO event_payouts (event, world, paid) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                       {key, std::int64_t{context.player.world}, context.now});
    if (context.db.changes() != 1)
        return;
    for (const Total& total : totals(context.db, event, context.player.world)) {
        if (total.place > static_cast<std::int64_t>(event.rewards.size()))
            break;
        seedPost(context.db, total.uid,
                 {.kind = event.rewardKind,
                  .value = event.rewards[static_cast<std::size_t>(total.place - 1)],
                  .title = event.rewardTitle,
                  .text = event.rewardText + " " + std::to_string(total.place),
                  .lifetime = event.rewardDays * daySeconds},
                 context.now);
    }
}

int giftState(RequestContext& context, int offered, const char* column)
{
    if (offered != giftOffered)
        return offered;
    const bool taken =
        context.db.integer(std::string("SELECT ") + column + " FROM players WHERE uid = ?", {context.player.uid})
            .value_or(0) != 0;
    return taken ? giftTaken : giftOffered;
}

void addEventRequests(HandlerTable& table)
{
    table.add(infoRequest, info, {});
    table.add(otherInfoRequest, otherInfo, {});
    table.add(rankingRequest, ranking, {optional(integer("v2", 0, 1))});
    table.add(firstStageGiftRequest, firstStageGift, {});
    table.add(holidayGiftRequest, holidayGift, {});
}

} // namespace server
