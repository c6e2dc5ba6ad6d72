/*
 * Feeds single XML rows to readRecord and checks the typed record that results: conversions,
 * scaling, cut lists, and rows that are refused. The helper read parses the text, wraps its root
 * element as a TableRow and passes on the verdict, where false means that the row is to be
 * skipped. RowReading brings in what a conversion needs from outside, such as the language, a
 * translator and a writer of short numbers; tests that leave it out use its defaults. Skill masks
 * are also checked on their own through parseSkillMasks.
 */
#include "core/plain/RecordReader.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

/// Reads one row written as XML into a fresh record.
template <class Record>
bool read(std::string_view rowXml, Record& record, const RowReading& reading = {})
{
    // White space is preserved so that the reader, not the parser, has to deal with blanks inside
    // a value.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // An ASSERT macro returns void and would not compile in a function returning bool, so a parse
    // error is reported and the code goes on. The size is passed because a string view need not
    // end in a null character.
    EXPECT_EQ(document.Parse(rowXml.data(), rowXml.size()), tinyxml2::XML_SUCCESS) << rowXml;
    // The row text must hold a root element, since the pointer is dereferenced unchecked. The
    // document dies on return, so a record must not keep pointers into it.
    return readRecord(TableRow(*document.FirstChildElement()), record, reading);
}

TEST(RecordReader, SkillMasksSplitAtTheMarker)
{
    // A text of names joined by underscores, with the mask expected before and after the
    // ExpandSkill marker.
    struct Case {
        std::string_view names;
        skillType::Mask first;
        skillType::Mask second;
    };
    // Empty parts and unknown names add no bit, and blanks around a name are ignored. Behind the
    // marker Melee sets the HeadShot bit, so Flame_Melee gives Flame | HeadShot.
    const Case cases[] = {
        {"Melee_Stun_ExpandSkill_HeadShot", skillType::Melee | skillType::Stun, skillType::HeadShot},
        {"Melee__Stun", skillType::Melee, 0},
        {"ExpandSkill", 0, 0},
        {" Melee _ Nothing _Knock", skillType::Melee | skillType::Knock, 0},
        {"AtkAdd_ExpandSkill_Flame_Melee", skillType::AtkAdd, skillType::Flame | skillType::HeadShot},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto [first, second] = parseSkillMasks(c.names);
        EXPECT_EQ(first, c.first) << c.names;
        EXPECT_EQ(second, c.second) << c.names;
    }
    // Pins the number of known skill names, so adding or removing one has to be matched here.
    EXPECT_EQ(skillTypeTable.size(), 82u);
}

TEST(RecordReader, GangsterRowsConvertAndRejectBadRarities)
{
    RowReading english;
    english.language = Language::English;
    // The translator changes the text in place and leaves a text it does not know as it is.
    english.translate = [](std::string& text) {
        if (text == "Boss")
            text = "The Boss";
    };
    // One line of 131 characters serves both languages: the English record drops it as too long,
    // the Japanese one keeps it whole.
    const std::string longLine(131, 'x');
    stGangster gangster;
    ASSERT_TRUE(read("<r><id>7</id><name>Boss</name><range>1.5</range><startRarity>5</startRarity>"
                     "<category>Gangster_Highest</category><atkType>Magic</atkType><dialog01>.</dialog01>"
                     "<dialog02>" +
                         longLine + "</dialog02><skillType>Melee_Stun</skillType></r>",
                     gangster, english));
    EXPECT_EQ(gangster.name, "The Boss");
    // The range is scaled by 70 on reading: 1.5 * 70 = 105.
    EXPECT_FLOAT_EQ(gangster.range, 105);
    EXPECT_EQ(gangster.category, category::Gangster_Highest);
    EXPECT_EQ(gangster.atkType, 0);
    // A lone dot stands for no text.
    EXPECT_EQ(gangster.dialog01, "");
    EXPECT_EQ(gangster.dialog02, "");
    EXPECT_EQ(gangster.skillMask, skillType::Melee | skillType::Stun);

    RowReading japanese;
    japanese.language = Language::Japanese;
    stGangster kept;
    ASSERT_TRUE(read("<r><id>8</id><dialog01>" + longLine + "</dialog01></r>", kept, japanese));
    EXPECT_EQ(kept.dialog01, longLine);

    // Each row has one reason to be refused: no id, an id of 0, a rarity above the range, a rarity
    // below it.
    for (std::string_view row :
         {"<r><name>x</name></r>", "<r><id>0</id></r>", "<r><id>9</id><startRarity>10</startRarity></r>",
          "<r><id>9</id><startRarity>-1</startRarity></r>"}) {
        stGangster skipped;
        EXPECT_FALSE(read(row, skipped)) << row;
    }
}

