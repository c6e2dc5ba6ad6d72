#pragma once

#include "core/plain/AValue.h"
#include "core/plain/GameTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One record per row of a data table. "Held" numbers sit in scrambled holders; the plain copies beside some of them
// serve code that reads them every frame.

struct stMedal;

/// A gangster of the roster tables.
struct stGangster {
    int id = 0;
    std::string name;
    std::string job;
    int category = 0;
    int battleType = 0;
    std::string battleTypeText;
    /// Reach in design points: the table's value times 70.
    float range = 0;
    /// 0 to 9.
    int startRarity = 0;
    std::string spine;
    std::string atlas;
    std::string atlasSuper;
    float scale = 0;
    std::string portraitNormal;
    std::string portraitSuper;
    int atk = 0;
    int health = 0;
    int special = 0;
    int atkType = 0;
    float atkDelay = 0;
    std::string atkEffect;
    float atkEffectScale = 0;
    std::string atkBullet;
    int atkBulletRotate = 0;
    float atkBulletScale = 0;
    float atkBulletSpeed = 0;
    std::string atkBulletBone;
    std::string atksound;
    /// The skill names as written.
    std::string skillType;
    skillType::Mask skillMask = 0;
    skillType::Mask skillMask2 = 0;
    std::string skillBone;
    std::string skillEffect;
    float skillEffectScale = 0;
    std::string skillBullet;
    int skillBulletRotate = 0;
    float skillBulletScale = 0;
    float skillBulletSpeed = 0;
    std::string skillEffectHit;
    float skillEffectHitScale = 0;
    float skillCool = 0;
    std::string skillSound;
    std::string skillSoundHit;
    std::string skillName;
    std::string skillDesc;
    std::string dialog01;
    std::string dialog02;
    int passive7 = 0;
    float powerRate = 0;
    int wideSkill = 0;
};

/// Prices of a gangster by rarity.
struct stGangsterPrice {
    int rarity = 0;
    int category = 0;
    AValue<int> buyMarkPrice;
    AValue<int> buyGemPrice;
    AValue<int> sellMarkPrice;
    AValue<int> evolutionGemPrice;
};

/// A passive skill that evolution can give.
struct stPassive {
    int id = 0;
    std::string name;
    std::string desc;
    /// Slots in the 100-slot draw table.
    AValue<int> prob;
    AValue<int> minValue;
    AValue<int> maxValue;
    int minValuePlain = 0;
    int maxValuePlain = 0;
    /// The value of the latest draw, which the evolving gangster copies.
    int rolledValue = 0;
};

/// A set of gangsters whose owner gets a bonus by level.
struct stGangsterSet {
    static constexpr int maxLevels = 4;

    int id = 0;
    std::string name;
    std::string desc;
    /// The `GangsterSet` bonus kind.
    int type = 0;
    int maxLevel = 0;
    std::array<AValue<int>, maxLevels> levelValues;
    std::string listStr;
    std::vector<int> members;
};

/// A tool that gangsters carry.
struct stTool {
    static constexpr int maxRarity = 6;

    int id = 0;
    std::string name;
    /// 0 to 6; 0 keeps it out of every draw.
    int rarity = 0;
    AValue<int> rarityHeld;
    std::string toolText;
    std::string icon;
    AValue<int> atk;
    AValue<int> health;
    AValue<int> special;
    int atkPlain = 0;
    int healthPlain = 0;
    int specialPlain = 0;
    AValue<int> goldSupplyBattle;
    AValue<int> goldSupplyArea;
    AValue<int> markSupplyReborn;
    AValue<int> criProb;
    AValue<int> criDmg;
    AValue<int> cooltime;
    AValue<int> speed;
    /// Not zero keeps the tool out of the ordinary draws.
    AValue<int> skull;
    AValue<int> shortAtkDebuff;
    AValue<int> longAtkDebuff;
    AValue<int> shortHpDebuff;
    AValue<int> longHpDebuff;
    AValue<int> shortSkillDebuff;
    AValue<int> longSkillDebuff;
    AValue<int> criProbDebuff;
    AValue<int> cooltimeDebuff;
    AValue<int> speedDebuff;
    AValue<int> criDmgDebuff;
    AValue<int> atkDelay;
    AValue<int> atkDelayDebuff;
    AValue<int> gibu;
    AValue<int> debuff;
    AValue<int> faint;
    AValue<int> boxSkull;
    AValue<int> longRange;
    AValue<int> knock;
    AValue<int> roundAdd;
};

