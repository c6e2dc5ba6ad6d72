/*
 * Plays the tool screens in a running game: the summed ability list, the exchange popup, the tool
 * book and the detail view. Most tests start on the tools tab, hand out pieces through it, tap a
 * named button, let time pass and compare labels, static layer pointers and piece counts. A layer
 * pointer that is null again means the screen has closed. One test sums hand-made rows without a
 * game, and the online one runs its own game on a local server, because it needs restarts and the
 * server's database.
 */
#include "ToolTestWorld.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "items/BottomToolAbilityPopup.h"
#include "items/BottomToolSkullChangePopup.h"
#include "items/MainBottomTool2Layer.h"
#include "items/ToolRules.h"
#include "items/TopToolCollectionLayer.h"
#include "items/TopToolInfoLayer.h"
#include "server/Database.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

using test::OnToolsTab;

namespace {

// Rows of the tool table, picked for how the exchange treats them: the first trades for free, the
// second among skull tools with a debuff, the third against exchange counts, and the last opens no
// exchange.
constexpr int skullTool = 100020037;
constexpr int debuffSkullTool = 100020038;
constexpr int rarityFiveTool = 100020018;
constexpr int plainTool = 100020001;

} // namespace

TEST(ToolAbility, SumsCountEveryPieceHoldAtTheCapAndTurnTheExcessIntoHealth)
{
    // Hand-made rows keep the sums independent of the game's table. The owned map stores their
    // addresses, so they are declared before it and outlive it.
    stTool critical;
    critical.criProb.set(12);
    stTool brutal;
    brutal.criDmg.set(1550);
    brutal.roundAdd.set(50);
    std::map<int, stToolData> owned;
    owned[1].row = &critical;
    owned[1].count.set(3);
    owned[2].row = &brutal;
    owned[2].count.set(2);
    // Two lines of the same group would collapse into one here and the size would fall short of
    // 25. The size is checked before the lookups because operator[] adds an empty line for a
    // missing key.
    std::map<std::string_view, ToolAbilityLine> lines;
    for (const ToolAbilityLine& line : toolAbilitySummary(owned))
        lines[line.group] = line;
    EXPECT_EQ(lines.size(), 25u);
    // 3 pieces of 12 give 36, shown as the cap of 30 with the full sum in brackets; 2 of 1550 give
    // 3100 against 3000, and 2 of 50 give 100 against 90.
    EXPECT_EQ(toolAbilityText(lines["criProb"]), "+30%(36)");
    EXPECT_EQ(toolAbilityText(lines["criDmg"]), "+3000%(3100)");
    EXPECT_EQ(toolAbilityText(lines["roundAdd"]), "+90%(100)");
    // 3 x 6 from the critical chance and 100 from the critical damage; the round bonus adds nothing, as in battle.
    EXPECT_EQ(toolAbilityText(lines["health"]), "+118%");
    // Owning nothing still yields lines, all the way down to zero, so front() has something to
    // return.
    EXPECT_EQ(toolAbilityText(toolAbilitySummary({}).front()), "+0%");
}

TEST_F(OnToolsTab, TheSummaryShowsWhatTheOwnedToolsGive)
{
    give(plainTool, 2);
    game.tap("abilityButton");
    ASSERT_NE(BottomToolAbilityPopup::layer, nullptr);
    const int battleGold = 2 * tool(plainTool)->goldSupplyBattle.get();
    EXPECT_EQ(game.text("goldSupplyBattleValue"), "+" + std::to_string(battleGold) + "%");
    game.savePicture("tool-summary");
    game.tap("okButton");
    EXPECT_EQ(BottomToolAbilityPopup::layer, nullptr);
}

TEST_F(OnToolsTab, ASkullToolTradesForFreeIntoAnOrdinaryRarityFiveTool)
{
    give(skullTool, 2);
    game.tap("iconButton");
    ASSERT_NE(BottomToolSkullChangePopup::layer, nullptr);
    game.advance(0.3f);
    EXPECT_EQ(game.text("changeRemain"), "Free");
    EXPECT_EQ(game.text("countValue"), "1/2");
    const auto candidates = BottomToolSkullChangePopup::candidates(false, true);
    ASSERT_FALSE(candidates.empty());
    for (const stTool* candidate : candidates)
        EXPECT_TRUE(candidate->rarity == 5 && candidate->skull.get() == 0 && candidate->debuff.get() == 0);
    game.savePicture("tool-exchange");

    // Read before the exchange closes the popup, since the id is needed afterwards. One of the two
    // skull pieces goes and one piece of the target comes.
    const stTool* target = BottomToolSkullChangePopup::vContainer.front()->tool;
    game.tap(BottomToolSkullChangePopup::vContainer.front()->selectButton);
    game.tap("yesButton");
    game.advance(0.3f);
    EXPECT_EQ(BottomToolSkullChangePopup::layer, nullptr);
    EXPECT_EQ(owned(skullTool), 1);
    EXPECT_EQ(owned(target->id), 1);
}

