#include "AccountScreensTest.h"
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

/// A language that the game ships and the code of its folder, for the pictures' names.
struct Tongue {
    int language;
    const char* code;
};

const Tongue tongues[] = {{4, "de"}, {2, "fr"}, {5, "es"}, {11, "pt"}, {7, "ru"}, {22, "id"}};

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

/// Checks the running scene and leaves its picture as build/screens/lang-<code>-<screen>.png.
void look(GameDriver& game, const Tongue& tongue, const std::string& screen)
{
    game.advance(0.5f);
    std::vector<std::string> faults;
    checkShownTexts(engine::Director::getInstance()->getRunningScene(), faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << tongue.code << " " << screen << ": " << fault;
    game.savePicture(std::string("lang-") + tongue.code + "-" + screen);
}

} // namespace

TEST(TranslatedScreens, TheMainTabsDetailsAndOptionsSpeakEachLanguageAndFit)
{
    // One player switches from language to language, as a player would, so that every picture shows the same gang.
    GameDriver game;
    openOptions(game);
    for (const Tongue& tongue : tongues) {
        SCOPED_TRACE(tongue.code);
        const auto& codes = OptionLanguageSetPopup::languageCodes;
        const auto at = std::find(codes.begin(), codes.end(), tongue.language);
        ASSERT_NE(at, codes.end());
        game.tap("langButton");
        game.advance(0.5f);
        game.tap("langButton" + std::to_string(at - codes.begin() + 1));
        waitForRestart(game);
        ASSERT_EQ(DataLoader::getInstance()->language, tongue.language);

        look(game, tongue, "roster");
        game.tap("bottomMenu6");
        look(game, tongue, "shop");
        game.tap("bottomMenu2");
        look(game, tongue, "business");

        game.tap("bottomMenu1");
        game.advance(0.5f);
        const auto& rows = MainBottomGsterELayer::layer->getRows();
        ASSERT_FALSE(rows.empty());
        game.tap(rows.front()->iconButton);
        game.advance(0.5f);
        ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
        look(game, tongue, "details");
        game.back();
        game.advance(0.5f);

        game.tap("topButton1");
        game.advance(0.5f);
        ASSERT_NE(TopOptionPopup::layer, nullptr);
        EXPECT_NE(game.text("optionButton1/label"), "Notice");
        look(game, tongue, "options");
    }
}
