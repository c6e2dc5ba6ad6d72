/*
 * Checks the bonus a player earns for owning the members of a gangster set, and how the sets popup
 * shows it. The tests add copies through own, call setGangsterSetBuffRate, and only then open the
 * popup, whose entries follow the set table. One test takes the first set to level 1, the other to
 * its highest level.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterSetPopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

constexpr float settle = 0.5f;

class GangsterSets : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game.waitForMainScene()); }

    /// Owns `copies` more of the table gangster `id`.
    static void own(int id, int copies)
    {
        const stGangster* row = DataLoader::getInstance()->getGangsterData(id);
        ASSERT_NE(row, nullptr);
        for (int i = 0; i < copies; ++i)
            UserDataManager::getInstance()->addGangsterData(row);
    }

    GameDriver game;
};

} // namespace

TEST_F(GangsterSets, ASetStandsAtTheFewestCopiesOfAnyMember)
{
    const stGangsterSet& docks = DataLoader::getInstance()->gangsterSetList.front();
    ASSERT_EQ(docks.members.size(), 3u);
    const auto& counts = DataLoader::getInstance()->gangsterSetMemberIds;
    // The smallest of 3, 1 and 2 gives level 1. The copies already held are taken off first, so a
    // member with one copy and a wish for 3 gets two more.
    const std::array<int, 3> wanted{3, 1, 2};
    for (std::size_t i = 0; i < wanted.size(); ++i)
        own(docks.members[i], wanted[i] - counts.at(docks.members[i]));
    UserDataManager::getInstance()->setGangsterSetBuffRate();

    game.tap("setButton");
    game.advance(settle);
    ASSERT_NE(BottomGsterSetPopup::layer, nullptr);
    const auto& entries = BottomGsterSetPopup::layer->getEntries();
    ASSERT_EQ(entries.size(), DataLoader::getInstance()->gangsterSetList.size());
    const BottomGsterSetPopup::Container& first = *entries.front();
    EXPECT_EQ(first.level, 1);
    EXPECT_EQ(first.levelValue->getString(), "LEVEL : 1");
    EXPECT_EQ(first.desc->getString(), formatText(docks.desc, {docks.levelValues[0].get()}));
    // levelValues is indexed from level 1, so entry 0 is the bonus held now and entry 1 the one
    // for the next level.
    EXPECT_EQ(first.levelNextValue->getString(), std::to_string(docks.levelValues[1].get()) + "%");
    EXPECT_EQ(first.icons[0].xLabel->getString(), "x3") << "two copies of one member count twice";
    EXPECT_FALSE(first.icons[3].widget->isVisible()) << "a set of three hides the other icons";
    game.savePicture("sets");

    // Only the first set at level 0 is looked at; the loop ends after it.
    for (const auto& entry : entries) {
        if (entry->level != 0)
            continue;
        // A member that nobody owns holds the set at level 0, whose bonus reads 0.
        EXPECT_EQ(entry->desc->getString(), formatText(entry->set->desc, {0}));
        // Icons without a gangster are unused places in a smaller set. A member's icon with its
        // count hidden is one the player does not own.
        const auto missing = std::ranges::find_if(
            entry->icons, [](const auto& icon) { return icon.gangster && !icon.xLabel->isVisible(); });
        EXPECT_NE(missing, entry->icons.end());
        break;
    }
}

TEST_F(GangsterSets, AFullSetReadsMax)
{
    const stGangsterSet& docks = DataLoader::getInstance()->gangsterSetList.front();
    for (int id : docks.members)
        own(id, 5);
    // Each member now has at least five copies, which must be enough for the top level; the popup
    // then shows "MAX" where the next bonus would stand.
    UserDataManager::getInstance()->setGangsterSetBuffRate();
    EXPECT_EQ(BottomGsterSetPopup::setLevel(docks), docks.maxLevel);
    game.tap("setButton");
    game.advance(settle);
    ASSERT_NE(BottomGsterSetPopup::layer, nullptr);
    EXPECT_EQ(BottomGsterSetPopup::layer->getEntries().front()->levelNextValue->getString(), "MAX");
    game.tap("infoButton");
    game.advance(settle);
    EXPECT_EQ(game.text("title"), DataLoader::getInstance()->getTextkeyData("#GsterSetInfo"));
}
