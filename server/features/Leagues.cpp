/*
 * Answers the league requests: storing a player's league profile, offering opponents, handing out
 * a team to fight, taking the result, and showing rankings, history and past seasons.
 * addLeagueRequests registers one set of handlers for each of the PvP, elite and group leagues,
 * with inLeague binding the league to shared code. A fight takes two requests: fight stores a row
 * in league_pending, and result consumes it and passes the outcome to recordFight. Built-in
 * opponents have no stored team; theirs is made from the caller's own squad, and their uid encodes
 * both the rival and its step of strength.
 */
#include "server/features/Leagues.h"
#include "server/features/Shared.h"

#include "net/wire/ToolKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace server {

namespace {

// Added to each request number of this file, so 1900 is registered as 36907 and the PvP family
// starts from 37007.
constexpr int wireOffset = 35007;
constexpr int profileRequest = 1900 + wireOffset;
constexpr int gateRequest = 1901 + wireOffset;
constexpr int reloadRequest = 1902 + wireOffset;
/// The PvP league's family; elite and group are a hundred and two hundred higher.
constexpr int familyBase = 2000 + wireOffset;
constexpr int familyStep = 100;
// Offsets within a family, counted on from 2, so their order fixes the request numbers: a new
// member in the middle would shift those after it. Ranking is 4, which makes the elite league's
// ranking 37007 + 100 + 4 = 37111.
enum FamilyMember {
    opponentsMember = 2,
    legendsMember,
    rankingMember,
    historyMember,
    fightMember,
    resultMember,
    mineMember
};

// The kind under which league profiles are stored and looked up in the profiles table.
constexpr std::string_view leagueKind = "league";
// Uids up to this one are taken for built-in opponents and higher ones for players. recordFight
// draws the line at the same number, and the two have to agree.
constexpr std::int64_t lastBuiltIn = 1000;
constexpr std::int64_t mostCounting = 1'000'000'000;
constexpr std::int64_t lastUid = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t mostVersion = std::numeric_limits<std::int32_t>::max();
/// A power or a tool figure never comes near these.
constexpr double mostPower = 1e18;
constexpr double mostFigure = 1e9;
/// Squads, in gangsters and in bytes written out; a gangster's id or a medal's as text.
constexpr std::size_t mostSquad = 400;
constexpr std::size_t longestSquad = 400 * 1024;
constexpr std::size_t longestObject = 2048;
constexpr std::size_t longestId = 16;

// Each thread has its own generator, seeded once on first use, so concurrent requests share no
// state and need no lock.
std::mt19937_64& randomSource()
{
    thread_local std::mt19937_64 source{std::random_device{}()};
    return source;
}

std::int64_t remainMinutes(const Season& season, std::int64_t now)
{
    // Rounds up, so that a running season never shows 0: 61 seconds left give 120 / 60 = 2
    // minutes, and 1 second gives 1. A season that is over gives 0.
    return std::max<std::int64_t>(0, (season.ends - now + 59) / 60);
}

/// The game turns a player away from the leagues for a ban, a closed server or an old version.
void addRefusals(RequestContext& context, Json& reply)
{
    const std::int64_t ban =
        context.db.integer("SELECT ban FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    const std::int64_t version = context.body.optionalInteger("version").value_or(0);
    const LeagueSettings& settings = context.config.leagues;
    reply["ban"] = ban == 1 ? 1 : 0;
    reply["close"] = settings.closed ? 1 : 0;
    // A request without a version counts as version 0 and is turned away as soon as a minimum is
    // set; a minimum of 0 switches the check off.
    reply["version_c"] = settings.minimumVersion > 0 && version < settings.minimumVersion ? 1 : 0;
    reply["eventRP"] = showsRealTimeWar(settings, context.now) ? 1 : 0;
}

/// The player's standing in every league, the medal odds and the wanted list.
void addStanding(RequestContext& context, Json& reply)
{
    Json::array odds;
    for (const std::int64_t weight : context.config.leagues.medalOdds)
        odds.emplace_back(weight);
    reply["pvp_prob_set"] = Json(std::move(odds));
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    for (int index = 0; index < leagueCount; ++index) {
        const auto league = static_cast<League>(index);
        // The season comes first: if it is overdue, this call closes it and resets the standings,
        // and the standing read next already belongs to the new season.
        const Season season = currentSeason(context, league);
        const Standing standing = standingOf(context.db, context.player.uid, league);
        Json member;
        // The defence's rank counts the built-in defenders, as its rankings do.
        member["rank"] = league == defenceLeague
                             ? defenceRank(defenderKills(context.db, context.config.leagues, context.player.uid),
                                           standing.rank, standing.win)
                             : standing.rank;
        if (league != defenceLeague) {
            member["win"] = standing.win;
            member["lose"] = standing.lose;
        }
        member["remain"] = remainMinutes(season, context.now);
        member["leagueNo"] = season.number;
        // The key for the counting figure differs between leagues and comes from leagueNames,
        // which is indexed in the same order as League. The result request reads the figure back
        // under the same name.
        member[leagueNames[index].counting] = standing.counting;
        reply[leagueNames[index].member] = std::move(member);
    }
}

// A player who has not stored a league profile gives nullopt, and callers treat that as no power
// and no squad.
std::optional<Json> storedProfile(Database& db, std::int64_t uid)
{
    auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = ?", {uid, std::string(leagueKind)});
    if (!row->next())
        return std::nullopt;
    return Json::tryParse(row->text(0));
}

/// The profile that the declared members make, ready to store.
Json declaredProfile(const Body& body)
{
    // The profile is built member by member from known keys instead of storing the body as it
    // came, so that other members of the request do not end up in the table.
    Json profile{Json::object()};
    for (const char* squad : {"gster", "elite"})
        profile[squad] = cleanSquad(body.json(squad));
    // A figure that was not sent stays absent instead of being stored as 0. powerOf and addTools
    // fill in 0 when they read it.
    for (const char* figure : {"power", "elite_power"})
        if (body.has(figure))
            profile[figure] = body.number(figure);
    for (const toolkeys::ToolKey& tool : toolkeys::keys)
        if (body.has(tool.key))
            profile[tool.key] = body.number(tool.key);
    if (body.has("main")) {
        const Json& main = body.json("main");
        profile["main"]["id"] = main["id"].int64_value();
        profile["main"]["r"] = main["r"].int_value();
    }
    // Only these two figures are kept, and only when they are finite numbers; anything else in the
    // object is dropped.
    if (body.has("ext1")) {
        const Json& extra = body.json("ext1");
        for (const char* key : {"acp", "acd"})
            if (extra[key].is_number() && std::isfinite(extra[key].number_value()))
                profile["ext1"][key] = extra[key];
    }
    return profile;
}

/// 1900: the league profile, and the standing it earns.
Json uploadProfile(RequestContext& context)
{
    // The profile is stored before the reply is put together, and the reply then carries the same
    // refusals and standings as a reload.
    storeProfile(context, leagueKind, declaredProfile(context.body));
    Json reply = accepted();
    addRefusals(context, reply);
    addStanding(context, reply);
    return reply;
}

/// 1901: may the player enter, and must the profile come again?
Json gate(RequestContext& context)
{
    const double power = context.body.optionalNumber("power").value_or(0);
    Json reply = accepted();
    addRefusals(context, reply);
    auto stored = context.db.query("SELECT power FROM profiles WHERE uid = ? AND kind = ?",
                                   {context.player.uid, std::string(leagueKind)});
    // Asks for an upload when nothing is stored or the power has moved by 1 or more. With 1500.4
    // stored, a declared 1501 differs by 0.6 and gives 0, while 1502 gives 1.
    reply["uploadPower"] = !stored->next() || std::abs(stored->real(0) - power) >= 1 ? 1 : 0;
    return reply;
}

/// 1902: the profile again (unless the body holds only the gangster count), and the standing.
Json reloadProfile(RequestContext& context)
{
    // Both squads have to be present, because declaredProfile writes both and a stored profile
    // would otherwise lose the one that was left out.
    if (context.body.has("gster") && context.body.has("elite"))
        storeProfile(context, leagueKind, declaredProfile(context.body));
    Json reply = accepted();
    addRefusals(context, reply);
    addStanding(context, reply);
    return reply;
}

/// The squad that a league fields from a profile: the elite squad for the elite league, else the league squad.
const Json& squadOf(const Json& profile, League league)
{
    return profile[league == eliteLeague ? "elite" : "gster"];
}

// A missing, negative or non-finite power reads as 0, so the products and comparisons built on it
// stay finite.
double powerOf(const Json& profile, League league)
{
    const double power = profile[league == eliteLeague ? "elite_power" : "power"].number_value();
    return std::isfinite(power) && power > 0 ? power : 0;
}

/// A built-in opponent: which rival it is and at which step of strength.
struct BuiltIn {
    // Index into the settings' rivals.
    std::size_t rival;
    // Points into the settings' own list of steps, so it is valid only while those settings live
    // and their steps stay unchanged.
    const LeagueStep* step;
};

/// The strength steps of a league's built-in opponents.
const std::vector<LeagueStep>& stepsOf(const LeagueSettings& settings, League league)
{
    return league == eliteLeague ? settings.eliteSteps : settings.steps;
}

// Takes a uid apart into rival and step, the reverse of step * rivals + rival + 1. With 10 rivals,
// uid 24 has index 23, which is rival 3 at step 2. The range check comes before the division and
// also covers a settings file without rivals, where no index passes.
std::optional<BuiltIn> builtInOf(const LeagueSettings& settings, League league, std::int64_t uid)
{
    const std::vector<LeagueStep>& steps = stepsOf(settings, league);
    const auto rivals = static_cast<std::int64_t>(settings.rivals.size());
    const std::int64_t index = uid - 1;
    if (index < 0 || index >= rivals * static_cast<std::int64_t>(steps.size()))
        return std::nullopt;
    return BuiltIn{static_cast<std::size_t>(index % rivals), &steps[static_cast<std::size_t>(index / rivals)]};
}

/// A table id as the game sends it, in text or as a number; 0 for anything else.
std::int64_t idNumber(const Json& id)
{
    if (!id.is_string())
        return id.int64_value();
    const std::string& text = id.string_value();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be a number: "12" gives 12, but "12a" stops early and gives 0, as does
    // a number too large for 64 bits.
    return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

/// The gangster a built-in rival's team is led by, as a list row shows it.
Json builtInLeader(const Json& squad, std::size_t rival)
{
    const auto& members = squad.array_items();
    if (members.empty())
        return Json();
    // Picks the same member that builtInTeam puts first when it is given the rival as lead, so the
    // list shows the gangster who then leads the team. The remainder keeps rivals beyond the
    // squad's size within it.
    const Json& first = members[rival % members.size()];
    Json main;
    main["id"] = idNumber(first["id"]);
    main["r"] = first["r"].int_value();
    return main;
}

// Shared by real and built-in opponents, so that both have the same members. The power is cut to a
// whole number, and a leader that is not an object becomes an empty one.
Json opponentRow(std::int64_t uid, std::int64_t rank, const std::string& name, double power, const Json& main,
                 const std::string& country)
{
    Json row;
    row["uid"] = uid;
    row["rank"] = rank;
    row["name"] = name;
    row["power"] = std::floor(power);
    row["main"] = main.is_object() ? main : Json(Json::object());
    row["country"] = country;
    return row;
}

/// Real players of the caller's world whose league power lies nearest the caller's, at most `count`.
std::vector<Json> realOpponents(RequestContext& context, League league, double power, int count)
{
    if (count <= 0)
        return {};
    // The name is one of two fixed words and goes into the text of the query because a column
    // cannot be bound as a parameter; the values themselves are bound.
    const std::string column = league == eliteLeague ? "elite_power" : "power";
    struct Found {
        std::int64_t uid;
        double power;
    };
    std::vector<Found> near;
    // Each side is asked for up to `count` players, since the nearest ones may all lie above or
    // all below. A player of exactly the caller's power belongs to the upper half alone, so nobody
    // is found twice.
    for (const bool above : {true, false}) {
        const std::string sql = "SELECT f.uid, f." + column + " FROM profiles f JOIN players p ON p.uid = f.uid " +
                                "WHERE f.kind = ? AND f." + column + (above ? " >= ?" : " < ?") +
                                " AND f.uid <> ? AND p.world = ? ORDER BY f." + column + (above ? " ASC" : " DESC") +
                                " LIMIT ?";
        auto rows = context.db.query(sql, {std::string(leagueKind), power, context.player.uid,
                                           std::int64_t{context.player.world}, std::int64_t{count}});
        while (rows->next())
            near.push_back({rows->integer(0), rows->real(1)});
    }
    // Merges the two halves by distance and keeps the closest. For power 100 and a count of 2, the
    // candidates 105, 130, 98 and 60 leave 98 and 105.
    std::sort(near.begin(), near.end(), [power](const Found& a, const Found& b) {
        return std::abs(a.power - power) < std::abs(b.power - power);
    });
    if (near.size() > static_cast<std::size_t>(count))
        near.resize(static_cast<std::size_t>(count));
    std::vector<Json> rows;
    for (const Found& found : near) {
        auto player = context.db.query("SELECT name, country FROM players WHERE uid = ?", {found.uid});
        if (!player->next())
            continue;
        const std::optional<Json> profile = storedProfile(context.db, found.uid);
        rows.push_back(opponentRow(found.uid, standingOf(context.db, found.uid, league).rank, player->text(0),
                                   found.power, profile ? (*profile)["main"] : Json(), player->text(1)));
    }
    return rows;
}

/// A fresh set of opponents: real players near the caller's power, then built-in ones, the weakest and the
/// strongest step first; strongest first in the list.
Json opponentList(RequestContext& context, League league)
{
    const LeagueSettings& settings = context.config.leagues;
    const std::optional<Json> mine = storedProfile(context.db, context.player.uid);
    // Without a profile the caller's power is 0, and the built-in opponents, whose power is a
    // multiple of it, show 0 as well.
    const double power = mine ? powerOf(*mine, league) : 0;
    std::vector<Json> rows = realOpponents(context, league, power, settings.realOpponents);
    const std::vector<LeagueStep>& strengths = stepsOf(settings, league);
    std::vector<std::size_t> steps(strengths.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = i;
    // The first and last step stay put while those between are shuffled; the rotation then brings
    // the last one to second place. Steps 0, 1, 2, 3, 4 may become 0, 2, 1, 3, 4 and then 0, 4, 2,
    // 1, 3, so that even a short list has both extremes.
    if (steps.size() > 2)
        std::shuffle(steps.begin() + 1, steps.end() - 1, randomSource());
    if (steps.size() > 1)
        std::rotate(steps.begin() + 1, steps.end() - 1, steps.end());
    // Rivals are drawn without repeating one until every rival has stood in the list. A rival of the ladder stands
    // at its own step and shows its place there; the others, when a ladder holds fewer, at any.
    const std::vector<LadderRival> seated = ladderRivals(context.db, settings, context.player.world, league);
    std::vector<std::size_t> rivals(settings.rivals.size());
    for (std::size_t i = 0; i < rivals.size(); ++i)
        rivals[i] = i;
    std::shuffle(rivals.begin(), rivals.end(), randomSource());
    // The rival's place in the ladder, or 0 when it holds none; real ranks start at 1.
    const auto placeOf = [&seated](std::size_t rival) {
        const auto found = std::ranges::find(seated, rival, &LadderRival::rival);
        return found == seated.end() ? std::int64_t{0} : found->rank;
    };
    std::vector<bool> drawn(rivals.size());
    std::size_t drawnCount = 0;
    // Real players already in the list count towards its length, so built-in ones only fill what
    // is left. The steps are used in turn and start over when the list is longer than they are.
    for (std::size_t i = 0; rows.size() < static_cast<std::size_t>(settings.opponents); ++i) {
        const std::size_t step = steps[i % steps.size()];
        // Once each rival has been used, the draw starts over and repeats become possible.
        if (drawnCount == rivals.size()) {
            drawn.assign(rivals.size(), false);
            drawnCount = 0;
        }
        // A rival without a place fits any step, but a seated one fits only its own, since its
        // strength is fixed by its seat.
        const auto fits = [&](std::size_t rival) {
            return !drawn[rival] && (placeOf(rival) == 0 || rivalStep(rival, strengths.size()) == step);
        };
        // The rivals were shuffled above, so the first that fits is a random choice. If none is
        // left for this step, the first one not yet drawn is taken instead.
        auto chosen = std::ranges::find_if(rivals, fits);
        if (chosen == rivals.end())
            chosen = std::ranges::find_if(rivals, [&drawn](std::size_t rival) { return !drawn[rival]; });
        const std::size_t rival = *chosen;
        drawn[rival] = true;
        ++drawnCount;
        // A seated rival keeps its own step even when it was taken as a substitute for another, so
        // its uid here is the one ladderUid gives it in the rankings.
        const std::size_t shown = placeOf(rival) > 0 ? rivalStep(rival, strengths.size()) : step;
        // Packs step and rival into one number that builtInOf can take apart: with 10 rivals,
        // rival 3 at step 2 becomes 2 * 10 + 3 + 1 = 24.
        const auto uid = static_cast<std::int64_t>(shown * settings.rivals.size() + rival + 1);
        rows.push_back(opponentRow(uid, placeOf(rival), settings.rivals[rival].name, power * strengths[shown].power,
                                   mine ? builtInLeader(squadOf(*mine, league), rival) : Json(),
                                   settings.rivals[rival].country));
    }
    // The stable sort leaves equal powers in the order they were added, real players before
    // built-in ones.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a["power"].number_value() > b["power"].number_value();
    });
    return Json(Json::array(rows.begin(), rows.end()));
}

/// 2x02: opponents to fight.
Json opponents(RequestContext& context, League league)
{
    // Called for its effect alone: an overdue season is closed and the rivals are seated before
    // the list reads any places.
    currentSeason(context, league);
    Json reply = accepted();
    reply["list"] = opponentList(context, league);
    return reply;
}

/// 2x03: the champions of the finished seasons, newest first.
Json legends(RequestContext& context, League league)
{
    // Closing an overdue season first puts its champion into league_results in time for this very
    // answer.
    currentSeason(context, league);
    auto rows = context.db.query(
        "SELECT season, name, win, lose, country FROM league_results "
        "WHERE world = ? AND league = ? AND rank = 1 ORDER BY season DESC LIMIT ?",
        {std::int64_t{context.player.world}, std::int64_t{league}, std::int64_t{context.config.leagues.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        row["no"] = rows->integer(0);
        row["name"] = rows->text(1);
        row["win"] = rows->integer(2);
        row["lose"] = rows->integer(3);
        row["country"] = rows->text(4);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

Json rankRow(std::int64_t uid, std::int64_t rank, const std::string& name, std::int64_t win, std::int64_t lose,
             const std::string& country)
{
    Json row;
    row["uid"] = uid;
    row["rank"] = rank;
    row["name"] = name;
    row["win"] = win;
    row["lose"] = lose;
    row["country"] = country;
    return row;
}

/// 2x04: the top of the ranking ("top" 1), or the ranks around the caller, who is always among them.
Json ranking(RequestContext& context, League league)
{
    const std::int64_t top = context.body.integer("top");
    // Has to come before the standing and the rivals are read, because closing a season changes
    // both.
    const Season season = currentSeason(context, league);
    const LeagueSettings& settings = context.config.leagues;
    const Standing mine = standingOf(context.db, context.player.uid, league);
    std::int64_t from = 1;
    std::int64_t to = settings.rankingRows;
    const std::vector<LadderRival> rivals = ladderRivals(context.db, settings, context.player.world, league);
    if (top != 1) {
        std::int64_t last = context.db
                                .integer("SELECT MAX(rank) FROM league_standings WHERE world = ? AND league = ?",
                                         {std::int64_t{context.player.world}, std::int64_t{league}})
                                .value_or(0);
        // The rivals come ordered by rank, so the last one holds the lowest place among them. The
        // bottom of the ladder may belong to either a player or a rival.
        if (!rivals.empty())
            last = std::max(last, rivals.back().rank);
        // A caller without a place is shown the end of the ladder, centred just below the last
        // one. With 5 rows to each side, rank 3 gives ranks 1 to 8, and an unranked caller under a
        // last rank of 40 gives 36 to 46.
        const std::int64_t centre = mine.rank > 0 ? mine.rank : last + 1;
        from = std::max<std::int64_t>(1, centre - settings.aroundRows);
        to = centre + settings.aroundRows;
    }
    Json::array list;
    {
        auto rows = context.db.query("SELECT s.uid, s.rank, p.name, s.win, s.lose, p.country FROM league_standings s "
                                     "JOIN players p ON p.uid = s.uid WHERE s.world = ? AND s.league = ? "
                                     "AND s.rank BETWEEN ? AND ? ORDER BY s.rank",
                                     {std::int64_t{context.player.world}, std::int64_t{league}, from, to});
        while (rows->next())
            list.push_back(rankRow(rows->integer(0), rows->integer(1), rows->text(2), rows->integer(3),
                                   rows->integer(4), rows->text(5)));
    }
    const std::int64_t elapsed = seasonElapsed(settings, season.ends, context.now);
    for (const LadderRival& seated : rivals) {
        if (seated.rank < from || seated.rank > to)
            continue;
        // The counts shown grow with the time since the season's start, but only in the reply;
        // nothing is written back. closeSeason uses the same reckoning with the full length.
        const LadderRival rival = withOwnFights(settings, league, seated, elapsed);
        list.push_back(rankRow(ladderUid(settings, league, rival.rival), rival.rank, settings.rivals[rival.rival].name,
                               rival.win, rival.lose, settings.rivals[rival.rival].country));
    }
    // Players and rivals were added as two separate runs, and sorting by rank weaves them into one
    // ladder.
    std::ranges::stable_sort(list, {}, [](const Json& row) { return row["rank"].int64_value(); });
    // Added after the sort, since rank 0 would otherwise put the caller at the top of the list.
    if (top != 1 && mine.rank == 0) {
        auto me = context.db.query("SELECT name, country FROM players WHERE uid = ?", {context.player.uid});
        if (me->next())
            list.push_back(rankRow(context.player.uid, 0, me->text(0), mine.win, mine.lose, me->text(1)));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// The name and flag of a fight's other party: a built-in rival's, or a player's as it stands now.
std::pair<std::string, std::string> partyOf(RequestContext& context, League league, std::int64_t uid)
{
    if (uid <= lastBuiltIn) {
        // A uid that matches no rival and step under the present settings gives an empty name and
        // country, so old fights can still be listed after the settings shrink.
        const std::optional<BuiltIn> builtIn = builtInOf(context.config.leagues, league, uid);
        if (!builtIn)
            return {};
        const LeagueRival& rival = context.config.leagues.rivals[builtIn->rival];
        return {rival.name, rival.country};
    }
    auto row = context.db.query("SELECT name, country FROM players WHERE uid = ?", {uid});
    return row->next() ? std::pair{row->text(0), row->text(1)} : std::pair{std::string(), std::string()};
}

/// 2x05: the fights the caller fought or was attacked in, newest first, each from the caller's side.
Json history(RequestContext& context, League league)
{
    const std::int64_t uid = context.player.uid;
    struct Fight {
        std::int64_t created, attacker, defender, attackerWon, revenged;
    };
    std::vector<Fight> fights;
    {
        // The two inner queries find the caller's attacks and the attacks on the caller, and UNION
        // drops duplicates. The newest fights are the ones with the highest ids. Rows are copied
        // out first, because partyOf runs a query of its own for players.
        auto rows = context.db.query(
            "SELECT created, attacker, defender, attacker_won, revenged FROM league_fights "
            "WHERE id IN (SELECT id FROM league_fights WHERE attacker = ? AND league = ? "
            "UNION SELECT id FROM league_fights WHERE defender = ? AND league = ?) ORDER BY id DESC LIMIT ?",
            {uid, std::int64_t{league}, uid, std::int64_t{league}, std::int64_t{context.config.leagues.historyRows}});
        while (rows->next())
            fights.push_back(
                {rows->integer(0), rows->integer(1), rows->integer(2), rows->integer(3), rows->integer(4)});
    }
    Json::array list;
    for (const Fight& fight : fights) {
        // True when the caller was the one who attacked; the other party is then the defender.
        const bool attacked = fight.attacker == uid;
        const std::int64_t other = attacked ? fight.defender : fight.attacker;
        const auto [name, country] = partyOf(context, league, other);
        Json row;
        row["uid2"] = other;
        row["name"] = name;
        row["min"] = std::max<std::int64_t>(0, (context.now - fight.created) / 60);
        // The caller won when the attacker won and was the caller, or when neither holds. A caller
        // who defended against an attacker that lost compares false with false and gets 1.
        row["ret"] = (fight.attackerWon == 1) == attacked ? 1 : 0;
        row["camp"] = attacked ? 1 : 0;
        // Only a fight in which the caller was attacked can be avenged, so the caller's own
        // attacks report 0.
        row["rev"] = attacked ? 0 : fight.revenged;
        row["country"] = country;
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

// Each tool key is present in the reply whatever the profile holds, with 0 for a missing figure.
// An empty profile therefore gives a complete set of zeros, which is what built-in opponents use.
void addTools(Json& reply, const Json& profile)
{
    for (const toolkeys::ToolKey& tool : toolkeys::keys)
        reply[tool.key] = profile[tool.key].is_number() ? profile[tool.key] : Json(0);
    reply["ext1"] = profile["ext1"].is_object() ? profile["ext1"] : Json(Json::object());
}

/// The fight against a player that beat the caller and has not yet been answered; 0 for none.
std::int64_t unansweredDefeat(RequestContext& context, League league, std::int64_t attacker)
{
    return context.db
        .integer("SELECT id FROM league_fights WHERE defender = ? AND attacker = ? AND league = ? "
                 "AND attacker_won = 1 AND revenged = 0 ORDER BY id DESC LIMIT 1",
                 {context.player.uid, attacker, std::int64_t{league}})
        .value_or(0);
}

/// 2x06: the opponent's team and figures; the fight waits for its result.
Json fight(RequestContext& context, League league)
{
    const std::int64_t opponent = context.body.integer("uid2");
    const std::int64_t rev = context.body.integer("rev");
    const Season season = currentSeason(context, league);
    Json reply = accepted();
    std::int64_t revengeOf = 0;
    // Revenge needs a lost defence against this opponent that is still unanswered. Its id travels
    // with the pending fight, so that result can mark exactly that one.
    if (rev == 1) {
        revengeOf = unansweredDefeat(context, league, opponent);
        if (revengeOf == 0)
            return declined();
    }
    // The pending row is written only after the team is found, so a declined request leaves an
    // earlier waiting fight in place.
    if (!addOpponentTeam(context.db, context.config.leagues, context.player, league, opponent, reply))
        return declined();
    // A player has at most one waiting fight in a league, and a new one replaces the old. The
    // season's number is kept so that result can tell whether the season ended in between.
    context.db.execute("INSERT INTO league_pending (uid, league, opponent, revenge_of, season) VALUES (?, ?, ?, ?, ?) "
                       "ON CONFLICT (uid, league) DO UPDATE SET opponent = excluded.opponent, "
                       "revenge_of = excluded.revenge_of, season = excluded.season",
                       {context.player.uid, std::int64_t{league}, opponent, revengeOf, season.number});
    reply["sube_list"] = wantedList(context.config);
    reply["sube_week"] = context.config.wanted.week;
    return reply;
}

/// 2x07: the result of the waiting fight: ranks, counts and history, and a fresh set of opponents.
Json result(RequestContext& context, League league)
{
    // Only 1 is a win; any other value counts as a loss.
    const bool won = context.body.integer("ret") == 1;
    const std::int64_t opponent = context.body.integer("uid2");
    const std::int64_t counting = context.body.integer(leagueNames[league].counting);
    const Season season = currentSeason(context, league);
    auto pending =
        context.db.query("SELECT opponent, revenge_of, season FROM league_pending WHERE uid = ? AND league = ?",
                         {context.player.uid, std::int64_t{league}});
    // The result has to name the opponent the fight was begun against. On a mismatch the waiting
    // fight stays and can still be finished.
    if (!pending->next() || pending->integer(0) != opponent)
        return declined();
    const std::int64_t revengeOf = pending->integer(1);
    const bool seasonChanged = pending->integer(2) != season.number;
    pending.reset();
    // Removed before anything is counted, so a result sent twice is declined the second time and
    // changes the ladder once.
    context.db.execute("DELETE FROM league_pending WHERE uid = ? AND league = ?",
                       {context.player.uid, std::int64_t{league}});
    // The defeat counts as answered once the return fight is finished, whether it was won or lost,
    // and even if the season changed meanwhile.
    if (revengeOf > 0)
        context.db.execute("UPDATE league_fights SET revenged = 1 WHERE id = ?", {revengeOf});
    Json reply = accepted();
    // A fight begun in an ended season counts in none.
    if (!seasonChanged) {
        recordFight(context, league, opponent, won);
        // Runs after recordFight, which creates the standing's row if there was none; before it,
        // this update could find nothing to change.
        context.db.execute("UPDATE league_standings SET counting = ? WHERE uid = ? AND league = ?",
                           {counting, context.player.uid, std::int64_t{league}});
    }
    // Read again after the fight is recorded, so the reply shows the new rank and counts. After a
    // season change it shows the fresh standing and "reset" is 1.
    const Standing standing = standingOf(context.db, context.player.uid, league);
    reply["list"] = opponentList(context, league);
    reply["rank"] = standing.rank;
    reply["win"] = standing.win;
    reply["lose"] = standing.lose;
    reply["reset"] = seasonChanged ? 1 : 0;
    return reply;
}

/// 2x08: the caller's own finished seasons, newest first.
Json myLegends(RequestContext& context, League league)
{
    currentSeason(context, league);
    auto rows =
        context.db.query("SELECT season, rank, win, lose FROM league_results WHERE uid = ? AND league = ? "
                         "ORDER BY season DESC LIMIT ?",
                         {context.player.uid, std::int64_t{league}, std::int64_t{context.config.leagues.legendRows}});
    Json::array list;
    while (rows->next()) {
        Json row;
        row["leaqueNo"] = rows->integer(0);
        row["rank"] = rows->integer(1);
        row["win"] = rows->integer(2);
        row["lose"] = rows->integer(3);
        list.push_back(std::move(row));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// One answer of the family, bound to its league.
template <Json (*Answer)(RequestContext&, League), League league>
Json inLeague(RequestContext& context)
{
    // The league is a template argument, so each combination is a plain function that takes only
    // the context and fits the handler table.
    return Answer(context, league);
}

template <League league>
void addFamily(HandlerTable& table)
{
    // The three families share handlers and differ in their numbers: with league index 1 the base
    // is 37007 + 100 = 37107, and its fight request is 37113.
    const int base = familyBase + familyStep * league;
    const Member opponent = integer("uid2", 1, lastUid);
    table.add(base + opponentsMember, inLeague<opponents, league>, {});
    table.add(base + legendsMember, inLeague<legends, league>, {});
    table.add(base + rankingMember, inLeague<ranking, league>, {integer("top", 0, 1)});
    table.add(base + historyMember, inLeague<history, league>, {});
    table.add(base + fightMember, inLeague<fight, league>,
              {opponent, integer("rev", 0, 1), optional(integer("counting", 0, mostCounting))});
    // Any 32-bit outcome is let through, as result compares it with 1 only. The counting figure is
    // required here, under the league's own key, while the fight request may carry a plain
    // "counting".
    table.add(base + resultMember, inLeague<result, league>,
              {integer("ret", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
               opponent, integer(leagueNames[league].counting, 0, mostCounting), optional(integer("v3", 0, 1))});
    table.add(base + mineMember, inLeague<myLegends, league>, {});
}

/// What a profile upload carries: both squads (which a reload may leave out), the powers, the tool figures, the
/// extra figures and the leader.
Members leagueProfileMembers(bool squadsRequired)
{
    // The limits on the number of gangsters and on the written size apply in both cases; the flag
    // decides only whether the squad may be missing.
    const auto squad = [squadsRequired](std::string_view key) {
        const Member member = list(key, mostSquad, longestSquad);
        return squadsRequired ? member : optional(member);
    };
    Members members{squad("gster"),
                    squad("elite"),
                    optional(number("power", 0, mostPower)),
                    optional(number("elite_power", 0, mostPower)),
                    optional(integer("gem", std::numeric_limits<std::int32_t>::min(), lastUid)),
                    optional(integer("tool", 0, mostCounting)),
                    optional(integer("gster_cnt", 0, mostCounting)),
                    optional(object("ext1", longestObject)),
                    optional(object("main", longestObject)),
                    optional(integer("version", 0, mostVersion))};
    // Declares one optional member for each tool key, the same list that declaredProfile and
    // addTools go through, so a new key is accepted, stored and returned without a change here.
    // Negative figures are allowed.
    for (const toolkeys::ToolKey& tool : toolkeys::keys)
        members.push_back(optional(number(tool.key, -mostFigure, mostFigure)));
    return members;
}

} // namespace

// Rebuilds the squad from known members, so anything else a client sends is not stored and not
// handed to opponents. An id stays as text when it has at most 16 bytes and becomes a number
// otherwise; medal ids follow the same rule.
Json cleanSquad(const Json& squad)
{
    Json::array kept;
    for (const Json& fighter : squad.array_items()) {
        Json clean;
        const Json& id = fighter["id"];
        clean["id"] = id.is_string() && id.string_value().size() <= longestId ? id : Json(id.int64_value());
        for (const char* key : {"e", "r", "p", "pi", "pv", "bb"})
            clean[key] = fighter[key].int_value();
        Json::array slots;
        for (const Json& slot : fighter["slot"].array_items()) {
            Json medal;
            medal["id"] = slot["id"].is_string() && slot["id"].string_value().size() <= longestId
                              ? slot["id"]
                              : Json(slot["id"].int64_value());
            medal["va"] = slot["va"].int_value();
            slots.push_back(std::move(medal));
        }
        clean["slot"] = Json(std::move(slots));
        kept.push_back(std::move(clean));
    }
    return Json(std::move(kept));
}

// Makes a rival's team out of the caller's own squad, starting at `lead` and wrapping round, so
// that different rivals field different gangsters. With 8 members, a share of 0.5 and lead 6, the
// team is members 6, 7, 0 and 1.
Json builtInTeam(const Json& squad, const LeagueStep& step, std::size_t lead)
{
    const auto& members = squad.array_items();
    // At least one gangster is fielded however small the share; the loop below also stops at the
    // squad's size, so a share above 1 repeats nobody and an empty squad gives an empty team.
    const auto fielded = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::lround(static_cast<double>(members.size()) * step.fighters)));
    Json::array team;
    for (std::size_t i = 0; i < members.size() && i < fielded; ++i) {
        Json fighter = members[(lead + i) % members.size()];
        // The step's enhancement is added to a copy, so the stored squad stays as it is, and a
        // negative one cannot push the value below 0.
        fighter["e"] = std::max<std::int64_t>(0, fighter["e"].int64_value() + step.enhance);
        team.push_back(std::move(fighter));
    }
    return Json(std::move(team));
}

// An unknown uid gives a null Json. Rank and power are those of the PvP league, and a player
// without a profile is shown with power 0 and no leader.
Json leaguePlayerRow(Database& db, std::int64_t uid)
{
    auto player = db.query("SELECT name, country FROM players WHERE uid = ?", {uid});
    if (!player->next())
        return Json();
    const std::optional<Json> profile = storedProfile(db, uid);
    return opponentRow(uid, standingOf(db, uid, pvpLeague).rank, player->text(0),
                       profile ? powerOf(*profile, pvpLeague) : 0, profile ? (*profile)["main"] : Json(),
                       player->text(1));
}

std::optional<std::size_t> builtInRival(const LeagueSettings& settings, League league, std::int64_t uid)
{
    const std::optional<BuiltIn> builtIn = builtInOf(settings, league, uid);
    return builtIn ? std::optional(builtIn->rival) : std::nullopt;
}

// The uid a rival has at its own step, which is how rankings and season results name it. With 10
// rivals and 4 steps, rival 7 stands at step 3 and gets 3 * 10 + 7 + 1 = 38, and builtInOf leads
// from 38 back to rival 7.
std::int64_t ladderUid(const LeagueSettings& settings, League league, std::size_t rival)
{
    const std::size_t steps = stepsOf(settings, league).size();
    return static_cast<std::int64_t>(rivalStep(rival, steps) * settings.rivals.size() + rival + 1);
}

// Reads the uid by the PvP league's steps. The league matters only for how far the valid uids
// reach, since the rival is the same remainder in each.
std::string builtInName(const LeagueSettings& settings, std::int64_t uid)
{
    const std::optional<BuiltIn> builtIn = builtInOf(settings, pvpLeague, uid);
    return builtIn ? settings.rivals[builtIn->rival].name : std::string();
}

std::string builtInCountry(const LeagueSettings& settings, std::int64_t uid)
{
    const std::optional<BuiltIn> builtIn = builtInOf(settings, pvpLeague, uid);
    return builtIn ? settings.rivals[builtIn->rival].country : std::string();
}

bool addOpponentTeam(Database& db, const LeagueSettings& settings, const Player& asker, League league,
                     std::int64_t opponent, Json& reply)
{
    Json team;
    if (opponent <= lastBuiltIn) {
        const std::optional<BuiltIn> builtIn = builtInOf(settings, league, opponent);
        // The asker's profile is needed because the rival's team is built from the asker's squad;
        // without one there is nobody to field.
        const std::optional<Json> mine = storedProfile(db, asker.uid);
        if (!builtIn || !mine)
            return false;
        team = builtInTeam(squadOf(*mine, league), *builtIn->step, builtIn->rival);
        addTools(reply, Json(Json::object()));
    } else {
        // The asker cannot be its own opponent, and a player has to have a stored profile and live
        // in the asker's world. The reply is touched only after these checks, so a false return
        // leaves it unchanged.
        const std::optional<Json> theirs = opponent == asker.uid ? std::nullopt : storedProfile(db, opponent);
        const bool sameWorld = db.integer("SELECT COUNT(*) FROM players WHERE uid = ? AND world = ?",
                                          {opponent, std::int64_t{asker.world}})
                                   .value_or(0) == 1;
        if (!theirs || !sameWorld)
            return false;
        team = squadOf(*theirs, league);
        addTools(reply, *theirs);
    }
    // The team goes under "gster" whichever league it comes from, the elite squad included, and is
    // an empty array if the profile holds none.
    reply["gster"] = team.is_array() ? team : Json(Json::array());
    return true;
}

std::vector<OnlineRival> onlineRivals(const LeagueSettings& settings)
{
    std::vector<OnlineRival> online;
    // Puts one rival online for each step, with its uid in the same form builtInOf reads. With 3
    // rivals, step 4 shows rival 4 % 3 = 1 under uid 4 * 3 + 1 + 1 = 14. Without rivals the loop
    // does not start, which keeps the remainder from dividing by zero.
    for (std::size_t step = 0; step < settings.steps.size() && !settings.rivals.empty(); ++step) {
        const std::size_t rival = step % settings.rivals.size();
        online.push_back(
            {static_cast<std::int64_t>(step * settings.rivals.size() + rival + 1), settings.steps[step].power});
    }
    return online;
}

std::vector<Json> builtInOnline(Database& db, const LeagueSettings& settings, std::int64_t asker)
{
    const std::optional<Json> mine = storedProfile(db, asker);
    // Each rival's power is the asker's PvP power times the factor of its step, so an asker
    // without a profile sees rivals of power 0 and without a leader.
    const double power = mine ? powerOf(*mine, pvpLeague) : 0;
    // The fights count in the PvP league, so each rival shows its place in the world's ladder.
    const std::int64_t world = db.integer("SELECT world FROM players WHERE uid = ?", {asker}).value_or(0);
    const std::vector<LadderRival> seated = ladderRivals(db, settings, world, pvpLeague);
    std::vector<Json> rows;
    for (const OnlineRival& online : onlineRivals(settings)) {
        const std::optional<BuiltIn> builtIn = builtInOf(settings, pvpLeague, online.uid);
        if (!builtIn)
            continue;
        const std::size_t rival = builtIn->rival;
        // The place belongs to the rival whatever step its uid names; a rival without a seat shows
        // rank 0.
        const auto place = std::ranges::find(seated, rival, &LadderRival::rival);
        rows.push_back(opponentRow(
            online.uid, place == seated.end() ? 0 : place->rank, settings.rivals[rival].name, power * online.power,
            mine ? builtInLeader(squadOf(*mine, pvpLeague), rival) : Json(), settings.rivals[rival].country));
    }
    return rows;
}

void addLeagueRequests(HandlerTable& table)
{
    // The first upload has to bring both squads, while a reload may leave them out, in which case
    // reloadProfile stores nothing. The defence league gets no family here; its standing goes out
    // with the other leagues' in addStanding.
    table.add(profileRequest, uploadProfile, leagueProfileMembers(true));
    table.add(gateRequest, gate,
              {optional(number("power", 0, mostPower)), optional(integer("uploadPower", 0, 1)),
               optional(integer("version", 0, mostVersion))});
    table.add(reloadRequest, reloadProfile, leagueProfileMembers(false));
    addFamily<pvpLeague>(table);
    addFamily<eliteLeague>(table);
    addFamily<groupLeague>(table);
}

} // namespace server
