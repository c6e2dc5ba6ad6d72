#pragma once

#include "engine/base/Device.h"
#include "engine/base/Geometry.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The game's enumerations, each with the name its data tables use, and the constant lists of frames, colours, icons
// and fonts that screens pick by rarity, grade, mode or language. All are filled before any game code runs and never
// change, so every thread may read them.

/// Name to value, matched exactly and case-sensitively.
using NameTable = std::map<std::string, int, std::less<>>;
/// Value to text; a missing key means the caller shows nothing.
using TextTable = std::map<int, std::string>;

/// The value of `name` in `table`, if it has one.
std::optional<int> lookupName(const NameTable& table, std::string_view name);
/// The text of `value`, or nothing.
std::optional<std::string_view> lookupText(const TextTable& table, int value);

/// Gangster class.
namespace category {
enum : int { Gangster_Normal = 0, Gangster_High = 1, Gangster_Highest = 2, Gangster_Super = 3 };
}
extern const NameTable categoryTable;

/// Role in a fight.
namespace battleType {
enum : int { Tank = 0, Warrior = 1, Ranger = 2 };
}
extern const NameTable battleTypeTable;

/// Attack kind.
namespace atkType {
enum : int { Melee = 0, RangeD = 1, RangeH = 2, Range = 3 };
}
extern const NameTable atkTypeTable;

/// Skill flags. The names before "ExpandSkill" in a gangster's list set bits of its first mask, the names after it bits
/// of its second; both series count from bit 0.
namespace skillType {
using Mask = std::uint64_t;
constexpr Mask bit(int n)
{
    return Mask{1} << n;
}
enum : Mask {
    None = 0,
    Melee = bit(0),
    RangeD = bit(1),
    RangeH = bit(2),
    Def = bit(3),
    Rapid2 = bit(4),
    Rapid3 = bit(5),
    Rapid4 = bit(6),
    Rapid5 = bit(7),
    Rapid6 = bit(8),
    Fan = bit(9),
    Explosion = bit(10),
    Penetration = bit(11),
    Stun = bit(12),
    Knock = bit(13),
    Immune = bit(14),
    MeleeDef = bit(15),
    RangeDef = bit(16),
    AllDef = bit(17),
    Trap = bit(18),
    AtkBuff = bit(19),
    SkillBuff = bit(20),
    Buff = bit(21),
    PenetSuck = bit(22),
    FireRand = bit(23),
    DmgReflect = bit(24),
    Comeon = bit(25),
    DotDmg = bit(26),
    ReturnHome = bit(27),
    LDmgReflect = bit(28),
    ToMyCountry = bit(29),
    GroupHeal = bit(30),
    Target3 = bit(31),
    LongTarget = bit(32),
    SuckBlood = bit(33),
    FanHP = bit(34),
    SkillDelay = bit(35),
    Death = bit(36),
    SkillAdd = bit(37),
    DefRemove = bit(38),
    AtkAdd = bit(39),
    SkillDmgX = bit(40),
    AtkDmgX = bit(41),
    AtkDelay = bit(42),
    DmgDebuff = bit(43),
    Magic = bit(44),
    HandWind = bit(45),
    EyeAttack = bit(46),
    Knock2X = bit(47),
    Support = bit(48),
    Resurrect = bit(49),
    Drum = bit(50),
    SpeedDebuff = bit(51),
    SkillDef = bit(52),
    SupportReturn = bit(53),
    RecallGang = bit(54),
    CallDeath = bit(55),
    NotAttack = bit(56),
    SleepDebuff = bit(57),
    DamageCurse = bit(58),
    NotMove = bit(59),
    NotDeath = bit(60),
    Dynamite = bit(61),
    /// Separates the two series; stored in neither mask.
    ExpandSkill = bit(62),
};
/// The second series, read from a gangster's second mask.
enum : Mask {
    HeadShot = bit(0),
    Flowerpot = bit(1),
    HeadShotHalf = bit(2),
    SkillReUse = bit(3),
    PainHalf = bit(4),
    Boomerang = bit(5),
    AddAtkFromSkill = bit(6),
    TimeBomb = bit(7),
    AtkMelee = bit(8),
    Sacrifice = bit(9),
    Clone = bit(10),
    AtkSkillDebuff = bit(11),
    SkillEvasion = bit(12),
    Skill999 = bit(13),
    Hammer = bit(14),
    Blood = bit(15),
    Skill300 = bit(16),
    Flame = bit(17),
};
} // namespace skillType
/// Both series: 82 names.
extern const std::map<std::string, skillType::Mask, std::less<>> skillTypeTable;

/// What a medal does: the "Increse" kinds add a percentage, the "Add" kinds a flat amount.
namespace MedalType {
enum : int {
    None = 0,
    AtkIncrese = 1,
    AtkAdd = 2,
    HpIncrese = 3,
    HpAdd = 4,
    SkillIncrese = 5,
    SkillAdd = 6,
    CriDmg = 7,
    CriProb = 8,
    CoolTime = 9,
    StunIgnore = 10,
    Evasion = 11,
    ShockIgnore = 12,
    BuffDebuffUp = 13,
};
}
extern const NameTable medalTypeTable;

