/*
 * Tests the paid growth of gangsters and areas and the random draws for hires, tools, medals,
 * tickets, passives and stage enemies. The fixture fills the shared DataLoader tables with small
 * known rows, loads a new player into a temporary folder and replaces the clock. Expected prices
 * and odds can then be worked out by hand. GameMaster, DataLoader and UserDataManager hold state
 * that outlives a test, so pools are emptied in SetUp and changed buffs are put back by the tests.
 * Draws come from lrand48, which is why reseeding with srand48 repeats a deal exactly.
 */
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Rules.h"
#include "engine/base/Tasks.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Scheduler.h"
#include "state/PlayerRecords.h"
#include "state/StatePorts.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/// A new player on a few table rows, with the clock in the test's hands.
class GrowthAndLuck : public testing::Test {
protected:
    void SetUp() override
    {
        // The loader is a singleton, so the pools still hold the rows that the previous test
        // added. Without clearing them, every test would add the same rows again and the pool
        // sizes would grow.
        DataLoader& data = *DataLoader::getInstance();
        for (auto& pool : data.gangsterPools)
            pool.clear();
        for (auto& pool : data.toolPools)
            pool.clear();
        for (auto& pool : data.medalPools)
            pool.clear();
        // Ids run from 101 to 118, three to a row: row 1 gets 101 to 103 and row 6 gets 116 to
        // 118.
        int id = 100;
        for (int row = 1; row <= 6; ++row)
            for (int n = 0; n < 3; ++n)
                addGangster(++id, row);
        for (int rarity = 1; rarity <= 9; ++rarity) {
            data.gangsterPriceTable[rarity].rarity = rarity;
            // The price is ten times the rarity, so a price seen in a test tells which row it came
            // from: 80 means rarity 8.
            data.gangsterPriceTable[rarity].evolutionGemPrice.set(rarity * 10);
        }
        for (int tool = 1; tool <= 6; ++tool) {
            data.toolTable[tool].id = tool;
            data.toolTable[tool].rarity = tool;
            data.toolPools[tool].push_back(&data.toolTable[tool]);
        }
        for (int grade = 1; grade <= 5; ++grade) {
            stMedal& medal = data.medalTable[grade];
            medal.id = grade;
            medal.medalType = MedalType::AtkIncrese;
            // Start and end rarity are equal, so each medal belongs to exactly one grade, and its
            // base value sits at index grade - 1.
            medal.startRarity = grade;
            medal.endRarity = grade;
            medal.baseValues[grade - 1].set(10);
            data.medalPools[grade].push_back(&medal);
        }
        for (const int key : {1, 2, 3}) {
            data.areaTable[key].seq = key;
            data.areaTable[key].revenueWeight = 900;
            data.areaTable[key].levelupWeight = 100;
        }
        DataLoader::maxAreaKey = 3;
        for (int key = 1; key <= 6; ++key)
            data.questTable[key].seq = key;
        for (int rarity = 1; rarity <= 6; ++rarity)
            data.businessGirlTable[rarity].rarity = rarity;

        // The source captures this fixture, so TearDown has to remove it before the object is
        // destroyed.
        engine::wallClock::setSource([this] { return now; });
        // The save folder, clock and scheduler are set before the player is initialised and
        // loaded, so that nothing touches real save data or real time.
        user.setSavePath(folder.path());
        TimeManager::getInstance()->setScheduler(&scheduler);
        user.initValue();
        if (user.isServerSelect())
            user.endServerSelect(5);
        ASSERT_TRUE(user.loadUserData());
        // Loading can queue saves; waiting here keeps them from overlapping with the test body.
        UserDataManager::waitForSaves();
        // A fixed seed makes the draws of tests that do not reseed repeatable.
        srand48(7);
    }

    void TearDown() override
    {
        // Members are destroyed after TearDown, so queued work finishes here while the temporary
        // folder still exists.
        engine::backgroundQueue::drain();
        TimeManager::getInstance()->clearTimer();
        // The scheduler is a member of this fixture; the singleton would otherwise keep a pointer
        // to a destroyed object.
        TimeManager::getInstance()->setScheduler(nullptr);
        engine::wallClock::setSource({});
    }

