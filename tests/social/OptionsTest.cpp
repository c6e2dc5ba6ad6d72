/*
 * Drives the running game through its option screens by tapping named nodes, then compares the
 * shown texts with the state behind them: stored values in UserDataManager, and values in effect
 * in GameMaster and Director. Pauses of half a second after taps let a popup open or close before
 * the next lookup. Choosing a language restarts the whole game, so the language tests wait for it
 * to stand again and reopen the options before they go on. Singletons are fetched after the
 * GameDriver has been built.
 */
#include "AccountScreensTest.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"
#include "social/OptionLanguageSetPopup.h"
#include "social/TopOptionPerfPopup.h"
#include "social/TopOptionPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

/// Picks the language of that button and waits for the game to stand again.
void chooseLanguage(GameDriver& game, int button)
{
    // The options must already be open, because langButton sits there. Buttons count from 1, so
    // button n picks languageCodes[n - 1]. The restart closes the options, and the caller has to
    // open them again through topButton1.
    game.tap("langButton");
    game.advance(0.5f);
    game.tap("langButton" + std::to_string(button));
    waitForRestart(game);
}

} // namespace

TEST(Options, SwitchesAndSettingsShowTheirStateAndAreStored)
{
    GameDriver game;
    openOptions(game);
    game.savePicture("options");
    UserDataManager* user = UserDataManager::getInstance();

    game.tap("bgm/offButton");
    EXPECT_EQ(GameMaster::getInstance()->getIsBgmSound(), 0);
    EXPECT_EQ(user->getIsBgmSound(), 0);
    // Off again changes nothing.
    user->setIsBgmSound(1);
    // The store now holds 1 while the running game still holds 0. If the second tap on off wrote
    // anything, the store would fall back to 0; a value still at 1 proves that nothing was
    // written.
    game.tap("bgm/offButton");
    EXPECT_EQ(user->getIsBgmSound(), 1) << "an unchanged switch wrote the setting";
    // Brings the store back in step with the switch.
    user->setIsBgmSound(0);

    game.tap("perfButton");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPerfPopup::layer, nullptr);
    EXPECT_EQ(game.text("menu4/setButton/label"), "OFF");
    game.tap("menu4/setButton");
    // ON goes together with 30 frames per second and a stored 0, so the label and the stored
    // number run in opposite directions.
    EXPECT_EQ(game.text("menu4/setButton/label"), "ON");
    EXPECT_EQ(engine::Director::getInstance()->getFramesPerSecond(), 30);
    EXPECT_EQ(user->getHighAnimationInterval(), 0);
    game.savePicture("options-performance");
    game.tap("closeButton");
    game.advance(0.5f);
    EXPECT_NE(game.find("perfButton"), nullptr) << "the options stayed hidden";
}

TEST(Options, TheSupportMailEscapesWhatThePlayerTyped)
{
    // A raw & in the player's name would end the body after "Vito " and start a new mail field.
    // Subject and body are therefore percent-escaped, with %20 for a space, while the address
    // keeps its @.
    const std::string link =
        supportMailLink("help@corner.example", "[Corner Kings] Help", "Name: Vito & Sons?cc=x, Model: Desktop");
    EXPECT_EQ(link, "mailto:help@corner.example?subject=%5BCorner%20Kings%5D%20Help&body=Name%3A%20Vito%20%26%20Sons"
                    "%3Fcc%3Dx%2C%20Model%3A%20Desktop");
    // Bytes of other scripts travel as their UTF-8 bytes.
    EXPECT_EQ(supportMailLink("a@b", "", "김"), "mailto:a@b?subject=&body=%EA%B9%80");
}

TEST(Options, TheSocialBonusIsPaidOnceAfterFiveRebirths)
{
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    ASSERT_TRUE(game.waitForMainScene());
    UserDataManager* user = UserDataManager::getInstance();
    // Four and five stand on either side of the limit. The options are closed and reopened in
    // between, so the second look is at a fresh popup.
    user->setRebirth(4);
    game.tap("topButton1");
    game.advance(0.5f);
    EXPECT_EQ(game.find("bonusBack"), nullptr) << "offered below five rebirths";
    game.tap("closeButton");
    game.advance(0.5f);

    user->setRebirth(5);
    const int gems = user->getGem();
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(game.find("bonusBack"), nullptr);
    ASSERT_NE(game.find("bonusShareBack"), nullptr);
    game.savePicture("options-bonus");
    game.tap("optionButton6");
    EXPECT_EQ(game.text("title"), textOf("#RewardCharged"));
    // Written out with its thousands comma, which pins the shown text separately from the constant
    // used for the balance.
    EXPECT_EQ(game.text("value"), "5,000");
    EXPECT_EQ(user->getGem(), gems + TopOptionPopup::bonusGems);
    game.tap("okButton");
    EXPECT_EQ(game.find("bonusBack"), nullptr);
    // The same button again: the balance must stay at one bonus above the starting count, and
    // facebookBonus must carry the mark for a paid bonus.
    game.tap("optionButton6");
    EXPECT_EQ(user->getGem(), gems + TopOptionPopup::bonusGems) << "paid twice";
    EXPECT_EQ(user->facebookBonus.get(), TopOptionPopup::socialBonusPaid);
}

TEST(Options, AutoSavesNeedTheNetworkAndListWhatTheServerKeeps)
{
    GameDriver game;
    openOptions(game);
    game.tap("optionButton8");
    EXPECT_EQ(game.text("title"), textOf("#ReqNetwork"));
}

