/*
 * Plays through the profile, coupon and notice screens and compares what they show with what
 * UserDataManager holds afterwards. Moving to another server restarts the game, so the profile has
 * to be opened again before each further move. Coupon replies arrive while the game is advanced,
 * and the gift is booked even if the popup that sent the code has gone. The notice test fills the
 * login fields by hand, and each opening of the notice shows their current values.
 */
#include "AccountScreensTest.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/GameMaster.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "social/CouponExchange.h"
#include "social/NoticePopups.h"
#include "social/TopOptionPopup.h"
#include "social/TopUserInfoPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include "engine/render/SpriteFrame.h"

#include <gtest/gtest.h>

#include <limits>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

// Works from a fresh start and after a restart, since it first waits for the main scene. ASSERT
// macros need a void function and leave only that function, so a failure here does not end the
// calling test.
void openProfile(GameDriver& game)
{
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);
    game.tap("topLNode/iconButton");
    game.advance(0.5f);
    ASSERT_NE(TopUserInfoPopup::layer, nullptr);
}

/// The profile's row of a server.
std::string rowOf(int server)
{
    // Rows are named by position, counted from 1, not by server number: a server at index 2 of
    // serverIndexes is "server3". A server that is not listed gives an empty string.
    for (std::size_t index = 0; index < TopUserInfoPopup::serverIndexes.size(); ++index)
        if (TopUserInfoPopup::serverIndexes[index] == server)
            return "server" + std::to_string(index + 1);
    return {};
}

// The profile must be open. The title is checked before yes is tapped, so that the tap answers the
// move question and no other box. The restart closes the profile.
void moveTo(GameDriver& game, int server)
{
    game.tap(rowOf(server) + "/moveButton");
    EXPECT_TRUE(game.text("title").starts_with("Move to ")) << game.text("title");
    game.tap("yesButton");
    waitForRestart(game);
}

} // namespace

TEST(Profile, MovingToAnotherServerStartsANewGangThereAndMovingBackFindsTheOldOne)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    openProfile(game);
    UserDataManager* user = UserDataManager::getInstance();
    const int home = user->serverIndexPlain;
    // Always differs from home: 5 when home is 3, otherwise 3.
    const int away = home == 3 ? 5 : 3;
    // Round 9 and the name mark the old gang. The other server must then start at round 1, and the
    // way back must bring the 9 again.
    user->setRoundValue(9);
    user->setNickName("Vito");
    game.savePicture("profile");
    EXPECT_EQ(game.text(rowOf(home) + "/moveLabel"), textOf("#Connecting"));
    EXPECT_EQ(game.text(rowOf(away) + "/curName"), "Name: " + textOf("#NotAccount"));

    moveTo(game, away);
    EXPECT_EQ(user->serverIndexPlain, away);
    EXPECT_EQ(user->getRoundValue(), 1) << "the new server kept the old gang";
    EXPECT_EQ(TopUserInfoPopup::layer, nullptr);

    openProfile(game);
    // Seen from the new server, the old row must still carry the name given there.
    EXPECT_EQ(game.text(rowOf(home) + "/curName"), "Name: Vito");
    moveTo(game, home);
    EXPECT_EQ(user->serverIndexPlain, home);
    EXPECT_EQ(user->getRoundValue(), 9);
}

TEST(Profile, AChosenCountryIsStoredAndShownAtOnce)
{
    GameDriver game;
    openProfile(game);
    UserDataManager* user = UserDataManager::getInstance();
    EXPECT_EQ(game.find("nickButton"), nullptr) << "rename offered before a first name";
    game.tap("falgButton");
    game.advance(0.5f);
    ASSERT_NE(TopUserInfoCountryPopup::layer, nullptr);
    EXPECT_EQ(countryCodes().size(), 224u);
    // Every cell has a picture of its own, the first one for a player without a country too.
    for (const std::string& code : countryCodes())
        EXPECT_NE(engine::SpriteFrameCache::getInstance()->findFrame(flagPicture(code)), nullptr) << code;
    // A code without a picture falls back to the empty flag.
    EXPECT_EQ(flagPicture("xx"), "flag_none.png");
    game.savePicture("profile-country");
    // The last flag of the grid, once it is scrolled into view.
    auto* grid = dynamic_cast<engine::ScrollView*>(game.find("scrollView"));
    ASSERT_NE(grid, nullptr);
    // The 224 flags fill 32 rows of seven. Each row takes 64 plus the gap, and 20 is added once
    // for the whole grid.
    EXPECT_EQ(grid->getInnerContainerSize().height, 20 + 32 * (64 + TopUserInfoCountryPopup::gap));
    grid->jumpToBottom();
    game.advance(0.1f);
    game.tap("flag");
    game.tap("selectButton");
    game.advance(0.5f);
    EXPECT_EQ(TopUserInfoCountryPopup::layer, nullptr);
    EXPECT_EQ(user->getCountry(), "zw");
    // The profile was not reopened, so the new picture proves that the choice refreshed it in
    // place.
    auto* flag = dynamic_cast<engine::ImageView*>(game.find("falgButton/flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getTextureName(), "zw.png");
}

TEST(Coupon, ACodeGivesItsGiftOnceAndTheMessageClosesTheSender)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    openOptions(game);
    UserDataManager* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    bool closed = false;
    CouponExchange::send("##CORNERKINGS", TopOptionPopup::layer, [&closed] { closed = true; });
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#CuponSucc"));
    EXPECT_EQ(game.text("value"), "50");
    // Checked before OK is tapped: the gift is booked when the reply comes, and the message only
    // reports it. The callback, in contrast, runs on OK.
    EXPECT_EQ(user->getGem(), gems + 50) << "the gems wait for the message";
    game.savePicture("coupon");
    game.tap("okButton");
    EXPECT_TRUE(closed);

    // Reset so that a true left over from the first send cannot pass for a second call. A used
    // code must show the failure text, leave the callback alone and add nothing.
    closed = false;
    CouponExchange::send("##CORNERKINGS", TopOptionPopup::layer, [&closed] { closed = true; });
    game.advance(0.5f);
    EXPECT_EQ(game.text("title"), textOf("#CuponFail"));
    game.tap("okButton");
    EXPECT_FALSE(closed);
    EXPECT_EQ(user->getGem(), gems + 50);
}

TEST(Coupon, AReplyAfterTheSenderClosedStillGrantsTheGift)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    openOptions(game);
    UserDataManager* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    CouponExchange::send("##CORNERKINGS", TopOptionPopup::layer, {});
    // The popup goes before the game is advanced, so the reply finds its sender gone. The code is
    // already spent on the server by then, and dropping the gift would lose it for the player.
    TopOptionPopup::layer->removeFromParent();
    game.advance(0.5f);
    EXPECT_EQ(user->getGem(), gems + 50) << "the server spent the code for nothing";
}

