#include "server/features/GuildGifts.h"
#include "server/features/GuildLog.h"
#include "server/features/Guilds.h"

#include <algorithm>
#include <numeric>

namespace server {

namespace {

constexpr int levelUpRequest = 7201 + 35007;
constexpr int headquarters = 0;
constexpr int topLevel = 10;

Json refusal()
{
    Json reply;
    reply["ret"] = 0;
    return reply;
}

/// Request 7201: the master raises one building a level with the guild's stock. Another building than the
/// headquarters stays below the headquarters' level.
Json levelUp(RequestContext& context)
{
    const int kind = static_cast<int>(context.body.integer("type"));
    const std::optional<Membership> member = membershipOf(context);
    if (!member || member->grade != guildGrade::master)
        return refusal();
    auto row = context.db.query("SELECT stock, buildings FROM guilds WHERE guid = ?", {member->guid});
    if (!row->next())
        return refusal();
    const double stock = row->real(0);
    std::vector<std::int64_t> levels(guildBuildingCount, 0);
    if (const std::optional<Json> stored = Json::tryParse(row->text(1)); stored && stored->is_array())
        for (std::size_t i = 0; i < levels.size() && i < stored->size(); ++i)
            levels[i] = std::clamp<std::int64_t>((*stored)[i].int64_value(), 0, topLevel);
    row.reset();
    const std::int64_t level = levels[static_cast<std::size_t>(kind)];
    const ServerConfig::GuildActivities& settings = context.config.guildActivities;
    const std::vector<std::int64_t>& costs = settings.buildingCosts[static_cast<std::size_t>(kind)];
    if (level >= topLevel || static_cast<std::size_t>(level) >= costs.size() ||
        (kind != headquarters && level >= levels[headquarters]))
        return refusal();
    const double price = static_cast<double>(costs[static_cast<std::size_t>(level)] * settings.stockUnit);
    if (stock < price)
        return refusal();
    levels[static_cast<std::size_t>(kind)] = level + 1;
    Json::array building;
    for (const std::int64_t each : levels)
        building.emplace_back(each);
    const Json stored(std::move(building));
    // The guild's building level, which the lobby shows and the rankings sort by, is the sum of its buildings'.
    const std::int64_t buildingLevel = std::accumulate(levels.begin(), levels.end(), std::int64_t{0});
    context.db.execute("UPDATE guilds SET stock = stock - ?, buildings = ?, building_level = ? WHERE guid = ?",
                       {price, stored.dump(), buildingLevel, member->guid});
    logGuildEvent(context, member->guid,
                  {GuildEvent::building, context.player.uid, guildMemberName(context, context.player.uid), kind});
    giveGuildGift(context, member->guid,
                  {settings.buildingGiftKind, settings.buildingGiftValue * (level + 1), "Building raised",
                   "The guild raised a building.", guildMemberName(context, context.player.uid), context.player.uid, 0,
                   level + 1});
    Json reply;
    reply["ret"] = 1;
    reply["stock"] = stock - price;
    reply["maxCount"] = guildMaxCount(context, member->guid);
    reply["building"] = stored;
    reply["buildingLevel"] = buildingLevel;
    return reply;
}

} // namespace

void addGuildBuildingRequests(HandlerTable& table)
{
    table.add(levelUpRequest, levelUp, {integer("type", 0, guildBuildingCount - 1)});
}

} // namespace server
