/*
 * Tests how the outgoing campaign handles server replies by putting a scripted port in place of
 * the player's own. Each request is recorded in sent and answered from replies, either through the
 * game thread or, while hold is set, once release is called. The fixture installs the port after
 * the main scene is up, opens the campaign popup and gives the former port back at the end. A test
 * scripts its replies, starts a fight or a refill, lets game time pass and then compares hearts,
 * skulls, medal odds and cached levels with what the reply said.
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/TopOutgoingInGamePopup.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/base/Tasks.h"
#include "engine/ui/Button.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using test::GameDriver;

namespace {

// Upper bound in seconds for reaching the main scene.
constexpr float startLimit = 60;
// The request that buys new hearts for skulls; the next number fetches a campaign level.
constexpr int skullRequest = 72;
constexpr int levelRequest = 6204;

/// Answers the campaign's requests with scripted replies; held replies wait until released.
class ScriptedPort : public RequestPort {
public:
    // Reports a connection at all times, so the campaign does send its requests.
    bool isEnableNet() const override { return true; }
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool) override
    {
        // Recorded before any answer goes out, so a request counts as sent even while its reply is
        // held.
        sent.push_back({request, body});
        const auto found = replies.find(request);
        // A request without a script gets an empty map, still reported as successful. The answer
        // is copied here, so a later change to replies does not alter one that is already on its
        // way.
        engine::ValueMap answer = found == replies.end() ? engine::ValueMap{} : found->second;
        auto deliver = [request, answer, reply = std::move(reply)] {
            // A caller may pass no callback, and calling an empty one would throw.
            if (reply)
                reply(request, true, answer);
        };
        // In either case the reply does not run inside this call: the sender finishes its own step
        // first.
        if (hold)
            held.push_back(std::move(deliver));
        else
            engine::gameThread::post(std::move(deliver));
    }
    void goOffline() override {}
    // Posts the held replies in the order of their requests. The hold flag stays as it is, so
    // later requests are still kept back.
    void release()
    {
        for (auto& deliver : held)
            engine::gameThread::post(std::move(deliver));
        held.clear();
    }
    int count(int request) const
    {
        return static_cast<int>(
            std::ranges::count_if(sent, [request](const auto& entry) { return entry.first == request; }));
    }

    // Keyed by request number and looked up at each request, so a test can change the script
    // between two fights.
    std::map<int, engine::ValueMap> replies;
    std::vector<std::pair<int, engine::ValueMap>> sent;
    std::vector<std::function<void()>> held;
    // While true, replies collect in held; a test uses this to change the scene before the answer
    // arrives.
    bool hold = false;
};

/// A game on its main scene whose requests the script answers.
class ScriptedCampaign : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit));
        UserDataManager* user = UserDataManager::getInstance();
        // Saved before the exchange, as TearDown has to give it back.
        before = user->getRequestPort();
        user->setRequestPort(&port);
        user->setNickName("Vinnie");
        user->setRenameCount(1);
        // Scripted before the tap that opens the popup, so the answer is ready when it is asked
        // for.
        port.replies[TopOutgoingPopup::infoRequest] = {{"cost", 0}};
        game.tap("outgoingButton");
        ASSERT_TRUE(
            game.advanceUntil([] { return TopOutgoingPopup::layer && TopOutgoingPopup::layer->isRunning(); }, 5));
        game.advance(0.5f);
    }
    // Runs while port still exists. Without it the manager would keep a pointer to a port that is
    // destroyed along with the fixture.
    void TearDown() override { UserDataManager::getInstance()->setRequestPort(before); }

    // Taps the third button of the first campaign, which stands for its easy level, and leaves
    // time for the reply to be handled.
    void fightLevelOne()
    {
        game.tap(TopOutgoingPopup::vContainer.front()->buttons[2]);
        game.advance(0.5f);
    }

    // Declared before port and therefore destroyed after it.
    GameDriver game;
    ScriptedPort port;
    RequestPort* before = nullptr;
};

} // namespace

TEST_F(ScriptedCampaign, AnAcceptedRefillIsStoredEvenWhenThePopupHasClosed)
{
    UserDataManager* user = UserDataManager::getInstance();
    // With no heart left, the tap on the fight brings up the refill question instead of a fight.
    user->setHeartOutgoingCount(0);
    user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = TimeManager::getInstance()->getUtcTime();
    user->setHeartOutgoingSetCount(1);
    MainScene::layer->dataSetSkull(1000);
    // The balance is the server's own figure and agrees with the price asked: 1,000 - 600 = 400.
    port.replies[skullRequest] = {{"ret", 1}, {"text", "OutgoingHeartV"}, {"skull", 400}};

    fightLevelOne();
    EXPECT_EQ(game.text("title"), textOf("#HeartSkullQuestion"));
    EXPECT_EQ(game.text("value"), "600");
    // Set just before the yes, so the refill is the request whose reply waits.
    port.hold = true;
    game.tap("yesButton");
    ASSERT_EQ(port.count(skullRequest), 1);
    EXPECT_EQ(engine::valueAt(port.sent.back().second, "skull").asInt(), 600);
    TopOutgoingPopup::layer->removeFromParent();
    // Lets the removal of the popup go through before the reply is released.
    game.advance(0.1f);
    port.release();
    game.advance(0.5f);
    // Hearts, refill count and skulls are all updated with the popup gone, so storing them must
    // not depend on it.
    EXPECT_EQ(user->getHeartOutgoingCount(), 5);
    EXPECT_EQ(user->getHeartOutgoingSetCount(), 2);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 400);
}

TEST_F(ScriptedCampaign, ARefusedRefillTakesTheServersBalanceAndKeepsTheHearts)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setHeartOutgoingCount(0);
    user->heartTime[static_cast<std::size_t>(HeartMode::Outgoing)] = TimeManager::getInstance()->getUtcTime();
    user->setHeartOutgoingSetCount(0);
    MainScene::layer->dataSetSkull(1000);
    // A refusal still carries a balance, and that one replaces the 1,000 held locally.
    port.replies[skullRequest] = {{"ret", 0}, {"text", "OutgoingHeartV"}, {"skull", 120}};
    fightLevelOne();
    game.tap("yesButton");
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#SkullNeed"));
    EXPECT_EQ(user->getHeartOutgoingCount(), 0);
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 120);

    // Now short of skulls: the shop is offered and nothing is sent.
    game.tap("okButton");
    fightLevelOne();
    game.tap("yesButton");
    EXPECT_EQ(game.text("title"), textOf("#SkullNeed"));
    // Still one request: the second yes is stopped by the local balance of 120 before it reaches
    // the port.
    EXPECT_EQ(port.count(skullRequest), 1);
}

TEST_F(ScriptedCampaign, AClosedOrUncachedLevelStartsNoFight)
{
    struct Case {
        const char* what;
        engine::ValueMap reply;
        bool refused;
    };
    // The second reply says that the cached level is still current, although the player has none.
    const Case cases[] = {
        {"closed", {{"ret", 0}}, true},
        {"nothing cached", {{"ret", 1}, {"update", 0}}, false},
    };
    UserDataManager* user = UserDataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled up again for each case, since every attempt costs one heart.
        user->setHeartOutgoingCount(5);
        port.replies[levelRequest] = c.reply;
        fightLevelOne();
        EXPECT_EQ(TopOutgoingInGamePopup::layer, nullptr);
        EXPECT_EQ(user->getHeartOutgoingCount(), 4) << "the heart is spent before the fetch";
        // Neither a version nor waves may be left behind, otherwise the next attempt would take
        // the level for cached.
        EXPECT_FALSE(user->outgoingDictionary->contains("club_easyV"));
        EXPECT_FALSE(TopOutgoingPopup::mapOutgoingLevel.contains("club_easy"));
        if (c.refused) {
            EXPECT_EQ(game.text("title"), textOf("#GuildModFail"));
            // Closes the notice, so the next case does not find its OK button.
            game.tap("okButton");
        } else {
            EXPECT_EQ(game.find("okButton"), nullptr);
        }
    }
}

TEST_F(ScriptedCampaign, ALevelWithoutWavesStillSetsItsMedalOdds)
{
    stOutgoing& club = DataLoader::getInstance()->outgoingData[0];
    // The odds are stored as running sums: 10, 10 + 20 = 30 and 30 + 30 = 60, the last of which is
    // also the total.
    const engine::ValueVector prob{engine::Value(10), engine::Value(20), engine::Value(30)};
    struct Case {
        const char* what;
        engine::ValueMap level;
    };
    const Case cases[] = {
        {"empty waves", {{"prob", prob}, {"wave", engine::ValueVector{}}}},
        {"missing waves", {{"prob", prob}}},
    };
    UserDataManager* user = UserDataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both copies of the total start at 1, so a 60 can only come from the reply of this case
        // and not from the one before.
        club.probTotal[0].set(1);
        club.probTotalPlain[0] = 1;
        user->setHeartOutgoingCount(5);
        // With update set, the reply brings a whole level, and its version 3 is stored beside it.
        port.replies[levelRequest] = {{"ret", 1}, {"update", 1}, {"ver", 3}, {"level", c.level}};
        fightLevelOne();
        EXPECT_NE(game.text("title"), textOf("#GuildModFail"));
        EXPECT_EQ(club.probSumsPlain[0][0], 10);
        EXPECT_EQ(club.probSumsPlain[0][1], 30);
        EXPECT_EQ(club.probSumsPlain[0][2], 60);
        EXPECT_EQ(club.probTotal[0].get(), 60);
        EXPECT_EQ(engine::valueAt(*user->outgoingDictionary, "club_easyV").asInt(), 3);
        ASSERT_TRUE(TopOutgoingPopup::mapOutgoingLevel.contains("club_easy"));
        // The level has an entry with no waves in it, which differs from a level that was never
        // fetched.
        EXPECT_TRUE(TopOutgoingPopup::mapOutgoingLevel.at("club_easy").empty());
        // With nothing to fight, the fight is lost at once and the campaign stands again behind the defeat.
        ASSERT_TRUE(game.advanceUntil([] { return TopOutgoingInGamePopup::layer == nullptr; }, 10));
        ASSERT_TRUE(game.advanceUntil([&] { return game.find("okButton") != nullptr; }, 5));
        game.tap("okButton");
        game.advance(0.5f);
        ASSERT_NE(TopOutgoingPopup::layer, nullptr);
        // Removes version, stored level and parsed waves together, so the next case fetches from
        // the same starting point.
        user->outgoingDictionary->erase("club_easyV");
        user->outgoingDictionary->erase("club_easy");
        TopOutgoingPopup::mapOutgoingLevel.erase("club_easy");
    }
}

TEST_F(ScriptedCampaign, AWinWithoutAMedalPaysThreeTimesTheSureWinPriceWhateverTheServerSays)
{
    stOutgoing& club = DataLoader::getInstance()->outgoingData[0];
    // Selects the level whose odds are cleared next; index 0 is used in each of the arrays below.
    club.selectLevel = 0;
    // No grade can be drawn: the win pays gems.
    for (auto& sum : club.probSums[0])
        sum.set(0);
    // The odds are kept in two forms, and both are cleared so that they agree.
    club.probSumsPlain[0].fill(0);
    club.probTotal[0].set(0);
    club.probTotalPlain[0] = 0;
    UserDataManager* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    const int price = DataLoader::getInstance()->getEtcData(5)->buyGem.get();
    // Reports the win directly, without playing a fight first.
    MainScene::layer->httpPostOutgoingEnd(&club);
    game.advance(0.5f);
    ASSERT_GE(port.count(6202), 1);
    const engine::ValueMap& body = port.sent.back().second;
    EXPECT_EQ(engine::valueAt(body, "text").asString(), "Gem");
    EXPECT_EQ(engine::valueAt(body, "whereStr").asString(), "#OutClub");
    EXPECT_EQ(engine::valueAt(body, "id").asInt(), 0);
    // No reply is scripted for this request, so the amount comes from the game's own price table:
    // three times the price, whatever that is.
    EXPECT_EQ(user->getGem(), gems + 3 * price);
    EXPECT_EQ(game.text("title"), textOf("#RankSuccTitle"));
    EXPECT_EQ(game.text("value"), std::to_string(3 * price));
}

TEST_F(ScriptedCampaign, AnUnchangedVersionFightsTheCachedWaves)
{
    UserDataManager* user = UserDataManager::getInstance();
    (*user->outgoingDictionary)["club_easyV"] = 2;
    (*user->outgoingDictionary)["club_easy"] =
        std::string(R"({"prob":[50,50],"wave":[{"gster":[{"id":"100010001","r":1}],"ta":1,"th":1,"ts":1}]})");
    // Comes after the dictionary is filled, so the levels are taken from the stored text and not
    // from what was parsed earlier.
    TopOutgoingPopup::resetLevels();
    // No level comes with this reply, so the waves fought can only be the cached ones.
    port.replies[levelRequest] = {{"ret", 1}, {"update", 0}};
    fightLevelOne();
    const auto level = std::ranges::find_if(port.sent, [](const auto& entry) { return entry.first == levelRequest; });
    ASSERT_NE(level, port.sent.end());
    // The request names the stored version, which is what lets the server answer that nothing has
    // changed.
    EXPECT_EQ(engine::valueAt(level->second, "ver").asInt(), 2);
    EXPECT_EQ(engine::valueAt(level->second, "key").asString(), "club_easy");
    ASSERT_TRUE(game.advanceUntil(
        [] { return TopOutgoingInGamePopup::layer && TopOutgoingInGamePopup::layer->isVisible(); }, 5));
    // The cached text holds a single wave, hence the label 1/1.
    EXPECT_EQ(TopOutgoingPopup::maxSelectOutgoingWave, 1);
    EXPECT_EQ(game.text("nickName2"), "WAVE 1/1");
    const stOutgoing& club = DataLoader::getInstance()->outgoingData[0];
    // Two odds of 50 give the sums 50 and 100.
    EXPECT_EQ(club.probSumsPlain[0][0], 50);
    EXPECT_EQ(club.probSumsPlain[0][1], 100);
    EXPECT_EQ(club.probTotalPlain[0], 100) << "the last sum given is the total";
}