    // The pool receives the address of the table's row, not a copy, so both see the same data and
    // the row must stay in the table while the pool is in use.
    static void addGangster(int id, int startRarity)
    {
        stGangster& row = DataLoader::getInstance()->gangsterTable[id];
        row.id = id;
        row.startRarity = startRarity;
        row.atk = row.health = row.special = 100;
        DataLoader::getInstance()->gangsterPools[startRarity].push_back(&row);
    }

    // Returns the first gangster in the player's shared map; the new player must own at least one.
    stGangsterData& anyGangster() { return *UserDataManager::mapGangsterData.begin()->second; }

    UserDataManager& user = *UserDataManager::getInstance();
    engine::Scheduler scheduler;
    test::TemporaryFolder folder;
    // Milliseconds, while the game's times compared below are in seconds, hence the factor of 1000
    // wherever a test moves the clock.
    std::int64_t now = 1'700'000'000'000;
};

TEST_F(GrowthAndLuck, LevellingEnhancingAndEvolvingPayAndStore)
{
    stGangsterData& gangster = anyGangster();
    gangster.setLevel(1);
    user.setGoldV2(1000);
    // Level 1 costs 200, so 1000 gold becomes 800, and the cost stored for the next level is 600.
    EXPECT_EQ(GameMaster::toStringLevelup(&gangster), "200");
    GameMaster::levelup(&gangster);
    EXPECT_EQ(user.getGold(), bingint::uint128_t(800));
    EXPECT_EQ(gangster.getLevel(), 2);
    EXPECT_EQ(gangster.levelupCost.get(), 600);
    // The level must also reach the gangster's stored entry, as text, and not only the object in
    // memory.
    EXPECT_EQ(engine::valueAt(*gangster.entry, "levelC").asString(), "2");

    gangster.setEnhance(0);
    user.setMarkValue(10);
    // A nonzero power is put in first, so the 0 read afterwards shows that enhancing reset it.
    LeaguePowers::myPower.set(77);
    GameMaster::toStringEnhance(&gangster);
    // The step takes 3 of the 10 marks; the returned "12" is not the amount just paid.
    EXPECT_EQ(GameMaster::enhance(&gangster), "12");
    EXPECT_EQ(user.getMarkValue(), 7);
    EXPECT_EQ(LeaguePowers::myPower.get(), 0);

    // The first evolution reaches rarity 8 and returns that row's price, 8 × 10 = 80. The second
    // reaches 9, where the text becomes "MAX" and the stored price stays at 80.
    gangster.setRarity(7);
    EXPECT_EQ(GameMaster::evolution(&gangster), "80");
    EXPECT_EQ(GameMaster::evolution(&gangster), "MAX");
    EXPECT_EQ(gangster.getRarity(), 9);
    EXPECT_EQ(gangster.evolutionPrice.get(), 80);
}

TEST_F(GrowthAndLuck, OnlyTheFirstMedalOfAKindRaisesAStat)
{
    stGangsterData& gangster = anyGangster();
    stMedalData first;
    first.row = DataLoader::getInstance()->getMedalData(1);
    first.value.set(50);
    stMedalData second = first;
    second.value.set(100);
    // Both medals share one table row and so are of the same kind. The empty first slot checks
    // that a null medal is skipped.
    gangster.medals = {nullptr, &first, &second};
    gangster.passiveId.set(0);
    gangster.beBoss.set(0);
    // This rate is static and shared, so it is kept here and put back at the end of the test.
    const double rate = UserDataManager::atkToolBuffRate;
    UserDataManager::atkToolBuffRate = 1.0;
    GameMaster::globalBuffAbilityup = 1.5;
    // 10 × 100 × (5 / 5 + 1) = 2000, then half as much again from the first medal.
    EXPECT_EQ(GameMaster::toStringAtk(&gangster, 10, 5, 0), "3000");
    EXPECT_EQ(gangster.attack.get(), 3000);
    // A global buff of 1.5 left the text at 3000, while 2.0 doubles it to 6000. The stored attack
    // stays at 3000 both times, so it does not include the global buff.
    GameMaster::globalBuffAbilityup = 2.0;
    EXPECT_EQ(GameMaster::toStringAtk(&gangster, 10, 5, 0), "6000");
    EXPECT_EQ(gangster.attack.get(), 3000);
    GameMaster::globalBuffAbilityup = 1.0;
    UserDataManager::atkToolBuffRate = rate;
    // The slots point at local variables of this test, so they are emptied before those go out of
    // scope.
    gangster.medals = {};
}

