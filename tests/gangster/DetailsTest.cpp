/*
 * Plays the game through GameDriver to check the details panel of one gangster: enhancing,
 * dismissing, evolving, passives, medals, boss tickets and face-offs, plus the price sums behind
 * them. The fixtures wait for the main scene, and openTopRow taps the first roster row and returns
 * the gangster shown. Most tests set marks, tickets or rarity directly in the user data, then tap
 * and compare the labels with that same data. With the local server a ticket exists twice, in the
 * client's login data and in the server's database, and a test has to set both for an action to
 * succeed.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/BottomGsterSetPopup.h"
#include "gangster/GangsterGrowth.h"
#include "gangster/GangsterReplies.h"
#include "gangster/MainBottomGsterELayer.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float startLimit = 40;

/// A new player on the roster, who opens the details of the gangster in the top row.
class OnDetails : public testing::Test {
protected:
    explicit OnDetails(GameDriver::Network network = GameDriver::Network::Down,
                       GameDriver::Speaks speaks = GameDriver::Speaks::English)
        : game({750, 1334}, speaks, network)
    {}

    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        ASSERT_NE(MainBottomGsterELayer::layer, nullptr);
    }

    /// Taps the portrait of the top row and returns the gangster the details show.
    stGangsterData* openTopRow()
    {
        const auto& rows = MainBottomGsterELayer::layer->getRows();
        EXPECT_FALSE(rows.empty());
        if (rows.empty() || !rows.front()->iconButton)
            return nullptr;
        game.tap(rows.front()->iconButton);
        game.advance(0.5f);
        EXPECT_NE(BottomGsterInfoELayer::layer, nullptr);
        return BottomGsterInfoELayer::layer ? BottomGsterInfoELayer::layer->getGangster() : nullptr;
    }

    /// The widget of that name inside the details panel.
    engine::Node* inDetails(std::string_view name) const
    {
        return BottomGsterInfoELayer::layer ? game.find(name, BottomGsterInfoELayer::layer) : nullptr;
    }

    static UserDataManager* user() { return UserDataManager::getInstance(); }

    /// Makes the gangster one of a kind whose first passive is in the table, as a face-off would.
    static const stPassive* giveKindWithPassive(stGangsterData* gangster)
    {
        // Takes the first table row whose passive7 is known and returns null if there is none. The
        // gangster keeps a pointer into the loaded table, which is why the loop goes by reference.
        for (auto& [id, row] : DataLoader::getInstance()->gangsterTable)
            if (const stPassive* passive = DataLoader::getInstance()->getPassive(row.passive7)) {
                // The row pointer and the id in the entry name the same kind and have to change
                // together.
                gangster->row = &row;
                (*gangster->entry)["id"] = engine::Value(id);
                return passive;
            }
        return nullptr;
    }

    GameDriver game;
};

/// The same with the local server, whose tickets the test hands out.
class OnDetailsOnline : public OnDetails {
protected:
    OnDetailsOnline() : OnDetails(GameDriver::Network::LocalServer) {}

    // Without the wait a tap could come before the client is connected, and a server ticket would
    // have no effect.
    void SetUp() override
    {
        OnDetails::SetUp();
        ASSERT_TRUE(game.advanceUntil([] { return UserDataManager::getInstance()->isEnableNet(); }, startLimit));
    }

    /// Sets a column of the player's row on the server.
    void serverSets(const std::string& column, std::int64_t value)
    {
        server::Database database(game.folder() / "server" / "server.sqlite");
        // A bound parameter can stand for a value but not for a column name, so the column is
        // joined into the text; callers pass literals. There is no WHERE clause, so every player
        // in this game's database gets the value.
        database.execute("UPDATE players SET " + column + " = ?", {value});
    }

    bool waitForIndicator()
    {
        // The indicator may hang on the main scene or on the panel's list, and both must be clear.
        // With none up yet this is true at once, so advance the game after the tap before calling
        // it.
        return game.advanceUntil([] { return !MainScene::layer->getChildByTag(7777) && !indicatorShown(); }, 10);
    }

    static bool indicatorShown()
    {
        BottomGsterInfoELayer* popup = BottomGsterInfoELayer::layer;
        return popup && popup->getChildByPath("listNode") && popup->getChildByPath("listNode")->getChildByTag(7777);
    }
};

/// The same, for a player who reads Korean.
class OnDetailsInKorean : public OnDetails {
protected:
    OnDetailsInKorean() : OnDetails(GameDriver::Network::Down, GameDriver::Speaks::Korean) {}
};

} // namespace

TEST_F(OnDetailsInKorean, SkillAndPassiveLinesSitInTheMiddleOfTheirBacksAtTheLargerSize)
{
    ASSERT_NE(openTopRow(), nullptr);
    for (auto [labelName, nameName] :
         {std::pair{"skillLabel", "skillName"}, std::pair{"passiveLabel", "passiveName"}}) {
        SCOPED_TRACE(labelName);
        auto* label = dynamic_cast<engine::Text*>(inDetails(labelName));
        ASSERT_NE(label, nullptr);
        // The name is a child of its label, so its position counts from the label's corner: beside
        // a label 60 wide it belongs at x = 68.
        auto* name = dynamic_cast<engine::Text*>(label->getChildByName(nameName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(label->getFontSize(), 22);
        EXPECT_FLOAT_EQ(label->getPositionY(), label->getParent()->getContentSize().height / 2);
        EXPECT_FLOAT_EQ(name->getPositionX(), label->getContentSize().width + 8);
        EXPECT_FLOAT_EQ(name->getPositionY(), label->getContentSize().height / 2);
    }
}

TEST(GrowthPrices, EnhanceRunsAndRefundsFollowTheirSums)
{
    // Step n costs 3 * n * n marks, so the first ten cost 3 * 385 = 1155. The sum over 1000 steps
    // is already past a billion.
    EXPECT_EQ(growth::enhanceTotal(0, 10), 1155);
    EXPECT_EQ(growth::enhanceTotal(0, 100), 1015050);
    EXPECT_EQ(growth::enhanceTotal(0, 1000), 1001500500);

    struct Refund {
        int enhance;
        std::int64_t marks;
    };
    // The first step is never paid back: level 1 returns 0, and level 2 returns 8 of the 12 marks
    // its second step cost. Levels 1289 and 1290 lie on both sides of the 32-bit limit, as the
    // steps cost 2144193495 marks in all for the one and 2149185795 for the other.
    for (const Refund& c :
         {Refund{0, 0}, Refund{1, 0}, Refund{2, 8}, Refund{1289, 1503079637}, Refund{1290, 1504908983}}) {
        SCOPED_TRACE(c.enhance);
        EXPECT_EQ(growth::dismissalRefund(c.enhance), c.marks);
    }

    // The run buttons close once the run would pass the top level.
    const std::int64_t plenty = std::int64_t{1} << 62;
    // A run stays open while level plus length is at most 10001. At 9991 the run of ten is
    // therefore still offered, though only nine steps are left, and at 9992 it closes. The last
    // check fails by a single mark, 1154 against 1155.
    EXPECT_TRUE(growth::enhanceRunOpen(9991, 10, plenty));
    EXPECT_FALSE(growth::enhanceRunOpen(9992, 10, plenty));
    EXPECT_TRUE(growth::enhanceRunOpen(9001, 1000, plenty));
    EXPECT_FALSE(growth::enhanceRunOpen(9002, 1000, plenty));
    EXPECT_FALSE(growth::enhanceRunOpen(0, 10, 1154));

    // A run stops at the top level and when the marks run out, but always buys its first step.
    EXPECT_EQ(growth::buyEnhanceRun(9991, plenty, 10).enhance, 10000);
    // Of these 20 marks the first two steps take 3 and 12. The 5 left over do not cover the third
    // step at 27, so the run ends after two of its ten.
    const growth::EnhanceRun shortOfMarks = growth::buyEnhanceRun(0, 3 + 12 + 5, 10);
    EXPECT_EQ(shortOfMarks.steps, 2);
    EXPECT_EQ(shortOfMarks.spent, 15);
    EXPECT_EQ(shortOfMarks.nextCost, 27);

    // Reroll results sort by passive, then value, then draw.
    EXPECT_LT(growth::rerollResultKey(1, 30, 9), growth::rerollResultKey(2, 5, 0));
    EXPECT_LT(growth::rerollResultKey(1, 5, 9), growth::rerollResultKey(1, 6, 0));
    EXPECT_LT(growth::rerollResultKey(1, 5, 0), growth::rerollResultKey(1, 5, 1));
}

TEST_F(OnDetails, TheDetailsDimTheTabOverTheQuickMenuAndTheRostersScreensReplaceEachOther)
{
    game.tap("quickButton");
    ASSERT_NE(game.find("quickMenu1"), nullptr);
    // The open menu's backdrop covers the rows: the details come by the main scene's own operation.
    ASSERT_FALSE(UserDataManager::mapGangsterData.empty());
    MainScene::layer->popupBottomGsterInfo(UserDataManager::mapGangsterData.begin()->second.get());
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    // Every tab-area screen hangs under this node with the same tag, which is how the checks tell
    // which one is open.
    engine::Node* popupNode = MainScene::layer->getPopupNode();
    EXPECT_EQ(popupNode->getChildByTag(MainScene::popupTag), BottomGsterInfoELayer::layer);
    EXPECT_EQ(game.find("quickButton"), nullptr);
    EXPECT_TRUE(popupNode->getChildByName("popupBack")->isVisible());
    game.tap(inDetails("closeButton"));
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoELayer::layer, nullptr);
    EXPECT_NE(game.find("quickButton"), nullptr);
    EXPECT_EQ(game.find("quickMenu1"), nullptr) << "the menu closed with the screen's opening";
    EXPECT_FALSE(popupNode->getChildByName("popupBack")->isVisible());

    // One tab-area screen at a time: the set screen takes the hiring screen's place.
    MainScene::layer->popupBottomGsterHire();
    ASSERT_NE(BottomGsterHireLayer::layer, nullptr);
    MainScene::layer->popupBottomGsterSet();
    // The old screen need not be gone the moment the new one is requested, hence the short advance
    // before looking.
    game.advance(0.1f);
    EXPECT_EQ(BottomGsterHireLayer::layer, nullptr);
    EXPECT_EQ(popupNode->getChildByTag(MainScene::popupTag), BottomGsterSetPopup::layer);
}

TEST_F(OnDetails, EnhancingPaysMarksAndDismissingRefundsThem)
{
    // Chosen to cover the first step at 3 marks and then a run of ten at 1515, but not a run of a
    // hundred.
    user()->setMarkValue(2000);
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    ASSERT_EQ(gangster->getEnhance(), 0);
    EXPECT_EQ(inDetails("enhanceLabel"), nullptr);

    // The first tap only opens the run buttons.
    game.tap("enhanceButton");
    EXPECT_EQ(gangster->getEnhance(), 0);
    ASSERT_NE(inDetails("enhance10Button"), nullptr);

    game.tap("enhanceButton");
    EXPECT_EQ(game.text("enhanceLabel"), "+1");
    EXPECT_EQ(user()->getMarkValue(), 1997);
    // Steps 2 to 11 cost 1518 - 3 = 1515 marks. Taken from the 1997 left after the first step,
    // they leave the 482 checked below.
    EXPECT_EQ(game.text("enhance10Value"), "1,515");
    EXPECT_FALSE(static_cast<engine::Button*>(inDetails("enhance100Button"))->isEnabled());

    game.tap("enhance10Button");
    EXPECT_EQ(game.text("enhanceLabel"), "+11");
    EXPECT_EQ(user()->getMarkValue(), 482);
    game.savePicture("gangster-details-enhance");

    // The run buttons hide again a few seconds after the last step.
    game.advance(5);
    // The panel is still open here, since fireButton is tapped next, so the missing button really
    // means that the run buttons are hidden.
    EXPECT_EQ(inDetails("enhance10Button"), nullptr);

    const std::size_t owned = UserDataManager::mapGangsterData.size();
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(gangster->getRarity());
    ASSERT_NE(price, nullptr);
    // Level 11 pays back 1062 of the 1515 marks spent after the first step, and the sale price for
    // the gangster's rarity is added on top.
    const std::int64_t refund = 1062 + price->sellMarkPrice.get();
    // The first tap only shows what would be returned; the second one dismisses. From then on the
    // gangster pointer must not be used.
    game.tap("fireButton");
    EXPECT_EQ(game.text("returnValue"), GameMaster::toStringCommaEx(refund));
    game.savePicture("gangster-details-dismiss");
    game.tap("fireButton");
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoELayer::layer, nullptr);
    EXPECT_EQ(UserDataManager::mapGangsterData.size(), owned - 1);
    EXPECT_EQ(user()->getMarkValue(), 482 + refund);
}

TEST_F(OnDetails, FreeTicketsEvolveAGangsterToTheTopWithItsPassiveAndMedalSlots)
{
    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    // Rarity and kind are changed before the panel opens, so it is built from the new values. The
    // assertion after openTopRow makes sure that the same gangster is still in the top row.
    stGangsterData* first = rows.front()->gangster;
    ASSERT_NE(first, nullptr);
    first->setRarity(6);
    const stPassive* passive = giveKindWithPassive(first);
    ASSERT_NE(passive, nullptr);
    const int gems = user()->getGem();

    stGangsterData* gangster = openTopRow();
    ASSERT_EQ(gangster, first);
    EXPECT_EQ(game.text("evolutionValue"), DataLoader::getInstance()->getTextkeyData("#Free") + "(50)");
    EXPECT_EQ(game.text("passiveDesc"), DataLoader::getInstance()->getTextkeyData("#ReqGsterR7"));
    EXPECT_FALSE(static_cast<engine::Button*>(game.find("equipButton", game.find("slot1")))->isEnabled());

    // Each tap raises the rarity by one, from 6 to 9, and uses a different ticket: one each of the
    // kinds for 7, 8 and 9. That is why all three counts drop from 50 to 49 and the gems stay as
    // they were.
    for (int tap = 0; tap < 3; ++tap)
        game.tap("evolutionButton");
    EXPECT_EQ(gangster->getRarity(), 9);
    EXPECT_EQ(game.text("evolutionValue"), "MAX");
    EXPECT_FALSE(static_cast<engine::Button*>(inDetails("evolutionButton"))->isEnabled());
    for (const char* slot : {"slot1", "slot2", "slot3"})
        EXPECT_TRUE(static_cast<engine::Button*>(game.find("equipButton", game.find(slot)))->isEnabled()) << slot;
    EXPECT_NE(inDetails("light"), nullptr);
    for (AValue<int>* tickets : {&user()->evolution7Free, &user()->evolution8Free, &user()->evolution9Free})
        EXPECT_EQ(tickets->get(), 49);
    EXPECT_EQ(user()->getGem(), gems);

    EXPECT_EQ(gangster->passiveId.get(), passive->id);
    // The passive gained by evolving starts in the middle of its range: with limits of 10 and 20
    // it would be 15.
    EXPECT_EQ(gangster->passiveValue.get(), (passive->minValue.get() + passive->maxValue.get()) / 2);
    EXPECT_EQ(game.text("passiveName"), passive->name);
    game.savePicture("gangster-details-max");
}

TEST_F(OnDetails, WithoutTicketsOrGemsEvolutionOffersTheShop)
{
    // Which ticket applies depends on the rarity the top gangster happens to have, so all three
    // are emptied.
    for (AValue<int>* tickets : {&user()->evolution7Free, &user()->evolution8Free, &user()->evolution9Free})
        tickets->set(0);
    user()->setGem(0);
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    const int rarity = gangster->getRarity();
    game.tap("evolutionButton");
    EXPECT_EQ(gangster->getRarity(), rarity);
    // The question stands in for the evolution, which has not happened. Answering yes closes the
    // details and moves to the shop tab.
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(BottomGsterInfoELayer::layer, nullptr);
    EXPECT_EQ(MainScene::layer->getCurrentTab(), MainScene::tabShop);
}

TEST_F(OnDetails, SkullsTakenAfterThePopupClosedStillEvolveTheGangster)
{
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    gangster->setRarity(7);
    // The reply names its gangster by uid and so needs no open panel. The gangster pointer stays
    // usable, because the gangster belongs to the user data and not to the popup.
    const std::string uid = gangster->uidText;
    game.tap("closeButton");
    game.advance(0.5f);
    ASSERT_EQ(BottomGsterInfoELayer::layer, nullptr);

    // The flag decides the outcome: true raises the rarity from 7 to 8, false leaves it at 8.
    replies::applySkullEvolution(uid, true);
    EXPECT_EQ(gangster->getRarity(), 8);
    replies::applySkullEvolution(uid, false);
    EXPECT_EQ(gangster->getRarity(), 8);
}

TEST_F(OnDetails, ARerollCountOutlivesTheSession)
{
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    gangster->setRarity(7);
    const stPassive* passive = giveKindWithPassive(gangster);
    ASSERT_NE(passive, nullptr);
    // Passing the value in keeps the draw out of the test, so the result can be compared exactly.
    BottomGsterInfoELayer::layer->genPassiveEx(passive, passive->maxValue.get());
    EXPECT_EQ(gangster->passiveCount, 1);
    ASSERT_NE(gangster->entry, nullptr);
    // The count is kept in the gangster's entry as well as in the member, and both have to go up.
    EXPECT_EQ(engine::valueAt(*gangster->entry, "pr7Count").asInt(), 1);
    EXPECT_EQ(gangster->passiveValue.get(), passive->maxValue.get());
}

TEST_F(OnDetailsOnline, ABossTicketMakesABossOnlyWhenTheServerHoldsOne)
{
    // Only the client believes in a ticket at this point. That is enough to show the button, but
    // the server decides.
    user()->login.beBoss = 1;
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);

    // The server holds none: nothing changes.
    game.tap("bebossButton");
    game.tap("yesButton");
    // Gives the request time to put up its indicator; otherwise waitForIndicator would return at
    // once and the check would prove nothing.
    game.advance(1);
    ASSERT_TRUE(waitForIndicator());
    EXPECT_FALSE(gangster->isBeBoss());

    // The client's count is still 1 after the refusal, so the same button can be tapped again.
    // This time the ticket is used up, the entry carries the boss marker and the button
    // disappears.
    serverSets("be_boss", 1);
    game.tap("bebossButton");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([gangster] { return gangster->isBeBoss(); }, 10));
    EXPECT_EQ(user()->login.beBoss, 0);
    EXPECT_EQ(engine::valueAt(*gangster->entry, "beBoss").asInt(), bossMarker);
    EXPECT_EQ(inDetails("bebossButton"), nullptr);
    game.savePicture("gangster-details-boss");
}

TEST_F(OnDetailsOnline, AFaceOffChangesTheKindAndKeepsTheGrowth)
{
    // Set before the panel opens, and on the server as well, because a face-off without a ticket
    // there is refused.
    user()->login.faceOff = 1;
    serverSets("face_off", 1);
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    // A level set by hand makes it visible if the change of kind were to reset the growth.
    gangster->setLevel(12);
    const stGangster* before = gangster->row;

    game.tap("changeButton");
    game.advance(0.5f);
    ASSERT_NE(FullSelectPopup::layer, nullptr);
    const auto& entries = FullSelectPopup::layer->entries();
    ASSERT_FALSE(entries.empty());
    // Saved before the taps that end the selection, since entries refers to a list inside the
    // popup, while picked points to the gangster's kind.
    const stGangster* picked = entries.front()->gangster;
    EXPECT_NE(picked, before);
    game.tap(entries.front()->iconButton);
    game.tap("endButton");
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([gangster, picked] { return gangster->row == picked; }, 10));
    EXPECT_EQ(gangster->getLevel(), 12);
    // A gangster that has changed once is marked, and the button for a further face-off is gone
    // even with the panel still open.
    EXPECT_EQ(gangster->changed, 1);
    EXPECT_EQ(engine::valueAt(*gangster->entry, "id").asInt(), picked->id);
    EXPECT_EQ(user()->login.faceOff, 0);
    EXPECT_EQ(game.text("gsterName", BottomGsterInfoELayer::layer), picked->name);
    EXPECT_EQ(inDetails("changeButton"), nullptr);
}

TEST(DetailsInKorean, TheFaceOffAsksNoQuestion)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::Korean);
    ASSERT_TRUE(game.waitForMainScene());
    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    game.tap(rows.front()->iconButton);
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    bool asked = false;
    // The callback has to run inside this call, as the result is read without advancing the game.
    // In Korean it gets true at once and no yesButton appears, whereas the English face-off has to
    // be confirmed.
    BottomGsterInfoELayer::layer->selectQuestion([&asked](bool yes) { asked = yes; });
    EXPECT_TRUE(asked);
    EXPECT_EQ(game.find("yesButton"), nullptr);
    game.savePicture("gangster-details-korean");
}

TEST_F(OnDetails, FreeingOneMedalSlotLeavesTheOthersWorn)
{
    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    // At rarity 9 all three slots are open, and it has to be set before the panel is built.
    rows.front()->gangster->setRarity(9);
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    ASSERT_NE(gangster->medalDictionary, nullptr);
    ASSERT_FALSE(DataLoader::getInstance()->medalTable.empty());
    const stMedal* row = &DataLoader::getInstance()->medalTable.begin()->second;

    std::array<stMedalData*, 3> medals{};
    for (int slot = 0; slot < 3; ++slot) {
        // The three medals share one table row but are separate pieces, told apart by their
        // uidText; that is why the dictionary holds three entries and not one.
        medals[static_cast<std::size_t>(slot)] = user()->addMedalData(row, 1, false);
        BottomGsterInfoELayer::layer->equipMedal(slot, medals[static_cast<std::size_t>(slot)]);
    }
    EXPECT_EQ(gangster->medalDictionary->size(), 3u);
    EXPECT_EQ(game.text("title", game.find("slot2")), row->name);
    game.savePicture("gangster-details-medals");

    // A null medal frees the slot. The middle one is chosen so that both neighbours would show it
    // if the slots moved up. The link has to go on both sides, the gangster's slot and the medal's
    // wearer.
    BottomGsterInfoELayer::layer->equipMedal(1, nullptr);
    EXPECT_EQ(gangster->medalDictionary->size(), 2u);
    EXPECT_FALSE(gangster->medalDictionary->contains(medals[1]->uidText));
    EXPECT_EQ(medals[1]->wearer, nullptr);
    EXPECT_EQ(gangster->medals[1], nullptr);
    EXPECT_EQ(medals[0]->wearer, gangster);
    EXPECT_EQ(medals[2]->wearer, gangster);
    EXPECT_EQ(game.find("title", game.find("slot2")), nullptr);
}

TEST_F(OnDetails, TheLastEnhanceStepsShowMaxAndCloseTheButton)
{
    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    // Two steps below the top of 10000. They cost 299940003 and 300000000 marks, far less than the
    // 2^40 granted, so only the level can stop them.
    rows.front()->gangster->setEnhance(9998);
    user()->setMarkValue(std::int64_t{1} << 40);
    stGangsterData* gangster = openTopRow();
    ASSERT_NE(gangster, nullptr);
    // This tap only brings up the run buttons. The next two are the real steps, to 9999 and 10000.
    game.tap("enhanceButton");
    EXPECT_FALSE(static_cast<engine::Button*>(inDetails("enhance10Button"))->isEnabled());
    game.tap("enhanceButton");
    game.tap("enhanceButton");
    EXPECT_EQ(gangster->getEnhance(), 10000);
    EXPECT_EQ(game.text("enhanceValue"), "MAX");
    EXPECT_FALSE(static_cast<engine::Button*>(inDetails("enhanceButton"))->isEnabled());
    EXPECT_EQ(inDetails("enhance10Button"), nullptr);
}

TEST(DetailsOnAShortScreen, ThePanelStaysBelowTheListLine)
{
    // The usual 1334 is cut to 1100, which leaves the panel less height to fit into.
    GameDriver game({750, 1100});
    ASSERT_TRUE(game.waitForMainScene());
    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    game.tap(rows.front()->iconButton);
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    engine::Node* panel = game.find("popupBack", BottomGsterInfoELayer::layer);
    ASSERT_NE(panel, nullptr);
    const engine::Size size = panel->getContentSize();
    // The panel and the popup node have different parents, so their edges are turned into world
    // coordinates before they are compared. The panel must end at or below the popup node's origin
    // and still not run off the bottom of the screen at 0.
    const float top = panel->convertToWorldSpace({0, size.height}).y;
    const float bottom = panel->convertToWorldSpace({0, 0}).y;
    const float listLine = MainScene::layer->getPopupNode()->convertToWorldSpace({0, 0}).y;
    EXPECT_LE(top, listLine);
    EXPECT_GE(bottom, 0);
    game.savePicture("gangster-details-short");
}
