/*
 * Drives a running game through popups, payment questions and gain texts, and checks a few static
 * text helpers without one. Tests on OnMainScene get a new game each and host their popups on the
 * modal node of the main scene. They act through the driver by advancing time, tapping a button by
 * name or pressing back, then look nodes up by name. Answers come back through callbacks that
 * write to locals of the test, so a popup has to be answered before those locals go out of scope.
 */
#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/CenterIdlePopup.h"
#include "app/ExitPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/InLanguage.h"

#include <gtest/gtest.h>

using test::GameDriver;
using test::InLanguage;

namespace {

/// A started game on its main scene, where the screens under test are hosted.
class OnMainScene : public testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can use
    // MainScene::layer without checking it for null.
    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    // Asks the current main scene at each call, so it may be used only after SetUp has reached
    // that scene.
    engine::Node* modalNode() const { return MainScene::layer->getModalNode(); }

    // A member, so it is built before SetUp runs and lives until the test body is over.
    GameDriver game;
};

} // namespace

TEST(BaseLayerText, EnlargedLanguagesGrowTextsOnceToAnEvenSize)
{
    struct Case {
        int language;
        float size;
        float expected;
    };
    // The expected sizes fit growth by a fifth, taken to the nearest even number: 12 becomes 14.4
    // and then 14, 11 becomes 13.2 and then 14. Languages 0 and 8 are the counterexamples that
    // keep their 20.
    const Case cases[] = {{1, 20, 24}, {19, 15, 18}, {1, 12, 14}, {19, 11, 14}, {0, 20, 20}, {8, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", size " << c.size);
        const InLanguage language(c.language);
        auto text = engine::make<engine::Text>("=12", "", c.size);
        BaseLayer::localFontTTF(text);
        // The second call is the point of the test: a text that has already grown from 20 to 24
        // must not grow again.
        BaseLayer::localFontTTF(text);
        EXPECT_EQ(text->getFontSize(), c.expected);
    }
}

TEST(BaseLayerText, TheLayoutLanguageLeavesTextsAsTheyAre)
{
    const InLanguage language(BaseLayer::layoutLanguage);
    auto text = engine::make<engine::Text>("Close", "Layout Font", 20);
    BaseLayer::localText(text);
    // A width this narrow gives the call a reason to shrink the word, so a size still at 20 shows
    // that the layout language skips the fitting.
    BaseLayer::localFitWidthText(text, 12);
    EXPECT_EQ(text->getString(), "Close");
    EXPECT_EQ(text->getFontName(), "Layout Font");
    EXPECT_EQ(text->getFontSize(), 20);
}

TEST_F(OnMainScene, ChildrenStackInTheOrderTheyAreAdded)
{
    auto popup = BottomModalPopupLayer::create();
    std::vector<engine::Ref<engine::Node>> added;
    for (int index = 0; index < 3; ++index) {
        added.push_back(engine::make<engine::Node>());
        // No z-order is passed, so the popup has to hand out the next one itself. The vector keeps
        // a reference to each node for the checks below.
        popup->addChild(added.back());
    }
    // The layout root took the first place.
    EXPECT_EQ(added[0]->getZOrder(), 2);
    EXPECT_EQ(added[1]->getZOrder(), 3);
    EXPECT_EQ(added[2]->getZOrder(), 4);
}

