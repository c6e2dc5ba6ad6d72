#include "server/Requests.h"

#include "server/Secrets.h"

#include <cmath>
#include <ctime>
#include <map>

namespace server {

namespace {

/// Request 59 pays both a shop video (its body names what is got) and a strong box's skulls; one route serves both.
constexpr int videoOrBoxRequest = 59 + 35007;
Handler shopVideoHandler = nullptr;
Handler strongBoxHandler = nullptr;

Json videoOrStrongBox(RequestContext& context)
{
    // A touched box says "touch" and its video "movie"; the shop's videos name what they get.
    const std::string get = context.payload.has("get") ? context.payload["get"].string_value() : "";
    const bool shopVideo = !get.empty() && get != "touch" && get != "movie";
    const Handler handler = shopVideo ? shopVideoHandler : strongBoxHandler;
    if (!handler)
        throw Refusal(Refusal::unknown, "nothing answers this request");
    return handler(context);
}

/// Request 72 spends skulls for whatever its "text" names: the shop's speed-up, the heart refills and an evolution
/// each keep their own rules; one route sends each to its own.
constexpr int skullSpendRequest = 72 + 35007;
std::map<std::string, Handler, std::less<>> skullSpenders;

Json spendSkullsFor(RequestContext& context)
{
    const std::string& text = requireText(context.payload, "text");
    const auto spender = skullSpenders.find(text);
    if (spender == skullSpenders.end() || !spender->second)
        throw Refusal(Refusal::malformed, "nothing spends skulls for this");
    return spender->second(context);
}

Handler handlerOf(const HandlerTable& table, int wireNumber)
{
    const HandlerTable::Route* route = table.find(wireNumber);
    return route ? route->handler : nullptr;
}

} // namespace

bool isWorld(int world)
{
    return world == 2 || world == 3 || world == 5;
}

void HandlerTable::add(int wireNumber, Handler handler, Access access)
{
    routes[wireNumber] = {handler, access};
}

const HandlerTable::Route* HandlerTable::find(int wireNumber) const
{
    const auto found = routes.find(wireNumber);
    return found == routes.end() ? nullptr : &found->second;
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
    const Handler heartRefill = handlerOf(table, skullSpendRequest);
    addAccountSaveRequests(table);
    addCouponRequests(table);
    addPostRequests(table);
    addShopRequests(table);
    shopVideoHandler = handlerOf(table, videoOrBoxRequest);
    const Handler gameSpeed = handlerOf(table, skullSpendRequest);
    addRebirthRequests(table);
    addWantedRequests(table);
    addItemRequests(table);
    addGangsterGrowthRequests(table);
    const Handler evolution = handlerOf(table, skullSpendRequest);
    skullSpenders = {{"GameSpeed3Hour", gameSpeed},
                     {"OutgoingHeartV", heartRefill},
                     {"SimulHeartV", heartRefill},
                     {"Evolution", evolution}};
    table.add(skullSpendRequest, spendSkullsFor);
    addCommentRequests(table);
    addProfileRequests(table);
    addGuildEntryRequests(table);
    addNamingRequests(table);
    addStrongBoxRequests(table);
    strongBoxHandler = handlerOf(table, videoOrBoxRequest);
    table.add(videoOrBoxRequest, videoOrStrongBox);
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

std::int64_t requireInteger(const Json& payload, const char* key)
{
    const Json& value = payload[key];
    if (!value.is_integer())
        throw Refusal(Refusal::malformed, std::string("needs an integer ") + key);
    return value.int64_value();
}

double requireNumber(const Json& payload, const char* key)
{
    const Json& value = payload[key];
    if (!value.is_number() || !std::isfinite(value.number_value()))
        throw Refusal(Refusal::malformed, std::string("needs a number ") + key);
    return value.number_value();
}

const std::string& requireText(const Json& payload, const char* key)
{
    const Json& value = payload[key];
    if (!value.is_string())
        throw Refusal(Refusal::malformed, std::string("needs a text ") + key);
    return value.string_value();
}

std::optional<std::int64_t> optionalInteger(const Json& payload, const char* key)
{
    if (!payload.has(key))
        return std::nullopt;
    return requireInteger(payload, key);
}

std::optional<double> optionalNumber(const Json& payload, const char* key)
{
    if (!payload.has(key))
        return std::nullopt;
    return requireNumber(payload, key);
}

std::optional<Player> findSession(Database& db, std::string_view sessionKey)
{
    if (sessionKey.empty())
        return std::nullopt;
    auto query = db.query("SELECT players.uid, players.world FROM sessions JOIN players USING (uid) "
                          "WHERE sessions.key_hash = ?",
                          {secretHash(sessionKey)});
    if (!query->next())
        return std::nullopt;
    return Player{query->integer(0), static_cast<int>(query->integer(1))};
}

} // namespace server

namespace server {

std::string utcText(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

} // namespace server
