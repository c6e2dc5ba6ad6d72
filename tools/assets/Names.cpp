#include "tools/assets/Names.h"

#include <set>

namespace assets {

std::optional<std::int64_t> NameTable::find(std::string_view name) const
{
    auto found = values.find(name);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

namespace {

/// Names numbered from `first` in the order given.
NameTable numbered(std::string_view title, std::initializer_list<std::string_view> list, std::int64_t first = 0)
{
    NameTable table{title, {}};
    for (std::string_view name : list)
        table.values.emplace(name, first++);
    return table;
}

constexpr std::string_view firstSeries[] = {
    "Melee",       "RangeD",      "RangeH",      "Def",        "Rapid2",        "Rapid3",     "Rapid4",
    "Rapid5",      "Rapid6",      "Fan",         "Explosion",  "Penetration",   "Stun",       "Knock",
    "Immune",      "MeleeDef",    "RangeDef",    "AllDef",     "Trap",          "AtkBuff",    "SkillBuff",
    "Buff",        "PenetSuck",   "FireRand",    "DmgReflect", "Comeon",        "DotDmg",     "ReturnHome",
    "LDmgReflect", "ToMyCountry", "GroupHeal",   "Target3",    "LongTarget",    "SuckBlood",  "FanHP",
    "SkillDelay",  "Death",       "SkillAdd",    "DefRemove",  "AtkAdd",        "SkillDmgX",  "AtkDmgX",
    "AtkDelay",    "DmgDebuff",   "Magic",       "HandWind",   "EyeAttack",     "Knock2X",    "Support",
    "Resurrect",   "Drum",        "SpeedDebuff", "SkillDef",   "SupportReturn", "RecallGang", "CallDeath",
    "NotAttack",   "SleepDebuff", "DamageCurse", "NotMove",    "NotDeath",      "Dynamite",   "ExpandSkill",
};

constexpr std::string_view secondSeries[] = {
    "HeadShot",        "Flowerpot", "HeadShotHalf", "SkillReUse", "PainHalf", "Boomerang",
    "AddAtkFromSkill", "TimeBomb",  "AtkMelee",     "Sacrifice",  "Clone",    "AtkSkillDebuff",
    "SkillEvasion",    "Skill999",  "Hammer",       "Blood",      "Skill300", "Flame",
};

NameTable skills()
{
    NameTable table{"skill", {{"None", 0}}};
    std::int64_t bit = 0;
    for (std::string_view name : firstSeries)
        table.values.emplace(name, std::int64_t{1} << bit++);
    bit = 0;
    for (std::string_view name : secondSeries)
        table.values.emplace(name, std::int64_t{1} << bit++);
    return table;
}

} // namespace

namespace names {
const NameTable category =
    numbered("category", {"Gangster_Normal", "Gangster_High", "Gangster_Highest", "Gangster_Super"});
const NameTable battleType = numbered("battle type", {"Tank", "Warrior", "Ranger"});
const NameTable atkType = numbered("attack type", {"Melee", "RangeD", "RangeH", "Range"});
const NameTable skill = skills();
const NameTable medalType =
    numbered("medal type", {"None", "AtkIncrese", "AtkAdd", "HpIncrese", "HpAdd", "SkillIncrese", "SkillAdd", "CriDmg",
                            "CriProb", "CoolTime", "StunIgnore", "Evasion", "ShockIgnore", "BuffDebuffUp"});
const NameTable outType = numbered("outgoing type", {"OutClub", "OutGroup"});
const NameTable rewardType = numbered("reward type",
                                      {"Gold",
                                       "Gem",
                                       "Ticket",
                                       "GoldupDay",
                                       "Goldup5Min",
                                       "AbilityupDay",
                                       "Abilityup5Min",
                                       "Goldup3Hour",
                                       "Abilityup3Hour",
                                       "AbilityRound5Min",
                                       "AbilityRound3Hour",
                                       "AbilityRoundDay",
                                       "Levelup3Hour",
                                       "Levelup5Min",
                                       "Skull",
                                       "AbilityAutoOpen30Min",
                                       "GameSpeed15Min",
                                       "GameSpeed3Hour",
                                       "MonthPackageItem",
                                       "Mark",
                                       "Fame"},
                                      1);
const NameTable buyType = numbered("buy type", {"ADL", "ADI", "Cash", "Gem", "Skull", "Fame"});
const NameTable packageType = numbered("package type", {"Limit", "One", "Normal", "Package600", "Three"});
const NameTable systemKey =
    numbered("system key", {"NickRename", "ReflashList", "Badge2X", "HeartFullSet", "PvPSucc"}, 1);
const NameTable gangsterSet =
    numbered("set bonus", {"None", "Attack", "Skill", "Critical", "Mark", "HP", "LongSkillDebuff", "ReduceDebuff",
                           "BuffTimeUp", "KnockReduce", "AttackHP", "AtkCriProb", "AtkCriDmg"});
const NameTable guildBuilding =
    numbered("guild building", {"Headquarters", "Warehouse", "GS25", "Factory", "Office", "Department", "Gochulso"});
const NameTable warShopType =
    numbered("war shop type", {"ToolSlot", "GsterSlot", "GsterFaceoff", "GsterBoss", "SkullAdd", "GemAdd",
                               "ChangeGemTool", "ChangeAllTool", "AutoBoxOpen"});
const NameTable bulletBone = numbered("projectile bone", {"bullet", "throw"}, 1);
} // namespace names

bool isSecondSeriesSkill(std::string_view name)
{
    for (std::string_view second : secondSeries)
        if (second == name)
            return true;
    return false;
}

} // namespace assets
