#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "economy/TopGsterSimulIngamePopup.h"
#include "economy/TopGsterSimulationPopup.h"
#include "economy/TopOutgoingInGamePopup.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterCollectionLayer.h"
#include "guild/BottomChatPopup.h"
#include "net/ANetManager.h"
#include "social/OptionCloudPopups.h"
#include "social/TopOptionPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

using test::GameDriver;

namespace {

constexpr float startLimit = 60;
constexpr float replyLimit = 10;
constexpr float settle = 0.6f;
/// A banner has come to rest across the street this long after it was called.
constexpr float bannerAtRest = 0.6f;
constexpr int firstGangster = 100010001;
constexpr int teamSize = 30;

/// A full practice team of the table's first gangsters.
engine::ValueVector practiceTeam()
{
    engine::ValueVector team;
    for (int i = 0; i < teamSize; ++i)
        team.emplace_back(engine::ValueMap{{"id", firstGangster + i % 20}, {"p", 0}});
    return team;
}

/// A screen of the main scene: what the player taps to open it, how to tell it stands, and what closes it again.
struct Scene {
    const char* picture;
    std::function<void(GameDriver&)> open;
    std::function<bool()> shown;
    std::function<void(GameDriver&)> close;
    /// What must hold while it stands, besides fitting.
    std::function<void()> holds = [] {};
};

/// A panel's back reaches from the list line down to the tab bar, so nothing beneath shows between its rows.
void expectTheBackDownToTheTabBar(const MainBottomLayer* panel)
{
    ASSERT_NE(panel, nullptr);
    const engine::Node* back = panel->getListNode()->getChildByName("popupBack");
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->convertToWorldSpace({0, 0}).y, MainBottomLayer::bottomBarHeight, 1);
}

using test::namedUnder;

void expectThePracticeToFillItsBand()
{
    test::expectTheFightToFillItsBand(TopGsterSimulIngamePopup::layer, "team1_5");
    // The give-up button stands at the foot of the band, with no strip under it.
    const engine::Node* giveUp = namedUnder(TopGsterSimulIngamePopup::layer, "closeButton");
    ASSERT_NE(giveUp, nullptr);
    EXPECT_LT(test::screenBox(giveUp).bottom() - MainBottomLayer::bottomBarHeight, 16);
    // What the practice screen lists waits hidden under the fight.
    EXPECT_FALSE(TopGsterSimulationPopup::layer->getScrollNode()->isVisible());
}

