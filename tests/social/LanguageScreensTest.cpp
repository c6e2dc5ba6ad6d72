#include "AccountScreensTest.h"
#include "EventSettings.h"
#include "GuildSteps.h"
#include "LeagueSteps.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRecords.h"
#include "social/EventInfoPopups.h"
#include "social/FullNotePopup.h"
#include "social/OptionLanguageSetPopup.h"
#include "social/TopOptionPopup.h"
#include "social/TopUserInfoPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/driver/ScreenShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

constexpr float startLimit = 60;
constexpr float replyLimit = 15;
/// The holiday event, whose button shows on the main screen while it runs.
constexpr int holidayEvent = 1;

/// Walks the shown tree and collects, for every shown text, what its face cannot draw and what cannot fit its box.
void checkShownTexts(const engine::Node* node, std::vector<std::string>& faults)
{
    if (!node->isVisible())
        return;
    if (const auto* label = dynamic_cast<const engine::Text*>(node); label && !label->getString().empty()) {
        const engine::TextLayout shown(label->getString(), {label->getFontName(), label->getFontSize()});
        if (shown.getMissingGlyphCount() != 0)
            faults.push_back("no glyphs for \"" + label->getString() + "\" in " + label->getFontName());
        // A wrapped text taller than its box loses its last lines.
        const engine::Size box = label->getContentSize();
        if (label->hasBox() && label->isWrapping() && label->getNeededSize().height > box.height * 1.05f)
            faults.push_back("cut off: \"" + label->getString() + "\" (" + label->getName() + ")");
        // A caption on a button's face that follows its own width keeps inside the button; a label under a
        // button may be wider, as long as it keeps off its neighbours.
        if (const auto* button = dynamic_cast<const engine::Button*>(label->getParent()); button && !label->hasBox()) {
            const float height = button->getContentSize().height;
            const float middle = label->getPositionY() + label->getContentSize().height * label->getScaleY() *
                                                             (0.5f - label->getAnchorPoint().y);
            if (middle > height / 4 && middle < height * 3 / 4 &&
                label->getNeededSize().width * label->getScaleX() > button->getContentSize().width)
                faults.push_back("wider than its button: \"" + label->getString() + "\" (" + button->getName() + ")");
        }
    }
    for (const auto& child : node->getChildren())
        checkShownTexts(child.get(), faults);
}

/// Leaves a picture of the screen and checks that its font draws every letter on it and that its texts fit.
void pictureOf(GameDriver& game, const std::string& name)
{
    game.advance(0.5f);
    std::vector<std::string> faults;
    checkShownTexts(engine::Director::getInstance()->getRunningScene(), faults);
    EXPECT_TRUE(faults.empty()) << name << ": " << testing::PrintToString(faults);
    game.savePicture(name);
}

/// Where a node stands across the screen; for a text, where its letters stand, which a box too narrow draws smaller.
std::pair<float, float> spanOf(const engine::Node& node)
{
    const float width = node.getContentSize().width;
    float left = 0;
    float drawn = width;
    if (const auto* text = dynamic_cast<const engine::Text*>(&node); text && text->hasBox()) {
        drawn = std::min(width, text->getNeededSize().width);
        const engine::HorizontalAlignment align = text->getStyle().horizontal;
        left = align == engine::HorizontalAlignment::Center  ? (width - drawn) / 2
               : align == engine::HorizontalAlignment::Right ? width - drawn
                                                             : 0;
    }
    return {node.convertToWorldSpace({left, 0}).x, node.convertToWorldSpace({left + drawn, 0}).x};
}

/// The shown nodes of one row, named "holder/name" or by name, stand apart from each other and on the screen.
void expectApart(GameDriver& game, std::initializer_list<const char*> row)
{
    std::vector<std::pair<float, float>> spans;
    for (const char* name : row)
        if (const engine::Node* node = game.find(name))
            spans.push_back(spanOf(*node));
    std::ranges::sort(spans);
    const float screen = engine::Director::getInstance()->getVisibleSize().width;
    const std::string what = std::string("the row of ") + *row.begin();
    EXPECT_EQ(spans.size(), row.size()) << what << ": not all shown";
    if (spans.size() != row.size())
        return;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_GE(spans[i].first, 0) << what << ": off the left";
        EXPECT_LE(spans[i].second, screen) << what << ": off the right";
        if (i > 0) {
            EXPECT_LT(spans[i - 1].second, spans[i].first) << what << ": two meet";
        }
    }
}

/// A language that the test plays in, with a text of the roster tab there, which shows that its own file is read.
struct Tongue {
    int code;
    const char* folder;
    const char* levelUp;
};

