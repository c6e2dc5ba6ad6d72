/*
 * Tests the post box against a scripted server: replies are laid down under a request number, the
 * box is opened or a post tapped, and time is advanced until the reply has been handled. The
 * claims check the payment, refusals, failures, late replies, full slots and the notice that leads
 * to the store. The page tests start a new game for each screen shape or language. Those games put
 * the scripted server in place themselves and have to take it out again before it goes out of
 * scope.
 */
#include "ShopTestWorld.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "items/TopPostboxPopup.h"
#include "items/TopToolInfoLayer.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

namespace {

// The scripted server files its replies, failures and counts under these request numbers.
constexpr int listRequest = 1001;
constexpr int claimRequest = 1002;

class PostBox : public shoptest::OnMainScene {
protected:
    /// Lists these posts as the server would and opens the box.
    void open(const std::vector<engine::ValueMap>& posts)
    {
        // The fields the posts have in common, so a test names only what matters to it.
        const engine::ValueMap post{{"title", "Gift"}, {"desc", "For you"}, {"min", 600}, {"icon", 1}};
        // Has to be in place before the tap, which sends the request for the list.
        server.replies[listRequest] = {{"ret", 1}, {"list", shoptest::postList(posts, post)}};
        game.tap("topButton2");
        game.advance(0.2f);
        ASSERT_NE(TopPostboxPopup::layer, nullptr);
    }

    // The index counts rows on the page being shown, and the box must be open.
    TopPostboxPopup::PostList& row(int index)
    {
        return TopPostboxPopup::layer->rows()[static_cast<std::size_t>(index)];
    }

    void claim(int index, engine::ValueMap reply)
    {
        // The reply stays in place for later claims until it is replaced. Claiming advances far
        // enough for it to be handled, so the caller can check the balances at once.
        server.replies[claimRequest] = std::move(reply);
        game.tap(row(index).rewardButton);
        game.advance(0.2f);
    }

    std::string askedText()
    {
        // No popup gives an empty string, so a missing question shows up as a wrong text and not
        // as a crash.
        engine::Node* popup = game.find("popup");
        return popup ? game.text("title", popup) : std::string();
    }
};

/// A post of kind 1 as the server lists it, 90 minutes from running out.
engine::ValueMap listedPost(const std::string& id, const std::string& title, const std::string& desc, int value)
{
    return {{"pid", id}, {"title", title}, {"desc", desc}, {"type", 1}, {"value", value}, {"min", 90}, {"icon", 1}};
}

} // namespace

TEST_F(PostBox, EachClaimPaysWhatTheServerConfirms)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Known balances, chosen so that adding and replacing give different results further down.
    user->setGem(5);
    user->setToolSlotValue(10);
    MainScene::layer->dataSetSkull(3);
    open({{{"type", 1}, {"value", 100}},
          {{"type", 7}, {"value", 50}, {"icon", 7}},
          {{"type", 4}, {"value", 2}, {"icon", 4}},
          {{"type", 11}, {"value", 40}, {"icon", 99}}});
    EXPECT_EQ(row(0).rewardValue->getString(), "100");
    EXPECT_TRUE(row(3).gm->isVisible()) << "a picture number without a picture";
    game.savePicture("post-box");

    claim(0, {{"ret", 1}});
    EXPECT_EQ(user->getGem(), 105);
    EXPECT_FALSE(row(0).rewardButton->isEnabled());
    // The post says 50 and the balance is 3, so adding would give 53; the reply's 150 must win.
    claim(1, {{"ret", 1}, {"skull", 150}});
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 150) << "the server's total, not an addition";
    const int tools = user->getToolCount();
    claim(2, {{"ret", 1}});
    EXPECT_EQ(user->getToolCount(), tools + 2);
    // Each won tool shows its details in turn; closing one brings the next.
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_NE(TopToolInfoLayer::layer, nullptr) << shown;
        game.tap("closeButton");
        game.advance(0.2f);
    }
    EXPECT_EQ(TopToolInfoLayer::layer, nullptr);
    // The balance is 105 by now, so 40 shows a replacement where adding would have made 145.
    claim(3, {{"ret", 1}});
    EXPECT_EQ(user->getGem(), 40) << "a gem total replaces the balance";
    // One request for each of the four claims; closing the tool details sent no more.
    EXPECT_EQ(server.count(claimRequest), 4);
}

