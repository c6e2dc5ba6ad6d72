/*
 * Sends the support charges of a battle and checks how they line up, whom they hit and when they
 * vanish. The gang's own call, the opponent's call and a friend's call each put shots of the
 * support kind into the static list ABullet::bullets. supportCharges() picks them out of it, and
 * columns() turns their positions into a count per column, so a whole formation can be compared
 * with a short list of numbers.
 */
#include "BattleWorld.h"
#include "battle/ABullet.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

// The pointers are borrowed from the live list, so a result is good until the world is stepped
// again; the tests that step call it anew.
std::vector<ABullet*> supportCharges()
{
    std::vector<ABullet*> charges;
    for (const ABullet::Ref& bullet : ABullet::bullets)
        if (bullet->getKind() == bulletKind::support)
            charges.push_back(bullet);
    return charges;
}

/// How many charges stand in each column, from the left.
std::vector<int> columns(const std::vector<ABullet*>& charges)
{
    // The map sorts the columns by x, which gives them from left to right. Positions are rounded
    // first, so that tiny differences do not split one column into two.
    std::map<int, int> byX;
    for (const ABullet* charge : charges)
        ++byX[static_cast<int>(std::lround(charge->getPositionX()))];
    std::vector<int> counts;
    int previous = 0;
    for (const auto& [x, count] : byX) {
        // The first column has no neighbour on its left, so no gap is checked for it.
        if (!counts.empty()) {
            EXPECT_EQ(x - previous, 70) << "columns stand 70 points apart";
        }
        previous = x;
        counts.push_back(count);
    }
    return counts;
}

} // namespace

TEST(Support, TheCallThrowsTenChargesThatHitEachEnemyOnceAndAreGone)
{
    BattleWorld world;
    world.battle->supportDamage = 1000;
    const stGangster* row = &DataLoader::getInstance()->gangsterTable.begin()->second;
    stGangsterData* record = AObject::allocOtherData(1, world.battle->getStage(), row);
    // Enough hit points to survive all ten charges, so the loss can be measured.
    record->hpPlain = 1'000'000;
    AObject* enemy = world.battle->spawnObject(0, record, 1);
    // Far enough ahead that the gang cannot reach it before the charges have passed.
    enemy->setPositionX(world.battle->getCameraNode()->convertToNodeSpace({700, 0}).x);
    world.step();
    const std::int64_t before = enemy->getHp();

    world.battle->onActionSupport();
    const std::vector<ABullet*> charges = supportCharges();
    ASSERT_EQ(charges.size(), 10u);
    // Three charges fill a column, and the tenth starts a fourth. A lane thus holds four charges
    // at most.
    EXPECT_EQ(columns(charges), (std::vector<int>{3, 3, 3, 1}));
    world.run(1.5f);
    const std::int64_t lost = before - enemy->getHp();
    // Only the charges of its own lane meet the enemy, each once: four at most, none more than once.
    EXPECT_GT(lost, 0);
    // Four charges of up to 1,100 points, each doubled by a critical, make 8,800.
    EXPECT_LE(lost, 4 * 1100 * 2) << "a charge hits a fighter once, criticals at most doubling it";
    world.run(2);
    EXPECT_TRUE(supportCharges().empty()) << "every charge goes back to its pool at the end of its run";
}

TEST(Support, TheCallsCarsDriveInTheirLanesClearOfTheNextLane)
{
    BattleWorld world;
    world.battle->supportDamage = 1;
    world.battle->onActionSupport();
    // Lanes stand 50 points apart, less their jitter; a car of one lane is drawn whole between its neighbours.
    for (int frame = 0; frame < 20; ++frame) {
        world.step();
        const std::vector<ABullet*> charges = supportCharges();
        // Without charges the loops below would check nothing and the test would pass empty.
        ASSERT_FALSE(charges.empty());
        for (const ABullet* low : charges)
            for (const ABullet* high : charges) {
                // Skips a charge paired with itself, pairs in the same lane and pairs in the wrong
                // order, so each pair of lanes is compared once, lower against upper.
                if (high->getPositionY() - low->getPositionY() < 20)
                    continue;
                const engine::Rect below = low->getSupportSkeleton()->getBoundingBox();
                const engine::Rect above = high->getSupportSkeleton()->getBoundingBox();
                // The boxes are relative to their charge, so its y is added before the edges are
                // compared.
                EXPECT_LT(low->getPositionY() + below.top(), high->getPositionY() + above.bottom())
                    << "cars at y " << low->getPositionY() << " and " << high->getPositionY() << " overlap";
            }
    }
}

TEST(Support, TheOpponentsCallFillsTheLanesItHasAndMendsALaneOutsideThem)
{
    // A column begins in the given lane and holds at most three charges. Twelve charges therefore
    // make four columns of three, or twelve of one when the last lane leaves no room.
    const struct {
        int lane;
        std::vector<int> columns;
    } cases[] = {
        {4, std::vector<int>(12, 1)}, // the last lane: each column runs out at once
        {0, {3, 3, 3, 3}},
        {2, {3, 3, 3, 3}},
        {7, {3, 3, 3, 3}}, // a lane the ground lacks becomes the first
        {-3, {3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        BattleWorld world;
        world.battle->onActionOtherSupport(c.lane, 500);
        const std::vector<ABullet*> charges = supportCharges();
        ASSERT_EQ(charges.size(), 12u);
        EXPECT_EQ(columns(charges), c.columns);
        for (const ABullet* charge : charges)
            EXPECT_EQ(charge->getEnemySide(), 0);
    }
}

TEST(Support, AFriendChargeFreedInFlightCannotBeTurnedBackLater)
{
    BattleWorld world;
    ASSERT_FALSE(AObject::objects[0].empty());
    AObject* caller = AObject::objects[0].front();
    world.battle->onActionFriendSupport(caller);
    ASSERT_EQ(ABullet::supportBullets.size(), 1u);
    ABullet* charge = ABullet::supportBullets.front();
    EXPECT_EQ(charge->getEnemySide(), 1);
    // Freeing the charge has to take it out of supportBullets as well. The last call then finds no
    // charge for this caller and must cope with that.
    ABullet::freeBullet(charge);
    EXPECT_TRUE(ABullet::supportBullets.empty());
    ABullet::returnSupportBullet(caller);
}

TEST(Support, APictureOfTheChargesRunningThroughAFight)
{
    BattleWorld world;
    world.run(4);
    world.battle->supportDamage = 100;
    world.battle->onActionSupport();
    // Late enough for the charges to be in the middle of the fight.
    world.run(0.6f);
    world.picture("battle-support");
}
