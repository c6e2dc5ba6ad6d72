/*
 * Writes small tables through TableFiles, loads them with DataLoader and checks the stores, draw
 * pools and failure list that result. Tables have to be written before the load that reads them. A
 * loader keeps its state between loads, and several tests depend on that for reloads, drawn
 * records and tables that load once. The last test covers the threaded load, whose completion
 * arrives through the game thread's queue.
 */
#include "core/DataLoader.h"
#include "TableFiles.h"
#include "core/GameMaster.h"
#include "engine/base/Tasks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The name goes into the XML as it is, so it must not contain markup characters.
std::string gangsterRow(int id, int rarity, std::string_view name = "Kim", int atk = 10)
{
    return "<row><id>" + std::to_string(id) + "</id><name>" + std::string(name) + "</name><startRarity>" +
           std::to_string(rarity) + "</startRarity><atk>" + std::to_string(atk) + "</atk></row>";
}

// Ids run upward from firstId without a gap, and the rows share one rarity. The draw test relies
// on this order to tell how far into a pool a draw can reach.
std::string gangsters(int count, int rarity, int firstId = 1)
{
    std::string rows;
    for (int id = firstId; id < firstId + count; ++id)
        rows += gangsterRow(id, rarity);
    return rows;
}

TEST(DataLoader, GangsterRowsKeepTheirFirstNumbersAndTakeNewTexts)
{
    TableFiles files;
    // Two rows share id 7, one has id 0 and one has no id. One record remains: it keeps the attack
    // of the first row and takes the name of the second.
    files.table("Gangster.xml", gangsterRow(7, 5, "Kim", 10) + gangsterRow(7, 5, "Lee", 99) + gangsterRow(0, 1) +
                                    "<row><name>no id</name></row>");
    DataLoader loader;
    loader.loadGangsterData();
    ASSERT_EQ(loader.gangsterTable.size(), 1u);
    EXPECT_EQ(loader.getGangsterData(7)->atk, 10);
    EXPECT_EQ(loader.getGangsterData(7)->name, "Lee");
    // The super table holds a copy of gangster 7 whose start rarity is one higher, 6 instead of 5.
    EXPECT_EQ(loader.superGangsterTable.at(7).startRarity, 6);
    // Pools grow with the rows and not with the records, so id 7 stands twice in pool 5, and its
    // copy twice in pool 6.
    EXPECT_EQ(loader.gangsterPools[5].size(), 2u);
    EXPECT_EQ(loader.gangsterPools[6].size(), 2u);

    // A reload after a reset in another language keeps the numbers and takes the texts.
    files.table("Gangster.xml", gangsterRow(7, 5, "Park", 55));
    // The reset empties the pools but keeps the records. After the reload pool 5 therefore holds
    // one entry, while the attack is still 10 and not 55.
    loader.resetGameData();
    EXPECT_FALSE(loader.getLoadDataComplete());
    loader.loadGangsterData();
    EXPECT_EQ(loader.getGangsterData(7)->atk, 10);
    EXPECT_EQ(loader.getGangsterData(7)->name, "Park");
    EXPECT_EQ(loader.gangsterPools[5].size(), 1u);
}

