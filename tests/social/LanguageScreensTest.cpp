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

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;
using test::openOptions;
using test::waitForRestart;

namespace {

/// Every shown text under a node whose font lacks a letter of it.
void collectMissingLetters(const engine::Node* node, std::vector<std::string>& missing)
{
    if (!node->isVisible())
        return;
    if (const auto* text = dynamic_cast<const engine::Text*>(node); text && !text->getString().empty()) {
        const engine::TextLayout shown(text->getString(), {text->getFontName(), text->getFontSize()});
        if (shown.getMissingGlyphCount() > 0)
            missing.push_back(text->getName() + ": " + text->getString());
    }
    for (const auto& child : node->getChildren())
        collectMissingLetters(child.get(), missing);
}

/// Leaves a picture of the screen and checks that its font draws every letter on it.
void pictureOf(GameDriver& game, const std::string& name)
{
    game.advance(0.5f);
    std::vector<std::string> missing;
    collectMissingLetters(engine::Director::getInstance()->getRunningScene(), missing);
    EXPECT_TRUE(missing.empty()) << name << ": " << testing::PrintToString(missing);
    game.savePicture(name);
}

} // namespace

TEST(Language, TheMainScreensSpeakEachLanguageInAFaceThatHasItsLetters)
{
    struct Tongue {
        int code;
        const char* folder;
        /// A text of the roster tab there, which shows the language's own file is read.
        const char* levelUp;
    };
    const Tongue tongues[] = {
        {9, "ja", "レベルUP"}, {1, "zh", "升级"}, {19, "zh_TW", "升級"}, {20, "th", "อัปเลเวล"}, {21, "vi", "LÊN CẤP"},
    };
    const auto& codes = OptionLanguageSetPopup::languageCodes;
    for (const Tongue& tongue : tongues) {
        SCOPED_TRACE(tongue.folder);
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
        pictureOf(game, prefix + "options");
    }
}
