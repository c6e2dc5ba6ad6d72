/*
 * Describes the game's data tables as plain values: a table's name, its fields in order, and how
 * the text of a field is read. Small makers turn a name into a Field of one kind, and makeSchemas
 * strings them together into one list. tableSchemas builds that list on its first call and keeps
 * it for the rest of the run, so the pointers that findSchema and TableSchema::field give out lead
 * into shared, constant data. Both searches answer an unknown name with a null pointer, which
 * callers have to test.
 */
#include "tools/assets/Schema.h"

#include "core/plain/DataTable.h"

namespace assets {

namespace {

// The makers keep the name as a view and copy no text, so a name must outlive the schemas; the
// string literals used below do. The kinds made without a NameTable leave `names` null.
Field num(std::string_view name)
{
    return {name, FieldKind::Int};
}
Field real(std::string_view name)
{
    return {name, FieldKind::Real};
}
Field text(std::string_view name)
{
    return {name, FieldKind::Text};
}
Field words(std::string_view name)
{
    return {name, FieldKind::Translated};
}
// Keeps the address of the table, not a copy, so `table` must be an object that lives as long as
// the schemas, never a temporary.
Field named(std::string_view name, const NameTable& table)
{
    return {name, FieldKind::Name, &table};
}
Field ids(std::string_view name)
{
    return {name, FieldKind::IntList};
}

// The order inside a table matters, because its first field is the key. Spellings matter too:
// lookups compare names exactly, so an odd one such as "roop" or "Notics" can't be changed here
// alone.
std::vector<TableSchema> makeSchemas()
{
    std::vector<TableSchema> all;
    // "skillType" is written out as a Field because no maker exists for FieldKind::Skills.
    // "skillName" and "skillDesc" are translated texts, while "skillSound" and the effect fields
    // are stored as written.
    all.push_back({"Gangster",

                   {num("id"),
                    words("name"),
                    words("job"),
                    named("category", names::category()),
                    named("battleType", names::battleType()),
                    words("battleTypeText"),
                    real("range"),
                    num("startRarity"),
                    text("spine"),
                    text("atlas"),
                    text("atlasSuper"),
                    real("scale"),
                    text("portraitNormal"),
                    text("portraitSuper"),
                    num("atk"),
                    num("health"),
                    num("special"),
                    named("atkType", names::atkType()),
                    real("atkDelay"),
                    text("atkEffect"),
                    real("atkEffectScale"),
                    text("atkBullet"),
                    num("atkBulletRotate"),
                    real("atkBulletScale"),
                    real("atkBulletSpeed"),
                    text("atkBulletBone"),
                    text("atksound"),
                    {"skillType", FieldKind::Skills},
                    text("skillBone"),
                    text("skillEffect"),
                    real("skillEffectScale"),
                    text("skillBullet"),
                    num("skillBulletRotate"),
                    real("skillBulletScale"),
                    real("skillBulletSpeed"),
                    text("skillEffectHit"),
                    real("skillEffectHitScale"),
                    real("skillCool"),
                    text("skillSound"),
                    text("skillSoundHit"),
                    words("skillName"),
                    words("skillDesc"),
                    words("dialog01"),
                    words("dialog02"),
                    num("passive7"),
                    real("powerRate"),
                    num("wideSkill")}});
    all.push_back({"Gangster_Price",

                   {num("rarity"), named("category", names::category()), num("buyMarkPrice"), num("buyGemPrice"),
                    num("sellMarkPrice"), num("evolutionGemPrice")}});
    all.push_back({"Passive",

                   {num("id"), words("name"), words("desc"), num("prob"), num("minValue"), num("maxValue")}});
    all.push_back({"GangsterSet",

                   {num("id"), words("name"), words("desc"), named("gangsterSet", names::gangsterSet()),
                    num("maxLevel"), num("level1"), num("level2"), num("level3"), num("level4"), ids("listStr")}});
    // Built as a named object because its list is finished by the loop below: five fields stand
    // here, then 30 whole-number fields follow in the loop's order, so "id" stays first and
    // remains the key.
    TableSchema tool{"Tool",

                     {num("id"), words("name"), num("rarity"), words("toolText"), text("icon")}};
    // A kind belongs to the table and not to the name: "atkDelay" is an Int here, but a Real in
    // Gangster.
    for (std::string_view stat : {"atk",
                                  "health",
                                  "special",
                                  "goldSupplyBattle",
                                  "goldSupplyArea",
                                  "markSupplyReborn",
                                  "criProb",
                                  "criDmg",
                                  "cooltime",
                                  "speed",
                                  "skull",
                                  "shortAtkDebuff",
                                  "longAtkDebuff",
                                  "shortHpDebuff",
                                  "longHpDebuff",
                                  "shortSkillDebuff",
                                  "longSkillDebuff",
                                  "criProbDebuff",
                                  "cooltimeDebuff",
                                  "speedDebuff",
                                  "criDmgDebuff",
                                  "atkDelay",
                                  "atkDelayDebuff",
                                  "gibu",
                                  "debuff",
                                  "faint",
                                  "boxSkull",
                                  "longRange",
                                  "knock",
                                  "roundAdd"})
        tool.fields.push_back(num(stat));
    // Moving hands the long field list over without copying it; `tool` must not be read after
    // this.
    all.push_back(std::move(tool));
    TableSchema medal{"Medal",

                      {num("id"), words("name"), named("medalType", names::medalType())}};
    // Five grades with two numbers each, "_s" and "_offset", placed directly behind "medalType".
    for (std::string_view grade :
         {"r1_s", "r1_offset", "r2_s", "r2_offset", "r3_s", "r3_offset", "r4_s", "r4_offset", "r5_s", "r5_offset"})
        medal.fields.push_back(num(grade));
    // These fields differ in kind, so the loop runs over finished Field values instead of bare
    // names.
    for (Field field : {num("rarity"), num("startRarity"), num("endRarity"), words("desc"), words("valueStr"),
                        text("icon"), num("gradeProb")})
        medal.fields.push_back(field);
    all.push_back(std::move(medal));
    // "dropMedal" holds several names of the same NameTable that Medal's "medalType" uses for one
    // name. The address is taken here directly, as `named` would do it for a single name.
    all.push_back({"Outgoing",

                   {num("id"),
                    words("name"),
                    {"dropMedal", FieldKind::NameList, &names::medalType()},
                    ids("prob1"),
                    ids("prob2"),
                    ids("prob3"),
                    text("frontImage"),
                    text("backImage"),
                    text("icon"),
                    named("outType", names::outType()),
                    text("levelKey")}});
    // Assembled in three parts to keep the order: eight leading fields, the whole numbers "r1" to
    // "r6", then the four rates as decimal numbers.
    TableSchema stage{"Stage",

                      {num("seq"), num("stageMin"), num("stageMax"), real("rebornBonus"), num("enemyUpgrade"),
                       num("enemyRarity"), num("enemyUpgradeLv"), num("enemyCount")}};
    for (std::string_view weight : {"r1", "r2", "r3", "r4", "r5", "r6"})
        stage.fields.push_back(num(weight));
    for (Field field : {real("balanceRate"), real("atkRate"), real("hpRate"), real("skillRate")})
        stage.fields.push_back(field);
    all.push_back(std::move(stage));
    all.push_back({"Stage_List",

                   {num("seq"), text("name"), text("front"), real("frontMove"), text("back"), real("backMove")}});
    all.push_back({"Business_Girl",

                   {num("rarity"), words("name"), text("data"), text("spine"), num("gold"), num("gem"),
                    words("dialog01"), words("dialog02")}});
    all.push_back({"Area",

                   {num("seq"), words("name"), text("image"), num("revenueWeight"), num("levelupWeight"),
                    num("slotGem"), real("cool")}});
    all.push_back({"Item", {num("id"), text("itemName")}});
    // Both shops have the same fields, so one description serves them and differs just in the
    // table's name. The closing `true` sets textKey, as their "key" is a text.
    for (std::string_view name : {"Shop_Gem", "Shop_Skull"})
        all.push_back(
            {name,
             {text("key"), words("name"), words("desc"), named("rewardType", names::rewardType()), num("rewardAmount"),
              named("buyType", names::buyType()), num("buyPrice"), text("icon"), num("giftReward"), text("giftMark")},
             true});
    all.push_back({"Shop_Item",

                   {num("seq"), words("name"), words("desc"), named("rewardType", names::rewardType()),
                    num("rewardAmount"), named("buyType", names::buyType()), num("buyPrice"), text("icon")}});
    // Keyed by the text "key", hence the `true` at the end; "seq" is an ordinary number here,
    // although it is the key of tables such as Quest and Tip.
    all.push_back({"Shop_Package",

                   {text("key"),
                    num("seq"),
                    text("unique"),
                    words("name"),
                    text("icon"),
                    named("buyType", names::buyType()),
                    num("buyPrice"),
                    named("packageType", names::packageType()),
                    words("packageDesc"),
                    num("gangster"),
                    num("gangsterAmount"),
                    num("tool"),
                    num("toolAmount"),
                    num("gem"),
                    num("ticket"),
                    ids("gangsters"),
                    ids("tools"),
                    num("giftReward"),
                    text("giftMark"),
                    num("skull"),
                    num("gangsterSlotBonus"),
                    num("toolSlotBonus"),
                    num("medal")},
                   true});
    all.push_back(
        {"Quest",

         {num("seq"), words("name"), words("desc"), text("icon"), num("quantity"), num("quantityStep"), num("gem")}});
    all.push_back({"Event", {num("seq"), text("image"), text("url")}});
    // "rewardName" holds the key of a text, not the text itself, so its kind is TextKey where a
    // written-out name would be Translated.
    all.push_back(
        {"Ticket",

         {num("seq"), {"rewardName", FieldKind::TextKey}, text("rewardImage"), num("rewardRate"), num("gem")}});
    // The key is one name out of systemKey. "name" and "desc" are stored as written here, unlike
    // the translated fields of the same names in Passive or Quest.
    all.push_back({"Etc",

                   {named("systemKey", names::systemKey()), text("name"), text("desc"), num("buyGem")}});
    all.push_back({"Tip", {num("seq"), words("tipText")}});
    all.push_back({"Notics", {num("seq"), text("image"), text("url")}});
    all.push_back({"PVP_Reward",

                   {num("seq"), num("rank"), num("range"), num("rewardGem")}});
    all.push_back({"GuildBuilding",

                   {num("id"),
                    words("name"),
                    named("guildBuilding", names::guildBuilding()),
                    words("desc"),
                    words("nextDesc"),
                    {"costStock", FieldKind::IntList},
                    ids("value"),
                    text("image")}});
    // The field called "key" is a number in this table and in WarRegion, so textKey keeps its
    // default of false. In the shops and in Sound the same name stands for a text.
    all.push_back({"WarShop",

                   {num("key"), words("name"), named("warShopType", names::warShopType()), words("desc"), text("icon"),
                    num("fame"), num("value"), text("buyText"), num("hide")}});
    all.push_back({"WarRegion",

                   {num("key"), words("name"), text("desc"), text("icon"), num("ownMax"), text("ownText"),
                    num("fameHour"), num("fameMidnight"), text("fameText1"), text("fameText2"), num("enableHome"),
                    num("ownMaxE"), text("ownTextE"), num("fameHourE"), num("fameMidnightE")}});
    // Rows are found by a text key, so textKey is set.
    all.push_back({"Sound",

                   {text("key"), num("type"), text("file"), real("volume"), num("preload"), num("roop")},
                   true});
    return all;
}

} // namespace

// Looks the table up under its name with ".xml" added: "Gangster" is sought as "Gangster.xml". A
// new table therefore needs an entry of that form in dataFileNames as well as its schema.
std::string_view TableSchema::storedName() const
{
    return dataFileNames.at(std::string(name) + ".xml");
}

// Compares exactly and gives the first match. The pointer leads into `fields`, so it holds as long
// as the schema lives and its list is not changed.
const Field* TableSchema::field(std::string_view element) const
{
    for (const Field& candidate : fields)
        if (candidate.name == element)
            return &candidate;
    return nullptr;
}

// The list is made on the first call, so the name tables are not asked for during the program's
// static start-up. It is constant afterwards, which keeps the span and pointers into it valid.
std::span<const TableSchema> tableSchemas()
{
    static const std::vector<TableSchema> all = makeSchemas();
    return all;
}

// Upper and lower case count: "sound" doesn't find "Sound". A table without a schema gives a null
// pointer, not an error.
const TableSchema* findSchema(std::string_view name)
{
    for (const TableSchema& schema : tableSchemas())
        if (schema.name == name)
            return &schema;
    return nullptr;
}

} // namespace assets
