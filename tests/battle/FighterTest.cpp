/*
 * Runs fighters through a BattleWorld, or through AObject's record pool alone, and compares
 * states, hit points and record values with tables of cases. Rows share the same fighters or pool
 * slot, so each one first puts back what it depends on. Events go in through send, blows through
 * damaged, and enemy records come from allocOtherData, which fills the slot that dataPoolIndex
 * points at. The crowd test at the end counts draw calls instead of walking a table.
 */
#include "BattleWorld.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/render/Renderer.h"
#include "state/PlayerRecords.h"

#include <gtest/gtest.h>

using namespace UnitState;
using namespace fighter;

TEST(Fighter, StatesFollowTheTransitionTable)
{
    BattleWorld world;
    ASSERT_FALSE(AObject::objects[0].empty());
    AObject& gangster = *AObject::objects[0].front();
    struct Case {
        const char* what;
        std::vector<int> events;
        int state;
    };
    // The lists mix states asked for with events that end or interrupt one. In the second-stun row
    // faint is sent twice, yet one EVENT_FAINT_END leads back to STATE_BATTLE, so the repeat was
    // not stacked.
    const Case cases[] = {
        {"a stunned fighter does not walk", {STATE_FAINT, STATE_MOVE}, STATE_FAINT},
        {"a second stun changes nothing", {STATE_BATTLE, STATE_FAINT, STATE_FAINT, EVENT_FAINT_END}, STATE_BATTLE},
        {"a hit wakes a sleeper", {STATE_MOVE, STATE_SLEEP, EVENT_HIT}, STATE_MOVE},
        {"a blow wakes a sleeper too", {STATE_SLEEP, STATE_DAMAGED}, STATE_IDLE},
        {"a hit in battle keeps the fight", {STATE_BATTLE, EVENT_HIT}, STATE_BATTLE},
        {"a blow during an attack replaces it",
         {STATE_BATTLE, STATE_ATTACK, STATE_DAMAGED, EVENT_DAMAGED_END},
         STATE_BATTLE},
        {"walking ignores a call to battle", {STATE_MOVE, STATE_BATTLE}, STATE_MOVE},
        {"battle asked to wait clears the stack", {STATE_BATTLE, STATE_MOVE, EVENT_MOVE_END, STATE_IDLE}, STATE_IDLE},
        {"the dead stay dead", {STATE_BATTLE, STATE_DEATH, STATE_MOVE, STATE_IDLE}, STATE_DEATH},
        {"dying ends in no state", {STATE_DEATH, STATE_NONE}, STATE_NONE},
    };
    for (const Case& c : cases) {
        // Without this reset a row would begin in whatever the row before it left; the one after
        // the dead fighter would begin in STATE_DEATH.
        gangster.SetInitialState(STATE_IDLE);
        for (const int event : c.events)
            gangster.send(event);
        EXPECT_EQ(gangster.getState(), c.state) << c.what;
    }
    // Reads the stack as the last row left it, so the row that dies and then gets STATE_NONE has
    // to stay last.
    EXPECT_EQ(gangster.GetStackSize(), 1u) << "no state is left below after dying";
}

