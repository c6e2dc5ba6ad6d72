/*
 * Turns rows of the game's data tables into typed records, with one readRecord overload for each
 * record type. An overload reads the row's number or key first and returns false when it is
 * missing or out of range, so a refused record may already be partly filled; only stSound takes a
 * row without a key. Display texts pass through the translation in RowReading, names of
 * enumerations become numbers through the tables of GameTypes.h, and many amounts go into AValue
 * holders. Values that can be worked out once are derived here: skill masks, running sums of
 * weights, split lists and medal descriptions. The overloads share no state, but they expect a
 * fresh record, since lists are appended to and entries the row lacks are not reset.
 */
#include "core/plain/RecordReader.h"

#include "core/plain/Format.h"
#include "engine/base/Log.h"

#include <limits>

namespace {

/// Reach is stored in design points; the tables give it in tiles of this many.
constexpr float rangeUnit = 70;
/// The flat medal kinds are written in ten-thousandths.
constexpr int flatMedalScale = 10000;
/// Stage weights are kept in hundredths.
constexpr int stageWeightScale = 100;
// Both limits are compared with std::string::size(), so they count bytes and not letters. In UTF-8
// a Hangul letter takes three bytes, so 200 bytes hold 66 of them.
constexpr std::size_t wideDialogLimit = 200;
constexpr std::size_t narrowDialogLimit = 130;
/// A dialog of only this means none.
constexpr std::string_view noDialog = ".";

// Copies the field before translating it, because the translation works in place on the string it
// is given.
std::string translatedText(const TableRow& row, std::string_view field, const RowReading& reading)
{
    std::string text = row.text(field);
    reading.translated(text);
    return text;
}

// Puts an integer field into its holder; code that needs the number reads it back with get().
void hold(AValue<int>& holder, const TableRow& row, std::string_view field)
{
    holder.set(row.integer(field));
}

// Builds the name of a numbered column: "r%d_s" with 3 gives "r3_s". The result is a temporary, so
// it may be passed straight into a call that takes a view, but no view of it may be kept
// afterwards.
std::string fieldName(std::string_view format, int n)
{
    return formatText(format, {n});
}

/// A dialog line after translation: "." and lines too long for the speech bubble become empty.
std::string dialogLine(const TableRow& row, std::string_view field, const RowReading& reading)
{
    // Translation has to come first, because the limit applies to the text in the player's
    // language and not to the one in the table. A line of exactly the limit is kept; one byte more
    // empties it.
    std::string line = translatedText(row, field, reading);
    if (line == noDialog || line.size() > dialogLimit(reading.language))
        line.clear();
    return line;
}

// Splits a comma list into numbers, keeping order and duplicates: "3,7,7" gives 3, 7, 7.
std::vector<int> idList(std::string_view text)
{
    std::vector<int> ids;
    for (const std::string_view piece : splitList(text, ','))
        ids.push_back(parseInt(piece));
    return ids;
}

/// The rows of a picture that opens a link, events and notices alike; a row without its number is none.
template <class Record>
bool readPictureLink(const TableRow& row, Record& record)
{
    // The number is stored before it is tested, so a refused row leaves 0 in the record and its
    // image and url untouched.
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.image = row.text("image");
    record.url = row.text("url");
    return true;
}

} // namespace

// The longest dialog line in bytes for a language. Thai shares the larger limit although
// isWideScript leaves it out: its letters also take three bytes each in UTF-8, and bytes are what
// dialogLine counts.
std::size_t dialogLimit(int language)
{
    switch (language) {
    case Language::ChineseSimplified:
    case Language::Korean:
    case Language::Japanese:
    case Language::ChineseTraditional:
    case Language::Thai: return wideDialogLimit;
    default: return narrowDialogLimit;
    }
}