/// A medal kind, with its value at each grade.
struct stMedal {
    static constexpr int grades = 5;
    /// Draw rows run from 0 to 5.
    static constexpr int maxRow = 5;

    int id = 0;
    std::string name;
    int medalType = 0;
    /// Value and offset at grades 1 to 5; the flat kinds are stored times 10000.
    std::array<AValue<int>, grades> baseValues;
    std::array<AValue<int>, grades> offsetValues;
    int rarity = 0;
    int startRarity = 0;
    int endRarity = 0;
    std::string desc;
    std::string valueStr;
    std::string icon;
    /// Entries in each draw row from startRarity to endRarity.
    int gradeProb = 0;
};

/// One of the two outgoing campaigns, which drop medals.
struct stOutgoing {
    static constexpr int levels = 3;
    static constexpr int weights = 6;

    int id = 0;
    std::string name;
    std::string dropMedal;
    std::vector<int> dropMedalTypes;
    std::array<std::string, levels> probTexts;
    /// Running sums of each level's grade weights, held and plain.
    std::array<std::array<AValue<int>, weights>, levels> probSums;
    std::array<std::array<int, weights>, levels> probSumsPlain{};
    std::array<AValue<int>, levels> probTotal;
    std::array<int, levels> probTotalPlain{};
    std::string frontImage;
    std::string backImage;
    std::string icon;
    /// `MedalDropType::OutClub` or `OutGroup`.
    int outType = 0;
    std::array<std::string, levels> levelKeys;
    /// The medals that can drop here, by grade row 0 to 5.
    std::array<std::vector<const stMedal*>, stMedal::maxRow + 1> dropPools;
    /// The level being fought, 0 to 2.
    int selectLevel = 0;
    /// False while the server has turned this campaign off.
    bool enabled = true;
    std::string selectLevelKey;
};

/// A row of stage numbers with its enemies.
struct stStage {
    static constexpr int rows = 6;
    /// Stored for a stageMax of 0: the row has no upper end.
    static constexpr int openEnd = 999999999;

    int seq = 0;
    int stageMin = 0;
    int stageMax = 0;
    float rebornBonus = 0;
    int enemyUpgrade = 0;
    int enemyRarity = 0;
    int enemyUpgradeLv = 0;
    int enemyCount = 0;
    /// Set by the battle from enemyCount before it draws a round's enemies.
    int roundEnemyCount = 0;
    std::array<int, rows> weights{};
    /// Running sums of weight times 100.
    std::array<int, rows> weightSums{};
    int weightTotal = 0;
    double balanceRate = 0;
    float atkRate = 0;
    float hpRate = 0;
    float skillRate = 0;
};

/// A set of background layers.
struct stStageList {
    int seq = 0;
    std::string name;
    std::string front;
    float frontMove = 0;
    std::string back;
    float backMove = 0;
};

/// A business by rarity.
struct stBusinessGirl {
    int rarity = 0;
    std::string name;
    std::string data;
    std::string spine;
    AValue<int> gold;
    AValue<int> gem;
    std::string dialog01;
    std::string dialog02;
};

/// A turf area.
struct stArea {
    int seq = 0;
    std::string name;
    std::string image;
    std::int64_t revenueWeight = 0;
    std::int64_t levelupWeight = 0;
    AValue<int> slotGem;
    float cool = 0;
};

struct stItem {
    int id = 0;
    std::string itemName;
};

/// A row of the gem shop; the skull shop has the same form.
struct stShopGem {
    std::string key;
    std::string name;
    std::string desc;
    int rewardType = 0;
    AValue<int> rewardAmount;
    int buyType = 0;
    int buyPrice = 0;
    std::string icon;
    int giftReward = 0;
    std::string giftMark;
};