TEST_F(OnToolsTab, DebuffSkullToolsTradeAmongThemselvesAndTheToolItselfCannotBeChosen)
{
    give(debuffSkullTool, 1);
    game.tap("iconButton");
    ASSERT_NE(BottomToolSkullChangePopup::layer, nullptr);
    game.advance(0.3f);
    for (const auto& row : BottomToolSkullChangePopup::vContainer) {
        // A row may carry no tool and then has nothing to compare. If the player's own tool is
        // listed, its button must be disabled.
        if (!row->tool)
            continue;
        EXPECT_TRUE(row->tool->skull.get() >= 1 && row->tool->debuff.get() == 1);
        EXPECT_EQ(row->selectButton->isEnabled(), row->tool->id != debuffSkullTool);
    }
}

TEST_F(OnToolsTab, ACountedExchangeIsBoundByTheCountsAndAFailedRequestChangesNothing)
{
    // Five pieces but two counts: the smaller number bounds the exchange, hence 1/2 below.
    UserDataManager::getInstance()->login.changeGemTool = 2;
    give(rarityFiveTool, 5);
    game.tap("iconButton");
    ASSERT_NE(BottomToolSkullChangePopup::layer, nullptr);
    game.advance(0.3f);
    EXPECT_EQ(game.text("countValue"), "1/2");
    BottomToolSkullChangePopup* popup = BottomToolSkullChangePopup::layer;
    // Running the slider's handler with the slider untouched must leave the choice at one piece.
    popup->onEventSliderCount();
    EXPECT_EQ(popup->chosenCount(), 1);

    // Offline the request fails: no count is spent and no piece changes hands.
    const stTool* target = nullptr;
    for (const auto& row : BottomToolSkullChangePopup::vContainer)
        if (row->tool && row->tool->id != rarityFiveTool)
            target = row->tool;
    ASSERT_NE(target, nullptr);
    // Starts the exchange directly, without the select button and the question. The popup closes
    // even when the request fails, so its pointer must not be used after the wait.
    popup->changeTool(target);
    game.advance(0.5f);
    EXPECT_EQ(BottomToolSkullChangePopup::layer, nullptr);
    EXPECT_EQ(owned(rarityFiveTool), 5);
    EXPECT_EQ(owned(target->id), 0);
    EXPECT_EQ(UserDataManager::getInstance()->login.changeGemTool, 2);
}

TEST(ToolExchangeOnline, ACountedExchangeSpendsTheServersCountsAndBothHalvesSurviveARestart)
{
    using test::GameDriver;
    GameDriver game({750, 1334}, GameDriver::Speaks::English, GameDriver::Network::LocalServer);
    const auto online = [&game] {
        return game.advanceUntil(
            [] {
                return MainScene::layer && MainScene::layer->isRunning() &&
                       UserDataManager::getInstance()->isEnableNet();
            },
            60);
    };
    ASSERT_TRUE(online());
    const std::filesystem::path database = game.folder() / "server" / "server.sqlite";
    // Written straight into the server's file and without a WHERE, so it sets the count for all
    // players in it. The running game has already logged in; the restart makes it log in again and
    // receive the 3.
    server::Database(database).execute("UPDATE players SET change_gem_tool = 3", {});
    game.restart();
    ASSERT_TRUE(online());
    UserDataManager* user = UserDataManager::getInstance();
    ASSERT_EQ(user->login.changeGemTool, 3) << "the login brings the server's count";

    game.tap("bottomMenu3");
    ASSERT_NE(MainBottomTool2Layer::layer, nullptr);
    const stTool* source = DataLoader::getInstance()->getToolData(rarityFiveTool);
    ASSERT_NE(source, nullptr);
    for (int piece = 0; piece < 5; ++piece)
        MainBottomTool2Layer::layer->addTool(source, true, true);
    game.tap("iconButton");
    ASSERT_NE(BottomToolSkullChangePopup::layer, nullptr);
    game.advance(0.3f);
    EXPECT_EQ(game.text("countValue"), "1/3");
    auto* slider = dynamic_cast<engine::Slider*>(game.find("sliderCount"));
    ASSERT_NE(slider, nullptr);
    // Two thirds of the range selects 2 of 3. The handler is called by hand so that the label
    // follows the new position.
    slider->setPercent(2 * slider->getMaxPercent() / 3);
    BottomToolSkullChangePopup::layer->onEventSliderCount();
    EXPECT_EQ(game.text("countValue"), "2/3");

    const BottomToolSkullChangePopup::Container* chosen = nullptr;
    for (const auto& row : BottomToolSkullChangePopup::vContainer)
        if (row->tool && row->tool->id != rarityFiveTool && !chosen)
            chosen = row.get();
    ASSERT_NE(chosen, nullptr);
    // Kept as a number because the row belongs to the popup, which is gone when the counts are
    // compared.
    const int target = chosen->tool->id;
    game.tap(chosen->selectButton);
    game.tap("yesButton");
    ASSERT_TRUE(game.advanceUntil([] { return BottomToolSkullChangePopup::layer == nullptr; }, 10));
    const auto owned = [](int id) {
        const auto found = UserDataManager::mapToolData.find(id);
        return found == UserDataManager::mapToolData.end() ? 0 : found->second.getCount();
    };
    // Two pieces change hands: 5 - 2 = 3 of the source, 0 + 2 = 2 of the target and 3 - 2 = 1
    // count left, which the server's own row must confirm.
    EXPECT_EQ(owned(rarityFiveTool), 3);
    EXPECT_EQ(owned(target), 2);
    EXPECT_EQ(user->login.changeGemTool, 1);
    EXPECT_EQ(server::Database(database).integer("SELECT change_gem_tool FROM players", {}), 1);

    game.restart();
    ASSERT_TRUE(online());
    EXPECT_EQ(owned(rarityFiveTool), 3);
    EXPECT_EQ(owned(target), 2);
    EXPECT_EQ(UserDataManager::getInstance()->login.changeGemTool, 1);
}