TEST_F(PostBox, ARefusedOrFailedClaimPaysNothingAndCanBeTriedAgain)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(5);
    MainScene::layer->dataSetSkull(9);
    open({{{"type", 1}, {"value", 100}}, {{"type", 7}, {"value", 50}}});
    // The server answers but refuses, so the post stays unclaimed and its button can be pressed
    // again.
    claim(0, {{"ret", 0}});
    EXPECT_EQ(user->getGem(), 5);
    EXPECT_TRUE(row(0).rewardButton->isEnabled());
    EXPECT_FALSE(TopPostboxPopup::vPostboxData[0].taken);
    // From here the claim request fails outright. The second claim must leave the total, the
    // button and the loading popup as they were before it.
    server.failing.insert(claimRequest);
    claim(1, {});
    EXPECT_EQ(MainScene::layer->guildSummary.skull.get(), 9) << "a missing total keeps the old one";
    EXPECT_TRUE(row(1).rewardButton->isEnabled());
    EXPECT_EQ(BottomLoadingPopup::layer, nullptr);
}

TEST_F(PostBox, AClaimThatArrivesAfterTheBoxClosedIsStillPaidAndSaved)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(5);
    open({{{"type", 1}, {"value", 100}}});
    // Replies are held back until the release below, which lets the box be closed in between.
    server.holding = true;
    server.replies[claimRequest] = {{"ret", 1}};
    game.tap(row(0).rewardButton);
    // The waiting indicator gives up after half a minute; the player closes the box before the reply comes.
    game.advance(31);
    game.tap("closeButton");
    game.advance(0.2f);
    ASSERT_EQ(TopPostboxPopup::layer, nullptr);
    // The box is gone when the reply arrives, so the payment cannot depend on it.
    server.release();
    game.advance(0.2f);
    EXPECT_EQ(user->getGem(), 105);
    // Saving goes on in the background, so it has to finish before the file is read again. Loading
    // then replaces the balance in memory with the saved one.
    UserDataManager::waitForSaves();
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), 105) << "the grant reached the save";
}

TEST_F(PostBox, FullSlotsRefuseAClaimBeforeItIsSent)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Two free slots: the first post asks for three and is refused, the second asks for two and
    // just fits.
    user->setToolSlotValue(user->getToolCount() + 2);
    open({{{"type", 4}, {"value", 3}}, {{"type", 4}, {"value", 2}}});
    game.tap(row(0).rewardButton);
    EXPECT_EQ(askedText(), textOf("#SlotAddNeed"));
    EXPECT_EQ(server.count(claimRequest), 0);
    // Answers the question first, so that it does not cover the row tapped next.
    game.tap("okButton");
    claim(1, {{"ret", 1}});
    EXPECT_EQ(server.count(claimRequest), 1) << "exactly two free slots take two tools";
}

TEST_F(PostBox, TwelvePostsMakeThreePagesOfFive)
{
    // Twelve posts at five a page make two full pages and a third with two, so on the last one
    // rows 0 and 1 show and row 2 does not.
    std::vector<engine::ValueMap> posts(12, engine::ValueMap{{"type", 1}, {"value", 1}});
    open(posts);
    ASSERT_EQ(TopPostboxPopup::layer->getPageSize(), 5);
    EXPECT_EQ(game.text("page"), "1/3");
    game.tap("rightButton");
    EXPECT_EQ(game.text("page"), "2/3");
    game.tap("rightButton");
    EXPECT_EQ(game.text("page"), "3/3");
    // The last page may hide the button or only disable it; either is accepted.
    EXPECT_FALSE(game.find("rightButton")->isVisible() &&
                 static_cast<engine::Button*>(game.find("rightButton"))->isEnabled());
    EXPECT_TRUE(row(1).widget->isVisible());
    EXPECT_FALSE(row(2).widget->isVisible());
    game.tap("leftButton");
    EXPECT_EQ(game.text("page"), "2/3");
}

TEST_F(PostBox, AnEmptyBoxSaysSo)
{
    open({});
    EXPECT_TRUE(game.find("emptyText"));
    // With nothing to leaf through, the page counter is not there at all.
    EXPECT_EQ(game.find("page"), nullptr);
    game.savePicture("post-box-empty");
}

TEST_F(PostBox, AnUpdateNoticeSavesAndSendsThePlayerToTheStoreInsteadOfBeingClaimed)
{
    std::string opened;
    // The opener notes the address instead of leaving the game. It refers to a local variable, so
    // it is taken out again right after the tap.
    engine::Director::getInstance()->setAddressOpener([&opened](const std::string& address) { opened = address; });
    UserDataManager* user = UserDataManager::getInstance();
    user->setGem(7);
    // The mark in "update" makes this post a notice; it names no reward to pay.
    open({{{"type", 0}, {"value", 0}, {"update", TopPostboxPopup::updateNoticeMark}}});
    game.savePicture("post-box-update");
    game.tap(row(0).rewardButton);
    engine::Director::getInstance()->setAddressOpener({});
    EXPECT_FALSE(opened.empty());
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_EQ(server.count(claimRequest), 0) << "the notice is never claimed";
    // Clears the balance in memory, so that the 7 read back can only come from the file.
    user->setGem(0);
    user->loadUserInfo();
    EXPECT_EQ(user->getGem(), 7) << "the player's file was written before leaving";
}

