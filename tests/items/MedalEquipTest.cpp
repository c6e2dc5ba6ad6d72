/*
 * Covers which medals a gangster's slot may be given and the path through the screens that fills
 * and frees it. A wearing is stored on both sides, as the medal in the slot and as the wearer in
 * the medal, and the tests check that the two change together. The first test sets this up by hand
 * and asks for the offered list; the second does it by tapping through the details and the picker.
 */
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "items/TopMedalEquipPopup.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"

#include <algorithm>
#include <gtest/gtest.h>

using test::GameDriver;

namespace {

/// A medal of the given kind, added to the player.
stMedalData* medalOfKind(int medalType)
{
    // Takes the first table row of the kind with a rarity other than zero, so two calls with one
    // kind give two separate medals of the same row. The result is null when no row fits, which
    // callers must check.
    for (auto& [id, row] : DataLoader::getInstance()->medalTable)
        if (row.medalType == medalType && row.rarity != 0)
            return UserDataManager::getInstance()->addMedalData(&row, 0, false);
    return nullptr;
}

/// Puts a medal into a slot as the details do, without the screen.
void wear(stGangsterData& gangster, int slot, stMedalData* medal)
{
    // Both sides have to be set, because a medal without its wearer would still look free.
    gangster.medals[static_cast<std::size_t>(slot)] = medal;
    medal->wearer = &gangster;
}

/// A started game whose first gangster has its three medal slots open.
class MedalEquip : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.waitForMainScene());
        ASSERT_FALSE(UserDataManager::mapGangsterData.empty());
        gangster = UserDataManager::mapGangsterData.begin()->second.get();
        // The grade that opens all the slots, so that index 2 can be used below.
        gangster->setRarity(9);
    }

    static bool offers(const std::vector<stMedalData*>& offered, const stMedalData* medal)
    {
        // Compares addresses and not kinds, which keeps two medals of the same kind apart.
        return std::ranges::find(offered, medal) != offered.end();
    }

    GameDriver game;
    // Points into the player's own map, which keeps ownership.
    stGangsterData* gangster = nullptr;
};

} // namespace

TEST_F(MedalEquip, ASlotIsOfferedNoKindTheOtherSlotsWearButItsOwnKindAndItsOwnMedalFirst)
{
    stMedalData* atkIncrease = medalOfKind(MedalType::AtkIncrese);
    stMedalData* criProb = medalOfKind(MedalType::CriProb);
    stMedalData* otherAtkIncrease = medalOfKind(MedalType::AtkIncrese);
    stMedalData* atkAdd = medalOfKind(MedalType::AtkAdd);
    ASSERT_TRUE(atkIncrease && criProb && otherAtkIncrease && atkAdd);
    wear(*gangster, 0, atkIncrease);
    wear(*gangster, 1, criProb);

    // Asks for the empty third slot. The second medal of the first slot's kind is refused, while a
    // kind that no slot wears is offered.
    const auto forThird = TopMedalEquipPopup::offeredMedals(*gangster, 2);
    EXPECT_FALSE(offers(forThird, otherAtkIncrease));
    EXPECT_TRUE(offers(forThird, atkAdd));
    EXPECT_FALSE(offers(forThird, atkIncrease)) << "worn elsewhere";

    // Asks for the first slot itself. What it wears does not count against it, so its own medal
    // comes first and the other of that kind is offered too.
    const auto forFirst = TopMedalEquipPopup::offeredMedals(*gangster, 0);
    ASSERT_FALSE(forFirst.empty());
    EXPECT_EQ(forFirst.front(), atkIncrease);
    EXPECT_TRUE(offers(forFirst, otherAtkIncrease));
}

TEST_F(MedalEquip, TheDetailsOpenThePickerAndAChosenMedalGoesIntoTheSlot)
{
    stMedalData* medal = medalOfKind(MedalType::HpIncrese);
    ASSERT_NE(medal, nullptr);
    MainScene::layer->popupBottomGsterInfo(gangster);
    ASSERT_NE(BottomGsterInfoELayer::layer, nullptr);
    game.advance(0.5f);
    // The search is limited to the details, so a button of the same name elsewhere cannot be hit.
    game.tap(game.find("equipButton", BottomGsterInfoELayer::layer));
    ASSERT_NE(TopMedalEquipPopup::layer, nullptr);
    game.advance(0.3f);
    EXPECT_FALSE(static_cast<engine::Widget*>(game.find("freeButton"))->isEnabled()) << "the slot is empty";
    game.savePicture("medal-equip");

    game.tap(game.find("iconButton", TopMedalEquipPopup::layer));
    game.advance(0.3f);
    EXPECT_EQ(TopMedalEquipPopup::layer, nullptr);
    EXPECT_EQ(medal->wearer, gangster);
    // Found by searching, since the test does not care which slot the button stood for. The
    // iterator is read again after the freeing, to see that this same slot was emptied.
    const auto slot = std::ranges::find(gangster->medals, medal);
    ASSERT_NE(slot, gangster->medals.end());

    // Reopened on the filled slot: its medal heads the grid, marked, and the slot can be freed.
    game.tap(game.find("equipButton", BottomGsterInfoELayer::layer));
    ASSERT_NE(TopMedalEquipPopup::layer, nullptr);
    game.advance(0.3f);
    ASSERT_FALSE(TopMedalEquipPopup::vContainer.empty());
    // The first cell is both flagged as the current medal and visibly marked as worn.
    EXPECT_TRUE(TopMedalEquipPopup::vContainer.front()->current);
    EXPECT_TRUE(TopMedalEquipPopup::vContainer.front()->equiped->isVisible());
    game.tap("freeButton");
    game.advance(0.3f);
    // Freeing has to clear the slot and the medal's wearer alike.
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(medal->wearer, nullptr);
}
