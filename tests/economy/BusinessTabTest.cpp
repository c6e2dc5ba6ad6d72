/*
 * Plays the business tab from the player's side: gangsters are put to work, marks and gems are
 * spent, the game restarts, and the result is read from the labels and from the managers behind
 * them. The same facts live in several places that have to agree: the part of each gangster,
 * TimeManager's businessList, the tables in MainBottomBussLayer::vContainer and the businessCnt
 * label. Tests prepare marks, gems, slots and gangsters first and call openTab afterwards. A
 * restart replaces the running game, so layers and managers are looked up again after it.
 */
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/BottomBussCounterLayer.h"
#include "economy/BottomGsterAllocLayer.h"
#include "economy/MainBottomBussLayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

// Game time that passes after a tap before its effect is checked.
constexpr float settleSeconds = 0.3f;

/// A gangster row of the table with the given start rarity.
const stGangster* rowOfRarity(int rarity)
{
    // Takes the first match in table order and passes over rows without a spine. The pointer leads
    // into the table itself, so nothing is copied.
    for (auto& [id, row] : DataLoader::getInstance()->gangsterTable)
        if (row.startRarity == rarity && !row.spine.empty())
            return &row;
    // No row of that rarity; hire reports this as a failed expectation.
    return nullptr;
}

/// The game on its main scene with a few free gangsters, on the business tab.
class BusinessTab : public testing::Test {
protected:
    // Leaves the tab closed, so a test can still set up the player before calling openTab.
    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        user = UserDataManager::getInstance();
    }

    stGangsterData* hire(int rarity)
    {
        const stGangster* row = rowOfRarity(rarity);
        EXPECT_NE(row, nullptr);
        return user->addGangsterData(row);
    }

    // Counts from the roster itself, which makes it an independent check on the picker and on the
    // list of running businesses.
    static std::size_t idleCount()
    {
        std::size_t idle = 0;
        for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
            idle += gangster->part == assignment::none ? 1 : 0;
        return idle;
    }

    void openTab()
    {
        game.tap("bottomMenu2");
        game.advance(settleSeconds);
        ASSERT_NE(MainBottomBussLayer::layer, nullptr);
    }

    // Needs a question with a yes button on screen; the time after the tap lets the answer take
    // effect.
    void answerYes()
    {
        game.tap("yesButton");
        game.advance(settleSeconds);
    }

    GameDriver game;
    // Set in SetUp. After a restart the tests ask getInstance() again instead of using this
    // pointer.
    UserDataManager* user = nullptr;
};

} // namespace

TEST_F(BusinessTab, AGangsterAtATableEarnsMarksAndIsStillThereAfterARestart)
{
    hire(3);
    hire(3);
    user->setMarkValue(10000);
    openTab();
    EXPECT_EQ(game.text("businessCnt"), "0/1");
    // A first visit points at the table to fill.
    EXPECT_TRUE(MainScene::layer->tutorials[0].frame->isVisible());
    EXPECT_EQ(game.text("text", MainScene::layer->tutorials[0].frame), textOf("#Tut_BusinessAlloc"));

    game.tap("hireButton");
    game.advance(settleSeconds);
    ASSERT_NE(BottomBussAllocLayer::layer, nullptr);
    // Every idle gangster is offered, not only the two hired above.
    EXPECT_EQ(BottomBussAllocLayer::layer->getCandidates().size(), idleCount());
    game.savePicture("business-picker");
    game.tap("iconButton");
    game.advance(settleSeconds);
    EXPECT_EQ(BottomBussAllocLayer::layer, nullptr);
    EXPECT_EQ(game.text("businessCnt"), "1/1");
    ASSERT_EQ(TimeManager::getInstance()->businessList.size(), 1u);
    // The first icon in the picker decides who works, so the worker is read back from the schedule
    // and its own rarity gives the cycle: rarity 3 makes 180 - 30 = 150 seconds.
    const stGangsterData* worker = TimeManager::getInstance()->businessList.front();
    // A cycle lasts 180 seconds less 10 a rarity.
    const int cycle = 180 - 10 * worker->getRarity();
    EXPECT_EQ(game.text("coolTime"), AUtil::toStringMMSS(cycle));

    // Both amounts are read before the clock runs on, so the difference is exactly what the cycle
    // paid.
    const std::int64_t payout = TimeManager::getInstance()->businessIncome;
    const std::int64_t before = user->getMarkValue();
    // The five extra seconds carry the clock past the end of the first cycle but not near the end
    // of a second, so one payout is due.
    game.advance(static_cast<float>(cycle) + 5);
    EXPECT_EQ(user->getMarkValue(), before + payout);
    game.savePicture("business-tab");

    // The worker is still at the table when the game starts again.
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    openTab();
    EXPECT_EQ(game.text("businessCnt"), "1/1");
    ASSERT_EQ(TimeManager::getInstance()->businessList.size(), 1u);
    // The table has to be rebuilt from the saved state as well, not just the schedule and the
    // label.
    EXPECT_EQ(MainBottomBussLayer::vContainer.front()->tables.front().state,
              MainBottomBussLayer::Container::Table::working);
}