// Turns a list such as "Melee_Stun_ExpandSkill_Flame" into two masks. Melee and Stun set bits 0
// and 12 of the first, 4097; Flame sets bit 17 of the second, 131072. Position alone decides the
// mask: Flame written before the separator would set bit 17 of the first mask, which means AllDef
// there. Repeated names change nothing, as the bits are joined with OR.
std::pair<skillType::Mask, skillType::Mask> parseSkillMasks(std::string_view names)
{
    std::pair<skillType::Mask, skillType::Mask> masks{0, 0};
    skillType::Mask* current = &masks.first;
    for (const std::string_view name : splitList(names, '_')) {
        const auto found = skillTypeTable.find(name);
        // An unknown name is passed over without a log entry, and the names after it still count.
        if (found == skillTypeTable.end())
            continue;
        // The separator is caught before the OR, otherwise its own bit 62 would end up in a mask.
        // Nothing switches back to the first mask, so a second separator has no effect.
        if (name == "ExpandSkill")
            current = &masks.second;
        else
            *current |= found->second;
    }
    return masks;
}

// Reads a gangster, refusing id 0 silently and a bad start rarity with a log entry. Besides
// copying columns it converts the range to design points, builds the skill masks and filters the
// two dialog lines.
bool readRecord(const TableRow& row, stGangster& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.startRarity = row.integer("startRarity");
    // The bounds match the ten entries of rarityFrameImages, so a start rarity that passes is a
    // valid index there.
    if (record.startRarity < 0 || record.startRarity > 9) {
        engine::log("Gangster {} skipped: start rarity {} is outside 0 to 9", record.id, record.startRarity);
        return false;
    }
    record.name = translatedText(row, "name", reading);
    record.job = translatedText(row, "job", reading);
    record.category = row.named("category", categoryTable);
    record.battleType = row.named("battleType", battleTypeTable);
    record.battleTypeText = translatedText(row, "battleTypeText", reading);
    // A range of 2.5 tiles becomes 175 design points.
    record.range = static_cast<float>(row.real("range")) * rangeUnit;
    record.spine = row.text("spine");
    record.atlas = row.text("atlas");
    record.atlasSuper = row.text("atlasSuper");
    record.scale = static_cast<float>(row.real("scale"));
    record.portraitNormal = row.text("portraitNormal");
    record.portraitSuper = row.text("portraitSuper");
    record.atk = row.integer("atk");
    record.health = row.integer("health");
    record.special = row.integer("special");
    record.atkType = row.named("atkType", atkTypeTable);
    record.atkDelay = static_cast<float>(row.real("atkDelay"));
    record.atkEffect = row.text("atkEffect");
    record.atkEffectScale = static_cast<float>(row.real("atkEffectScale"));
    record.atkBullet = row.text("atkBullet");
    record.atkBulletRotate = row.integer("atkBulletRotate");
    record.atkBulletScale = static_cast<float>(row.real("atkBulletScale"));
    record.atkBulletSpeed = static_cast<float>(row.real("atkBulletSpeed"));
    record.atkBulletBone = row.text("atkBulletBone");
    record.atksound = row.text("atksound");
    record.skillType = row.text("skillType");
    // Must follow the line that fills skillType, since the masks are made from it. The text itself
    // stays in the record beside them.
    std::tie(record.skillMask, record.skillMask2) = parseSkillMasks(record.skillType);
    record.skillBone = row.text("skillBone");
    record.skillEffect = row.text("skillEffect");
    record.skillEffectScale = static_cast<float>(row.real("skillEffectScale"));
    record.skillBullet = row.text("skillBullet");
    record.skillBulletRotate = row.integer("skillBulletRotate");
    record.skillBulletScale = static_cast<float>(row.real("skillBulletScale"));
    record.skillBulletSpeed = static_cast<float>(row.real("skillBulletSpeed"));
    record.skillEffectHit = row.text("skillEffectHit");
    record.skillEffectHitScale = static_cast<float>(row.real("skillEffectHitScale"));
    record.skillCool = static_cast<float>(row.real("skillCool"));
    record.skillSound = row.text("skillSound");
    record.skillSoundHit = row.text("skillSoundHit");
    record.skillName = translatedText(row, "skillName", reading);
    record.skillDesc = translatedText(row, "skillDesc", reading);
    // Either line may come out empty, which stands for a gangster with nothing to say there.
    record.dialog01 = dialogLine(row, "dialog01", reading);
    record.dialog02 = dialogLine(row, "dialog02", reading);
    record.passive7 = row.integer("passive7");
    record.powerRate = static_cast<float>(row.real("powerRate"));
    record.wideSkill = row.integer("wideSkill");
    return true;
}