TEST_F(OnMainScene, EachButtonOfAQuestionAnswersItsCodeAfterThePopupHasGone)
{
    struct Case {
        int type;
        const char* button;
        int answer;
    };
    const Case cases[] = {{modalMessage, "okButton", answerOk},
                          {modalQuestion, "yesButton", answerYes},
                          {modalQuestion, "closeButton", answerClose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Both results start afresh for each case, so an answer left by the case before cannot let
        // this one pass.
        int answer = -1;
        bool goneFirst = false;
        // The callback looks for the popup at the moment it is called, which records the order:
        // the popup has to be off the scene before its answer is delivered.
        MainScene::layer->popupModal(c.type, 350, "Sell the medal?", "For 200 marks", [&](int code) {
            answer = code;
            goneFirst = game.find("popup") == nullptr;
        });
        game.advance(GameDriver::frameSeconds);
        // A message offers OK alone; a question yes and close.
        EXPECT_EQ(game.find("okButton") != nullptr, c.type == modalMessage);
        EXPECT_EQ(game.find("yesButton") != nullptr, c.type != modalMessage);
        game.tap(c.button);
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(goneFirst);
    }
}

TEST_F(OnMainScene, BackAnswersCloseOncePerPress)
{
    std::vector<int> answers;
    // Both popups are opened before the first press, so a press that closed everything, or
    // answered twice, would show up in the list of answers.
    for (int type : {modalMessage, modalQuestion})
        MainScene::layer->popupModal(type, 300, "Notice", {}, [&](int code) { answers.push_back(code); });
    game.advance(GameDriver::frameSeconds);
    game.back();
    EXPECT_EQ(answers, std::vector<int>{answerClose});
    EXPECT_NE(game.find("popup"), nullptr);
    game.back();
    EXPECT_EQ(answers, (std::vector<int>{answerClose, answerClose}));
    EXPECT_EQ(game.find("popup"), nullptr);
    // Nothing took the third press: the main scene asks to leave.
    game.back();
    EXPECT_NE(game.find("leave1"), nullptr);
}

TEST_F(OnMainScene, EmptyPartsOfAQuestionAreHidden)
{
    auto* popup = MainScene::layer->popupModal(modalQuestion, 300, "Leave?", {}, {});
    game.advance(GameDriver::frameSeconds);
    // The search starts at the popup, so a node of the same name elsewhere on the main scene
    // cannot be mistaken for its own.
    EXPECT_EQ(game.find("desc", popup), nullptr);
    EXPECT_EQ(game.find("value", popup), nullptr);
    // The cast gives null both for a missing node and for one that is not a text, so the one
    // assertion below covers both.
    auto* title = dynamic_cast<engine::Text*>(game.find("title", popup));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getTextColor(), (engine::Color{255, 255, 255, 255}));
}

TEST_F(OnMainScene, AWaitingIndicatorKeepsTheBackKeyAndGoesAfterThirtySeconds)
{
    // The rounds go on behind the indicator all the while.
    ASSERT_NE(ActionLayer::layer, nullptr);
    modalNode()->addChild(BottomLoadingPopup::create(), 0, loadingTag);
    game.advance(1);
    game.back();
    EXPECT_NE(modalNode()->getChildByTag(loadingTag), nullptr);
    EXPECT_EQ(game.find("yesButton"), nullptr) << "the press reached the main scene";
    // Together with the second advanced before the press, this comes to half a second short of the
    // timeout, so the indicator must still stand. The next second carries it half a second past.
    game.advance(loadingTimeout - 1.5f);
    EXPECT_NE(modalNode()->getChildByTag(loadingTag), nullptr);
    game.advance(1);
    EXPECT_EQ(modalNode()->getChildByTag(loadingTag), nullptr);
}

TEST_F(OnMainScene, PayingAsksThenPaysOrOffersTheShop)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Enough for one box but not for two: the first costs 60 and leaves 40, which is 20 short of
    // the second.
    user->setGem(100);
    // Any panel can ask; the loading popup stands in for a screen with a list node.
    const engine::Ref<MainBottomLayer> host = BottomLoadingPopup::create();
    modalNode()->addChild(host);
    int bought = 0;
    askToPay(host, "Buy the box?", {Currency::Gem, 60}, [&] { ++bought; });
    game.tap("yesButton");
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(user->getGem(), 40);

    bool shopOpened = false;
    // Replaces the action that opens the shop, so the test notices the request without needing a
    // shop screen.
    openShop = [&] { shopOpened = true; };
    askToPay(host, "Buy the box?", {Currency::Gem, 60}, [&] { ++bought; });
    // Agreeing with 40 gems against a price of 60 buys nothing and takes nothing. It leads to a
    // second question, whose own yes opens the shop.
    game.tap("yesButton");
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(user->getGem(), 40);
    game.tap("yesButton");
    EXPECT_TRUE(shopOpened);
}

TEST(IdlePopup, AbsencesReadInMinutesHoursOrFiveDays)
{
    constexpr std::int64_t day = 86400;
    struct Case {
        std::int64_t seconds;
        std::string expected;
    };
    // The cases sit on both sides of each switch: 3600 seconds still read as minutes and 3601 as
    // hours, 86400 still as hours. Both absences beyond a day, whether by one second or by 39
    // days, read as five days.
    const Case cases[] = {{3600, AUtil::toStringMMSS(3600)},
                          {3601, AUtil::toStringHMS(3601)},
                          {86400, AUtil::toStringHMS(86400)},
                          {86401, AUtil::toStringDHMS(5 * day)},
                          {40 * day, AUtil::toStringDHMS(5 * day)}};
    for (const Case& c : cases)
        EXPECT_EQ(CenterIdlePopup::idleTimeText(c.seconds), c.expected) << c.seconds;
    // If the two formatters gave the same text, the table above would pass without proving that
    // the format changes after an hour.
    EXPECT_NE(CenterIdlePopup::idleTimeText(3600), CenterIdlePopup::idleTimeText(3601));
}

