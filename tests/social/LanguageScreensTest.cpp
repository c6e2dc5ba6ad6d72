#include "AccountScreensTest.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/MainBottomGsterELayer.h"
#include "social/OptionLanguageSetPopup.h"
#include "social/TopOptionPopup.h"
#include "tests/driver/GameDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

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

} // namespace

TEST_P(InEachLanguage, TheMainScreensSpeakItInAFaceThatHasItsLetters)
{
    const Tongue& tongue = GetParam();
    const auto& codes = OptionLanguageSetPopup::languageCodes;
    GameDriver game;
    openOptions(game);
    game.tap("langButton");
    game.advance(0.5f);
    const auto at = std::find(codes.begin(), codes.end(), tongue.code);
    ASSERT_NE(at, codes.end());
    game.tap("langButton" + std::to_string(at - codes.begin() + 1));
    waitForRestart(game);
    ASSERT_EQ(DataLoader::getInstance()->language, tongue.code);
    const std::string prefix = std::string("lang-") + tongue.folder + "-";

    game.tap("bottomMenu1");
    pictureOf(game, prefix + "roster");
    EXPECT_EQ(game.text("levelupButton/label"), tongue.levelUp);

    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    game.tap(rows.front()->iconButton);
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    pictureOf(game, prefix + "details");
    game.tap("closeButton");

    game.tap("bottomMenu2");
    pictureOf(game, prefix + "business");
    game.tap("bottomMenu6");
    pictureOf(game, prefix + "shop");
    game.tap("topButton1");
    game.advance(0.5f);
    ASSERT_NE(TopOptionPopup::layer, nullptr);
    EXPECT_NE(game.text("optionButton1/label"), "Notice");
    pictureOf(game, prefix + "options");
}

INSTANTIATE_TEST_SUITE_P(Language, InEachLanguage,
                         testing::Values(Tongue{9, "ja", "レベルUP"}, Tongue{1, "zh", "升级"},
                                         Tongue{19, "zh_TW", "升級"}, Tongue{20, "th", "อัปเลเวล"},
                                         Tongue{21, "vi", "LÊN CẤP"}, Tongue{4, "de", "LEVEL UP"},
                                         Tongue{2, "fr", "NIVEAU +"}, Tongue{5, "es", "SUBIR"},
                                         Tongue{11, "pt", "SUBIR"}, Tongue{7, "ru", "УРОВЕНЬ+"},
                                         Tongue{22, "id", "NAIK LEVEL"}),
                         [](const testing::TestParamInfo<Tongue>& info) { return std::string(info.param.folder); });