// Rarity 0 marks a row without a price, so prices start at rarity 1. Category needs no such test,
// because its 0 is a real value, Gangster_Normal.
bool readRecord(const TableRow& row, stGangsterPrice& record, const RowReading&)
{
    record.rarity = row.integer("rarity");
    if (record.rarity == 0)
        return false;
    record.category = row.named("category", categoryTable);
    hold(record.buyMarkPrice, row, "buyMarkPrice");
    hold(record.buyGemPrice, row, "buyGemPrice");
    hold(record.sellMarkPrice, row, "sellMarkPrice");
    hold(record.evolutionGemPrice, row, "evolutionGemPrice");
    return true;
}

bool readRecord(const TableRow& row, stPassive& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = translatedText(row, "desc", reading);
    hold(record.prob, row, "prob");
    hold(record.minValue, row, "minValue");
    hold(record.maxValue, row, "maxValue");
    // The plain copies are taken from the holders, so they have to come after the hold calls
    // above; both forms then carry the same number.
    record.minValuePlain = record.minValue.get();
    record.maxValuePlain = record.maxValue.get();
    return true;
}

// Reads a gangster set and its value for each level. A bad level count is corrected and logged
// instead of costing the whole row.
bool readRecord(const TableRow& row, stGangsterSet& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = translatedText(row, "desc", reading);
    record.type = row.named("gangsterSet", gangsterSetTable);
    record.maxLevel = row.integer("maxLevel");
    // maxLevel bounds the writes into levelValues below, so it is brought into range before the
    // loop. A negative count becomes 0 and the set then has no level values.
    if (record.maxLevel > stGangsterSet::maxLevels || record.maxLevel < 0) {
        engine::log("Gangster set {}: {} levels held to 0 to {}", record.id, record.maxLevel, stGangsterSet::maxLevels);
        record.maxLevel = std::clamp(record.maxLevel, 0, stGangsterSet::maxLevels);
    }
    // Levels count from 1 and the array from 0, so column "level1" lands in levelValues[0].
    // Entries above maxLevel are not written.
    for (int level = 1; level <= record.maxLevel; ++level)
        hold(record.levelValues[level - 1], row, fieldName("level%d", level));
    record.listStr = row.text("listStr");
    return true;
}