TEST(DataLoader, DamagedFilesLeaveTheirTableAsItWasAndAreReported)
{
    TableFiles files;
    DataLoader loader;
    loader.loadXMLData();
    // No table has been written yet, so the whole set is reported as failed.
    EXPECT_EQ(loader.getFailedTables().size(), 26u);
    EXPECT_TRUE(loader.gangsterTable.empty());

    files.table("Tool.xml", "<row><id>1</id><rarity>2</rarity></row>");
    loader.loadToolData();
    ASSERT_EQ(loader.toolTable.size(), 1u);

    // raw takes the name under which the table is stored and writes the bytes as given, so damaged
    // content can reach the loader.
    const std::string stored = dataFileNames.at("Tool.xml");
    const std::string good = DataTable::encipher("<root><row><id>1</id><rarity>2</rarity></row></root>");
    // The garbage begins with the right marker, so it is recognised as an enciphered table and
    // must fail later, on its content. The plain XML is well formed but was never enciphered.
    const std::pair<std::string_view, std::string> damaged[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string(DataTable::marker) + std::string(300, '\x5A')},
        {"plain XML", "<root><row><id>1</id></row></root>"},
    };
    for (const auto& [what, bytes] : damaged) {
        files.raw(stored, bytes);
        // A new loader for each kind of damage keeps earlier results out. Its other tables fail
        // too, so the check looks for Tool.xml by name instead of counting.
        DataLoader fresh;
        fresh.loadXMLData();
        EXPECT_TRUE(fresh.toolTable.empty()) << what;
        EXPECT_NE(std::find(fresh.getFailedTables().begin(), fresh.getFailedTables().end(), "Tool.xml"),
                  fresh.getFailedTables().end())
            << what;
    }

    // A table of the wrong kind yields rows without keys, which are skipped.
    files.raw(stored, DataTable::encipher("<root><row><key>Gold</key><rewardType>Gold</rewardType></row></root>"));
    DataLoader wrong;
    wrong.loadToolData();
    EXPECT_TRUE(wrong.toolTable.empty());
}

