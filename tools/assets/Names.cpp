/*
 * Builds lookup tables from the names in the game's own tables to 64-bit values. Each function in
 * `names` fills its table through from() on its first call and returns a reference to that same
 * static table from then on, so a caller may keep the reference. A lookup goes through find(),
 * while the second series of skills is told apart by a plain list of names beside the tables.
 */
#include "tools/assets/Names.h"

#include "core/plain/GameTypes.h"

namespace assets {

std::optional<std::int64_t> NameTable::find(std::string_view name) const
{
    // The map's std::less<> lets it search by string_view without making a std::string first.
    auto found = values.find(name);
    // An unknown name gives nullopt rather than 0, since 0 can be the value of a known name.
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

namespace {

/// The game's own names of a kind of value, under a title for messages.
template <typename Map>
NameTable from(std::string_view title, const Map& game)
{
    // The title is kept as a view, so it must outlive the table; string literals do.
    NameTable table{title, {}};
    // Entries with an empty name are left out, so an empty field is not found. emplace keeps the
    // first value when a name comes twice.
    for (const auto& [name, value] : game)
        if (!name.empty())
            table.values.emplace(name, static_cast<std::int64_t>(value));
    return table;
}

/// The skill names that only count after "ExpandSkill": both series share their values, so the names tell them apart.
constexpr std::string_view secondSeries[] = {
    "HeadShot",        "Flowerpot", "HeadShotHalf", "SkillReUse", "PainHalf", "Boomerang",
    "AddAtkFromSkill", "TimeBomb",  "AtkMelee",     "Sacrifice",  "Clone",    "AtkSkillDebuff",
    "SkillEvasion",    "Skill999",  "Hammer",       "Blood",      "Skill300", "Flame",
};

} // namespace

namespace names {
const NameTable& category()
{
    // C++ runs the initialiser of a static local once, even when several threads call at the same
    // time.
    static const NameTable table = from("category", categoryTable);
    return table;
}
const NameTable& battleType()
{
    static const NameTable table = from("battle type", battleTypeTable);
    return table;
}
const NameTable& atkType()
{
    static const NameTable table = from("attack type", atkTypeTable);
    return table;
}
const NameTable& skill()
{
    static const NameTable table = from("skill", skillTypeTable);
    return table;
}
const NameTable& medalType()
{
    static const NameTable table = from("medal type", medalTypeTable);
    return table;
}
const NameTable& outType()
{
    static const NameTable table = from("outgoing type", medalDropTypeTable);
    return table;
}
const NameTable& rewardType()
{
    static const NameTable table = from("reward type", rewardTypeTable);
    return table;
}
const NameTable& buyType()
{
    static const NameTable table = from("buy type", buyTypeTable);
    return table;
}
const NameTable& packageType()
{
    static const NameTable table = from("package type", packageTypeTable);
    return table;
}
const NameTable& systemKey()
{
    static const NameTable table = from("system key", systemKeyTable);
    return table;
}
const NameTable& gangsterSet()
{
    static const NameTable table = from("set bonus", gangsterSetTable);
    return table;
}
const NameTable& guildBuilding()
{
    static const NameTable table = from("guild building", guildBuildingTable);
    return table;
}
const NameTable& warShopType()
{
    static const NameTable table = from("war shop type", warShopTypeTable);
    return table;
}
const NameTable& bulletBone()
{
    static const NameTable table = from("projectile bone", bulletTypeTable);
    return table;
}
} // namespace names

bool isSecondSeriesSkill(std::string_view name)
{
    // The match is exact, capitals included; with eighteen names a straight search is enough.
    for (std::string_view second : secondSeries)
        if (second == name)
            return true;
    return false;
}

} // namespace assets