// Reads a tool. Its rarity is checked before anything else is filled, and a tool outside the range
// is refused, not clamped.
bool readRecord(const TableRow& row, stTool& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.rarity = row.integer("rarity");
    if (record.rarity < 0 || record.rarity > stTool::maxRarity) {
        engine::log("Tool {} skipped: rarity {} is outside 0 to {}", record.id, record.rarity, stTool::maxRarity);
        return false;
    }
    record.name = translatedText(row, "name", reading);
    // Set only after the range check, so the held rarity and the plain one agree and are both
    // valid.
    record.rarityHeld.set(record.rarity);
    record.toolText = translatedText(row, "toolText", reading);
    record.icon = row.text("icon");
    hold(record.atk, row, "atk");
    hold(record.health, row, "health");
    hold(record.special, row, "special");
    // Only these three stats get plain copies, read back from the holders filled just above. The
    // bonuses in the list below exist in held form alone.
    record.atkPlain = record.atk.get();
    record.healthPlain = record.health.get();
    record.specialPlain = record.special.get();
    // Pairs each bonus holder with the column that fills it. The pointers lead into the caller's
    // record and are used only by the loop that follows. A new bonus of this kind needs one more
    // pair here.
    const std::pair<AValue<int>*, std::string_view> held[] = {
        {&record.goldSupplyBattle, "goldSupplyBattle"},
        {&record.goldSupplyArea, "goldSupplyArea"},
        {&record.markSupplyReborn, "markSupplyReborn"},
        {&record.criProb, "criProb"},
        {&record.criDmg, "criDmg"},
        {&record.cooltime, "cooltime"},
        {&record.speed, "speed"},
        {&record.skull, "skull"},
        {&record.shortAtkDebuff, "shortAtkDebuff"},
        {&record.longAtkDebuff, "longAtkDebuff"},
        {&record.shortHpDebuff, "shortHpDebuff"},
        {&record.longHpDebuff, "longHpDebuff"},
        {&record.shortSkillDebuff, "shortSkillDebuff"},
        {&record.longSkillDebuff, "longSkillDebuff"},
        {&record.criProbDebuff, "criProbDebuff"},
        {&record.cooltimeDebuff, "cooltimeDebuff"},
        {&record.speedDebuff, "speedDebuff"},
        {&record.criDmgDebuff, "criDmgDebuff"},
        {&record.atkDelay, "atkDelay"},
        {&record.atkDelayDebuff, "atkDelayDebuff"},
        {&record.gibu, "gibu"},
        {&record.debuff, "debuff"},
        {&record.faint, "faint"},
        {&record.boxSkull, "boxSkull"},
        {&record.longRange, "longRange"},
        {&record.knock, "knock"},
        {&record.roundAdd, "roundAdd"},
    };
    for (const auto& [holder, field] : held)
        hold(*holder, row, field);
    return true;
}