TEST_F(OnMainScene, TheIdlePopupShowsTheAbsenceOnceAndClosesWithOk)
{
    // 25 minutes are 1500 seconds, below the one-hour switch, so the popup shows them as 25:00.
    // The idle round of 0 set below is shown as a dash.
    TimeManager::idleTotalTime = std::int64_t{25} * 60;
    TimeManager::idleBattleGold = 60'000;
    UserDataManager::getInstance()->idleRound.set(0);
    MainScene::layer->showIdleTimeGoldPopup();
    game.advance(GameDriver::frameSeconds);
    EXPECT_EQ(game.text("idleTime"), "25:00");
    EXPECT_EQ(game.text("roundValue"), "-");
    game.savePicture("main-idle");
    game.tap("okButton");
    EXPECT_EQ(CenterIdlePopup::layer, nullptr);
}

TEST_F(OnMainScene, BackClosesTheExitPromptSilentlyAndAnswersTheReviewPrompt)
{
    struct Case {
        const char* name;
        // The reference keeps the popup alive after back has taken it off the scene, so its parent
        // can still be read.
        engine::Ref<GirlPromptPopup> popup;
        std::vector<int> answers;
    };
    Case cases[] = {{"exit", ExitPopup::create(), {}}, {"review", ReviewPopup::create(), {answerClose}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> answers;
        c.popup->dataSet([&](int code) { answers.push_back(code); });
        modalNode()->addChild(c.popup);
        game.advance(GameDriver::frameSeconds);
        game.back();
        EXPECT_EQ(c.popup->getParent(), nullptr);
        EXPECT_EQ(answers, c.answers);
        EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    }
}

TEST(TopBar, BuffTimesReadInMinutesHoursOrDays)
{
    struct Case {
        std::int64_t seconds;
        const char* expected;
    };
    // Minutes are rounded up: 61 seconds read as 2, and 3601 seconds count as 61 minutes, hence
    // 01:01. Exactly one day still reads in hours, and one second more switches to days.
    const Case cases[] = {{61, "2"}, {3600, "60"}, {3601, "01:01"}, {86400, "24:00"}, {86401, "01D"}};
    for (const Case& c : cases)
        EXPECT_EQ(MainScene::buffTimeText(c.seconds), c.expected) << c.seconds;
}

TEST_F(OnMainScene, BuildingLevelsTakeTheFirstSevenAtMostTen)
{
    // Eight values for seven places. The 12 is cut to the maximum, and the 0 keeps its place: were
    // it skipped, the seventh level would be 9 instead of 6.
    const engine::Value levels(engine::ValueVector{1, 12, 0, 3, 4, 5, 6, 9});
    MainScene::layer->setBuildingLevels(levels);
    const auto& stored = MainScene::layer->guildSummary.buildingLevels;
    EXPECT_EQ(stored[0].get(), 1);
    EXPECT_EQ(stored[1].get(), GuildSummary::maxBuildingLevel);
    EXPECT_EQ(stored[6].get(), 6);
}

TEST_F(OnMainScene, GainsRiseFromTheirCounterAndGoBackToThePool)
{
    // Read first because the check is on the difference. The gold is credited at once, while the
    // text is still to rise.
    const bingint::uint128_t before = UserDataManager::getInstance()->getGold();
    MainScene::layer->showGoldUpEffect(std::int64_t{250});
    EXPECT_EQ(UserDataManager::getInstance()->getGold(), before + bingint::uint128_t(250u));
    game.advance(0.1f);
    EXPECT_NE(game.find("value", game.find("goldBack")), nullptr);
    game.advance(1);
    // The text went back to the pool once it had risen: the next one taken is it.
    engine::Text* next = MainScene::allocValueUpText();
    // A pooled text keeps its last string, which is how the test recognises it. It must also have
    // lost its parent, since it will be attached anew when used again.
    EXPECT_EQ(next->getString(), GameMaster::toStringShortText(250));
    EXPECT_EQ(next->getParent(), nullptr);
    // Hands the text back, so the look into the pool does not leave it one short.
    MainScene::freeValueUpText(next);
}