TEST(Coupon, AGiftIsOneKindAndNeverWrapsTheGemCounter)
{
    struct Case {
        double gem, skull, fame;
        CouponGift::Kind kind;
        std::int64_t amount;
    };
    const Case cases[] = {
        {1500, 0, 0, CouponGift::Kind::Gem, 1500}, {0, 50, 200, CouponGift::Kind::Skull, 50},
        {0, 0, 200, CouponGift::Kind::Fame, 200},  {2.9, 0, 0, CouponGift::Kind::Gem, 2},
        {0, 0, 0, CouponGift::Kind::None, 0},      {0.5, 0.5, 0.5, CouponGift::Kind::None, 0},
    };
    for (const Case& c : cases) {
        // Amounts are cut to whole numbers, and the first kind in the order gem, skull, fame that
        // still has something wins. So 0, 50, 200 gives 50 skulls, 2.9 gems give 2, and three
        // halves give no gift.
        const CouponGift gift = CouponExchange::giftOf(c.gem, c.skull, c.fame, 0, 0);
        EXPECT_EQ(gift.kind, c.kind) << c.gem << " " << c.skull << " " << c.fame;
        EXPECT_EQ(gift.amount, c.amount);
    }
    // The sum, 11,000,000,000, does not fit an int, so the result stops at the largest int instead
    // of wrapping to a wrong balance.
    EXPECT_EQ(CouponExchange::addedGems(2'000'000'000, 9'000'000'000), std::numeric_limits<int>::max());
    EXPECT_EQ(CouponExchange::addedGems(10, 5), 15);
}

TEST(Notice, TheServerNoticeTakesTheLoginTextAndHeightOrShowsOnlyTheFixedTexts)
{
    GameDriver game;
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);
    // Held by reference, so the texts set here and the later clear reach the login data that the
    // popup reads.
    auto& login = UserDataManager::getInstance()->login;
    login.listTitle = "Double gold weekend";
    login.listDesc = "Every drop pays twice until Monday.";
    login.listHeight = 400;
    game.tap("topButton1");
    game.advance(0.5f);
    game.tap("optionButton1");
    game.advance(0.5f);
    ASSERT_NE(FullNoticsPopup::layer, nullptr);
    EXPECT_EQ(game.text("listTitle"), "Double gold weekend");
    EXPECT_EQ(game.find("listDesc")->getContentSize().height, 400);
    game.savePicture("notice");
    game.tap("okButton");
    game.advance(0.5f);

    // The description and height stay set. An empty title alone must remove both server nodes,
    // while the fixed texts, such as label58, remain.
    login.listTitle.clear();
    game.tap("optionButton1");
    game.advance(0.5f);
    EXPECT_EQ(game.find("listTitle"), nullptr);
    EXPECT_EQ(game.find("listDesc"), nullptr);
    EXPECT_NE(game.find("label58"), nullptr);
    game.tap("okButton");
    game.advance(0.5f);

    // The fixed notice covers the options and gives them back as it closes.
    game.tap("optionButton7");
    game.advance(0.5f);
    ASSERT_NE(TopNoticsPopup::layer, nullptr);
    // The lookup does not return covered options, so null here means hidden, and the check after
    // closing expects them back.
    EXPECT_EQ(game.find("optionButton1"), nullptr);
    EXPECT_NE(game.find("label7"), nullptr);
    game.savePicture("options-guide");
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_NE(game.find("optionButton1"), nullptr);
}