struct stShopSkull : stShopGem {};

/// A row of the item shop.
struct stShopItem {
    int seq = 0;
    std::string name;
    std::string desc;
    int rewardType = 0;
    AValue<int> rewardAmount;
    int buyType = 0;
    AValue<int> buyPrice;
    std::string icon;
    /// Filled by the shop while the row is shown.
    std::string priceText;
    AValue<std::int64_t> rewardValue;
};

/// A shop package.
struct stShopPackage {
    /// The one package that is never on sale from the start.
    static constexpr std::string_view hiddenKey = "package500";

    int seq = 0;
    std::string unique;
    std::string key;
    std::string name;
    std::string icon;
    int buyType = 0;
    int buyPrice = 0;
    int packageType = 0;
    std::string packageDesc;
    int gangster = 0;
    int gangsterAmount = 0;
    int tool = 0;
    int toolAmount = 0;
    AValue<int> gem;
    int ticket = 0;
    int isBought = 0;
    std::string gangsters;
    std::string tools;
    std::vector<int> gangsterList;
    std::vector<int> toolList;
    int giftReward = 0;
    std::string giftMark;
    int skull = 0;
    int gangsterSlotBonus = 0;
    int toolSlotBonus = 0;
    int medal = 0;
    bool isOnSale = true;
};

/// A mission.
struct stQuest {
    int seq = 0;
    std::string name;
    std::string desc;
    std::string icon;
    AValue<int> quantity;
    AValue<int> quantityStep;
    AValue<int> gem;
};

struct stEvent {
    int seq = 0;
    std::string image;
    std::string url;
    std::string extra;
};

/// A scratch-ticket reward.
struct stTicket {
    /// Ticket rows run from 1 to this.
    static constexpr int maxSeq = 9;

    int seq = 0;
    std::string rewardName;
    std::string rewardImage;
    /// Draw weight.
    int rewardRate = 0;
    AValue<int> gem;
};

/// A game constant.
struct stEtc {
    int systemKey = 0;
    std::string name;
    std::string desc;
    AValue<int> buyGem;
};

struct stTip {
    int seq = 0;
    std::string tipText;
};

struct stNotics {
    int seq = 0;
    std::string image;
    std::string url;
};

struct stPvPReward {
    int seq = 0;
    int rank = 0;
    int range = 0;
    int rewardGem = 0;
};

/// A guild building with its cost and value at each level.
struct stGuildBuilding {
    static constexpr int levels = 10;

    int id = 0;
    std::string name;
    int type = 0;
    std::string desc;
    std::string nextDesc;
    std::string costStock;
    std::array<AValue<std::int64_t>, levels> costs;
    std::string value;
    std::array<AValue<int>, levels> values;
    std::string image;
};

/// A row of the guild-war shop.
struct stWarShop {
    int key = 0;
    std::string name;
    int warShopType = 0;
    std::string desc;
    std::string icon;
    AValue<int> fame;
    AValue<int> value;
    std::string buyText;
};

/// A guild-war region.
struct stWarRegion {
    int key = 0;
    std::string name;
    std::string desc;
    std::string icon;
    AValue<int> ownMax;
    std::string ownText;
    int fameHour = 0;
    int fameMidnight = 0;
    std::string fameText1;
    std::string fameText2;
    int enableHome = 0;
    AValue<int> ownMaxE;
    std::string ownTextE;
    int fameHourE = 0;
    int fameMidnightE = 0;
};

/// A sound of the sound table.
struct stSound {
    std::string key;
    /// 0 music, anything else an effect.
    int type = 0;
    std::string file;
    float volume = 0;
    int preload = 0;
    int roop = 0;
    /// Of its latest play; -1 for none.
    int audioId = -1;
    /// Effect plays started and not yet ended.
    int playingCount = 0;
};

/// A row of a text table.
struct stTextkey {
    std::string key;
    std::string text;
};