// Reads a medal, scales its values by kind and writes the finished description. The order matters:
// the kind sets the scale, the scaled values fill the grade arrays, and the description takes its
// number from those arrays.
bool readRecord(const TableRow& row, stMedal& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.medalType = row.named("medalType", medalTypeTable);
    record.startRarity = row.integer("startRarity");
    record.endRarity = row.integer("endRarity");
    // endRarity must be at least 1 because endRarity - 1 is used as an index further down; 0 would
    // reach in front of the arrays.
    if (record.startRarity < 0 || record.endRarity < 1 || record.endRarity > stMedal::maxRow) {
        engine::log("Medal {} skipped: grades {} to {} are outside 0 to {}", record.id, record.startRarity,
                    record.endRarity, stMedal::maxRow);
        return false;
    }
    // These three kinds add an amount, so their values are multiplied: a table value of 5 is
    // stored as 50000. The other kinds are stored as written.
    const bool flat = record.medalType == MedalType::AtkAdd || record.medalType == MedalType::HpAdd ||
                      record.medalType == MedalType::SkillAdd;
    const std::int64_t scale = flat ? flatMedalScale : 1;
    // The product is formed in 64 bits and then held to the range of int. A flat 300,000 would
    // give 3,000,000,000, which is stored as 2,147,483,647 instead of wrapping to a negative
    // number.
    const auto scaled = [scale](std::int64_t value) {
        const std::int64_t product = value * scale;
        return static_cast<int>(
            std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // Reads the columns of all grades, whatever startRarity and endRarity say. Grade 1, from
    // "r1_s" and "r1_offset", goes to index 0.
    for (int grade = 1; grade <= stMedal::grades; ++grade) {
        record.baseValues[grade - 1].set(scaled(row.integer(fieldName("r%d_s", grade))));
        record.offsetValues[grade - 1].set(scaled(row.integer(fieldName("r%d_offset", grade))));
    }
    record.name = translatedText(row, "name", reading);
    record.rarity = row.integer("rarity");
    record.valueStr = translatedText(row, "valueStr", reading);
    record.icon = row.text("icon");
    record.gradeProb = std::max(0, row.integer("gradeProb"));

    // The description shows the value at the highest grade the medal reaches.
    std::string desc = translatedText(row, "desc", reading);
    // Base plus offset at the last grade: with endRarity 7 these are the values of "r7_s" and
    // "r7_offset", already scaled. The sum is made in 64 bits because two values held at the int
    // maximum would overflow an int.
    const std::int64_t top =
        std::int64_t{record.baseValues[record.endRarity - 1].get()} + record.offsetValues[record.endRarity - 1].get();
    // A flat amount reaches formatText as a string, shortened if the caller supplied shortNumber
    // and in full digits otherwise; the other kinds pass a number. The placeholder in the
    // description, translations included, has to suit the kind.
    if (flat) {
        const std::string amount =
            reading.shortNumber ? reading.shortNumber(static_cast<std::uint64_t>(top)) : std::to_string(top);
        record.desc = formatText(desc, {amount});
    } else {
        record.desc = formatText(desc, {top});
    }
    return true;
}

// Reads one of the two raids; a row with an id other than 1 or 2 is refused without a log entry.
// The weights of each level become running sums with a total.
bool readRecord(const TableRow& row, stOutgoing& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id != 1 && record.id != 2)
        return false;
    record.name = translatedText(row, "name", reading);
    record.dropMedal = row.text("dropMedal");
    // An unknown medal name is entered as 0, MedalType::None, so the names after it keep their
    // positions. The types are appended, which is why the record must start out empty.
    for (const std::string_view name : splitList(record.dropMedal, ','))
        record.dropMedalTypes.push_back(lookupName(medalTypeTable, name).value_or(0));
    for (int level = 0; level < stOutgoing::levels; ++level) {
        record.probTexts[level] = row.text(fieldName("prob%d", level + 1));
        // The pieces are views into probTexts[level], so that text must stay unchanged while they
        // are in use.
        const std::vector<std::string_view> weights = splitList(record.probTexts[level], ',');
        if (weights.size() > stOutgoing::weights)
            engine::log("Outgoing {}: weights past the {}th of level {} ignored", record.id, stOutgoing::weights,
                        level + 1);
        // Each entry stores the sum up to and including itself: "10,20,70" gives 10, 30, 100 and a
        // total of 100. The sum starts again at 0 for each level.
        int sum = 0;
        for (std::size_t n = 0; n < weights.size() && n < stOutgoing::weights; ++n) {
            sum += parseInt(weights[n]);
            record.probSums[level][n].set(sum);
            record.probSumsPlain[level][n] = sum;
        }
        record.probTotal[level].set(sum);
        record.probTotalPlain[level] = sum;
    }
    record.frontImage = row.text("frontImage");
    record.backImage = row.text("backImage");
    record.icon = row.text("icon");
    record.outType = row.named("outType", medalDropTypeTable);
    // Kept in a named string because the pieces split from it are views; they would dangle if the
    // text were a temporary.
    const std::string levelKey = row.text("levelKey");
    const std::vector<std::string_view> keys = splitList(levelKey, ',');
    // Keys beyond the number of levels are dropped without a log entry, and a shorter list leaves
    // the later levels without a key.
    for (std::size_t n = 0; n < keys.size() && n < stOutgoing::levels; ++n)
        record.levelKeys[n] = std::string(keys[n]);
    return true;
}

// Reads a range of stages with its enemy settings, and turns the row's weights into running sums.
bool readRecord(const TableRow& row, stStage& record, const RowReading&)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.stageMin = row.integer("stageMin");
    record.stageMax = row.integer("stageMax");
    // A last stage of 0 means the range has no end, so it is replaced by openEnd and comparisons
    // with stageMax need no special case.
    if (record.stageMax == 0)
        record.stageMax = stStage::openEnd;
    record.rebornBonus = static_cast<float>(row.real("rebornBonus"));
    record.enemyUpgrade = row.integer("enemyUpgrade");
    record.enemyRarity = row.integer("enemyRarity");
    record.enemyUpgradeLv = row.integer("enemyUpgradeLv");
    record.enemyCount = row.integer("enemyCount");
    // Weights 5, 10 and 85 give sums of 500, 1500 and 10000, while weights[n] keeps the unscaled
    // figure. The sum is 64 bits wide and clamped at each step, so the cast to int cannot lose
    // anything and a negative weight cannot pull it below 0.
    std::int64_t sum = 0;
    for (int n = 0; n < stStage::rows; ++n) {
        record.weights[n] = row.integer(fieldName("r%d", n + 1));
        sum = std::clamp<std::int64_t>(sum + std::int64_t{record.weights[n]} * stageWeightScale, 0,
                                       std::numeric_limits<int>::max());
        record.weightSums[n] = static_cast<int>(sum);
    }
    // The last running sum is the total, so this has to come after the loop.
    record.weightTotal = record.weightSums[stStage::rows - 1];
    record.balanceRate = row.real("balanceRate");
    record.atkRate = static_cast<float>(row.real("atkRate"));
    record.hpRate = static_cast<float>(row.real("hpRate"));
    record.skillRate = static_cast<float>(row.real("skillRate"));
    return true;
}