TEST_F(GrowthAndLuck, AreasHoldTheirIncomeAtTheLargestAmount)
{
    stAreaData& area = UserDataManager::mapAreaData.begin()->second;
    user.setGoldV2(1'000'000);
    // The cost is set by hand: 1,000,000 - 400 leaves 999,600. At level 2 the income is 900 × 2 =
    // 1800.
    area.levelupCost.set(400);
    GameMaster::levelup(&area);
    EXPECT_EQ(area.level.get(), 2);
    EXPECT_EQ(area.income.get(), 1800);
    EXPECT_EQ(area.levelupCost.get(), 900);
    EXPECT_EQ(user.getGold(), bingint::uint128_t(999'600));

    // Half the largest amount times a buff of 4 would pass the limit, so the result must stop at
    // the limit instead of overflowing.
    area.income.set(rules::largest / 2);
    GameMaster::globalBuffGoldup = 4;
    EXPECT_EQ(GameMaster::getAreaRealValue(&area), rules::largest);
    GameMaster::globalBuffGoldup = 1;
}

TEST_F(GrowthAndLuck, HireListsAreSortedAndRefreshHourly)
{
    std::vector<const stGangster*> list;
    GameMaster::genRandomHireList(list);
    // Five slots drawn through the random tables plus one from a fixed row.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const stGangster* a, const stGangster* b) {
        return a->startRarity > b->startRarity;
    }));
    // Still the three rows that SetUp added: gangsters drawn for a list go back to their pool
    // afterwards.
    EXPECT_EQ(DataLoader::getInstance()->gangsterPools[5].size(), 3u);

    // A refresh time of 0 is long past, so the next call deals a new list and starts a full hour.
    user.reflashHireTime = 0;
    int left = 0;
    GameMaster::getRandomHireList(left);
    EXPECT_EQ(left, 3600);
    const std::int64_t start = user.reflashHireTime;
    // One second before the hour 1 is left; at the hour and beyond it the answer is 0, never a
    // negative number.
    const std::pair<std::int64_t, int> waits[] = {{3599, 1}, {3600, 0}, {5000, 0}};
    for (const auto& [passed, expected] : waits) {
        now = (start + passed) * 1000;
        GameMaster::getRandomHireList(left);
        EXPECT_EQ(left, expected) << passed;
    }
    // A clock that went back restarts the hour.
    user.reflashHireTime = start + 10'000;
    // The refresh time now lies 10,000 seconds ahead of the clock.
    now = start * 1000;
    GameMaster::getRandomHireList(left);
    EXPECT_EQ(left, 3600);
    EXPECT_EQ(user.reflashHireTime, TimeManager::getInstance()->getUtcTime());

    std::vector<const stTool*> tools;
    GameMaster::genRandomToolBuyList(tools);
    EXPECT_FALSE(tools.empty());
    EXPECT_EQ(tools.front()->rarity, 5);
}

