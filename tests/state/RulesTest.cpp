/*
 * Runs the game-state rules against a StateWorld and compares the results with worked numbers. A
 * test starts its own world, changes the player's state through world.user or world.clock, and
 * reads the outcome from static fields of UserDataManager, from the user's own records, or from
 * the requests held in world.port. Those static fields and the DataLoader singleton outlive a
 * single world, so whatever a test writes there stays until something sets it again. Derived
 * values such as the tool rates and the business schedule have to be rebuilt after their inputs
 * change.
 */
#include "StateWorld.h"
#include "core/DataLoader.h"

#include <gtest/gtest.h>

namespace {

// Returns a reference so that &tool(11) is the address of the loader's own row, not of a temporary
// copy.
stTool& tool(int id)
{
    return DataLoader::getInstance()->toolTable[id];
}

} // namespace

TEST(Rates, ToolSumsAreCappedAndTheExcessBecomesHealth)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    EXPECT_DOUBLE_EQ(UserDataManager::hpToolBuffRate, 1);
    EXPECT_DOUBLE_EQ(UserDataManager::criDmgToolBuffRate, 2);
    const float walk = UserDataManager::playerWalkSpeed;

    user.addToolCountData(&tool(11), 3);
    user.setToolBuffRate();
    EXPECT_DOUBLE_EQ(UserDataManager::atkToolBuffRate, 1.15);
    // An attack tool must leave the walking speed as it was.
    EXPECT_EQ(UserDataManager::playerWalkSpeed, walk);

    // No setToolBuffRate call follows these three, so addToolData called with these flags has to
    // refresh the sums itself.
    user.addToolData(&tool(12), true, false);
    user.addToolData(&tool(13), true, false);
    user.addToolData(&tool(14), true, false);
    EXPECT_EQ(UserDataManager::criProbToolBuffValue, 30);
    EXPECT_DOUBLE_EQ(UserDataManager::speedToolBuffRate, 1.4);
    EXPECT_DOUBLE_EQ(UserDataManager::speedToolBuffValue, 0.6);
    EXPECT_FLOAT_EQ(UserDataManager::playerWalkSpeed, 210);
    EXPECT_EQ(UserDataManager::boxSkullValue.get(), 3);
    // 4 points of critical chance and 10 of speed above their caps, 3 HP points each.
    EXPECT_DOUBLE_EQ(UserDataManager::hpToolBuffRate, 1.42);
    // Six matches the three copies of tool 11 plus one each of 12, 13 and 14.
    EXPECT_EQ(UserDataManager::mapQuestData.at(3).progress.get(), 6);

    // Takes away one copy: the count falls from 3 to 2 and the record stays.
    user.delTool(11);
    EXPECT_EQ(UserDataManager::mapToolData.at(11).getCount(), 2);
    // This was the last copy, so the record and its dictionary entry go too. The key 42949672972
    // is 10 * 2^32 + 12: a sequence number in the upper 32 bits and the tool id in the lower.
    user.delTool(12);
    EXPECT_EQ(UserDataManager::mapToolData.count(12), 0u);
    EXPECT_FALSE(user.toolDictionary->contains(std::to_string(42949672972ull)));
    EXPECT_EQ(UserDataManager::criProbToolBuffValue, 0);
}

TEST(Rates, AGangsterSetCountsItsLeastOwnedMember)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& data = *DataLoader::getInstance();
    stGangsterSet set;
    set.type = GangsterSet::Attack;
    set.maxLevel = 3;
    set.members = {501, 102};
    for (int level = 0; level < 4; ++level)
        set.levelValues[static_cast<std::size_t>(level)].set(10 * (level + 1));
    // Two sets with the same members and levels but different types, so one level must feed both
    // an attack rate and a plain point value.
    data.gangsterSetList = {set, set};
    data.gangsterSetList[1].type = GangsterSet::AtkCriProb;
    // The owned counts start at zero here, whatever gangsters the world began with.
    data.gangsterSetMemberIds = {{501, 0}, {102, 0}};

    world.user.setToolBuffRate();
    EXPECT_DOUBLE_EQ(UserDataManager::atkToolBuffRate, 1);
    const int owned[] = {1, 2, 5};
    // The level values are 10, 20, 30 and 40 percent. One and two pairs give 1.1 and 1.2; five
    // pairs would pass the last level, but maxLevel 3 holds the result at 1.3.
    const double expected[] = {1.1, 1.2, 1.3};
    for (int step = 0; step < 3; ++step) {
        // The loop ends because its body raises the count of 501. Both members are added in turn,
        // so the smaller count keeps pace.
        while (data.gangsterSetMemberIds[501] < owned[step]) {
            world.user.addGangsterData(&data.gangsterTable[501]);
            world.user.addGangsterData(&data.gangsterTable[102]);
            world.user.setToolBuffRate();
        }
        EXPECT_DOUBLE_EQ(UserDataManager::atkToolBuffRate, expected[step]);
    }
    EXPECT_EQ(UserDataManager::atkCriProbValue, 30);
}