TEST_F(BusinessTab, UnlockingATablePaysMarksAndOffersTheNext)
{
    // Exactly the price of the second table, 5,000 x 1 x 2, so the purchase leaves 0.
    user->setMarkValue(10000);
    openTab();
    game.tap("unlockButton");
    game.advance(settleSeconds);
    answerYes();
    EXPECT_EQ(user->getMarkValue(), 0);
    EXPECT_EQ(user->bussSlot.get(), 2);
    EXPECT_EQ(game.text("businessCnt"), "0/2");

    // The next table costs 2 x 5000 x 3 marks, which the player lacks.
    game.tap("unlockButton");
    game.advance(settleSeconds);
    answerYes();
    EXPECT_EQ(user->bussSlot.get(), 2);
    // The yes is answered by another popup, with an OK button, and the slot count stays at 2.
    EXPECT_NE(game.find("okButton"), nullptr);
}

TEST_F(BusinessTab, TheCounterGirlUpgradeTakesTheGemsAndRaisesThePayout)
{
    const stBusinessGirl* first = DataLoader::getInstance()->getBusinessGirlData(1);
    ASSERT_NE(first, nullptr);
    // Exactly the gems of the first upgrade, so a balance of 0 afterwards shows that the full
    // price was taken.
    user->setGem(first->gem.get());
    openTab();
    // Read before the upgrade, as the new payout is compared with it.
    const std::int64_t payoutBefore = TimeManager::getInstance()->businessIncome;
    game.tap("spineCounter");
    game.advance(settleSeconds);
    ASSERT_NE(BottomBussCounterLayer::layer, nullptr);
    game.savePicture("counter-girl");
    game.tap("upgradeButton");
    game.advance(settleSeconds);
    EXPECT_EQ(BottomBussCounterLayer::layer, nullptr);
    EXPECT_EQ(user->getGem(), 0);
    EXPECT_EQ(user->businessGirl.get(), 2);
    EXPECT_GT(TimeManager::getInstance()->businessIncome, payoutBefore);
    // The girl at the counter now wears two stars.
    engine::Node* girl = MainBottomBussLayer::layer->getGirlHolder();
    // The second and third star are children of the first, hence the paths; two stars mean that
    // star2 shows and star3 does not.
    EXPECT_TRUE(girl->getChildByName("star1")->isVisible());
    EXPECT_TRUE(girl->getChildByPath("star1/star2")->isVisible());
    EXPECT_FALSE(girl->getChildByPath("star1/star3")->isVisible());
    game.savePicture("business-girl-upgraded");
    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    // Level and gems are read through a fresh getInstance(), so they come from the restarted game.
    EXPECT_EQ(UserDataManager::getInstance()->businessGirl.get(), 2);
    EXPECT_EQ(UserDataManager::getInstance()->getGem(), 0);
    openTab();

    // Without gems the popup offers the shop, and yes goes there.
    game.tap("spineCounter");
    game.advance(settleSeconds);
    game.tap("upgradeButton");
    game.advance(settleSeconds);
    answerYes();
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);
}