TEST(RecordReader, MedalsScaleFlatKindsAndFillTheirDescription)
{
    RowReading reading;
    // A stand-alone writer with its own ending, so that a "w" in the description proves that the
    // text came through this function.
    reading.shortNumber = [](std::uint64_t value) { return std::to_string(value / 10000) + "w"; };
    stMedal flat;
    // A flat kind such as AtkAdd is stored times 10,000, so 5 and 1 become 50000 and 10000. The
    // description shows the value plus offset of the end rarity, here the third: 60000, written as
    // 6w.
    ASSERT_TRUE(read("<r><id>3</id><medalType>AtkAdd</medalType><r3_s>5</r3_s><r3_offset>1</r3_offset>"
                     "<startRarity>1</startRarity><endRarity>3</endRarity><desc>Attack +%s</desc></r>",
                     flat, reading));
    EXPECT_EQ(flat.baseValues[2].get(), 50000);
    EXPECT_EQ(flat.offsetValues[2].get(), 10000);
    EXPECT_EQ(flat.desc, "Attack +6w");

    // This kind is not scaled: 7 + 2 = 9 from the second rarity goes straight into the %d, and the
    // double percent sign becomes one.
    stMedal percent;
    ASSERT_TRUE(read("<r><id>4</id><medalType>AtkIncrese</medalType><r2_s>7</r2_s><r2_offset>2</r2_offset>"
                     "<endRarity>2</endRarity><desc>Attack %d%%</desc></r>",
                     percent));
    EXPECT_EQ(percent.desc, "Attack 9%");

    // A description whose placeholder does not fit shows as written.
    stMedal faulty;
    ASSERT_TRUE(read("<r><id>5</id><endRarity>1</endRarity><desc>Odd %s %s</desc></r>", faulty));
    EXPECT_EQ(faulty.desc, "Odd %s %s");

    // The end rarity has to lie within the grades, so 0 and 6 fail. A negative start fails even
    // though its end is valid.
    for (std::string_view grades : {"<endRarity>0</endRarity>", "<endRarity>6</endRarity>",
                                    "<startRarity>-1</startRarity><endRarity>2</endRarity>"}) {
        stMedal skipped;
        EXPECT_FALSE(read("<r><id>6</id>" + std::string(grades) + "</r>", skipped)) << grades;
    }
}

