/*
 * Turns the server's key-value replies into guild rows and the player's own guild state, and names
 * the emblem pictures. An entry reply and a refresh both read the standing first, because the guid
 * it stores decides whether the rest of the reply is read. The member and info parts are shared by
 * both paths; the request list, the board index and the member limit come from the entry reply
 * alone.
 */
#include "state/GuildState.h"

#include "core/plain/GameTypes.h"

#include <algorithm>
#include <charconv>

namespace {

int intIn(const engine::ValueMap& map, std::string_view key)
{
    return engine::valueAt(map, key).asInt();
}

/// A number member truncated to a whole number; whole numbers exactly.
std::int64_t wholeIn(const engine::ValueMap& map, std::string_view key)
{
    // An integer skips the double, which holds whole numbers exactly only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    const engine::Value& value = engine::valueAt(map, key);
    return value.getType() == engine::Value::Type::Integer ? value.asInt64()
                                                           : engine::Value(value.asDouble()).asInt64();
}

std::string textIn(const engine::ValueMap& map, std::string_view key)
{
    return engine::valueAt(map, key).asString();
}

} // namespace

bool stGuildInfo::clampEmblem()
{
    // Worked out before the resets below, which would hide that a value was out of range.
    const bool out = markBack < 0 || markBack >= markBacks || markIcon < 0 || markIcon >= markIcons;
    if (markBack < 0 || markBack >= markBacks)
        markBack = 0;
    if (markIcon < 0 || markIcon >= markIcons)
        markIcon = 0;
    return out;
}

std::string guildMarkBackImage(int markBack)
{
    // Picture names count from 1: background 0 gives guild_mark_back1.png, and 7 is clamped to 3
    // and gives guild_mark_back4.png.
    return "guild_mark_back" + std::to_string(std::clamp(markBack, 0, stGuildInfo::markBacks - 1) + 1) + ".png";
}

std::string guildMarkIconImage(int markIcon)
{
    // The clamp keeps the index within 0 to 44, so toolImages must hold at least markIcons names.
    return std::string(toolImages[static_cast<std::size_t>(std::clamp(markIcon, 0, stGuildInfo::markIcons - 1))]);
}

stGuildInfo guildRowFrom(const engine::ValueMap& row)
{
    stGuildInfo guild;
    guild.guid = intIn(row, "guid");
    guild.gname = textIn(row, "gname");
    guild.gdesc = textIn(row, "gdesc");
    guild.joinType = intIn(row, "joinType");
    guild.markBack = intIn(row, "markBack");
    guild.markIcon = intIn(row, "markIcon");
    guild.master_uid = intIn(row, "master_uid");
    guild.master_name = textIn(row, "master_name");
    guild.power = wholeIn(row, "power");
    guild.notics = textIn(row, "notics");
    guild.buildingLevel = intIn(row, "buildingLevel");
    guild.count = intIn(row, "count");
    guild.stock = engine::valueAt(row, "stock").asDouble();
    const int maxCount = intIn(row, "maxCount");
    guild.maxCount = maxCount < 1 ? stGuildInfo::defaultMaxCount : maxCount;
    guild.country = textIn(row, "country");
    return guild;
}

bool GuildSummary::asked(int guild) const
{
    return std::ranges::find(reqlist, guild) != reqlist.end();
}

void GuildSummary::readStanding(const engine::ValueMap& reply)
{
    guid = intIn(reply, "guid");
    skull.set(wholeIn(reply, "skull"));
    fame.set(wholeIn(reply, "fame"));
    league.set(intIn(reply, "league"));
    enableLeague.set(intIn(reply, "enableLeague"));
}

void GuildSummary::readMember(const engine::ValueMap& reply)
{
    grade = intIn(reply, "grade");
    workpoint.set(intIn(reply, "workpoint"));
    gift = intIn(reply, "gift");
    intro = textIn(reply, "intro");
}

// Assigns field by field instead of replacing `info`, so that maxCount, rank and country survive a
// refresh.
void GuildSummary::readInfo(const engine::ValueMap& row)
{
    info.guid = intIn(row, "guid");
    info.gname = textIn(row, "gname");
    info.gdesc = textIn(row, "gdesc");
    info.joinType = intIn(row, "joinType");
    info.markBack = intIn(row, "markBack");
    info.markIcon = intIn(row, "markIcon");
    info.master_uid = intIn(row, "master_uid");
    info.master_name = textIn(row, "master_name");
    info.power = wholeIn(row, "power");
    info.power_avg = wholeIn(row, "power_avg");
    info.notics = textIn(row, "notics");
    info.buildingLevel = intIn(row, "buildingLevel");
    info.count = intIn(row, "count");
    info.stock = engine::valueAt(row, "stock").asDouble();
}

void GuildSummary::readEntry(const engine::ValueMap& reply)
{
    readStanding(reply);
    // Without a guild the request list is rebuilt from the reply, and grade, info and the board
    // index keep their earlier values. With a guild the list stays as it was.
    if (guid < 1) {
        reqlist.clear();
        for (const engine::Value& id : engine::valueAt(reply, "reqlist").asValueVector())
            reqlist.push_back(id.asInt());
        return;
    }
    readMember(reply);
    // The board's newest index may outgrow a double; its text form is read whole.
    const engine::Value& newest = engine::valueAt(reply, "tmIdxMax");
    const std::string text = newest.asString();
    std::uint64_t index = 0;
    // Text without leading digits, or a number beyond 64 bits, fails here and falls back to the
    // numeric reading. "-5" fails because the target is unsigned, and the fallback then raises -5
    // to 0.
    if (std::from_chars(text.data(), text.data() + text.size(), index).ec != std::errc{})
        index = static_cast<std::uint64_t>(std::max<std::int64_t>(0, wholeIn(reply, "tmIdxMax")));
    tmIdxMax = index;
    const engine::ValueMap& row = engine::valueAt(reply, "info").asValueMap();
    readInfo(row);
    const int maxCount = intIn(row, "maxCount");
    info.maxCount = maxCount < 1 ? stGuildInfo::defaultMaxCount : maxCount;
}

void GuildSummary::readRefresh(const engine::ValueMap& reply)
{
    readStanding(reply);
    // The request list is not touched here, so it stays as the last entry reply left it.
    if (guid < 1)
        return;
    readMember(reply);
    readInfo(engine::valueAt(reply, "info").asValueMap());
}