TEST_F(GrowthAndLuck, ASeedDealsTheShopListsSlotBySlot)
{
    DataLoader& data = *DataLoader::getInstance();
    // The expected lists index these tables directly, so they are built before the first seed is
    // set.
    GameMaster::genTable();
    const std::array<int, 100>* slots[] = {&GameMaster::randomLowTable, &GameMaster::randomLowTable,
                                           &GameMaster::randomNormalTable, &GameMaster::randomNormalTable,
                                           &GameMaster::randomSuperTable};
    // Each slot draws its row from its table and then at once from that row's pool; the fixed row comes last.
    const auto expected = [&](auto pick) {
        std::vector<int> ids;
        // The order of random calls has to match the code under test: one number for the slot,
        // then whatever pick consumes. Drawing all the slots first would shift every later number.
        // A null pick adds nothing to the list.
        for (const std::array<int, 100>* table : slots)
            if (const auto* record = pick((*table)[static_cast<std::size_t>(lrand48() % 100)]))
                ids.push_back(record->id);
        if (const auto* record = pick(5))
            ids.push_back(record->id);
        return ids;
    };
    const auto idsOf = [](const auto& list) {
        std::vector<int> ids;
        for (const auto* record : list)
            ids.push_back(record->id);
        return ids;
    };
    // Returning drawn rows reorders a pool: each deal starts from the same pools.
    const auto gangsters = data.gangsterPools;
    const auto toolRows = data.toolPools;
    for (const long seed : {1L, 7L, 42L, 1234L, 99991L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        std::vector<const stGangster*> hires;
        GameMaster::genRandomHireList(hires);
        // The pools go back to their starting order and the seed is set again, so the replay
        // begins from the same state as the deal.
        data.gangsterPools = gangsters;
        srand48(seed);
        std::vector<int> hireIds = expected([&](int row) { return data.getRandomGangster(row, false, false); });
        // Rows taken by the picks are held out until this call, so it follows the whole list and
        // not each pick.
        data.endRandomGangster();
        data.gangsterPools = gangsters;
        auto dealt = idsOf(hires);
        // The dealt list is ordered by rarity and the expected one by draw, so both are sorted by
        // id and only their contents are compared.
        std::ranges::sort(dealt);
        std::ranges::sort(hireIds);
        EXPECT_EQ(dealt, hireIds);

        srand48(seed);
        std::vector<const stTool*> tools;
        GameMaster::genRandomToolBuyList(tools);
        data.toolPools = toolRows;
        srand48(seed);
        std::vector<int> toolIds = expected([&](int row) { return data.getRandomTool(row, false); });
        data.endRandomTool();
        data.toolPools = toolRows;
        dealt = idsOf(tools);
        std::ranges::sort(dealt);
        std::ranges::sort(toolIds);
        EXPECT_EQ(dealt, toolIds);
    }
}

TEST_F(GrowthAndLuck, RaidPityForcesRareMedals)
{
    stOutgoing raid;
    raid.selectLevel = 0;
    // There is no medal of grade 0, so that pool borrows the grade 1 row.
    for (int grade = 0; grade <= 5; ++grade)
        raid.dropPools[grade] = {DataLoader::getInstance()->getMedalData(std::max(grade, 1))};
    // Every roll of the weights gives grade 0.
    for (int n = 0; n < 6; ++n)
        raid.probSums[0][n].set(100);
    raid.probTotal[0].set(100);

    // With the counter at 250 a grade 5 medal comes despite the weights, and the counter starts
    // again from 0.
    user.setMedalFiveDropCount(250);
    const stMedalData* forced = GameMaster::genMedalOutgoing(&raid);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->grade, 5);
    EXPECT_EQ(user.getMedalFiveDropCount(), 0);

    // At 200 nothing is forced: the roll gives no medal and the counter moves on to 201.
    user.setMedalFiveDropCount(200);
    user.setMedalFourDropCount(0);
    EXPECT_EQ(GameMaster::genMedalOutgoing(&raid), nullptr);
    EXPECT_EQ(user.getMedalFiveDropCount(), 201);

    // The hardest level's first clear gives grade 5 once.
    raid.selectLevel = 2;
    // With the pity counter at 0, the grade 5 medal below can only come from the first clear. The
    // second call, with nothing else changed, returns no medal.
    user.setMedalFiveDropCount(0);
    user.setMedalHellDropCount(0);
    const stMedalData* first = GameMaster::genMedalOutgoing(&raid);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->grade, 5);
    EXPECT_EQ(GameMaster::genMedalOutgoing(&raid), nullptr);
}

TEST_F(GrowthAndLuck, AFullMedalInventoryReceivesNoMore)
{
    // Stops one short of the limit of 100, leaving a single place for the free drops below.
    while (user.getMedalCount() < 99)
        ASSERT_NE(GameMaster::genMedalRarity(1, false, false), nullptr);
    int drops = 0;
    // A free draw may give nothing, so up to 200 tries are allowed to fill the last place.
    for (int i = 0; i < 200 && user.getMedalCount() < 100; ++i)
        drops += GameMaster::genMedalFree() ? 1 : 0;
    EXPECT_EQ(user.getMedalCount(), 100);
    // At 100 medals each of the three sources returns null, even the one asked for a given rarity.
    EXPECT_EQ(GameMaster::genMedalPvP(), nullptr);
    EXPECT_EQ(GameMaster::genMedalFree(), nullptr);
    EXPECT_EQ(GameMaster::genMedalRarity(6, false, false), nullptr);
}