TEST(Fighter, GuardsHitsAndReactionsFollowTheKindOfBlow)
{
    BattleWorld world;
    ASSERT_GE(AObject::objects[0].size(), 2u);
    AObject& attacker = *AObject::objects[0][0];
    AObject& victim = *AObject::objects[0][1];
    const std::int64_t life = victim.getMaxHp();
    ASSERT_GT(life, 150);
    struct Case {
        const char* what;
        skillType::Mask guardBuff;
        std::int64_t guard;
        int startState;
        int kind;
        std::int64_t damage;
        std::int64_t lost;
        int state;
    };
    // The loss is the blow less the guard, 100 - 40 = 60 or 100 - 100 = 0, but a guard of 150
    // still lets 1 through. MeleeDef takes nothing from a blow of kind 3. The last row loses life,
    // not 5000, because hit points stop at 0.
    const Case cases[] = {
        {"a melee blow on a waiting fighter staggers it", 0, 0, STATE_IDLE, 0, 100, 100, STATE_DAMAGED},
        {"a shot staggers nobody", 0, 0, STATE_IDLE, 3, 100, 100, STATE_IDLE},
        {"a melee blow in battle does not interrupt", 0, 0, STATE_BATTLE, 0, 100, 100, STATE_BATTLE},
        {"a guard above the blow leaves one point", skillType::AllDef, 150, STATE_IDLE, 0, 100, 1, STATE_DAMAGED},
        {"an equal guard stops it all", skillType::AllDef, 100, STATE_IDLE, 0, 100, 0, STATE_DAMAGED},
        {"a smaller guard takes its share", skillType::AllDef, 40, STATE_IDLE, 0, 100, 60, STATE_DAMAGED},
        {"a melee guard lets shots through", skillType::MeleeDef, 40, STATE_IDLE, 3, 100, 100, STATE_IDLE},
        {"a blow beyond the hit points kills", 0, 0, STATE_BATTLE, 0, 5000, life, STATE_DEATH},
    };
    for (const Case& c : cases) {
        victim.SetInitialState(c.startState);
        victim.setHp(life);
        // Set on rows without a guard too, so that a mask from an earlier row does not linger.
        // skillPlain below is the amount the guard takes off.
        victim.setBuff(buff::defence, static_cast<std::int64_t>(c.guardBuff), 0);
        victim.getData()->skillPlain = c.guard;
        EXPECT_TRUE(victim.damaged(c.kind, &attacker, c.damage, false, false, 0, false, false, nullptr, 0)) << c.what;
        EXPECT_EQ(life - victim.getHp(), c.lost) << c.what;
        EXPECT_EQ(victim.getState(), c.state) << c.what;
    }
}

TEST(Fighter, RoundEnemiesGrowWithTheStageAndStartFromBlankRecords)
{
    stGangster row;
    row.id = 100010099;
    row.startRarity = 5;
    row.battleType = 2;
    row.atk = 10;
    row.health = 20;
    row.special = 30;
    row.atlas = "spine/plain.atlas";
    row.atlasSuper = "spine/grand.atlas";
    stStage stage;
    stage.enemyUpgrade = 2;
    stage.enemyUpgradeLv = 3;
    stage.atkRate = stage.hpRate = stage.skillRate = 1;
    stage.balanceRate = 2;

    // Stage 301 with enhancement 2 gives the factor 303, so attack is 2 x 303 x 10 = 6060; stage
    // 300 doubles again, 2 x 2 x 302 x 10 = 12080. The three literals for stage 5001 share one
    // factor: 100130 / 20 = 1101430 / 220 = 300390 / 60 = 5006.5.
    struct Case {
        long long stageNumber;
        int enhance;
        int attack, hp, skill;
    };
    // Rarity 5 makes the rule's factors whole: attack and skill x 2, HP x 11; multiples of 100 are balanced x 2.
    for (const Case& c : {Case{301, 2, 2 * 303 * 10, 11 * 303 * 20, 2 * 303 * 30},
                          {300, 2, 2 * 2 * 302 * 10, 2 * 11 * 302 * 20, 2 * 2 * 302 * 30},
                          {5000, 2, 2 * 2 * 5002 * 10, 2 * 11 * 5002 * 20, 2 * 2 * 5002 * 30},
                          {5001, 5, 100130, 1101430, 300390}}) {
        // Rewinds the pool, so every row refills the same first record.
        AObject::dataPoolIndex = 0;
        const stGangsterData& record = *AObject::allocOtherData(c.stageNumber, &stage, &row);
        EXPECT_EQ(record.getEnhance(), c.enhance) << c.stageNumber;
        EXPECT_EQ(record.getLevel(), c.stageNumber);
        EXPECT_EQ(record.attackPlain, c.attack) << c.stageNumber;
        EXPECT_EQ(record.hpPlain, c.hp) << c.stageNumber;
        EXPECT_EQ(record.skillPlain, c.skill) << c.stageNumber;
        EXPECT_EQ(record.line, 2) << "a ranger stands on the back line";
        EXPECT_EQ(AObject::atlasOf(&record), row.atlasSuper) << "enemies show the grand look";
    }

    // A reused record must not keep what an earlier fighter wore.
    stMedalData medal;
    // Rewound before both allocations, so first and again are the same record. The second
    // allocation must also drop the pointer to medal, which lives only as long as this test.
    AObject::dataPoolIndex = 0;
    stGangsterData* first = AObject::allocOtherData(1, &stage, &row);
    first->medals[0] = &medal;
    first->setPassive(7, 30);
    first->beBoss.set(bossMarker);
    AObject::dataPoolIndex = 0;
    const stGangsterData* again = AObject::allocOtherData(1, &stage, &row);
    EXPECT_EQ(again->medals[0], nullptr);
    EXPECT_EQ(again->passiveId.get(), 0);
    EXPECT_FALSE(again->isBeBoss());
}

