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

/// Every enumeration that a table field may name. A name the game does not know would silently become 0.
namespace names {
extern const NameTable category;
extern const NameTable battleType;
extern const NameTable atkType;
/// Skill names: both series share one table; "ExpandSkill" separates them.
extern const NameTable skill;
extern const NameTable medalType;
extern const NameTable outType;
extern const NameTable rewardType;
extern const NameTable buyType;
extern const NameTable packageType;
extern const NameTable systemKey;
extern const NameTable gangsterSet;
extern const NameTable guildBuilding;
extern const NameTable warShopType;
/// Bones a projectile may leave from, and its kind.
extern const NameTable bulletBone;
} // namespace names

/// The skill names of the second series, which only count after "ExpandSkill".
bool isSecondSeriesSkill(std::string_view name);

} // namespace assets
