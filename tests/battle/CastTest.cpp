#include "BattleWorld.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <gtest/gtest.h>
#include <set>

using namespace UnitState;

// Every gangster of the table leads the whole gang through seeded rounds; the sanitizers watch, and the gangsters
// whose skill works by itself must be seen using it.
TEST(Cast, EveryGangsterFightsARoundAndUsesItsSkill)
{
    BattleWorld world;
    auto& table = DataLoader::getInstance()->gangsterTable;
    ASSERT_FALSE(table.empty());
    std::set<int> usedSkill;
    std::set<int> fought;
    for (auto& [id, row] : table) {
        for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
            gangster->row = &row;
            GameMaster::toStringAtk(gangster.get());
            GameMaster::toStringHp(gangster.get());
            GameMaster::toStringSkill(gangster.get());
        }
        // Round 5's enemies stand long enough against a new gang for every skill to come round.
        UserDataManager::getInstance()->setRoundValue(5);
        srand48(id);
        world.battle->resetActionLayer();
        world.battle->dataSet(false);
        const int ended = world.host.roundsCompleted;
        world.runUntil(
            [&] {
                for (const AObject::Ref& fighter : AObject::objects[0])
                    if (fighter->getState() == STATE_SKILL)
                        usedSkill.insert(fighter->getGangster()->id);
                return world.host.roundsCompleted > ended;
            },
            300);
        if (world.host.roundsCompleted > ended)
            fought.insert(id);
    }
    EXPECT_EQ(fought.size(), table.size()) << "every round came to an end";
    std::vector<int> idle;
    for (auto& [id, row] : table) {
        // A death skill fires only as its fighter falls; these two are passive and never ready.
        if ((row.skillMask & skillType::Death) ||
            (row.skillMask2 & (skillType::AddAtkFromSkill | skillType::AtkSkillDebuff)))
            continue;
        if (!usedSkill.contains(id))
            idle.push_back(id);
    }
    EXPECT_TRUE(idle.empty()) << "never used their skill: " << ::testing::PrintToString(idle);
}
