#include "server/Requests.h"

#include "server/Secrets.h"

#include <cmath>
#include <ctime>

namespace server {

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
    addStrongBoxRequests(table);
    return table;
}

Json accepted()
{
    Json reply;
    reply["ret"] = 1;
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