/// The start banners and the top bar's round read in the player's language, in the order of `test::startBanners`;
/// a picture shows the guild training's, the longest in Russian, crossing the street.
void expectTheBannersInTheLanguage(GameDriver& game, const std::string& picture, const std::string& tongue)
{
    using Texts = std::vector<std::string>;
    const Texts english{"ROUND %d",  "DEFENCE START", "PVP-A START", "PVP-E START", "PVP-G START", "TRAIN START",
                        "WAR START", "GO GO GO!",     "GREAT!!",     "EVENT PVP",   "WAR-S START", "SIMULATION"};
    const Texts korean{"라운드 %d",   "방어전 시작",     "PVP-A 시작", "PVP-E 시작", "PVP-G 시작",  "훈련 시작",
                       "길드전 시작", "가자 가자 가자!", "훌륭해!!",   "이벤트 PVP", "투기장 시작", "연습전"};
    const Texts russian{"РАУНД %d",     "НАЧАЛО ОБОРОНЫ",    "НАЧАЛО PVP-A", "НАЧАЛО PVP-E",
                        "НАЧАЛО PVP-G", "НАЧАЛО ТРЕНИРОВКИ", "НАЧАЛО ВОЙНЫ", "ВПЕРЁД, ВПЕРЁД!",
                        "ОТЛИЧНО!!",    "PVP-СОБЫТИЕ",       "НАЧАЛО АРЕНЫ", "СИМУЛЯЦИЯ"};
    Texts expected = tongue == "ko" ? korean : tongue == "ru" ? russian : english;
    const std::string round = std::to_string(UserDataManager::getInstance()->getRoundValue());
    expected.front().replace(expected.front().find("%d"), 2, round);
    EXPECT_EQ(test::readTheStartBanners(), expected);
    const auto* label = dynamic_cast<const engine::Text*>(findNamed(MainScene::layer, "roundLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), expected.front());
    MainScene::layer->showStartRoundEffect(battleMode::train, {}, 0);
    game.advance(bannerAtRest);
    // The words keep to the ribbon's dark middle, clear of its gold bands: the box's middle stands a little over the
    // ribbon's, by the room under the letters.
    const engine::Node* ribbon = findNamed(MainScene::layer, "startBackImage");
    const engine::Node* words = findNamed(MainScene::layer, "startLabel");
    ASSERT_TRUE(ribbon && words);
    EXPECT_LT(test::screenBox(words).center().y - test::screenBox(ribbon).center().y, 8)
        << "the banner's words ride up to its top band";
    game.savePicture(picture);
}

std::function<void(GameDriver&)> tapping(std::string name)
{
    return [name = std::move(name)](GameDriver& game) { game.tap(name); };
}

} // namespace

/// Opens the options, a cloud save, the chat, the rebirth and a practice fight on each of the three screen shapes
/// and leaves a picture of each. The game keeps its first language for the whole process, so each language has a
/// test of its own.
static void visitEveryScene(GameDriver::Speaks language, const std::string& tongue)
{
    const Scene scenes[] = {
        {"options",
         tapping("topButton1"),
         [] { return TopOptionPopup::layer != nullptr; },
         {},
         [] {
             // However tall the screen, the panel reaches down to the tab bar, and never over it, and no row of
             // the tab shows beside it.
             const engine::Node* panel = test::namedUnder(TopOptionPopup::layer, "panel");
             ASSERT_NE(panel, nullptr);
             EXPECT_LE(panel->convertToWorldSpace({0, 0}).y, MainBottomLayer::bottomBarHeight + 10);
             EXPECT_GE(panel->convertToWorldSpace({0, 0}).y, MainBottomLayer::bottomBarHeight);
             EXPECT_FALSE(MainBottomGsterELayer::layer->getScrollNode()->isVisible());
         }},
        {"cloud-save", tapping("optionButton4"), [] { return OptionSavePopup::layer != nullptr; },
         [](GameDriver& game) {
             game.tap(game.find("closeButton", OptionSavePopup::layer));
             game.advance(settle);
             game.tap(game.find("closeButton", TopOptionPopup::layer));
         }},
        {"chat", tapping("chatButton"), [] { return BottomChatPopup::layer && BottomChatPopup::layer->isShown(); },
         tapping("topMenu/closeButton")},
        {"rebirth",
         [](GameDriver& game) {
             UserDataManager::getInstance()->setRoundValue(80);
             game.tap("rebirthButton");
         },
         [] { return BottomGsterRebirthPopup::layer != nullptr; },
         [](GameDriver& game) { game.tap(game.find("closeButton", BottomGsterRebirthPopup::layer)); },
         [] {
             // The panel leaves no more bare dim under it than over it, however tall the tab area, and its buttons
             // stay at its foot.
             const engine::Node* panel = namedUnder(BottomGsterRebirthPopup::layer, "panel");
             const engine::Node* button = namedUnder(BottomGsterRebirthPopup::layer, "execButton");
             ASSERT_TRUE(panel && button);
             const engine::Rect box = test::screenBox(panel);
             const float line = MainScene::layer->getListNode()->convertToWorldSpace({0, 0}).y;
             EXPECT_LE(box.bottom() - MainBottomLayer::bottomBarHeight, std::max(line - box.top(), 20.0f));
             EXPECT_LT(test::screenBox(button).bottom() - box.bottom(), test::screenBox(button).size.height);
         }},
        {"practice",
         [](GameDriver& game) {
             game.tap("topButton6");
             ASSERT_TRUE(game.advanceUntil([] { return TopGsterCollectionLayer::layer != nullptr; }, 5));
             game.advance(settle);
             game.tap("freeButton");
         },
         [] { return TopGsterSimulationPopup::layer != nullptr; },
         {},
         [] { expectTheBackDownToTheTabBar(TopGsterSimulationPopup::layer); }},
        {"practice-fight", tapping("startButton"),
         [] { return TopGsterSimulIngamePopup::layer && TopGsterSimulIngamePopup::layer->isVisible(); },
         [](GameDriver& game) {
             game.tap("closeButton");
             game.tap("yesButton");
             ASSERT_TRUE(game.advanceUntil([] { return TopGsterSimulIngamePopup::layer == nullptr; }, replyLimit));
             game.advance(2);
             // Back to the main screen, whatever the fight came back to.
             for (const auto screen : {+[] { return static_cast<engine::Node*>(TopGsterSimulationPopup::layer); },
                                       +[] { return static_cast<engine::Node*>(TopGsterCollectionLayer::layer); }})
                 if (screen()) {
                     game.tap(game.find("closeButton", screen()));
                     ASSERT_TRUE(game.advanceUntil([screen] { return screen() == nullptr; }, replyLimit));
                 }
         },
         expectThePracticeToFillItsBand},
        {"raid-fight",
         [](GameDriver& game) {
             game.tap("outgoingButton");
             ASSERT_TRUE(game.advanceUntil(
                 [] { return TopOutgoingPopup::layer && TopOutgoingPopup::layer->isRunning(); }, replyLimit));
             game.advance(1);
             // The club's first level.
             game.tap(TopOutgoingPopup::vContainer.at(0)->buttons.at(2));
         },
         [] { return TopOutgoingInGamePopup::layer && TopOutgoingInGamePopup::layer->isVisible(); },
         {},
         [&tongue] {
             test::expectTheFightToFillItsBand(TopOutgoingInGamePopup::layer, "team1_3");
             // The first of three waves is no boss wave, and its counter and banner read in the player's language.
             const std::string wave = tongue == "ko" ? "웨이브 1/3" : tongue == "ru" ? "ВОЛНА 1/3" : "WAVE 1/3";
             const auto* counter =
                 dynamic_cast<const engine::Text*>(findNamed(TopOutgoingInGamePopup::layer, "nickName2"));
             const auto* banner = dynamic_cast<const engine::Text*>(findNamed(MainScene::layer, "startLabel"));
             ASSERT_TRUE(counter && banner);
             EXPECT_EQ(counter->getString(), wave);
             EXPECT_EQ(banner->getString(), wave);
             // The raids' back, which would come down with the ground over the tab bar, waits hidden.
             const engine::Node* back = TopOutgoingPopup::layer->getListNode()->getChildByName("popupBack");
             ASSERT_NE(back, nullptr);
             EXPECT_FALSE(back->isVisible());
         }},
    };
    for (const test::ScreenShape& shape : test::screenShapes) {
        SCOPED_TRACE(shape.name);
        GameDriver game(shape.frame, language, GameDriver::Network::LocalServer);
        test::standNamedOnTheServer(game, startLimit);
        if (testing::Test::HasFatalFailure())
            return;
        UserDataManager* user = UserDataManager::getInstance();
        *user->simulInfo1 = practiceTeam();
        *user->simulInfo2 = practiceTeam();
        expectTheBannersInTheLanguage(game, std::string("banner-") + shape.name + "-" + tongue, tongue);
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(scene.picture);
            scene.open(game);
            ASSERT_TRUE(game.advanceUntil(scene.shown, replyLimit));
            game.advance(settle);
            // Nothing over the list line climbs into the top bar with a raised list.
            const engine::Node* support = game.find("supportPanel");
            engine::Node* medalButton = game.find("medalButton");
            const engine::Node* medals = medalButton ? game.find("label", medalButton) : nullptr;
            if (support && medals) {
                EXPECT_LT(support->convertToWorldSpace({0, support->getContentSize().height}).y,
                          medals->convertToWorldSpace({0, 0}).y);
            }
            scene.holds();
            test::waitForTheStreetLit(game);
            game.savePicture(std::string(scene.picture) + "-" + shape.name + "-" + tongue);
            if (scene.close) {
                scene.close(game);
                game.advance(settle);
            }
        }
    }
}

TEST(SceneShapes, TheMainScenesScreensStandOnEachShapeInEnglish)
{
    visitEveryScene(GameDriver::Speaks::English, "en");
}

TEST(SceneShapes, TheMainScenesScreensStandOnEachShapeInKorean)
{
    visitEveryScene(GameDriver::Speaks::Korean, "ko");
}

TEST(SceneShapes, TheMainScenesScreensStandOnEachShapeInRussian)
{
    visitEveryScene(GameDriver::Speaks::Russian, "ru");
}
