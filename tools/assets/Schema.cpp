#include "tools/assets/Schema.h"

namespace assets {

namespace {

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
Field named(std::string_view name, const NameTable& table)
{
    return {name, FieldKind::Name, &table};
}
Field ids(std::string_view name)
{
    return {name, FieldKind::IntList};
}

std::vector<TableSchema> makeSchemas()
{
    std::vector<TableSchema> all;
    all.push_back({"Gangster",
                   "77612a3a9b6d41c2984e71f5f08f9946.z",
                   {num("id"),
                    words("name"),
                    words("job"),
                    named("category", names::category),
                    named("battleType", names::battleType),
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
                    named("atkType", names::atkType),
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
                   "4185765d77b543598373ad298f85a2c6.z",
                   {num("rarity"), named("category", names::category), num("buyMarkPrice"), num("buyGemPrice"),
                    num("sellMarkPrice"), num("evolutionGemPrice")}});
    all.push_back({"Passive",
                   "e0190d2395c894da598c3fsdwdsdw232.z",
                   {num("id"), words("name"), words("desc"), num("prob"), num("minValue"), num("maxValue")}});
    all.push_back({"GangsterSet",
                   "b4c0a9a0ds576a2c55628ca37309645j.z",
                   {num("id"), words("name"), words("desc"), named("gangsterSet", names::gangsterSet), num("maxLevel"),
                    num("level1"), num("level2"), num("level3"), num("level4"), ids("listStr")}});
    TableSchema tool{"Tool",
                     "dc76a34832e64d76a2c556215b6d0bc6.z",
                     {num("id"), words("name"), num("rarity"), words("toolText"), text("icon")}};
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
    all.push_back(std::move(tool));
    TableSchema medal{"Medal",
                      "3fsd4902b9ed837726a07bfd94d120ad.z",
                      {num("id"), words("name"), named("medalType", names::medalType)}};
    for (std::string_view grade :
         {"r1_s", "r1_offset", "r2_s", "r2_offset", "r3_s", "r3_offset", "r4_s", "r4_offset", "r5_s", "r5_offset"})
        medal.fields.push_back(num(grade));
    for (Field field : {num("rarity"), num("startRarity"), num("endRarity"), words("desc"), words("valueStr"),
                        text("icon"), num("gradeProb")})
        medal.fields.push_back(field);
    all.push_back(std::move(medal));
    all.push_back({"Outgoing",
                   "1924407bf021049a07083d0a1da59a71.z",
                   {num("id"),
                    words("name"),
                    {"dropMedal", FieldKind::NameList, &names::medalType},
                    ids("prob1"),
                    ids("prob2"),
                    ids("prob3"),
                    text("frontImage"),
                    text("backImage"),
                    text("icon"),
                    named("outType", names::outType),
                    text("levelKey")}});
    TableSchema stage{"Stage",
                      "68c0180e9a3046ee810e1c753e51994f.z",
                      {num("seq"), num("stageMin"), num("stageMax"), real("rebornBonus"), num("enemyUpgrade"),
                       num("enemyRarity"), num("enemyUpgradeLv"), num("enemyCount")}};
    for (std::string_view weight : {"r1", "r2", "r3", "r4", "r5", "r6"})
        stage.fields.push_back(num(weight));
    for (Field field : {real("balanceRate"), real("atkRate"), real("hpRate"), real("skillRate")})
        stage.fields.push_back(field);
    all.push_back(std::move(stage));
    all.push_back({"Stage_List",
                   "86083d0a11924407bfdb288f22320d0a.z",
                   {num("seq"), text("name"), text("front"), real("frontMove"), text("back"), real("backMove")}});
    all.push_back({"Business_Girl",
                   "ff54d2cb275941e7842a8c30dbf9fa15.z",
                   {num("rarity"), words("name"), text("data"), text("spine"), num("gold"), num("gem"),
                    words("dialog01"), words("dialog02")}});
    all.push_back({"Area",
                   "67262d96094b455faff78df37a742f2e.z",
                   {num("seq"), words("name"), text("image"), num("revenueWeight"), num("levelupWeight"),
                    num("slotGem"), real("cool")}});
    all.push_back({"Item", "f59f20c0f8df4947b58887a1d120a375.z", {num("id"), text("itemName")}});
    for (auto [name, stored] : {std::pair{"Shop_Gem", "69aa882d209b4c0a9a00f998472c4647.z"},
                                std::pair{"Shop_Skull", "232fdsdsf3fsds58839f4sdf3f3eridf.z"}})
        all.push_back(
            {name,
             stored,
             {text("key"), words("name"), words("desc"), named("rewardType", names::rewardType), num("rewardAmount"),
              named("buyType", names::buyType), num("buyPrice"), text("icon"), num("giftReward"), text("giftMark")},
             true});
    all.push_back({"Shop_Item",
                   "e0190dfc7aab414abcfed241ca8210e2.z",
                   {num("seq"), words("name"), words("desc"), named("rewardType", names::rewardType),
                    num("rewardAmount"), named("buyType", names::buyType), num("buyPrice"), text("icon")}});
    all.push_back({"Shop_Package",
                   "8ba87213da184f509aae6ab6a0e9a463.z",
                   {text("key"),
                    num("seq"),
                    text("unique"),
                    words("name"),
                    text("icon"),
                    named("buyType", names::buyType),
                    num("buyPrice"),
                    named("packageType", names::packageType),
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
         "5a148c6d4271481ea4e8cc498cafe31f.z",
         {num("seq"), words("name"), words("desc"), text("icon"), num("quantity"), num("quantityStep"), num("gem")}});
    all.push_back({"Event", "58839f4191294a23add627e9f9d80b99.z", {num("seq"), text("image"), text("url")}});
    all.push_back(
        {"Ticket",
         "2758069902104937895b68b2fe9554a7.z",
         {num("seq"), {"rewardName", FieldKind::TextKey}, text("rewardImage"), num("rewardRate"), num("gem")}});
    all.push_back({"Etc",
                   "73bc15a95c894da59a71d8768ca5b125.z",
                   {named("systemKey", names::systemKey), text("name"), text("desc"), num("buyGem")}});
    all.push_back({"Tip", "0e626e5292ce42479bc56457c976e6fb.z", {num("seq"), words("tipText")}});
    all.push_back({"Notics", "99d902b9edd547268ca373097d92b9ca.z", {num("seq"), text("image"), text("url")}});
    all.push_back({"PVP_Reward",
                   "27d39b80153842b8b02d8a9c11e9cc10.z",
                   {num("seq"), num("rank"), num("range"), num("rewardGem")}});
    all.push_back({"GuildBuilding",
                   "95c894da53598377268ca373094a23ad.z",
                   {num("id"),
                    words("name"),
                    named("guildBuilding", names::guildBuilding),
                    words("desc"),
                    words("nextDesc"),
                    {"costStock", FieldKind::IntList},
                    ids("value"),
                    text("image")}});
    all.push_back({"WarShop",
                   "046ee81s573010498839f4sd0a895b68.z",
                   {num("key"), words("name"), named("warShopType", names::warShopType), words("desc"), text("icon"),
                    num("fame"), num("value"), text("buyText"), num("hide")}});
    all.push_back({"WarRegion",
                   "83d0a1192449aabba507083d0a8cc498.z",
                   {num("key"), words("name"), text("desc"), text("icon"), num("ownMax"), text("ownText"),
                    num("fameHour"), num("fameMidnight"), text("fameText1"), text("fameText2"), num("enableHome"),
                    num("ownMaxE"), text("ownTextE"), num("fameHourE"), num("fameMidnightE")}});
    all.push_back({"Sound",
                   "175dda6be4fe4f35abba53c9dbbf08c0.z",
                   {text("key"), num("type"), text("file"), real("volume"), num("preload"), num("roop")},
                   true});
    return all;
}

} // namespace

const Field* TableSchema::field(std::string_view element) const
{
    for (const Field& candidate : fields)
        if (candidate.name == element)
            return &candidate;
    return nullptr;
}

std::span<const TableSchema> tableSchemas()
{
    static const std::vector<TableSchema> all = makeSchemas();
    return all;
}

const TableSchema* findSchema(std::string_view name)
{
    for (const TableSchema& schema : tableSchemas())
        if (schema.name == name)
            return &schema;
    return nullptr;
}

} // namespace assets