TEST(PostBoxPages, ATallerScreenShowsMorePostsAPage)
{
    // A screen shape, the posts a page it should give, the first page's counter and a picture
    // name, which is null when none is saved.
    struct Case {
        engine::Size shape;
        int pageSize;
        const char* counter;
        const char* picture;
    };
    // The same twelve posts each time: five a page need 12 / 5 rounded up, three pages, while six
    // or seven a page need two.
    const Case cases[] = {
        {{768, 1024}, 5, "1/3", "post-box-short"},
        {{750, 1334}, 5, "1/3", nullptr},
        {{1080, 2340}, 6, "1/2", "post-box-tall"},
        {{750, 1800}, 7, "1/2", "post-box-seven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageSize);
        test::GameDriver game(c.shape);
        ASSERT_TRUE(game.waitForMainScene());
        // Lives for one case only, so the port is set back to null at the end of the case, before
        // the server is gone.
        shoptest::ScriptedPort server;
        UserDataManager::getInstance()->setRequestPort(&server);
        engine::ValueVector list;
        for (int index = 0; index < 12; ++index)
            list.emplace_back(listedPost(std::to_string(index), "Gift", "For you", 10));
        server.replies[listRequest] = {{"ret", 1}, {"list", std::move(list)}};
        game.tap("topButton2");
        game.advance(0.2f);
        ASSERT_NE(TopPostboxPopup::layer, nullptr);
        EXPECT_EQ(TopPostboxPopup::layer->getPageSize(), c.pageSize);
        EXPECT_EQ(game.text("page"), c.counter);
        // The box has the same number of rows on any shape and hides those beyond the page size.
        // Twelve posts fill the first page in each case.
        for (int index = 0; index < TopPostboxPopup::rowCount; ++index)
            EXPECT_EQ(TopPostboxPopup::layer->rows()[static_cast<std::size_t>(index)].widget->isVisible(),
                      index < c.pageSize)
                << index;
        if (c.picture)
            game.savePicture(c.picture);
        game.tap("rightButton");
        // Turns the expected counter into that of the second page: "1/3" becomes "2/3".
        EXPECT_EQ(game.text("page"), std::string(c.counter).replace(0, 1, "2"));
        game.tap("closeButton");
        game.advance(0.2f);
        UserDataManager::getInstance()->setRequestPort(nullptr);
    }
}

/// A post's title arrives in English from the server and reads in the player's language where the texts have it.
static void expectTheServersPostIn(test::GameDriver::Speaks language, const std::string& title, const char* picture)
{
    // The language is chosen as the game starts, so each one needs a game of its own.
    test::GameDriver game({1080, 2340}, language);
    ASSERT_TRUE(game.waitForMainScene());
    shoptest::ScriptedPort server;
    UserDataManager::getInstance()->setRequestPort(&server);
    engine::ValueVector list;
    // The title is one the texts can translate and the description is one they cannot, so a single
    // post shows both outcomes.
    list.emplace_back(listedPost("1", "Welcome to the corner", "A text no catalogue knows", 500));
    server.replies[listRequest] = {{"ret", 1}, {"list", std::move(list)}};
    game.tap("topButton2");
    game.advance(0.2f);
    ASSERT_NE(TopPostboxPopup::layer, nullptr);
    const TopPostboxPopup::PostList& first = TopPostboxPopup::layer->rows()[0];
    EXPECT_EQ(first.name->getString(), title);
    EXPECT_EQ(first.desc->getString(), "A text no catalogue knows") << "an unknown text stays as the server wrote it";
    game.savePicture(picture);
    // The manager must not keep pointing at the local server once this function returns.
    UserDataManager::getInstance()->setRequestPort(nullptr);
}

TEST(PostBoxKorean, AServerPostReadsInKoreanWhenTheTextsHaveIt)
{
    // Only the title is expected in Korean; the description is checked in the helper and stays
    // English.
    expectTheServersPostIn(test::GameDriver::Speaks::Korean, "골목에 온 것을 환영합니다", "post-box-tall-korean");
}

TEST(PostBoxRussian, AServerPostReadsInRussianToo)
{
    // The same English title as in the Korean test, so the difference comes from the chosen
    // language alone.
    expectTheServersPostIn(test::GameDriver::Speaks::Russian, "Добро пожаловать на угол", "post-box-tall-russian");
}