TEST(DataLoader, TablesLoadIntoTheirStoresAndPools)
{
    TableFiles files;
    files.table("Gangster.xml", gangsters(3, 1) + gangsterRow(10, 2));
    files.table("Medal.xml", "<row><id>1</id><medalType>HpAdd</medalType><startRarity>1</startRarity>"
                             "<endRarity>2</endRarity><gradeProb>3</gradeProb><desc>%s</desc></row>"
                             "<row><id>2</id><medalType>CriDmg</medalType><startRarity>2</startRarity>"
                             "<endRarity>2</endRarity><gradeProb>1</gradeProb></row>");
    files.table("Outgoing.xml", "<row><id>2</id><dropMedal>HpAdd</dropMedal><prob1>5,5</prob1></row>"
                                "<row><id>5</id></row>");
    files.table("Tool.xml", "<row><id>1</id><rarity>2</rarity></row><row><id>2</id><rarity>2</rarity>"
                            "<skull>3</skull></row><row><id>3</id><rarity>0</rarity></row>");
    files.table("Shop_Package.xml", "<row><key>a</key><seq>3</seq></row><row><key>b</key><seq>4</seq></row>"
                                    "<row><seq>100</seq></row>");
    files.table("GangsterSet.xml", "<row><id>1</id><listStr>1, 99, 3</listStr><maxLevel>1</maxLevel></row>");
    files.table("WarRegion.xml", "<row><key>3</key><name>first</name></row><row><key>3</key><name>again</name></row>");
    files.table("Passive.xml", "<row><id>4</id><prob>30</prob></row><row><id>5</id><prob>80</prob></row>");
    files.table("Area.xml", "<row><seq>12</seq></row><row><seq>4</seq></row>");
    files.table("Stage.xml", "<row><seq>1</seq><stageMin>1</stageMin><stageMax>10</stageMax></row>"
                             "<row><seq>2</seq><stageMin>5</stageMin><stageMax>20</stageMax></row>"
                             "<row><seq>3</seq><stageMin>21</stageMin><stageMax>0</stageMax></row>");
    DataLoader loader;
    loader.loadXMLData();

    // A medal enters the pool of each grade from its start to its end rarity, as many times as
    // gradeProb says. Grade 1 gets three entries of medal 1; grade 2 gets those three and one of
    // medal 2.
    EXPECT_EQ(loader.medalPools[1].size(), 3u);
    EXPECT_EQ(loader.medalPools[2].size(), 4u);
    // Outgoing id 2 lies at index 1. Its pool for grade 2 takes just the HpAdd medal, thus 3
    // entries, and "5,5" adds up to 10. No row has id 1, so index 0 stays blank.
    EXPECT_EQ(loader.outgoingData[1].dropPools[2].size(), 3u);
    EXPECT_EQ(loader.outgoingData[1].probTotalPlain[0], 10);
    EXPECT_EQ(loader.outgoingData[0].id, 0);
    // The tool with a skull stands in the special pool but not in the plain one, so rarity 2 has
    // one plain entry and two special ones.
    EXPECT_EQ(loader.toolPools[2].size(), 1u);
    EXPECT_EQ(loader.specialToolPools[2].size(), 2u);
    // 3 and 4 make 7; the row without a key does not count with its 100.
    EXPECT_EQ(loader.shopPackageSeqSum, 7);
    // No gangster has id 99, so it drops out of the set. The second map leads from a member to the
    // place of its set in the list.
    EXPECT_EQ(loader.gangsterSetList.at(0).members, (std::vector<int>{1, 3}));
    EXPECT_EQ(loader.gangsterSetMemberIds, (std::map<int, int>{{1, 0}, {3, 0}}));
    EXPECT_EQ(loader.warRegionTable.size(), 1u);
    // The second row with key 3 makes no new record, yet it adds a list entry, which points to the
    // first one.
    ASSERT_EQ(loader.warRegionList.size(), 2u);
    EXPECT_EQ(loader.warRegionList[1]->name, "first");
    // A passive fills as many places as its prob. The first takes places 0 to 29 and the second
    // follows from 30, but 30 and 80 would make 110 and the table ends at 100.
    EXPECT_EQ(loader.passiveDrawCount, 100);
    EXPECT_EQ(loader.passiveDrawTable[29], 4);
    EXPECT_EQ(loader.passiveDrawTable[30], 5);
    // The largest key is shared by all loaders, so an earlier test may already have raised it;
    // hence no exact comparison.
    EXPECT_GE(DataLoader::maxAreaKey, 12);

    // Stage 7 lies in the first two ranges, and the earlier row wins. A stageMax of 0 leaves the
    // range open, so the third row also serves stage 5000.
    EXPECT_EQ(loader.getStageData(7)->seq, 1);
    EXPECT_EQ(loader.getStageData(15)->seq, 2);
    EXPECT_EQ(loader.getStageData(5000)->seq, 3);
    // Numbers without an entry, such as 99 and 0, fall back to the last one.
    EXPECT_EQ(loader.getDefenceData(99)->seq, 3);
    EXPECT_EQ(loader.getDefenceData(0)->seq, 3);
    EXPECT_EQ(loader.getDefenceData(2)->seq, 2);
    EXPECT_EQ(loader.getStageListData(), nullptr);
    EXPECT_EQ(loader.getGangsterData(4), nullptr);

    // Later loads of load-once tables change nothing.
    files.table("Stage.xml", "<row><seq>9</seq></row>");
    loader.loadStageData();
    EXPECT_EQ(loader.stageList.size(), 3u);
}

