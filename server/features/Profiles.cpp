#include "server/features/Shared.h"

#include "net/wire/ToolKeys.h"

namespace server {

namespace {

constexpr int leagueProfileRequest = 1900 + 35007;
constexpr int trainingProfileRequest = 7300 + 35007;
constexpr std::string_view leagueKind = "league";
constexpr std::string_view trainingKind = "training";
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

void store(RequestContext& context, std::string_view kind)
{
    for (const char* squad : {"gster", "elite"})
        if (!context.body.has(squad))
            throw Refusal(Refusal::malformed, std::string("profile without ") + squad);
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                       {context.player.uid, std::string(kind), keptProfile(context.body).dump()});
}

/// The league profile: what the league ranks and matches the player by.
Json leagueProfile(RequestContext& context)
{
    store(context, leagueKind);
    return accepted();
}

/// The guild-training profile: its squads, the five totals and the rates.
Json trainingProfile(RequestContext& context)
{
    store(context, trainingKind);
    return accepted();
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

void addProfileRequests(HandlerTable& table)
{
    table.add(leagueProfileRequest, leagueProfile, profileMembers());
    table.add(trainingProfileRequest, trainingProfile, profileMembers());
}

} // namespace server