// Names and layer images are taken as the table has them, without translation.
bool readRecord(const TableRow& row, stStageList& record, const RowReading&)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.name = row.text("name");
    record.front = row.text("front");
    record.frontMove = static_cast<float>(row.real("frontMove"));
    record.back = row.text("back");
    record.backMove = static_cast<float>(row.real("backMove"));
    return true;
}

// Rows are told apart by rarity, and 0 means none. These dialogs are only translated: unlike a
// gangster's, a "." or an overlong line is kept.
bool readRecord(const TableRow& row, stBusinessGirl& record, const RowReading& reading)
{
    record.rarity = row.integer("rarity");
    if (record.rarity == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.data = row.text("data");
    record.spine = row.text("spine");
    hold(record.gold, row, "gold");
    hold(record.gem, row, "gem");
    record.dialog01 = translatedText(row, "dialog01", reading);
    record.dialog02 = translatedText(row, "dialog02", reading);
    return true;
}

// The two weights are stored as read; no running sums are made for them here, unlike those of
// stStage.
bool readRecord(const TableRow& row, stArea& record, const RowReading& reading)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.image = row.text("image");
    record.revenueWeight = row.integer("revenueWeight");
    record.levelupWeight = row.integer("levelupWeight");
    hold(record.slotGem, row, "slotGem");
    record.cool = static_cast<float>(row.real("cool"));
    return true;
}

// The item name is copied untranslated.
bool readRecord(const TableRow& row, stItem& record, const RowReading&)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.itemName = row.text("itemName");
    return true;
}

// Identified by a text key instead of a number, so the empty key marks a row to leave out. The
// price is a plain integer here, while stShopItem keeps its price in a holder.
bool readRecord(const TableRow& row, stShopGem& record, const RowReading& reading)
{
    record.key = row.text("key");
    if (record.key.empty())
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = translatedText(row, "desc", reading);
    record.rewardType = row.named("rewardType", rewardTypeTable);
    hold(record.rewardAmount, row, "rewardAmount");
    record.buyType = row.named("buyType", buyTypeTable);
    record.buyPrice = row.integer("buyPrice");
    record.icon = row.text("icon");
    record.giftReward = row.integer("giftReward");
    record.giftMark = row.text("giftMark");
    return true;
}

// Numbered by seq, unlike the gem shop with its text keys; both the amount given and the price are
// held.
bool readRecord(const TableRow& row, stShopItem& record, const RowReading& reading)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = translatedText(row, "desc", reading);
    record.rewardType = row.named("rewardType", rewardTypeTable);
    hold(record.rewardAmount, row, "rewardAmount");
    record.buyType = row.named("buyType", buyTypeTable);
    hold(record.buyPrice, row, "buyPrice");
    record.icon = row.text("icon");
    return true;
}

