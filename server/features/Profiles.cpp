#include "server/features/Shared.h"

#include <cmath>

namespace server {

namespace {

constexpr int trainingProfileRequest = 7300 + 35007;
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

/// A power as the profiles index it: a finite figure, at least 0.
double powerIn(const Json& payload, const char* key)
{
    const double power = payload[key].number_value();
    return std::isfinite(power) && power > 0 ? power : 0;
}

/// The guild-training profile: its squads, the five totals and the rates.
Json trainingProfile(RequestContext& context)
{
    storeProfile(context, trainingKind, context.payload);
    return accepted();
}

} // namespace

void storeProfile(RequestContext& context, std::string_view kind, const Json& profile)
{
    context.db.execute("INSERT INTO profiles (uid, kind, body, power, elite_power) VALUES (?, ?, ?, ?, ?) "
                       "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body, power = excluded.power, "
                       "elite_power = excluded.elite_power",
                       {context.player.uid, std::string(kind), keptProfile(profile).dump(), powerIn(profile, "power"),
                        powerIn(profile, "elite_power")});
}

void addProfileRequests(HandlerTable& table)
{
    table.add(trainingProfileRequest, trainingProfile);
}

} // namespace server