TEST(Fighter, ABlowWakesASleeperAndIsSurelyCriticalWhenItsFoeOutranksIt)
{
    BattleWorld world;
    ASSERT_GE(AObject::objects[0].size(), 2u);
    AObject& attacker = *AObject::objects[0][0];
    AObject& victim = *AObject::objects[0][1];
    const std::int64_t life = victim.getMaxHp();
    ASSERT_GT(life, 300);
    // Early in the rounds a blow on the player's side is never critical by itself; a critical doubles it.
    const struct {
        const char* what;
        bool asleep;
        std::int64_t lost;
    } cases[] = {{"an awake fighter takes the blow as it is", false, 100},
                 {"a sleeper put to sleep by a foe as enhanced as itself takes a critical", true, 200}};
    for (const auto& c : cases) {
        victim.SetInitialState(STATE_IDLE);
        victim.setHp(life);
        // Equal enhancement is the edge under test: 10 against 10 is already enough for a critical
        // on a sleeper, 2 x 100 = 200.
        victim.getData()->enhancePlain = 10;
        attacker.getData()->enhancePlain = 10;
        if (c.asleep) {
            victim.objectSleepDebuff(&attacker);
            ASSERT_EQ(victim.getState(), STATE_SLEEP) << c.what;
        }
        EXPECT_TRUE(victim.damaged(3, &attacker, 100, false, false, 0, false, false, nullptr, 0)) << c.what;
        EXPECT_EQ(life - victim.getHp(), c.lost) << c.what;
        EXPECT_EQ(victim.getDebuffKind(debuff::sleep), 0) << c.what;
        EXPECT_NE(victim.getState(), STATE_SLEEP) << c.what;
    }
}

TEST(Fighter, ACrowdDrawsItsShadowsBodiesAndBarsFromItsBodiesPages)
{
    BattleWorld world;
    const stStage* stage = DataLoader::getInstance()->getStageData(1);
    auto& table = DataLoader::getInstance()->gangsterTable;
    constexpr int crowd = 120;
    auto row = table.begin();
    for (int i = 0; i < crowd; ++i, ++row) {
        if (row == table.end())
            row = table.begin();
        stGangsterData* record = AObject::allocOtherData(1, stage, &row->second);
        // Hit points this high keep the crowd whole through the second of fighting before the
        // picture.
        record->hpPlain = 1'000'000'000;
        AObject* fighter = world.battle->spawnObject(i, record, i % 2);
        // Side 0 is shifted right and side 1 left, in steps of 15 that start over after 20: i = 46
        // and 47 both give 23 % 20 = 3, so 45 and -45. No shift exceeds 285.
        fighter->setPositionX(fighter->getPositionX() + static_cast<float>((i / 2) % 20) * (i % 2 ? -15.0f : 15.0f));
    }
    world.run(1);
    ASSERT_TRUE(world.picture("battle-crowd"));
    // Drawn from the interface's sheet, each fighter's shadow and bar broke its batch twice: a call or more each.
    EXPECT_LT(engine::Renderer::getInstance()->getStatistics().drawCalls, crowd / 4);
}