TEST(RecordReader, ListsAndSumsOfTheWorldTables)
{
    stStage stage;
    ASSERT_TRUE(read("<r><seq>1</seq><stageMin>5</stageMin><stageMax>0</stageMax><r1>10</r1><r2>20</r2><r3>0</r3>"
                     "<r4>0</r4><r5>0</r5><r6>70</r6></r>",
                     stage));
    // Each weight is multiplied by 100 and added to the sum before it. 10, 20 and 70 give 1000,
    // 3000 and 10000, and the zeros between repeat 3000.
    EXPECT_EQ(stage.weightSums, (std::array<int, 6>{1000, 3000, 3000, 3000, 3000, 10000}));
    EXPECT_EQ(stage.weightTotal, 10000);
    // A stageMax of 0 means that the row has no upper stage.
    EXPECT_EQ(stage.stageMax, stStage::openEnd);

    stShopPackage package;
    ASSERT_TRUE(read("<r><key>package500</key><seq>4</seq><tools>5, 9</tools><toolAmount>4</toolAmount>"
                     "<gangsters>1,2,,3</gangsters></r>",
                     package));
    // The last tool is repeated until the list has toolAmount entries: 5, 9 becomes 5, 9, 9, 9.
    EXPECT_EQ(package.toolList, (std::vector<int>{5, 9, 9, 9}));
    // Reading stops at the first empty item, so the 3 behind the double comma is lost.
    EXPECT_EQ(package.gangsterList, (std::vector<int>{1, 2}));
    EXPECT_FALSE(package.isOnSale);

    // Eleven costs are offered and the tenth lands in slot 9. Values that the row does not give
    // stay 0.
    stGuildBuilding building;
    ASSERT_TRUE(read("<r><id>1</id><guildBuilding>Factory</guildBuilding>"
                     "<costStock>1,2,3,4,5,6,7,8,9,10,11</costStock><value>4,5</value></r>",
                     building));
    EXPECT_EQ(building.type, GuildBuilding::Factory);
    EXPECT_EQ(building.costs[9].get(), 10);
    EXPECT_EQ(building.values[1].get(), 5);
    EXPECT_EQ(building.values[2].get(), 0);

    stWarShop shown;
    stWarShop hidden;
    // Only a hide value other than 0 refuses the row; a missing one counts as shown.
    EXPECT_TRUE(read("<r><key>2</key><hide>0</hide></r>", shown));
    EXPECT_TRUE(read("<r><key>2</key></r>", shown));
    EXPECT_FALSE(read("<r><key>2</key><hide>1</hide></r>", hidden));

    stEtc constant;
    // A row whose key is not known is refused.
    EXPECT_FALSE(read("<r><systemKey>Unknown</systemKey></r>", constant));
    EXPECT_TRUE(read("<r><systemKey>PvPSucc</systemKey></r>", constant));
    EXPECT_EQ(constant.systemKey, systemKey::PvPSucc);
}

TEST(RecordReader, NumbersThatWouldOverrunTheGamesArraysAreCut)
{
    stGangsterSet set;
    ASSERT_TRUE(read("<r><id>1</id><maxLevel>6</maxLevel><level4>40</level4><level5>50</level5></r>", set));
    // The row asks for 6 levels and is cut to the number the record has room for, so loops up to
    // maxLevel stay inside levelValues.
    EXPECT_EQ(set.maxLevel, stGangsterSet::maxLevels);
    // Level numbers start at 1 and slots at 0, so level4 is found in slot 3.
    EXPECT_EQ(set.levelValues[3].get(), 40);

    stTool tool;
    // Rarity 6 is the last one a tool may have.
    EXPECT_FALSE(read("<r><id>3</id><rarity>7</rarity></r>", tool));
    EXPECT_TRUE(read("<r><id>3</id><rarity>6</rarity><atk>12</atk></r>", tool));
    EXPECT_EQ(tool.atkPlain, 12);

    stOutgoing outgoing;
    ASSERT_TRUE(read("<r><id>2</id><prob1>1,1,1,1,1,1,50</prob1><prob2>10,20</prob2><levelKey>a, b,c,d</levelKey>"
                     "<outType>OutGroup</outType><dropMedal>AtkAdd,HpAdd</dropMedal></r>",
                     outgoing));
    // The seventh number, 50, is not counted: six ones add up to 6. The second list is kept as
    // running sums, so its slot 1 holds 10 + 20 = 30.
    EXPECT_EQ(outgoing.probTotalPlain[0], 6);
    EXPECT_EQ(outgoing.probSums[1][1].get(), 30);
    // There is room for three keys, so the "d" is dropped, and the blank before "b" is trimmed.
    EXPECT_EQ(outgoing.levelKeys, (std::array<std::string, 3>{"a", "b", "c"}));
    EXPECT_EQ(outgoing.outType, MedalDropType::OutGroup);
    EXPECT_EQ(outgoing.dropMedalTypes, (std::vector<int>{MedalType::AtkAdd, MedalType::HpAdd}));
    // Ids 1 and 2 have their places in the game's data, an id of 3 has none.
    stOutgoing third;
    EXPECT_FALSE(read("<r><id>3</id></r>", third));

    stTicket ticket;
    // Seq 9 is the last one accepted.
    EXPECT_FALSE(read("<r><seq>10</seq></r>", ticket));
    EXPECT_TRUE(read("<r><seq>9</seq><rewardRate>5</rewardRate></r>", ticket));
}

} // namespace