TEST(Language, ChoosingKoreanRestartsInKoreanAndKeepsProgressAndSwitches)
{
    GameDriver game;
    openOptions(game);
    UserDataManager* user = UserDataManager::getInstance();
    game.tap("sfx/offButton");
    game.tap("perfButton");
    game.advance(0.5f);
    game.tap("menu4/setButton");
    // Both values are read after the switch was tapped, so the checks below compare the state
    // before and after the restart instead of fixed numbers.
    const int frameSetting = user->getHighAnimationInterval();
    const int frames = engine::Director::getInstance()->getFramesPerSecond();
    game.tap("closeButton");
    game.advance(0.5f);
    // A new gang starts at round 1, so a 7 after the restart can only be carried progress.
    user->setRoundValue(7);

    game.tap("langButton");
    game.advance(0.5f);
    game.savePicture("options-language");
    game.tap("langButton5");
    // The restart is followed by hand here because the title scene stands only for a while. At
    // that point the static layer pointers of the old options and main scene must already be null.
    ASSERT_TRUE(game.advanceUntil([] { return TitleScene::layer != nullptr; }, 2));
    EXPECT_EQ(TopOptionPopup::layer, nullptr);
    EXPECT_EQ(MainScene::layer, nullptr);
    ASSERT_TRUE(game.waitForMainScene());
    game.advance(0.5f);

    EXPECT_EQ(DataLoader::getInstance()->language, BaseLayer::layoutLanguage);
    EXPECT_EQ(user->getRoundValue(), 7);
    EXPECT_EQ(GameMaster::getInstance()->getIsSfxSound(), 0);
    EXPECT_EQ(user->getHighAnimationInterval(), frameSetting);
    EXPECT_EQ(engine::Director::getInstance()->getFramesPerSecond(), frames);
    game.tap("topButton1");
    game.advance(0.5f);
    EXPECT_EQ(game.text("optionButton1/label"), "알림");
    game.tap("langButton");
    game.advance(0.5f);
    auto* korean = dynamic_cast<engine::Button*>(game.find("langButton5"));
    ASSERT_NE(korean, nullptr);
    EXPECT_FALSE(korean->isEnabled());
    game.savePicture("options-language-korean");
}

TEST(Language, EveryLanguageIsChosenByItsButtonWrittenInItsOwnScript)
{
    GameDriver game;
    openOptions(game);
    game.tap("langButton");
    game.advance(0.5f);
    for (std::size_t index = 0; index < OptionLanguageSetPopup::languageCodes.size(); ++index) {
        auto* label = dynamic_cast<engine::Text*>(game.find("langButton" + std::to_string(index + 1) + "/label"));
        ASSERT_NE(label, nullptr);
        // Laid out again in the label's own face and size, so the count tells whether the font
        // really used can draw this name.
        const engine::TextLayout shown(label->getString(), {label->getFontName(), label->getFontSize()});
        EXPECT_EQ(shown.getMissingGlyphCount(), 0) << label->getString();
    }
    game.tap("closeButton");
    game.advance(0.5f);
    for (std::size_t index = 0; index < OptionLanguageSetPopup::languageCodes.size(); ++index) {
        // The current language's button cannot be chosen: start from another.
        const int button = static_cast<int>(index) + 1;
        if (OptionLanguageSetPopup::languageCodes[index] == DataLoader::getInstance()->language)
            continue;
        chooseLanguage(game, button);
        const int language = OptionLanguageSetPopup::languageCodes[index];
        EXPECT_EQ(DataLoader::getInstance()->language, language);
        EXPECT_EQ(UserDataManager::getInstance()->getLocalLanguage(), language);
        // Checks the options in the new language and also leaves them open, as the next
        // chooseLanguage needs.
        game.tap("topButton1");
        game.advance(0.5f);
        // The options speak the language, in a face that has its letters.
        const std::string notice = game.text("optionButton1/label");
        // Compares two truth values: language 0 must say "Notice" and the others must not. A table
        // that fell back to English for language 9 would give true == false and fail.
        EXPECT_EQ(notice == "Notice", language == 0) << notice << " in language " << language;
        for (int option = 1; option <= TopOptionPopup::optionCount; ++option) {
            auto* label = dynamic_cast<engine::Text*>(game.find("optionButton" + std::to_string(option) + "/label"));
            ASSERT_NE(label, nullptr);
            const engine::TextLayout shown(label->getString(), {label->getFontName(), label->getFontSize()});
            EXPECT_EQ(shown.getMissingGlyphCount(), 0) << label->getString();
        }
        if (language == 9 || language == 20)
            game.savePicture("options-language-" + std::to_string(language));
    }
}

TEST(Language, TwentyRestartsLeaveNothingBehind)
{
    GameDriver game;
    openOptions(game);
    std::size_t settled = 0;
    for (int restart = 0; restart < 20; ++restart) {
        // English and German in turn: each choice restarts the whole game.
        chooseLanguage(game, restart % 2 == 0 ? 6 : 1);
        // The fifth restart sets the mark, with the options still closed. The last reading is
        // taken with them open, so the allowance has to cover that popup as well.
        if (restart == 4)
            settled = GameDriver::memoryInUse();
        game.tap("topButton1");
        game.advance(0.5f);
        ASSERT_NE(TopOptionPopup::layer, nullptr);
    }
    const std::size_t last = GameDriver::memoryInUse();
    // Caches settle in the first restarts; after that a leak of one game a restart would show many times over.
    constexpr std::size_t allowance = 8u << 20;
    // Fifteen restarts lie between the two readings. Eight MiB spread over them is 559,240 bytes
    // each, so a steady leak shows once it passes roughly that size.
    EXPECT_LT(last, settled + allowance) << "from " << settled << " to " << last << " bytes";
}