TEST_F(GrowthAndLuck, TicketsAndPassivesDrawOnlyWhatTheTablesHold)
{
    DataLoader& data = *DataLoader::getInstance();
    data.ticketTable.clear();
    const int weights[] = {50, 30, 20};
    for (int seq = 1; seq <= 3; ++seq) {
        data.ticketTable[seq].seq = seq;
        data.ticketTable[seq].rewardRate = weights[seq - 1];
    }
    // The flag marks the table as already built; clearing it lets the rows set above take effect.
    GameMaster::isGenTicketTable = false;
    GameMaster::genTicketTable();
    EXPECT_EQ(GameMaster::maxTicketCount, 100);
    // The weights add up to 100, yet the value 1 fills 48 places and not 50, so do not expect
    // places to equal weights.
    EXPECT_EQ(std::count(GameMaster::randomTicketTable.begin(), GameMaster::randomTicketTable.end(), 1), 48);
    EXPECT_NE(GameMaster::genTicket(), nullptr);

    data.ticketTable.clear();
    GameMaster::isGenTicketTable = false;
    // With no ticket rows there is nothing to draw, and the result is null.
    EXPECT_EQ(GameMaster::genTicket(), nullptr);

    // Weights of 60 fill slots 0 to 59; the draw takes a slot from 0 to 99, and one past the weights gives no
    // passive, even where an earlier load left the id of a row that still exists.
    data.passiveTable[4].id = 4;
    // The minimum is above the maximum on purpose: the roll must then give the minimum, 30.
    data.passiveTable[4].minValue.set(30);
    data.passiveTable[4].maxValue.set(29);
    data.passiveTable[5].id = 5;
    data.passiveDrawTable.fill(5);
    std::fill_n(data.passiveDrawTable.begin(), 60, 4);
    data.passiveDrawCount = 60;
    int none = 0;
    for (const long seed : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L}) {
        srand48(seed);
        // Looks ahead at the first random number, then sets the same seed again so that the call
        // under test draws that number itself.
        const bool filled = lrand48() % 100 < 60;
        srand48(seed);
        const stPassive* passive = GameMaster::genGangsterEvolution7(&anyGangster());
        none += filled ? 0 : 1;
        if (!filled) {
            EXPECT_EQ(passive, nullptr) << seed;
            continue;
        }
        ASSERT_NE(passive, nullptr) << seed;
        EXPECT_EQ(passive->id, 4);
        EXPECT_EQ(passive->rolledValue, 30);
    }
    // Guards the test itself: if every seed landed inside the weights, the null case would go
    // unchecked.
    EXPECT_GT(none, 0) << "some seed lands past the weights";
    data.passiveDrawCount = 0;
    EXPECT_EQ(GameMaster::genGangsterEvolution7(&anyGangster()), nullptr);
}

TEST_F(GrowthAndLuck, StagesSendEnemiesOfTheirRows)
{
    stStage stage;
    // These are running sums: the first two entries add nothing and the third takes the whole
    // 10000, so every roll stops at index 2 and enemies start at rarity 3 or lower.
    stage.weightSums = {0, 0, 10000, 10000, 10000, 10000};
    stage.weightTotal = 10000;
    stage.roundEnemyCount = 8;
    const std::vector<stGangster*> enemies = GameMaster::genStageOtherObjectRariry(&stage, 0);
    ASSERT_EQ(enemies.size(), 8u);
    for (const stGangster* enemy : enemies)
        EXPECT_LE(enemy->startRarity, 3);
    // A total of 0 leaves nothing to roll against, so the list is empty although eight enemies are
    // asked for.
    stage.weightTotal = 0;
    EXPECT_TRUE(GameMaster::genStageOtherObjectRariry(&stage, 0).empty());
}

} // namespace