TEST_F(OnToolsTab, AnOrdinaryToolOpensNoExchange)
{
    give(plainTool, 1);
    game.tap("iconButton");
    EXPECT_EQ(BottomToolSkullChangePopup::layer, nullptr);
}

TEST_F(OnToolsTab, TheBookGreysWhatThePlayerLacksAndCountsDifferentTools)
{
    give(plainTool, 5);
    give(skullTool, 1);
    game.tap("topButton5");
    game.advance(0.3f);
    ASSERT_NE(TopToolCollectionLayer::layer, nullptr);
    const auto& table = DataLoader::getInstance()->toolTable;
    // Five pieces of one tool and one of another make two different tools. The total is the full
    // table, while the cells are compared below with the rows whose rarity is not 0.
    EXPECT_EQ(game.text("countValue"), "2/" + std::to_string(table.size()));
    int shown = 0;
    for (const auto& cell : TopToolCollectionLayer::vContainer) {
        if (!cell->tool || !cell->widget->isVisible())
            continue;
        ++shown;
        const int count = owned(cell->tool->id);
        EXPECT_EQ(cell->xLabel->isVisible(), count > 0) << cell->tool->name;
        EXPECT_EQ(cell->widget->getColor().r, count > 0 ? 255 : 150) << cell->tool->name;
        if (cell->tool->id == plainTool) {
            EXPECT_EQ(cell->xLabel->getString(), "x5");
        }
        if (cell->skull) {
            EXPECT_EQ(cell->skull->isVisible(), cell->tool->skull.get() > 0);
        }
    }
    // The loop above skips cells, so the number it checked is compared with the table. The
    // comparison adds 1 for a row that belongs in the book and 0 for one that does not.
    int listed = 0;
    for (const auto& [id, row] : table)
        listed += row.rarity != 0;
    EXPECT_EQ(shown, listed);
    game.savePicture("tool-book");
    game.tap("closeButton");
    game.advance(0.3f);
    EXPECT_EQ(TopToolCollectionLayer::layer, nullptr);
}

TEST_F(OnToolsTab, TheBookReopensWhereItWasLeft)
{
    game.tap("topButton5");
    game.advance(0.3f);
    ASSERT_NE(TopToolCollectionLayer::layer, nullptr);
    auto* slider = static_cast<engine::Slider*>(game.find("slider", TopToolCollectionLayer::layer));
    ASSERT_NE(slider, nullptr);
    slider->setPercent(60);
    game.tap("closeButton");
    game.advance(0.3f);
    EXPECT_EQ(UserDataManager::getInstance()->getScrollTool(), 60);
    EXPECT_TRUE(MainBottomTool2Layer::layer->getScrollNode()->isVisible()) << "the tab shows again";

    game.tap("topButton5");
    game.advance(0.3f);
    // The earlier slider belonged to the closed book, so it is looked up again in the new layer.
    slider = static_cast<engine::Slider*>(game.find("slider", TopToolCollectionLayer::layer));
    EXPECT_EQ(slider->getPercent(), 60);
}

TEST_F(OnToolsTab, ClosingADetailRunsItsCallbackOnceAfterItIsGone)
{
    int closed = 0;
    auto detail = TopToolInfoLayer::create();
    // The callback itself checks that the layer pointer is already null when it runs, and the
    // counter would catch a second run.
    detail->dataSet(tool(skullTool), [&closed] {
        EXPECT_EQ(TopToolInfoLayer::layer, nullptr);
        ++closed;
    });
    MainScene::layer->getModalNode()->addChild(detail, 20000);
    detail = nullptr;
    game.advance(0.3f);
    game.savePicture("tool-detail");
    game.tap("closeButton");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TopToolInfoLayer::layer, nullptr);
}