void PrintTo(const Tongue& tongue, std::ostream* out)
{
    *out << tongue.folder;
}

/// Each language starts a fresh game in a process of its own, so nothing of another language stays behind.
class InEachLanguage : public testing::TestWithParam<Tongue> {};

/// Picks the language in the options, as a player does, and waits for the game to start again in it.
void chooseLanguage(GameDriver& game, const Tongue& tongue)
{
    const auto& codes = OptionLanguageSetPopup::languageCodes;
    openOptions(game);
    game.tap("langButton");
    game.advance(0.5f);
    const auto at = std::find(codes.begin(), codes.end(), tongue.code);
    ASSERT_NE(at, codes.end());
    game.tap("langButton" + std::to_string(at - codes.begin() + 1));
    waitForRestart(game);
    ASSERT_EQ(DataLoader::getInstance()->language, tongue.code);
}

} // namespace

TEST_P(InEachLanguage, TheMainScreensSpeakItInAFaceThatHasItsLetters)
{
    const Tongue& tongue = GetParam();
    GameDriver game;
    chooseLanguage(game, tongue);
    ASSERT_FALSE(HasFatalFailure());
    const std::string prefix = std::string("lang-") + tongue.folder + "-";

    game.tap("bottomMenu1");
    pictureOf(game, prefix + "roster");
    test::expectTheHintClear(false);
    // The top bar's labels keep to their own buttons, however long the words.
    expectApart(game,
                {"topButton6/label", "topButton5/label", "topButton4/label", "topButton3/label", "topButton1/label"});
    expectApart(game, {"topButton2/label", "chatButton/chatLabel", "medalButton/label"});
    expectApart(game, {"eventButton/eventLabel", "outgoingButton/label", "noteButton/label", "subeButton/label"});
    expectApart(game, {"supportButton/supportIcon", "supportButton/supportLabel"});
    EXPECT_EQ(game.text("levelupButton/label"), tongue.levelUp);
    // The game plays offline here: its sign stays in sight over each tab and the details.
    ASSERT_NE(game.find("noNetwork"), nullptr);
    test::expectTheOfflineSignInSight();
    // The round and the start of every fight are announced in the language's words, each across the street whole;
    // a picture shows the longest.
    std::vector<float> widths;
    const std::vector<std::string> banners = test::readTheStartBanners(&widths);
    ASSERT_EQ(banners.size(), test::startBanners.size());
    EXPECT_FALSE(banners.front().starts_with("ROUND")) << banners.front();
    EXPECT_EQ(game.text("roundLabel"), banners.front());
    const auto widest = std::ranges::max_element(widths) - widths.begin();
    const test::Banner longest = test::startBanners[static_cast<std::size_t>(widest)];
    MainScene::layer->showStartRoundEffect(longest.kind, {}, longest.variant);
    pictureOf(game, prefix + "banner");

    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    game.tap(rows.front()->iconButton);
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    pictureOf(game, prefix + "details");
    expectApart(game, {"skillLabel", "skillName"});
    test::expectTheOfflineSignInSight();
    game.tap("closeButton");

    game.tap("bottomMenu2");
    pictureOf(game, prefix + "business");
    test::expectTheOfflineSignInSight();
    game.tap("bottomMenu4");
    pictureOf(game, prefix + "turf");
    test::expectTheOfflineSignInSight();
    game.tap("bottomMenu6");
    pictureOf(game, prefix + "shop");
    expectApart(game, {"topMenu/menu2", "topMenu/menu3", "topMenu/menu4"});
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPopup::layer, nullptr);
    EXPECT_NE(game.text("optionButton1/label"), "Notice");
    pictureOf(game, prefix + "options");
}