TEST(Records, UidsToolsAndMedals)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    auto& data = *DataLoader::getInstance();
    // Read before the first record is added, because creating one moves the sequence on.
    const int sequence = UserDataManager::MAX_UID_SEQ;
    auto* gangster = user.addGangsterData(&data.gangsterTable[501]);
    EXPECT_EQ(gangster->uid, (static_cast<std::uint64_t>(sequence + 1) << 32) + 501);
    EXPECT_EQ(user.gangsterDictionary->at(gangster->uidText).asValueMap().at("portrait").asInt(), 2);

    // Grade 0 leaves the choice to the call, which must land on 1 to 3. The second medal asks for
    // grade 2, whose value lies from 20 up to but not including 25.
    auto* first = user.addMedalData(&data.medalTable[21], 0, true);
    auto* second = user.addMedalData(&data.medalTable[21], 2, true);
    EXPECT_EQ(second->uid >> 32, (first->uid >> 32) + 1);
    EXPECT_GE(first->grade, 1);
    EXPECT_LE(first->grade, 3);
    EXPECT_GE(second->value.get(), 20);
    EXPECT_LT(second->value.get(), 25);
    EXPECT_EQ(user.getMedalCount(), 2);
    // A medal that is worn drops out of the count, though its record remains.
    second->wearer = gangster;
    EXPECT_EQ(user.getMedalCount(), 1);
    user.removeMedalData(first);
    EXPECT_EQ(user.getMedalData(second->uid), second);

    // Keeps its own copy of the text, so the checks after the deletion need nothing from the old
    // pointer.
    const std::string uid = gangster->uidText;
    user.delGangster(uid);
    EXPECT_EQ(UserDataManager::mapGangsterData.count(uid), 0u);
    ASSERT_EQ(UserDataManager::listDeleteGangsterData.size(), 1u);
    EXPECT_EQ(UserDataManager::listDeleteGangsterData.front()->uidText, uid);
    // A deleted gangster waits in the delete list, cut loose from its dictionary entry.
    EXPECT_EQ(UserDataManager::listDeleteGangsterData.front()->entry, nullptr);

    auto* area = user.addAreaData(&data.areaTable[2]);
    EXPECT_EQ(area->waitFullCrew, 1);
    // Adding an area twice gives back the existing record instead of a duplicate.
    EXPECT_EQ(user.addAreaData(&data.areaTable[2]), area);
}

TEST(Currencies, GoldHoldsAtItsEndsAndTheWantedListCounts)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    user.setGoldV2(bingint::uint128_t(0, 100));
    // 100 - 500 would wrap around in an unsigned number, so the result must stop at 0.
    user.addGold(-500);
    EXPECT_EQ(user.getGold(), bingint::uint128_0);
    // The low word is full, so adding 1 has to carry into the high word and give 2^64. The plain
    // copy and the decimal text in userMap must follow.
    user.setGoldV2(bingint::uint128_t(0, ~std::uint64_t{0}));
    user.addGold(1);
    EXPECT_EQ(user.getGold(), bingint::uint128_t(1, 0));
    EXPECT_EQ(user.goldPlain, user.getGold());
    EXPECT_EQ(engine::valueAt(*user.userMap, "GoldP").asString(), "18446744073709551616");
    // The accessor of a holder key moves the counter with it.
    user.setMarkSumP("77");
    EXPECT_EQ(user.getMarkSum(), 77);

    // Five ids go in and the first three stay, in their order.
    EXPECT_TRUE(user.setSube({401, 102, 999, 5, 6}, 3));
    EXPECT_EQ(user.subeIds, (std::vector{401, 102, 999}));
    // The bonus is 0.3 for each owned gangster on the list, not for each listed id: two copies of
    // 102 would count twice.
    int listed = 0;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        listed += gangster->row->id == 401 || gangster->row->id == 102;
    EXPECT_DOUBLE_EQ(user.subeBonus, 0.3 * listed);
    // A refused call returns false and leaves the earlier list in place.
    EXPECT_FALSE(user.setSube({103}, 3));
    EXPECT_TRUE(user.isSubeGangster(102));

    user.doneTutorial(2);
    user.doneTutorial(6);
    EXPECT_EQ(user.getTutorial(), 6);
    EXPECT_FALSE(user.isShowTutorial(6));
    EXPECT_TRUE(user.isShowTutorial(8));
}