TEST_F(BusinessTab, PuttingEveryoneToWorkKeepsOneFreeAndSendingHomeEmptiesTheTables)
{
    // Added to the one table of a new player this makes 20, the number after the slash below.
    user->addBussSlotValue(19);
    // The last gangster in map order gets the highest enhance, so finding it at the first table
    // shows sorting rather than roster order.
    stGangsterData* strongest = UserDataManager::mapGangsterData.rbegin()->second.get();
    strongest->setEnhance(5);
    const std::size_t idle = idleCount();
    // The counts below also need idle - 1 to be no more than the 20 tables, as nobody could be
    // seated beyond that.
    ASSERT_GE(idle, 3u);
    openTab();

    game.tap("quickButton");
    game.advance(settleSeconds);
    EXPECT_FALSE(MainScene::layer->tutorials[0].frame->isVisible()) << "the first visit's hint goes with the dim";
    game.savePicture("business-quick-menu");
    // This entry of the quick menu fills the tables; quick2 further down empties them.
    game.tap("quick3");
    game.advance(settleSeconds);
    EXPECT_EQ(idleCount(), 1u) << "one gangster always stays free to fight";
    EXPECT_EQ(TimeManager::getInstance()->businessList.size(), idle - 1);
    EXPECT_EQ(MainBottomBussLayer::vContainer.front()->tables.front().gangster, strongest)
        << "the most enhanced goes first";
    EXPECT_EQ(game.text("businessCnt"), std::to_string(idle - 1) + "/20");
    game.savePicture("business-all-working");

    game.tap("quickButton");
    game.advance(settleSeconds);
    game.tap("quick2");
    game.advance(settleSeconds);
    // All are idle again, including those that were free from the start.
    EXPECT_EQ(idleCount(), idle);
    EXPECT_TRUE(TimeManager::getInstance()->businessList.empty());
    EXPECT_EQ(game.text("businessCnt"), "0/20");
}

TEST_F(BusinessTab, AWorkerTheRosterTakesAwayLeavesAFreeTable)
{
    openTab();
    game.tap("hireButton");
    game.advance(settleSeconds);
    game.tap("iconButton");
    game.advance(settleSeconds);
    // A reference into the tab's own list, so the checks at the end see what the hook did to this
    // very table.
    MainBottomBussLayer::Container::Table& table = MainBottomBussLayer::vContainer.front()->tables.front();
    // Kept separately because the table lets go of its gangster before the end.
    stGangsterData* worker = table.gangster;
    ASSERT_NE(worker, nullptr);

    // The roster takes the gangster off the clock, then tells the tab.
    TimeManager::getInstance()->removeBusinessSchedule(worker);
    worker->setAssignment(assignment::none, 0);
    // The hook has to be set while the tab is open, otherwise the roster could not tell it about
    // the worker.
    ASSERT_TRUE(MainBottomGsterELayer::freeBussinessGster);
    MainBottomGsterELayer::freeBussinessGster(worker);
    // The hook must clear state, gangster and counter together; a table left working would point
    // at someone who is no longer there.
    EXPECT_EQ(table.state, MainBottomBussLayer::Container::Table::free);
    EXPECT_EQ(table.gangster, nullptr);
    EXPECT_EQ(game.text("businessCnt"), "0/1");
}

TEST(BusinessTabShapes, TheFirstTableTakesATapOnEveryScreenShape)
{
    // The short screen has no room for the street above the tables: the street scrolls below them instead.
    const engine::Size frames[] = {{750, 1334}, {768, 1024}, {1080, 2340}};
    for (const engine::Size& frame : frames) {
        SCOPED_TRACE(frame.height);
        // The screen size is fixed when the driver is built, so each shape gets a game of its own,
        // which ends with the loop pass before the next one starts.
        GameDriver game(frame);
        ASSERT_TRUE(game.waitForMainScene());
        game.tap("bottomMenu2");
        game.advance(settleSeconds);
        ASSERT_NE(MainBottomBussLayer::layer, nullptr);
        game.tap("hireButton");
        game.advance(settleSeconds);
        EXPECT_NE(BottomBussAllocLayer::layer, nullptr);
    }
}
