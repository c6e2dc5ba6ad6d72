#include "server/features/Shared.h"

#include "net/wire/ToolKeys.h"

#include <cmath>

namespace server {

namespace {

/// A squad lists every gangster of the roster, which holds 400 at most, each a small object of figures of some 250
/// bytes; then the leader's and extra rates' objects.
constexpr std::size_t mostSquad = 500;
constexpr std::size_t longestSquad = std::size_t{256} * 1024;
constexpr std::size_t longestFigures = std::size_t{4} * 1024;
constexpr double mostFigure = 1e300;
/// The figures that the profiles carry beside the tool rates.
constexpr std::string_view figureKeys[] = {"power",      "powerE",     "elite_power", "gem",      "tool",
                                           "gster_cnt",  "version",    "gsterTotal",  "eliteAtk", "eliteHp",
                                           "eliteSkill", "eliteTotal", "region",      "league"};

/// A power as the profiles index it: a finite figure, at least 0.
double powerIn(const Json& profile, const char* key)
{
    const double power = profile[key].number_value();
    return std::isfinite(power) && power > 0 ? power : 0;
}

} // namespace

const Members& profileMembers()
{
    static const Members members = [] {
        Members list{optional(server::list("gster", mostSquad, longestSquad)),
                     optional(server::list("elite", mostSquad, longestSquad)),
                     optional(server::list("gsterE", mostSquad, longestSquad)),
                     optional(object(toolkeys::extraMember, longestFigures)), optional(object("main", longestFigures))};
        for (const std::string_view key : figureKeys)
            list.push_back(optional(number(key, -mostFigure, mostFigure)));
        for (const toolkeys::ToolKey& key : toolkeys::keys)
            list.push_back(optional(number(key.key, -mostFigure, mostFigure)));
        return list;
    }();
    return members;
}

Json keptProfile(const Body& body)
{
    Json kept{Json::object()};
    for (const Member& member : profileMembers())
        if (body.has(member.key))
            kept[member.key] = body.checked(member.key);
    return kept;
}

void storeProfile(RequestContext& context, std::string_view kind, const Json& profile)
{
    context.db.execute("INSERT INTO profiles (uid, kind, body, power, elite_power) VALUES (?, ?, ?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body, power = excluded.power, "
                       "elite_power = excluded.elite_power",
                       {context.player.uid, std::string(kind), profile.dump(), powerIn(profile, "power"),
                        powerIn(profile, "elite_power")});
}

} // namespace server