TEST(Quests, ProgressGoalsAndDailyRewards)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& user = world.user;
    // This reference points into the quest map, so it must not be used once runRebirth has emptied
    // that map.
    auto& quest = UserDataManager::mapQuestData.at(1);
    user.setQuestInfo(1, 12, false, false);
    EXPECT_EQ(world.listener.questMarks, 1);
    EXPECT_EQ(quest.achieveStep.get(), 1);
    // A lower value neither replaces the progress nor adds to it: 12 stays.
    user.setQuestInfo(1, 11, false, false);
    EXPECT_EQ(quest.progress.get(), 12);
    EXPECT_TRUE(user.rewardQuestInfo(1, true));
    EXPECT_EQ(quest.quantityGoal.get(), 15);
    EXPECT_EQ(user.getGem(), 7);
    // The first claim raised the goal to 15 while progress is still 12, so a second claim finds
    // nothing to pay.
    EXPECT_FALSE(user.rewardQuestInfo(1, true));

    user.setQuestInfo(5, 10, true, false);
    EXPECT_TRUE(user.rewardQuestInfo(5, false));
    EXPECT_FALSE(user.rewardQuestInfo(5, false));
    EXPECT_EQ(user.getGem(), 14);

    user.runRebirth(5'000'000'000);
    EXPECT_EQ(UserDataManager::mapQuestData.size(), 0u);
    ASSERT_TRUE(world.restart());
    // The restart fills the quest map again. Progress tops out at 2^30 - 1, or 1073741823, well
    // below the five billion passed to runRebirth.
    EXPECT_EQ(UserDataManager::mapQuestData.at(4).progress.get(), (std::int64_t{1} << 30) - 1);
}

TEST(StatusReport, TheBodyAndTheReply)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& clock = world.clock;
    clock.initBusinessSchedule();
    clock.reportTick(600);
    auto body = world.port.sent.back().body;
    EXPECT_EQ(body["gem"].asInt(), 0);
    // With no pending marks the key is left out rather than sent as 0.
    EXPECT_FALSE(body.contains("mark"));
    EXPECT_EQ(body["bz_count"].asInt(), 0);
    EXPECT_EQ(body["bz_mark"].getType(), engine::Value::Type::Integer);
    EXPECT_EQ(body["bz_rate"].asInt(), 1);

    world.gangster(401)->setAssignment(assignment::business, 0);
    // The schedule is built again so that it takes in the new assignment.
    clock.initBusinessSchedule();
    clock.pendingMarks.set(2500);
    clock.reportTick(600);
    body = world.port.sent.back().body;
    EXPECT_DOUBLE_EQ(body["mark"].asDouble(), 2500);
    EXPECT_DOUBLE_EQ(body["bz_mark"].asDouble(), 10000);
    // Sending moves the pending marks into the lifetime total, before a reply arrives.
    EXPECT_EQ(clock.pendingMarks.get(), 0);
    EXPECT_EQ(world.user.lifetimeMarks(), 2500u);

    // The reply repeats the value just reported, so no refresh follows. The next one differs,
    // causes a refresh and replaces the stored value; by lacking isEventFame it also switches that
    // flag off.
    world.port.answer(true, {{"bz_value", 10000}, {"noteTmIdx", 9.0}, {"isEventFame", 100}, {"ban", 1}});
    EXPECT_EQ(world.listener.businessRefreshes, 0);
    EXPECT_TRUE(UserDataManager::isEventFame);
    EXPECT_TRUE(world.user.banUser);
    world.port.answer(true, {{"bz_value", 12000}});
    EXPECT_EQ(world.listener.businessRefreshes, 1);
    EXPECT_EQ(clock.businessValue.get(), 12000);
    EXPECT_FALSE(UserDataManager::isEventFame);

    clock.businessValue.set(0);
    clock.reportTick(600);
    EXPECT_FALSE(world.port.sent.back().body.contains("bz_count"));
}

TEST(StatusReport, BothReportsAddTheWantedListBonusBeforeTheGirls)
{
    StateWorld world;
    ASSERT_TRUE(world.start());
    auto& clock = world.clock;
    world.gangster(401)->setAssignment(assignment::business, 0);
    clock.initBusinessSchedule();
    // Kept for the end of the test, because this static rate outlives the world.
    const double rebirth = UserDataManager::rebornToolBuffRate;
    // Sums whose last bit depends on the order of the additions.
    const struct {
        double reborn;
        double wanted;
        int girl;
    } cases[] = {{1.0, 0.3, 12}, {1.0, 0.6, 1}, {1.1, 0.6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.girl);
        UserDataManager::rebornToolBuffRate = c.reborn;
        world.user.subeBonus = c.wanted;
        clock.girlRate.set(c.girl);
        const double rate = c.reborn + c.wanted + c.girl / 100.0;
        // Proves that the case can tell the two orders apart; with equal sums the checks below
        // would pass for either.
        ASSERT_NE(rate, c.reborn + c.girl / 100.0 + c.wanted);
        clock.reportTick(600);
        world.user.saveForBackground(true);
        for (const auto request : {request::statusReport, request::backgroundReport}) {
            // Searches from the newest request backwards, so a report from an earlier case is not
            // picked up.
            const auto sent = std::ranges::find(world.port.sent.rbegin(), world.port.sent.rend(), request,
                                                [](const auto& entry) { return entry.request; });
            ASSERT_NE(sent, world.port.sent.rend());
            // Compares exactly, since EXPECT_DOUBLE_EQ would forgive the very last-bit difference
            // this test looks for.
            EXPECT_EQ(sent->body.at("bz_rate").asDouble(), rate) << request;
            EXPECT_EQ(sent->body.at("bz_mark").asDouble(), rate * static_cast<double>(clock.businessValue.get()));
        }
    }
    UserDataManager::rebornToolBuffRate = rebirth;
    world.user.subeBonus = 0;
}
