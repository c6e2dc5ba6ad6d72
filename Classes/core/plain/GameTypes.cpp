/*
 * Holds the fixed vocabulary shared between the data tables and the code: names to enumeration
 * values, values to display texts, and indexes to image files, colors and fonts. Names read from a
 * table go through lookupName, numbers that need a text through lookupText, and both report a
 * missing entry as nothing instead of inventing a default. The std::array tables are read by
 * position instead, so the order of their entries is part of their meaning. Most tables are
 * written out; the skill and font tables are assembled by functions during static initialization,
 * so initializers of globals in other source files cannot rely on them being ready.
 */
#include "core/plain/GameTypes.h"

// The match is exact and nothing is trimmed or folded. Returning nothing, rather than 0, keeps an
// unknown name apart from a name whose value is 0; TableRow::named gives up that distinction.
std::optional<int> lookupName(const NameTable& table, std::string_view name)
{
    const auto found = table.find(name);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

// Gaps in a table's keys are normal here, so callers must handle the empty result.
std::optional<std::string_view> lookupText(const TextTable& table, int value)
{
    const auto found = table.find(value);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

const NameTable categoryTable = {
    {"Gangster_Normal", category::Gangster_Normal},
    {"Gangster_High", category::Gangster_High},
    {"Gangster_Highest", category::Gangster_Highest},
    {"Gangster_Super", category::Gangster_Super},
};

const NameTable battleTypeTable = {
    {"Tank", battleType::Tank},
    {"Warrior", battleType::Warrior},
    {"Ranger", battleType::Ranger},
};

// Melee, RangeD and RangeH are also skill names in firstSeries. Those have their own values in
// skillTypeTable, so the two tables cannot stand in for each other.
const NameTable atkTypeTable = {
    {"Melee", atkType::Melee},
    {"RangeD", atkType::RangeD},
    {"RangeH", atkType::RangeH},
    {"Range", atkType::Range},
};

namespace {

/// Names of each series in bit order.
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
// Counts its bits from 0 again, so HeadShot gets the same mask as Melee. A mask can be turned back
// into a name only when its series is known. Digits inside a name say nothing about its bit:
// Skill999 is number 13 and Skill300 number 16.
constexpr std::string_view secondSeries[] = {
    "HeadShot",        "Flowerpot", "HeadShotHalf", "SkillReUse", "PainHalf", "Boomerang",
    "AddAtkFromSkill", "TimeBomb",  "AtkMelee",     "Sacrifice",  "Clone",    "AtkSkillDebuff",
    "SkillEvasion",    "Skill999",  "Hammer",       "Blood",      "Skill300", "Flame",
};

// Derives each mask from the name's position in its series: Stun is entry 12 of the first and gets
// bit(12). Inserting or reordering names would therefore shift the masks of those behind, so a new
// name belongs at the end of its series.
std::map<std::string, skillType::Mask, std::less<>> buildSkillTable()
{
    std::map<std::string, skillType::Mask, std::less<>> table{{"None", skillType::None}};
    for (std::size_t n = 0; n < std::size(firstSeries); ++n)
        table.emplace(firstSeries[n], skillType::bit(static_cast<int>(n)));
    for (std::size_t n = 0; n < std::size(secondSeries); ++n)
        table.emplace(secondSeries[n], skillType::bit(static_cast<int>(n)));
    return table;
}

} // namespace

// Both series share this one map, which returns a mask without telling which series it came from;
// whoever reads a skill name has to keep track of that separately.
const std::map<std::string, skillType::Mask, std::less<>> skillTypeTable = buildSkillTable();

// The spelling is part of the key, AtkIncrese included. After a change of one letter, a table
// still using the old spelling would get 0 from TableRow::named.
const NameTable medalTypeTable = {
    {"None", MedalType::None},
    {"AtkIncrese", MedalType::AtkIncrese},
    {"AtkAdd", MedalType::AtkAdd},
    {"HpIncrese", MedalType::HpIncrese},
    {"HpAdd", MedalType::HpAdd},
    {"SkillIncrese", MedalType::SkillIncrese},
    {"SkillAdd", MedalType::SkillAdd},
    {"CriDmg", MedalType::CriDmg},
    {"CriProb", MedalType::CriProb},
    {"CoolTime", MedalType::CoolTime},
    {"StunIgnore", MedalType::StunIgnore},
    {"Evasion", MedalType::Evasion},
    {"ShockIgnore", MedalType::ShockIgnore},
    {"BuffDebuffUp", MedalType::BuffDebuffUp},
};

// Only these two drop types can be named in data. The texts below cover more values, so the two
// tables are not inverses of each other.
const NameTable medalDropTypeTable = {
    {"OutClub", MedalDropType::OutClub},
    {"OutGroup", MedalDropType::OutGroup},
};

const TextTable medalDropTypeText = {
    {MedalDropType::OutClub, "#OutClub"},     {MedalDropType::OutGroup, "#OutGroup"},
    {MedalDropType::PvPNormal, "#PvPNormal"}, {MedalDropType::PvPElite, "#PvPElite"},
    {MedalDropType::PvPGiant, "#PvPGiant"},   {MedalDropType::PvPTrain, "#PvPTrain"},
    {MedalDropType::FreeGacha, "#FreeGacha"},
};

// Kind and duration form one value: Goldup5Min, Goldup3Hour and GoldupDay are three separate
// rewards. A new duration needs its own constant and entry, as nothing parses the ending.
const NameTable rewardTypeTable = {
    {"", RewardType::None},
    {"Gold", RewardType::Gold},
    {"Gem", RewardType::Gem},
    {"Ticket", RewardType::Ticket},
    {"GoldupDay", RewardType::GoldupDay},
    {"Goldup5Min", RewardType::Goldup5Min},
    {"AbilityupDay", RewardType::AbilityupDay},
    {"Abilityup5Min", RewardType::Abilityup5Min},
    {"Goldup3Hour", RewardType::Goldup3Hour},
    {"Abilityup3Hour", RewardType::Abilityup3Hour},
    {"AbilityRound5Min", RewardType::AbilityRound5Min},
    {"AbilityRound3Hour", RewardType::AbilityRound3Hour},
    {"AbilityRoundDay", RewardType::AbilityRoundDay},
    {"Levelup3Hour", RewardType::Levelup3Hour},
    {"Levelup5Min", RewardType::Levelup5Min},
    {"Skull", RewardType::Skull},
    {"AbilityAutoOpen30Min", RewardType::AbilityAutoOpen30Min},
    {"GameSpeed15Min", RewardType::GameSpeed15Min},
    {"GameSpeed3Hour", RewardType::GameSpeed3Hour},
    {"MonthPackageItem", RewardType::MonthPackageItem},
    {"Mark", RewardType::Mark},
    {"Fame", RewardType::Fame},
};

// Gem, Skull and Fame also occur among the reward names, but here they stand for values of another
// enumeration. Look a field up in the table of its own kind.
const NameTable buyTypeTable = {
    {"ADL", BuyType::ADL}, {"ADI", BuyType::ADI},     {"Cash", BuyType::Cash},
    {"Gem", BuyType::Gem}, {"Skull", BuyType::Skull}, {"Fame", BuyType::Fame},
};

const NameTable packageTypeTable = {
    {"Limit", PackageType::Limit},           {"One", PackageType::One},     {"Normal", PackageType::Normal},
    {"Package600", PackageType::Package600}, {"Three", PackageType::Three},
};

const NameTable systemKeyTable = {
    {"NickRename", systemKey::NickRename},     {"ReflashList", systemKey::ReflashList}, {"Badge2X", systemKey::Badge2X},
    {"HeartFullSet", systemKey::HeartFullSet}, {"PvPSucc", systemKey::PvPSucc},
};

// Because None is an entry, lookupName can tell a set written as None from a name it does not
// know.
const NameTable gangsterSetTable = {
    {"None", GangsterSet::None},
    {"Attack", GangsterSet::Attack},
    {"Skill", GangsterSet::Skill},
    {"Critical", GangsterSet::Critical},
    {"Mark", GangsterSet::Mark},
    {"HP", GangsterSet::HP},
    {"LongSkillDebuff", GangsterSet::LongSkillDebuff},
    {"ReduceDebuff", GangsterSet::ReduceDebuff},
    {"BuffTimeUp", GangsterSet::BuffTimeUp},
    {"KnockReduce", GangsterSet::KnockReduce},
    {"AttackHP", GangsterSet::AttackHP},
    {"AtkCriProb", GangsterSet::AtkCriProb},
    {"AtkCriDmg", GangsterSet::AtkCriDmg},
};

const NameTable guildBuildingTable = {
    {"Headquarters", GuildBuilding::Headquarters},
    {"Warehouse", GuildBuilding::Warehouse},
    {"GS25", GuildBuilding::GS25},
    {"Factory", GuildBuilding::Factory},
    {"Office", GuildBuilding::Office},
    {"Department", GuildBuilding::Department},
    {"Gochulso", GuildBuilding::Gochulso},
};

const NameTable warShopTypeTable = {
    {"ToolSlot", WarShopType::ToolSlot},           {"GsterSlot", WarShopType::GsterSlot},
    {"GsterFaceoff", WarShopType::GsterFaceoff},   {"GsterBoss", WarShopType::GsterBoss},
    {"SkullAdd", WarShopType::SkullAdd},           {"GemAdd", WarShopType::GemAdd},
    {"ChangeGemTool", WarShopType::ChangeGemTool}, {"ChangeAllTool", WarShopType::ChangeAllTool},
    {"AutoBoxOpen", WarShopType::AutoBoxOpen},
};

// The constant carries an underscore because throw is a C++ keyword; the name in the data does
// not.
const NameTable bulletTypeTable = {
    {"bullet", BulletType::bullet},
    {"throw", BulletType::throw_},
};

// States and events share one map, so their values must not overlap: with two equal keys, the map
// would keep only the first name.
const TextTable unitStateNames = {
    {UnitState::STATE_NONE, "STATE_NONE"},           {UnitState::STATE_DEATH, "STATE_DEATH"},
    {UnitState::STATE_ALIVE, "STATE_ALIVE"},         {UnitState::STATE_IDLE, "STATE_IDLE"},
    {UnitState::STATE_MOVE, "STATE_MOVE"},           {UnitState::STATE_BATTLE, "STATE_BATTLE"},
    {UnitState::STATE_ATTACK, "STATE_ATTACK"},       {UnitState::STATE_SKILL, "STATE_SKILL"},
    {UnitState::STATE_DAMAGED, "STATE_DAMAGED"},     {UnitState::STATE_FAINT, "STATE_FAINT"},
    {UnitState::EVENT_MOVE_END, "EVENT_MOVE_END"},   {UnitState::EVENT_ATTACK_END, "EVENT_ATTACK_END"},
    {UnitState::EVENT_SKILL_END, "EVENT_SKILL_END"}, {UnitState::EVENT_DAMAGED_END, "EVENT_DAMAGED_END"},
};

// Covers only the states listed; for others, such as STATE_FAINT, lookupText gives nothing and the
// caller has to choose an animation itself. The names are used letter for letter, including the
// capital K in SKill.
const TextTable unitAnimationNames = {
    {UnitState::STATE_DEATH, "Death"},   {UnitState::STATE_IDLE, "Idle"},   {UnitState::STATE_MOVE, "Move"},
    {UnitState::STATE_ATTACK, "Attack"}, {UnitState::STATE_SKILL, "SKill"}, {UnitState::STATE_DAMAGED, "Damaged"},
};

// Indexed by rarity from 0 to 9. Rarities 0 to 3 share the low frame, and from 4 on the number in
// the file name is the rarity itself. Operator [] does not check the range, so the index must be
// checked before use.
const std::array<std::string_view, 10> rarityFrameImages = {
    "edge_low.png", "edge_low.png", "edge_low.png", "edge_low.png", "edge_4.png",
    "edge_5.png",   "edge_6.png",   "edge_7.png",   "edge_8.png",   "edge_9.png",
};

// Grades run from 0 to 7 and sit two below the file numbers: grade 2 takes edge_4.png and grade 7
// takes edge_9.png. Grades 0 and 1 share the low frame.
const std::array<std::string_view, 8> gradeFrameImages = {
    "edge_low.png", "edge_low.png", "edge_4.png", "edge_5.png", "edge_6.png", "edge_7.png", "edge_8.png", "edge_9.png",
};

// Runs parallel to gradeFrameImages, the same names with _b added, so a change to one array needs
// the same change in the other.
const std::array<std::string_view, 8> gradeBackFrameImages = {
    "edge_low_b.png", "edge_low_b.png", "edge_4_b.png", "edge_5_b.png",
    "edge_6_b.png",   "edge_7_b.png",   "edge_8_b.png", "edge_9_b.png",
};

// Indexed by grade like the frames, with grades 0 and 1 again alike. The doubled outer braces are
// needed: with a single pair, the first color would be taken as the initializer of the whole inner
// array.
const std::array<engine::Color, 8> gradeColors = {{
    {193, 111, 57, 255},
    {193, 111, 57, 255},
    {230, 230, 230, 255},
    {235, 210, 0, 255},
    {127, 255, 218, 255},
    {134, 161, 255, 255},
    {255, 114, 219, 255},
    {255, 0, 0, 255},
}};

const std::array<engine::Color, 5> accentColors = {{
    {255, 227, 117, 255},
    {100, 104, 242, 255},
    {2, 254, 3, 255},
    {243, 47, 47, 255},
    {255, 198, 94, 255},
}};

// A map rather than an array because 777 lies far outside the run from 1 to 6.
const TextTable modeIcons = {
    {1, "icon_pvp_country_battle.png"},
    {2, "icon_pvp_elite_battle.png"},
    {3, "icon_pvp_casinobattle.png"},
    {4, "icon_pvp_group_battle.png"},
    {5, "icon_train.png"},
    {6, "icon_war.png"},
    {777, "icon_pvp_realbattle.png"},
};

// Keys 11 and 12 have no icon, and some icons serve two keys, such as 5 and 6 or 8 and 10, so an
// icon does not identify its key. The keys are plain numbers, so the compiler will not notice when
// the numbering they follow changes.
const TextTable rewardIcons = {
    {0, "money_gold.png"},
    {1, "money_gem.png"},
    {2, "money_mark.png"},
    {3, "main_gangsterbook.png"},
    {4, "main_toolbook.png"},
    {5, "icon_warshop_tslot_s.png"},
    {6, "icon_warshop_tslot_s.png"},
    {7, "money_skull.png"},
    {8, "icon_warshop_gslot_s.png"},
    {9, "main_ticket.png"},
    {10, "icon_warshop_gslot_s.png"},
    {13, "star-medal-gold-red.png"},
    {14, "money_fame.png"},
    {15, "icon_jump.png"},
    {16, "icon_warshop_faceoff_s.png"},
    {17, "icon_warshop_chowal_s.png"},
    {18, "icon_warshop_mark_s.png"},
    {19, "icon_warshop_toolchange_s.png"},
    {20, "rarity_star.png"},
    {21, "strongbox_buff_autoopen.png"},
};

// The position is the index, so removing or inserting a name moves the images of all later tools.
// The size is stated by hand: too many names fail to compile, but too few leave empty names at the
// end without an error. File names are used as written, including the blank in "bracelet
// _tools.png".
const std::array<std::string_view, 45> toolImages = {
    "bag_tool.png",         "belt_tools.png",        "benz_tools.png",         "blackhat_tool.png",
    "bracelet _tools.png",  "bronzebadge_tools.png", "comb_tool.png",          "crocodile_tools.png",
    "dolceshirt_tools.png", "flowershirt_tools.png", "gbook_tools.png",        "glass_tool.png",
    "goldbadge_tools.png",  "goldsafe_tools.png",    "goldturtle_tools.png",   "golfclub_tools.png",
    "grandeur_tools.png",   "handaxe_tools.png",     "harley_tools.png",       "icon_tool_odesuhammer.png",
    "ironbag_tool.png",     "lighter_tools.png",     "luxurybag_tools.png",    "matiz_tools.png",
    "mic_tools.png",        "moneybag_tools.png",    "muse_tool.png",          "necklace_tools.png",
    "nunchuck_tool.png",    "phonebook_tools.png",   "phone_tools.png",        "pipe_tools.png",
    "pot_tools.png",        "prisoner_tools.png",    "roadmanshirt_tools.png", "sapphirebadge_tools.png",
    "scooter_tools.png",    "silverbadge_tools.png", "skullring_tools.png",    "stechkin_tool.png",
    "sunglass_tools.png",   "toyring_tools.png",     "wallet_tools.png",       "Waltherppk_tools.png",
    "watch_tools.png",
};

namespace {

// Works from general to specific: every code first gets the system font, then groups and single
// languages overwrite it. The order matters, since running the first loop later would wipe out the
// choices.
TextTable buildFonts()
{
    constexpr std::string_view encode = "fonts/EncodeSansNormal-600-SemiBold.ttf";
    constexpr std::string_view hei = "fonts/wqy-microhei.ttf";
    TextTable fonts;
    // Codes from 0 to Indonesian get an entry even when no line below names them. A language
    // numbered above Indonesian would have none unless it is assigned below or this bound is
    // raised.
    for (int code = 0; code <= Language::Indonesian; ++code)
        fonts[code] = systemFont;
    for (int code : {Language::English, Language::French, Language::German, Language::Spanish, Language::Portuguese,
                     Language::Indonesian})
        fonts[code] = encode;
    // These four share one font file, so replacing it affects Russian and Vietnamese as well as
    // both forms of Chinese.
    for (int code :
         {Language::ChineseSimplified, Language::Russian, Language::ChineseTraditional, Language::Vietnamese})
        fonts[code] = hei;
    fonts[Language::Korean] = "fonts/GodoM.ttf";
    fonts[Language::Japanese] = "fonts/GenShinGothic-Bold.ttf";
    fonts[Language::Thai] = "fonts/LomaBold.ttf";
    return fonts;
}

} // namespace

const TextTable languageFonts = buildFonts();

// The number in the key is the index plus one, wrapping at five: index 0 gives "#Portrait_1" and
// index 4 gives "#Portrait_0". Sorting the entries would change which portrait an index selects.
const std::array<std::string_view, 5> portraitKeys = {
    "#Portrait_1", "#Portrait_2", "#Portrait_3", "#Portrait_4", "#Portrait_0",
};

// Positions 3 and 4 repeat the last and first images in that order, so the index cannot be read as
// a place from left to right.
const std::array<std::string_view, 5> segmentButtonImages = {
    "button_first.png", "button_middle.png", "button_last.png", "button_last.png", "button_first.png",
};

const TextTable leaderboardIds = {{1, ""}, {2, ""}, {3, ""}};
// Key 4 is absent, so lookupText returns nothing for it and the keys cannot be treated as
// consecutive positions.
const TextTable achievementIds = {{1, ""}, {2, ""}, {3, ""}, {5, ""}, {6, ""}};