TEST(DataLoader, DrawsMoveRecordsAsideUntilTheyAreEnded)
{
    TableFiles files;
    files.table("Gangster.xml", gangsters(80, 5) + gangsters(3, 2, 200) + gangsterRow(300, 3));
    files.table("Tool.xml", "<row><id>1</id><rarity>4</rarity></row><row><id>2</id><rarity>4</rarity><skull>1</skull>"
                            "</row><row><id>3</id><rarity>4</rarity></row><row><id>4</id><rarity>4</rarity></row>");
    DataLoader loader;
    loader.loadGangsterData();
    loader.loadToolData();
    srand48(11);

    // Row 6 holds the 80 start-rarity 5 copies; a limited draw reaches only the first 59.
    int highest = 0;
    // 3000 draws from 80 entries work because these draws leave the pool as it is. So many also
    // make it practically certain that the highest reachable id turns up.
    for (int i = 0; i < 3000; ++i)
        highest = std::max(highest, loader.getRandomGangster(6, true, true)->id);
    EXPECT_EQ(highest, 59);
    highest = 0;
    for (int i = 0; i < 3000; ++i)
        highest = std::max(highest, loader.getRandomGangster(6, true, false)->id);
    EXPECT_EQ(highest, 80);

    constexpr int draws = 2;
    std::vector<int> drawn;
    drawn.reserve(draws);
    for (int i = 0; i < draws; ++i)
        drawn.push_back(loader.getRandomGangster(2, false, false)->id);
    // Draws of this kind take the record out of its pool: two of the three are now set aside.
    EXPECT_EQ(loader.gangsterPools[2].size(), 1u);
    // The last one stays in its pool, however often it is drawn.
    EXPECT_EQ(loader.getRandomGangster(2, false, false), loader.gangsterPools[2].front());
    EXPECT_EQ(loader.getRandomGangster(3, false, false)->id, 300);
    EXPECT_EQ(loader.gangsterPools[3].size(), 1u);
    // The drawn records go back behind the one that stayed, in the order in which they were drawn.
    loader.endRandomGangster();
    ASSERT_EQ(loader.gangsterPools[2].size(), 3u);
    EXPECT_EQ(loader.gangsterPools[2][1]->id, drawn[0]);
    EXPECT_EQ(loader.gangsterPools[2][2]->id, drawn[1]);
    // Neither a row that does not exist nor an empty one has anything to draw, and both give null.
    EXPECT_EQ(loader.getRandomGangster(10, false, false), nullptr);
    EXPECT_EQ(loader.getRandomGangster(1, false, false), nullptr);

    // The special pool refills from its drawn list before it would run dry.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(loader.getRandomToolWithSpecial(4, false), nullptr);
    EXPECT_EQ(loader.specialToolPools[4].size(), 1u);
    EXPECT_EQ(loader.specialToolUsed[4].size(), 3u);
    // The fourth draw finds one tool left, so the three used ones return first. It then draws from
    // four, which leaves three in the pool and one used.
    ASSERT_NE(loader.getRandomToolWithSpecial(4, false), nullptr);
    EXPECT_EQ(loader.specialToolPools[4].size() + loader.specialToolUsed[4].size(), 4u);
    EXPECT_EQ(loader.specialToolUsed[4].size(), 1u);
    EXPECT_EQ(loader.getRandomToolWithSpecial(5, false), nullptr);

    // Three of the four tools have no skull and form the plain pool. The draw sets one aside, and
    // endRandomTool brings it back.
    EXPECT_EQ(loader.getRandomTool(4, false)->skull.get(), 0);
    EXPECT_EQ(loader.toolPools[4].size(), 2u);
    loader.endRandomTool();
    EXPECT_EQ(loader.toolPools[4].size(), 3u);
    EXPECT_EQ(loader.getRandomMedal(1), nullptr);
}

TEST(DataLoader, ThreadedLoadCompletesOnTheGameThreadOnce)
{
    TableFiles files;
    files.table("Gangster.xml", gangsters(2, 1));
    DataLoader loader;
    int completions = 0;
    loader.loadXMLDataThread([&completions] { ++completions; }, true);
    // The loader counts as complete as soon as the call returns, although the completion has not
    // yet run.
    EXPECT_TRUE(loader.getLoadDataComplete());
    // With the loader already complete, this second completion runs at once, inside the call. The
    // first still waits in the queue, so the count is exactly 10.
    loader.loadXMLDataThread([&completions] { completions += 10; }, true);
    EXPECT_EQ(completions, 10);
    // The first completion runs only when this thread works off its posted tasks. The loop must
    // see it before the test ends, because it refers to a local counter.
    while (completions < 11)
        engine::gameThread::runPosted();
    EXPECT_EQ(loader.gangsterTable.size(), 2u);
}

} // namespace
