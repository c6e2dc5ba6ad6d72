/*
 * Holds the table that leads from a request's number to its handler, with replies, session lookup
 * and time formatting that handlers share. `allHandlers` lets the features fill the table through
 * `add` and `addChoice`. `find` then picks a route, by number alone or also by a text in the
 * payload, and the route carries the members to check and the access it needs.
 */
#include "server/Requests.h"

#include "server/Secrets.h"

#include <cmath>
#include <ctime>
#include <map>

namespace server {

bool isWorld(int world)
{
    return world == 2 || world == 3 || world == 5;
}

void HandlerTable::add(int wireNumber, Handler handler, Members members, Access access)
{
    // The empty chooser marks a number with a single route, which `find` returns without looking
    // at the payload. Assigning replaces whatever the number held before.
    numbers[wireNumber] = {"", {{"", {handler, std::move(members), access}}}};
}

void HandlerTable::addChoice(int wireNumber, std::string_view chooser, std::string_view value, Handler handler,
                             Members members, Access access)
{
    Choices& choices = numbers[wireNumber];
    // The routes of a number are told apart by one member, so they must agree on it. A number
    // filled by `add` has an empty chooser and therefore also throws here when a named one is
    // given.
    if (!choices.routes.empty() && choices.chooser != chooser)
        throw std::logic_error("two choosers for request " + std::to_string(wireNumber));
    choices.chooser = chooser;
    choices.routes.emplace_back(value, Route{handler, std::move(members), access});
}

bool HandlerTable::knows(int wireNumber) const
{
    return numbers.contains(wireNumber);
}

const HandlerTable::Route* HandlerTable::find(int wireNumber, const Json& payload) const
{
    const auto found = numbers.find(wireNumber);
    if (found == numbers.end())
        return nullptr;
    const Choices& choices = found->second;
    if (choices.chooser.empty())
        return &choices.routes.front().second;
    // The route decides which members get checked, so the payload is still unchecked at this point
    // and the chooser may be of another type; hence the `is_string` test below.
    const Json& chosen = payload[choices.chooser];
    const Route* otherwise = nullptr;
    for (const auto& [value, route] : choices.routes) {
        // The fallback is remembered, not returned at once, so an exact match further on still
        // wins and the order of registration does not matter.
        if (value.empty())
            otherwise = &route;
        else if (chosen.is_string() && chosen.string_value() == value)
            return &route;
    }
    return otherwise;
}

// The views and route pointers refer into this table, so the list must not outlive it or be used
// after its routes change.
std::vector<HandlerTable::Listed> HandlerTable::all() const
{
    std::vector<Listed> list;
    for (const auto& [number, choices] : numbers)
        for (const auto& [value, route] : choices.routes)
            list.push_back({number, choices.chooser, value, &route});
    return list;
}

HandlerTable allHandlers()
{
    HandlerTable table;
    addEntryRequests(table);
    addTimeRequests(table);
    addCloudSaveRequests(table);
    addAbsenceRequests(table);
    addStatusRequests(table);
    addEnterRequests(table);
    addOutgoingRequests(table);
    addAccountSaveRequests(table);
    addCouponRequests(table);
    addPostRequests(table);
    addShopRequests(table);
    addRebirthRequests(table);
    addWantedRequests(table);
    addItemRequests(table);
    addGangsterGrowthRequests(table);
    addCommentRequests(table);
    addLeagueRequests(table);
    addLeagueDefenceRequests(table);
    addRankingRequests(table);
    addGuildEntryRequests(table);
    addGuildManageRequests(table);
    addGuildReorganizationRequests(table);
    addGuildLogRequests(table);
    addGuildBoardRequests(table);
    addGuildWarRequests(table);
    addGuildWarArenaRequests(table);
    addGuildBuildingRequests(table);
    addGuildShopRequests(table);
    addGuildGiftRequests(table);
    addGuildMissionRequests(table);
    addTrainingRequests(table);
    addNamingRequests(table);
    addNoteRequests(table);
    addEventRequests(table);
    addStrongBoxRequests(table);
    addWarShopRequests(table);
    return table;
}

Json accepted()
{
    Json reply;
    reply["ret"] = 1;
    return reply;
}

Json declined()
{
    Json reply;
    reply["ret"] = 0;
    return reply;
}

Json emptySave()
{
    Json reply = declined();
    reply["empty"] = 1;
    return reply;
}

std::optional<Player> findSession(Database& db, std::string_view sessionKey)
{
    // Turns an empty key away before it is hashed and looked up.
    if (sessionKey.empty())
        return std::nullopt;
    // Sessions are stored under the hash of their key, so the key has to go through `secretHash`
    // before the comparison.
    auto query = db.query("SELECT players.uid, players.world FROM sessions JOIN players USING (uid) "
                          "WHERE sessions.key_hash = ?",
                          {secretHash(sessionKey)});
    if (!query->next())
        return std::nullopt;
    return Player{query->integer(0), static_cast<int>(query->integer(1))};
}

bool isBanned(Database& db, std::int64_t uid)
{
    // When the query gives no value, the player counts as not banned.
    return db.integer("SELECT ban FROM players WHERE uid = ?", {uid}).value_or(0) == 1;
}

} // namespace server

namespace server {

std::string utcText(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Fills the local struct, where plain `gmtime` would use storage shared between threads. A
    // time of 0 comes out as "1970-01-01T00:00:00", with no zone suffix.
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

} // namespace server