/// Where a medal was won.
namespace MedalDropType {
enum : int { OutClub = 0, OutGroup = 1, PvPNormal = 2, PvPElite = 3, PvPGiant = 4, PvPTrain = 5, FreeGacha = 6 };
}
/// Only the two raids have table names.
extern const NameTable medalDropTypeTable;
extern const TextTable medalDropTypeText;

/// What a shop row, a reward or a strong box gives.
namespace RewardType {
enum : int {
    None = 0,
    Gold = 1,
    Gem = 2,
    Ticket = 3,
    GoldupDay = 4,
    Goldup5Min = 5,
    AbilityupDay = 6,
    Abilityup5Min = 7,
    Goldup3Hour = 8,
    Abilityup3Hour = 9,
    AbilityRound5Min = 10,
    AbilityRound3Hour = 11,
    AbilityRoundDay = 12,
    Levelup3Hour = 13,
    Levelup5Min = 14,
    Skull = 15,
    AbilityAutoOpen30Min = 16,
    GameSpeed15Min = 17,
    GameSpeed3Hour = 18,
    MonthPackageItem = 19,
    Mark = 20,
    Fame = 21,
};
}
extern const NameTable rewardTypeTable;

/// The currency of a price.
namespace BuyType {
enum : int { ADL = 0, ADI = 1, Cash = 2, Gem = 3, Skull = 4, Fame = 5 };
}
extern const NameTable buyTypeTable;

namespace PackageType {
enum : int { Limit = 0, One = 1, Normal = 2, Package600 = 3, Three = 4 };
}
extern const NameTable packageTypeTable;

/// Game constants of the Etc table; there is no 0.
namespace systemKey {
enum : int { NickRename = 1, ReflashList = 2, Badge2X = 3, HeartFullSet = 4, PvPSucc = 5 };
}
extern const NameTable systemKeyTable;

/// The bonus of a gangster set.
namespace GangsterSet {
enum : int {
    None = 0,
    Attack = 1,
    Skill = 2,
    Critical = 3,
    Mark = 4,
    HP = 5,
    LongSkillDebuff = 6,
    ReduceDebuff = 7,
    BuffTimeUp = 8,
    KnockReduce = 9,
    AttackHP = 10,
    AtkCriProb = 11,
    AtkCriDmg = 12,
};
}
extern const NameTable gangsterSetTable;

namespace GuildBuilding {
enum : int { Headquarters = 0, Warehouse = 1, GS25 = 2, Factory = 3, Office = 4, Department = 5, Gochulso = 6 };
}
extern const NameTable guildBuildingTable;

namespace WarShopType {
enum : int {
    ToolSlot = 0,
    GsterSlot = 1,
    GsterFaceoff = 2,
    GsterBoss = 3,
    SkullAdd = 4,
    GemAdd = 5,
    ChangeGemTool = 6,
    ChangeAllTool = 7,
    AutoBoxOpen = 8,
};
}
extern const NameTable warShopTypeTable;

/// Projectile kinds as bit flags; the projectiles give the rest.
namespace BulletType {
enum : int { bullet = 1, throw_ = 2 };
}
extern const NameTable bulletTypeTable;

/// States and events of a fighter's state machine.
namespace UnitState {
enum : int {
    STATE_NONE = 0,
    STATE_DEATH = 1,
    STATE_ALIVE = 3,
    STATE_IDLE = 16,
    STATE_MOVE = 32,
    STATE_BATTLE = 64,
    STATE_ATTACK = 128,
    STATE_SKILL = 256,
    STATE_DAMAGED = 512,
    STATE_FAINT = 1024,
    EVENT_MOVE_END = 2049,
    EVENT_ATTACK_END = 2050,
    EVENT_SKILL_END = 2051,
    EVENT_DAMAGED_END = 2052,
};
}
extern const TextTable unitStateNames;
/// The skeletal animation of each state that has one.
extern const TextTable unitAnimationNames;

/// The device's language numbers, by name.
namespace Language {
using namespace engine::device::languages;
/// The language the game is written in.
inline constexpr int base = Korean;
/// Whether the language writes in Chinese characters or Hangul, whose texts say as much in fewer, wider letters.
constexpr bool isWideScript(int language)
{
    return language == ChineseSimplified || language == Korean || language == Japanese ||
           language == ChineseTraditional;
}
} // namespace Language

/// Frame by rarity 0 to 9; medal grades use it too.
extern const std::array<std::string_view, 10> rarityFrameImages;
/// Medal slot frames by grade 0 to 7.
extern const std::array<std::string_view, 8> gradeFrameImages;
extern const std::array<std::string_view, 8> gradeBackFrameImages;
/// Name colour by grade 0 to 7.
extern const std::array<engine::Color, 8> gradeColors;
extern const std::array<engine::Color, 5> accentColors;
/// Icon by competitive mode.
extern const TextTable modeIcons;
/// Icon by reward item number; 11 and 12 have none.
extern const TextTable rewardIcons;
extern const std::array<std::string_view, 45> toolImages;
/// Font by language; "SystemFont" is the platform's.
extern const TextTable languageFonts;
inline constexpr std::string_view systemFont = "SystemFont";
extern const std::array<std::string_view, 5> portraitKeys;
extern const std::array<std::string_view, 5> segmentButtonImages;
/// The game service's leaderboards and achievements; their ids are set where the game is deployed.
extern const TextTable leaderboardIds;
extern const TextTable achievementIds;
