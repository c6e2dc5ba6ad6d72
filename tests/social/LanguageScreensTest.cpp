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
    ASSERT_EQ(spans.size(), row.size()) << what << ": not all shown";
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
    // The top bar's labels keep to their own buttons, however long the words.
    expectApart(game,
                {"topButton6/label", "topButton5/label", "topButton4/label", "topButton3/label", "topButton1/label"});
    expectApart(game, {"topButton2/label", "chatButton/chatLabel", "medalButton/label"});
    expectApart(game, {"eventButton/eventLabel", "outgoingButton/label", "noteButton/label", "subeButton/label"});
    EXPECT_EQ(game.text("levelupButton/label"), tongue.levelUp);

    const auto& rows = MainBottomGsterELayer::layer->getRows();
    ASSERT_FALSE(rows.empty());
    game.tap(rows.front()->iconButton);
    game.advance(0.5f);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    pictureOf(game, prefix + "details");
    expectApart(game, {"skillLabel", "skillName"});
    game.tap("closeButton");

    game.tap("bottomMenu2");
    pictureOf(game, prefix + "business");
    game.tap("bottomMenu6");
    pictureOf(game, prefix + "shop");
    expectApart(game, {"topMenu/menu2", "topMenu/menu3", "topMenu/menu4"});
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
