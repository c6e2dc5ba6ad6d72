#include "server/Members.h"
#include "server/features/Posts.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <cmath>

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

/// A value an event counts never comes near this.
constexpr std::int64_t mostValue = 1'000'000'000'000'000'000;

/// A player's own value of a day of the event; 0 for none.
std::int64_t dayValue(Database& db, const Event& event, std::int64_t uid, std::int64_t day)
{
    return db
        .integer("SELECT value FROM event_standings WHERE event = ? AND uid = ? AND day = ?",
                 {eventKey(event), uid, day})
        .value_or(0);
}

/// What a player's rivals take as the base of their shares on a day: the player's own value of the day before, or
/// without one the count's start (for marks a share of the lifetime marks, and never less than the least). Kept from
/// the first time asked, so that the rivals hold still through the day.
std::int64_t rivalBase(Database& db, const ServerConfig& config, std::int64_t uid, std::int64_t day)
{
    const Event& event = config.timedEvent;
    const std::string key = eventKey(event);
    if (const auto kept =
            db.integer("SELECT base FROM event_rival_days WHERE event = ? AND uid = ? AND day = ?", {key, uid, day}))
        return *kept;
    std::int64_t base = day > 1 ? dayValue(db, event, uid, day - 1) : 0;
    if (base <= 0) {
        if (event.counts == "rounds") {
            base = event.rivalRounds;
        } else if (event.counts == "leagueWins") {
            base = event.rivalLeagueWins;
        } else {
            const double marks =
                db.integer("SELECT CAST(MIN(mark_total, 1e18) AS INTEGER) FROM players WHERE uid = ?", {uid})
                    .value_or(0);
            base = std::max(event.rivalLeastMarks, static_cast<std::int64_t>(std::min(marks * event.rivalMarkShare,
                                                                                      static_cast<double>(mostValue))));
        }
    }
    db.execute("INSERT INTO event_rival_days (event, uid, day, base) VALUES (?, ?, ?, ?)", {key, uid, day, base});
    return base;
}

/// The values of a player's rivals on each day of the event so far: the rival, then the day from the first.
std::vector<std::vector<std::int64_t>> rivalDays(Database& db, const ServerConfig& config, std::int64_t uid,
                                                 std::int64_t now)
{
    const Event& event = config.timedEvent;
    const std::int64_t days = daysSoFar(event, now);
    std::vector<std::vector<std::int64_t>> values(event.rivals.size(), std::vector<std::int64_t>(days));
    for (std::int64_t day = 1; day <= days; ++day) {
        const auto base = static_cast<double>(rivalBase(db, config, uid, day));
        for (std::size_t i = 0; i < event.rivals.size(); ++i)
            values[i][static_cast<std::size_t>(day - 1)] =
                static_cast<std::int64_t>(std::min(std::round(base * event.rivals[i]), static_cast<double>(mostValue)));
    }
    return values;
}

/// Each rival's sum over the days so far.
std::vector<std::int64_t> rivalSums(const std::vector<std::vector<std::int64_t>>& days)
{
    std::vector<std::int64_t> sums;
    for (const std::vector<std::int64_t>& rival : days) {
        std::int64_t sum = 0;
        for (const std::int64_t value : rival)
            sum = std::min(sum + value, mostValue);
        sums.push_back(sum);
    }
    return sums;
}

/// How many rivals stand above a sum: those with more, a player standing above an equal one.
std::int64_t rivalsAbove(const std::vector<std::int64_t>& sums, std::int64_t sum)
{
    return std::ranges::count_if(sums, [sum](std::int64_t theirs) { return theirs > sum; });
}

/// The player's place among the summed standings and the player's rivals; 0 without a standing.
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
           rivalsAbove(rivalSums(rivalDays(context.db, context.config, context.player.uid, context.now)), *mine) + 1;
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

/// Each day's board of the world and the player's rivals, with the player's own line of each day beside it, and the
/// board of the sums. With "v2" 1 a sum names its player as {"uid", "name"}, else by the bare uid.
Json ranking(RequestContext& context)
{
    const Event& event = context.config.timedEvent;
    const bool named = context.body.optionalInteger("v2").value_or(0) == 1;
    const std::string key = eventKey(event);
    const std::vector<std::vector<std::int64_t>> rivals =
        rivalDays(context.db, context.config, context.player.uid, context.now);
    const auto rivalName = [&context](std::size_t i) { return context.config.leagues.rivals[i].name; };
    Json::array list;
    for (std::int64_t day = 1; day <= daysSoFar(event, context.now); ++day) {
        struct Line {
            std::int64_t uid;
            std::string name;
            std::int64_t value;
        };
        std::vector<Line> lines;
        {
            auto rows = context.db.query("SELECT event_standings.uid, players.name, event_standings.value FROM "
                                         "event_standings JOIN players USING (uid) WHERE event = ? AND day = ? AND "
                                         "players.world = ? AND value > 0 ORDER BY value DESC, event_standings.uid",
                                         {key, day, std::int64_t{context.player.world}});
            while (rows->next())
                lines.push_back({rows->integer(0), rows->text(1), rows->integer(2)});
        }
        // The rivals' lines stand after the players' of the same value.
        for (std::size_t i = 0; i < rivals.size(); ++i)
            if (const std::int64_t value = rivals[i][static_cast<std::size_t>(day - 1)]; value > 0)
                lines.push_back({static_cast<std::int64_t>(i + 1), rivalName(i), value});
        std::ranges::stable_sort(lines, std::ranges::greater{}, &Line::value);
        std::int64_t count = 0;
        std::int64_t place = 0;
        std::int64_t previous = -1;
        for (const Line& line : lines) {
            ++count;
            if (line.value != previous)
                place = count;
            previous = line.value;
            const bool mine = line.uid == context.player.uid;
            if (count > context.config.timedEvent.dayPlaces && !mine)
                continue;
            Json row;
            row["type"] = event.kind;
            row["eventNo"] = day;
            row["uid"] = line.uid;
            row["name"] = line.name;
            row["title"] = "";
            row["rank"] = place;
            row["rankStr"] = "";
            row["rankValue"] = line.value;
            list.push_back(std::move(row));
        }
    }
    std::vector<Total> sums = totals(context.db, event, context.player.world, boardOf(event));
    const std::vector<std::int64_t> rivalTotals = rivalSums(rivals);
    for (std::size_t i = 0; i < rivalTotals.size(); ++i)
        if (rivalTotals[i] > 0)
            sums.push_back({static_cast<std::int64_t>(i + 1), rivalName(i), rivalTotals[i], 0});
    std::ranges::stable_sort(sums, std::ranges::greater{}, &Total::sum);
    if (sums.size() > static_cast<std::size_t>(boardOf(event)))
        sums.resize(static_cast<std::size_t>(boardOf(event)));
    Json::array board;
    for (const Total& total : sums) {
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
    // Each player's place counts the player's own rivals, who are paid nothing.
    for (const Total& total : totals(context.db, event, context.player.world)) {
        if (total.place > static_cast<std::int64_t>(event.rewards.size()))
            break;
        const std::int64_t place =
            total.place +
            rivalsAbove(rivalSums(rivalDays(context.db, context.config, total.uid, context.now)), total.sum);
        if (place > static_cast<std::int64_t>(event.rewards.size()))
            continue;
        seedPost(context.db, total.uid,
                 {.kind = event.rewardKind,
                  .value = event.rewards[static_cast<std::size_t>(place - 1)],
                  .title = event.rewardTitle,
                  .text = event.rewardText + " " + std::to_string(place),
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