// Reads a package with its contents. The gangster and tool lists are kept both as text and as
// numbers.
bool readRecord(const TableRow& row, stShopPackage& record, const RowReading& reading)
{
    record.key = row.text("key");
    if (record.key.empty())
        return false;
    record.seq = row.integer("seq");
    record.unique = row.text("unique");
    record.name = translatedText(row, "name", reading);
    record.icon = row.text("icon");
    record.buyType = row.named("buyType", buyTypeTable);
    record.buyPrice = row.integer("buyPrice");
    record.packageType = row.named("packageType", packageTypeTable);
    record.packageDesc = translatedText(row, "packageDesc", reading);
    record.gangster = row.integer("gangster");
    record.gangsterAmount = row.integer("gangsterAmount");
    record.tool = row.integer("tool");
    record.toolAmount = row.integer("toolAmount");
    hold(record.gem, row, "gem");
    record.ticket = row.integer("ticket");
    record.gangsters = row.text("gangsters");
    record.tools = row.text("tools");
    record.gangsterList = idList(record.gangsters);
    // With "4,9" and a toolAmount of 4 the list becomes 4, 9, 9, 9. A list longer than toolAmount
    // is not cut, and an empty one stays empty because there is no last tool to repeat. The
    // gangster list is not filled up this way.
    record.toolList = idList(record.tools);
    // A package gives toolAmount tools; a short list repeats its last one.
    while (!record.toolList.empty() && static_cast<int>(record.toolList.size()) < record.toolAmount)
        record.toolList.push_back(record.toolList.back());
    record.giftReward = row.integer("giftReward");
    record.giftMark = row.text("giftMark");
    record.skull = row.integer("skull");
    record.gangsterSlotBonus = row.integer("gangsterSlotBonus");
    record.toolSlotBonus = row.integer("toolSlotBonus");
    record.medal = row.integer("medal");
    // A hidden package is still read and returned as a record; only this flag tells it apart, so
    // code that offers packages has to test it.
    record.isOnSale = record.key != stShopPackage::hiddenKey;
    return true;
}

// The quantity, its step and the gem reward are kept in holders only, with no plain copies.
bool readRecord(const TableRow& row, stQuest& record, const RowReading& reading)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = translatedText(row, "desc", reading);
    record.icon = row.text("icon");
    hold(record.quantity, row, "quantity");
    hold(record.quantityStep, row, "quantityStep");
    hold(record.gem, row, "gem");
    return true;
}

bool readRecord(const TableRow& row, stEvent& record, const RowReading&)
{
    return readPictureLink(row, record);
}

// Reads a ticket. Number 0 is passed over silently as an empty row, while other numbers out of
// range are logged.
bool readRecord(const TableRow& row, stTicket& record, const RowReading& reading)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    // Zero has already been dealt with, so the lower bound catches negative numbers.
    if (record.seq < 1 || record.seq > stTicket::maxSeq) {
        engine::log("Ticket {} skipped: tickets run from 1 to {}", record.seq, stTicket::maxSeq);
        return false;
    }
    record.rewardName = translatedText(row, "rewardName", reading);
    record.rewardImage = row.text("rewardImage");
    // A negative rate is raised to 0, so it cannot reduce a sum of rates.
    record.rewardRate = std::max(0, row.integer("rewardRate"));
    hold(record.gem, row, "gem");
    return true;
}

// The systemKey values start at 1, which lets 0 stand for a row without a key. Tables whose 0 is a
// real value, such as ADL in BuyType, could not be tested this way.
bool readRecord(const TableRow& row, stEtc& record, const RowReading&)
{
    record.systemKey = row.named("systemKey", systemKeyTable);
    if (record.systemKey == 0)
        return false;
    record.name = row.text("name");
    record.desc = row.text("desc");
    hold(record.buyGem, row, "buyGem");
    return true;
}

