/*
 * Opens the chooser for a main gangster and checks who is offered and what a tap returns.
 * Assignments are set before the popup is created, and the choice comes back through a callback
 * into the fixture's chosen field.
 */
#include "app/MainScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "gangster/TopMainGsterPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include "TapHelper.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float settle = 0.5f;

class MainChooser : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    void open()
    {
        // The callback captures the fixture and writes into it, so the fixture has to outlive the
        // popup.
        MainScene::layer->hostScreen(TopMainGsterPopup::create([this](stGangsterData* g) { chosen = g; }, nullptr),
                                     true);
        game.advance(settle);
        ASSERT_NE(TopMainGsterPopup::layer, nullptr);
    }

    GameDriver game;
    stGangsterData* chosen = nullptr;
};

} // namespace

TEST_F(MainChooser, OnlyFreeGangstersAreOfferedAndATapChoosesAndCloses)
{
    stGangsterData* working = UserDataManager::mapGangsterData.begin()->second.get();
    working->setAssignment(assignment::business, 0);
    open();
    const auto& candidates = TopMainGsterPopup::layer->getCandidates();
    EXPECT_EQ(candidates.size(), UserDataManager::mapGangsterData.size() - 1);
    EXPECT_EQ(std::ranges::count(candidates, working), 0) << "a gangster at work is never offered";
    game.savePicture("main-gangster-chooser");
    const auto& cells = TopMainGsterPopup::layer->cells();
    ASSERT_FALSE(cells.empty());
    // Copied before the tap: choosing closes the popup, and the references to its cells and
    // candidates must not be used after that.
    stGangsterData* tapped = cells.front()->gangster;
    tapNode(game, cells.front()->iconButton);
    game.advance(settle);
    EXPECT_EQ(chosen, tapped);
    EXPECT_EQ(TopMainGsterPopup::layer, nullptr);
}

TEST_F(MainChooser, WithOneFreeGangsterThereIsNothingToChoose)
{
    bool first = true;
    // Every gangster but the first in the map is put to work, leaving exactly one free.
    for (auto& [uid, g] : UserDataManager::mapGangsterData) {
        if (!first)
            g->setAssignment(assignment::area, 1);
        first = false;
    }
    open();
    // A single candidate counts as no choice: the popup shows its message and builds no list.
    EXPECT_NE(game.find("failLabel"), nullptr);
    EXPECT_EQ(game.find("scrollView", TopMainGsterPopup::layer), nullptr);
}
