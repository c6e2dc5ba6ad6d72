#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace assets {

/// The names that the tables use for a kind of value, and the value each stands for.
struct NameTable {
    std::string_view title;
    std::map<std::string, std::int64_t, std::less<>> values;

    std::optional<std::int64_t> find(std::string_view name) const;
};

/// Every enumeration that a table field may name, from the game's own tables. A name the game does not know would
/// silently become 0.
namespace names {
const NameTable& category();
const NameTable& battleType();
const NameTable& atkType();
/// Skill names: both series share one table; "ExpandSkill" separates them.
const NameTable& skill();
const NameTable& medalType();
const NameTable& outType();
const NameTable& rewardType();
const NameTable& buyType();
const NameTable& packageType();
const NameTable& systemKey();
const NameTable& gangsterSet();
const NameTable& guildBuilding();
const NameTable& warShopType();
/// Bones a projectile may leave from, and its kind.
const NameTable& bulletBone();
} // namespace names

/// The skill names of the second series, which only count after "ExpandSkill".
bool isSecondSeriesSkill(std::string_view name);

} // namespace assets
