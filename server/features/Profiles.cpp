#include "server/features/Shared.h"

namespace server {

namespace {

constexpr int leagueProfileRequest = 1900 + 35007;
constexpr int trainingProfileRequest = 7300 + 35007;
constexpr std::string_view leagueKind = "league";
constexpr std::string_view trainingKind = "training";

/// The members of a profile upload that the server keeps: the squad lists, the objects of extra rates and of the
/// leader, and every figure (powers, totals, tool rates). Text and anything else stay out.
Json keptProfile(const Json& payload)
{
    for (const char* squad : {"gster", "elite"})
        if (!payload[squad].is_array())
            throw Refusal(Refusal::malformed, std::string("profile without ") + squad);
    Json kept{Json::object()};
    for (const auto& [key, value] : payload.object_items()) {
        const bool squad = key == "gster" || key == "elite";
        const bool figures = key == "ext1" || key == "main";
        if ((squad && value.is_array()) || (figures && value.is_object()) || value.is_number())
            kept[key] = value;
    }
    return kept;
}

void store(RequestContext& context, std::string_view kind)
{
    context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                       {context.player.uid, std::string(kind), keptProfile(context.payload).dump()});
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

void addProfileRequests(HandlerTable& table)
{
    table.add(leagueProfileRequest, leagueProfile);
    table.add(trainingProfileRequest, trainingProfile);
}

} // namespace server