TEST_P(InEachLanguage, TheOnlineScreensSpeakItInAFaceThatHasItsLetters)
{
    const Tongue& tongue = GetParam();
    GameDriver game({750, 1334}, GameDriver::Speaks::English, test::eventOf(holidayEvent));
    chooseLanguage(game, tongue);
    ASSERT_FALSE(HasFatalFailure());
    test::standNamedOnTheServer(game, startLimit);
    ASSERT_FALSE(HasFatalFailure());
    UserDataManager::getInstance()->setRebirth(1);
    const std::string prefix = std::string("lang-") + tongue.folder + "-";

    leaguesteps::openLeagueTab(game);
    ASSERT_FALSE(HasFatalFailure());
    pictureOf(game, prefix + "league");
    expectApart(game, {"titlePlace/title", "titlePlace/league"});
    expectApart(game, {"descPlace/rankValue", "descPlace/remainTime"});
    expectApart(game,
                {"enterButton/enterLabel", "rankButton/rankLabel", "legendButton/legendLabel", "myButton/myLabel"});
    leaguesteps::tapOnCard(game, leagueMode::pvp, "descPlace/enterButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return BottomPvPMainLayer::layer && !LeagueLists::vPvPPlayer.of(leagueMode::pvp).empty(); }, replyLimit));
    pictureOf(game, prefix + "league-lobby");
    expectApart(game, {"main/powerLabel", "main/powerValue", "main/backPanel"});
    expectApart(game, {"main/leagueLabel", "main/leagueValue", "main/historyButton"});
    game.tap(game.find("closeButton", BottomPvPMainLayer::layer));
    game.advance(0.5f);
    game.tap("bottomMenu1");
    game.advance(0.5f);

    game.tap("topLNode/iconButton");
    ASSERT_TRUE(game.advanceUntil([] { return TopUserInfoPopup::layer != nullptr; }, replyLimit));
    pictureOf(game, prefix + "profile");
    expectApart(game, {"nickButton/nickLabel", "gsterButton/gsterLabel"});
    expectApart(game, {"desc1", "descValue1"});
    expectApart(game, {"desc2", "descValue2"});
    expectApart(game, {"server1/serverName", "server1/curName", "server1/moveLabel"});
    game.tap(game.find("closeButton", TopUserInfoPopup::layer));
    game.advance(0.5f);

    game.tap("noteButton");
    ASSERT_TRUE(
        game.advanceUntil([] { return FullNotePopup::layer && FullNotePopup::layer->isRunning(); }, replyLimit));
    pictureOf(game, prefix + "notes");
    expectApart(game, {"menu1/label", "menu2/label", "menu3/label"});
    game.tap("titleBack/closeButton");
    game.advance(0.5f);

    game.tap("chusukButton");
    ASSERT_TRUE(game.advanceUntil(
        [] { return FullEventChusukPopup::layer && !FullEventChusukPopup::layer->getChildByTag(loadingTag); },
        replyLimit));
    pictureOf(game, prefix + "event");
    game.tap("okButton");
    game.advance(0.5f);

    game.tap("eventButton");
    ASSERT_TRUE(game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit));
    pictureOf(game, prefix + "guild-list");
    expectApart(game, {"topMenu/menu1", "topMenu/menu2", "topMenu/menu3"});
    guildsteps::foundGuild(game, "Dock Kings");
    ASSERT_FALSE(HasFatalFailure());
    pictureOf(game, prefix + "guild-lobby");
    expectApart(game, {"button1/label", "button2/label", "button3/label", "button4/label"});
    expectApart(game, {"button5/label", "button6/label", "button7/label", "button8/label"});
    expectApart(game, {"main/power", "main/power_avg"});
    expectApart(game, {"main/level", "main/stock"});
    expectApart(game, {"myinfo/nick", "myinfo/intro"});

    game.tap("button13");
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildTrainPopup::layer && GuildTrainPopup::layer->getScrollNode()->isVisible(); }, replyLimit));
    pictureOf(game, prefix + "training");
    expectApart(game, {"menu/button1/label", "menu/button2/label", "menu/button3/label", "menu/button4/label",
                       "menu/button5/label", "menu/button6/label"});
    game.tap(game.find("closeButton", GuildTrainPopup::layer));
    game.advance(0.5f);

    game.tap(findNamed(GuildLobbyPopup::layer, "button9"));
    ASSERT_TRUE(game.advanceUntil(
        [] { return GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->getScrollNode()->isVisible(); },
        replyLimit));
    pictureOf(game, prefix + "war-lobby");
    expectApart(game, {"infoBack/rankButton/label", "infoBack/legendButton/label", "infoBack/regionButton/label",
                       "infoBack/homeHistoryButton/label"});
    expectApart(game, {"homePanel/homeLabel", "homePanel/homeValue"});
}

INSTANTIATE_TEST_SUITE_P(Language, InEachLanguage,
                         testing::Values(Tongue{9, "ja", "レベルUP"}, Tongue{1, "zh", "升级"},
                                         Tongue{19, "zh_TW", "升級"}, Tongue{20, "th", "อัปเลเวล"},
                                         Tongue{21, "vi", "LÊN CẤP"}, Tongue{4, "de", "LEVEL UP"},
                                         Tongue{2, "fr", "NIVEAU +"}, Tongue{5, "es", "SUBIR"},
                                         Tongue{11, "pt", "SUBIR"}, Tongue{7, "ru", "УРОВЕНЬ+"},
                                         Tongue{22, "id", "NAIK LEVEL"}),
                         [](const testing::TestParamInfo<Tongue>& info) { return std::string(info.param.folder); });