bool readRecord(const TableRow& row, stTip& record, const RowReading& reading)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.tipText = translatedText(row, "tipText", reading);
    return true;
}

bool readRecord(const TableRow& row, stNotics& record, const RowReading&)
{
    return readPictureLink(row, record);
}

bool readRecord(const TableRow& row, stPvPReward& record, const RowReading&)
{
    record.seq = row.integer("seq");
    if (record.seq == 0)
        return false;
    record.rank = row.integer("rank");
    record.range = row.integer("range");
    record.rewardGem = row.integer("rewardGem");
    return true;
}

// Reads a guild building with its cost and value for each level, both written as comma lists. The
// lists are split separately, so their lengths may differ.
bool readRecord(const TableRow& row, stGuildBuilding& record, const RowReading& reading)
{
    record.id = row.integer("id");
    if (record.id == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.type = row.named("guildBuilding", guildBuildingTable);
    record.desc = translatedText(row, "desc", reading);
    record.nextDesc = translatedText(row, "nextDesc", reading);
    record.costStock = row.text("costStock");
    const std::vector<std::string_view> costs = splitList(record.costStock, ',');
    // The first cost goes to index 0. Costs past the last level are ignored, and levels the list
    // does not reach are not written.
    for (std::size_t n = 0; n < costs.size() && n < stGuildBuilding::levels; ++n)
        record.costs[n].set(parseInteger(costs[n]));
    record.value = row.text("value");
    const std::vector<std::string_view> values = splitList(record.value, ',');
    for (std::size_t n = 0; n < values.size() && n < stGuildBuilding::levels; ++n)
        record.values[n].set(parseInt(values[n]));
    record.image = row.text("image");
    return true;
}

// A row whose hide column is 1 is refused like one without a key, so a hidden offer yields no
// record at all, unlike a hidden package, which is kept and flagged.
bool readRecord(const TableRow& row, stWarShop& record, const RowReading& reading)
{
    record.key = row.integer("key");
    if (record.key == 0 || row.integer("hide") == 1)
        return false;
    record.name = translatedText(row, "name", reading);
    record.warShopType = row.named("warShopType", warShopTypeTable);
    record.desc = translatedText(row, "desc", reading);
    record.icon = row.text("icon");
    hold(record.fame, row, "fame");
    hold(record.value, row, "value");
    record.buyText = row.text("buyText");
    return true;
}

// Only the name is translated; the description and the own and fame texts are copied as they
// stand. The fields ending in E are read from columns of their own and do not fall back on their
// counterparts.
bool readRecord(const TableRow& row, stWarRegion& record, const RowReading& reading)
{
    record.key = row.integer("key");
    if (record.key == 0)
        return false;
    record.name = translatedText(row, "name", reading);
    record.desc = row.text("desc");
    record.icon = row.text("icon");
    hold(record.ownMax, row, "ownMax");
    record.ownText = row.text("ownText");
    record.fameHour = row.integer("fameHour");
    record.fameMidnight = row.integer("fameMidnight");
    record.fameText1 = row.text("fameText1");
    record.fameText2 = row.text("fameText2");
    record.enableHome = row.integer("enableHome");
    hold(record.ownMaxE, row, "ownMaxE");
    record.ownTextE = row.text("ownTextE");
    record.fameHourE = row.integer("fameHourE");
    record.fameMidnightE = row.integer("fameMidnightE");
    return true;
}

// Accepts every row, so unlike the other overloads it never returns false.
bool readRecord(const TableRow& row, stSound& record, const RowReading&)
{
    // A row without a key is kept under the empty key.
    record.key = row.text("key");
    record.type = row.integer("type");
    // The table gives the file name without its extension; one written with ".ogg" would get it
    // twice.
    record.file = row.text("file") + ".ogg";
    record.volume = static_cast<float>(row.real("volume"));
    record.preload = row.integer("preload");
    record.roop = row.integer("roop");
    return true;
}
