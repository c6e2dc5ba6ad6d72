/*
 * Checks whom a fighter picks as a target and what the picked enemy then suffers. The finder tests
 * use a Field, put enemies at exact places and call one finder, whose choice comes back as a
 * return value or in the searcher's hit list. The skill tests run a whole battle instead:
 * gangWithSkillSees() gives the gang one skill and waits until an enemy shows its mark. Game mode
 * and lane scale are static, so tests that change them put them back.
 */
#include "BattleField.h"
#include "battle/ABullet.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <deque>
#include <gtest/gtest.h>
#include <set>

using namespace UnitState;
using namespace fighter;

namespace {

std::vector<AObject*> hitsOf(const AObject* searcher)
{
    return searcher->getHits();
}

} // namespace

TEST(Targets, LongTargetPrefersRangedEnemiesThenTheNearestAndFallsBackByKind)
{
    Field field(3);
    auto& e = field.enemies;
    // The arguments are the enemy's index, its x and its table range: 1 is a short-range fighter,
    // 5 a ranged one.
    field.place(0, 200, 1);
    field.place(1, 500, 5);
    field.place(2, 500, 5);
    EXPECT_EQ(field.searcher->findLongTarget(skillType::ReturnHome, 730), e[1])
        << "a ranged enemy beats a nearer short-range one, and the first of two at one distance stays";
    // With a reach of 400 both ranged enemies at 500 drop out, and the short-range one at 200 is
    // left.
    EXPECT_EQ(field.searcher->findLongTarget(skillType::ReturnHome, 400), e[0]) << "out of reach, the ranged lose";
    // Now one enemy is behind the searcher and the other two are far beyond the reach of 300, so
    // none qualifies. The result then depends on the skill kind: keep the current target, or take
    // none.
    field.place(0, -600, 1);
    field.place(1, 900, 5);
    field.place(2, 900, 5);
    EXPECT_EQ(field.searcher->findLongTarget(skillType::ReturnHome, 300), e[0])
        << "with nobody in reach the current target stays";
    EXPECT_EQ(field.searcher->findLongTarget(skillType::ToMyCountry, 300), nullptr)
        << "a conversion with nobody in reach has no target";
}

TEST(Targets, LongTargetExPicksABossThenACrowdFighterThenAMarkedOneAtRandom)
{
    Field field(3);
    auto& e = field.enemies;
    field.place(0, 100, 1);
    // The fourth argument makes this one a crowd fighter; the fifth, used for the next enemy,
    // makes a boss.
    field.place(1, 300, 1, 1);
    field.place(2, 600, 1, 0, true);
    EXPECT_EQ(field.searcher->findLongTargetEx(), e[2]) << "a boss first, however far";
    field.place(2, 600, 1);
    EXPECT_EQ(field.searcher->findLongTargetEx(), e[1]) << "then a crowd fighter before a nearer plain one";
    field.place(1, 900, 1, 1);
    EXPECT_EQ(field.searcher->findLongTargetEx(), e[0]) << "a crowd fighter beyond 800 px does not count";

    Field marked(2);
    marked.place(0, 100, 1);
    marked.place(1, 200, 1);
    // The mark is the LongTarget kind in the defence slot. With both enemies marked, no unmarked
    // one is left to prefer.
    for (AObject* enemy : marked.enemies)
        enemy->setBuff(buff::defence, static_cast<std::int64_t>(skillType::LongTarget), 0);
    // A set keeps each enemy once, however often it is drawn. If both are equally likely, the odds
    // that 40 draws miss one of them are about one in five hundred thousand million.
    std::set<AObject*> drawn;
    for (int draw = 0; draw < 40; ++draw)
        drawn.insert(marked.searcher->findLongTargetEx());
    EXPECT_EQ(drawn, std::set<AObject*>(marked.enemies.begin(), marked.enemies.end()))
        << "when every enemy is marked, any of them may be drawn";
}

TEST(Targets, MultiTargetFindersRankAndFilterAheadOfTheSearcher)
{
    Field field(6);
    auto& e = field.enemies;
    field.place(0, 500, 1);
    field.place(1, 100, 1);
    field.place(2, 700, 1, 1);
    field.place(3, 300, 1);
    field.place(4, 200, 1);
    field.place(5, -50, 1);
    // Four enemies at 100, 200, 300 and 500 compete for the two places after the crowd fighter at
    // 700. The one at -50 is nearest of all but lies behind.
    EXPECT_EQ(field.searcher->findWideTargets(skillType::DamageCurse, 3, 1000), 3);
    EXPECT_EQ(hitsOf(field.searcher), (std::vector<AObject*>{e[2], e[1], e[4]}))
        << "the crowd fighter, then the two nearest others; the one behind never";
    // The nearest enemy is now asleep, so the next search for a sleep target must pass over it and
    // go on to the one at 200.
    e[1]->setBuff(buff::defence, static_cast<std::int64_t>(skillType::SleepDebuff), 0);
    EXPECT_EQ(field.searcher->findWideTargets(skillType::SleepDebuff, 2, 1000), 2);
    EXPECT_EQ(hitsOf(field.searcher), (std::vector<AObject*>{e[2], e[4]})) << "a sleeper is not put to sleep again";
    // Within 150 points there is only the sleeper at 100, so the finder returns 0 although three
    // were asked for.
    EXPECT_EQ(field.searcher->findWideTargets(skillType::SleepDebuff, 3, 150), 0) << "the reach is strict";

    // A table range of 4 makes this enemy count as ranged, so it comes first at 500 points. The
    // two nearest others follow, the sleeper among them.
    field.place(0, 500, 4);
    EXPECT_EQ(field.searcher->fireRandTarget(skillType::FireRand, 3), 3);
    EXPECT_EQ(hitsOf(field.searcher), (std::vector<AObject*>{e[0], e[1], e[4]}))
        << "random fire aims at the ranged first, within 730 px";
}

namespace {

/// Leads the whole gang with a copy of the first row of the table whose first mask has the skill, its first mask
/// changed by `adjust`, through seeded rounds, until `seen` holds; false when it never did.
template <class Seen>
bool gangWithSkillSees(BattleWorld& world, skillType::Mask skill, Seen seen,
                       const std::function<void(stGangster&)>& adjust = {})
{
    // Static, because the gangsters' rows still point to it after the function has returned. Each
    // call overwrites it.
    static stGangster led;
    for (auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        // Looks at the first mask alone; a skill of the second mask would not be found here.
        if (!(row.skillMask & skill))
            continue;
        // The copy is what gets adjusted, so the loaded table stays as it was for later tests.
        led = row;
        if (adjust)
            adjust(led);
        // All gangsters of the player share this one row, so whichever of them acts uses the
        // skill.
        for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
            gangster->row = &led;
        // The seed comes from the row's id and is set before the battle is rebuilt, so that the
        // same row gives the same course of random draws.
        srand48(id);
        // The layer is reset and filled again after the rows were changed, so that the fighters
        // are built from the new row.
        world.battle->resetActionLayer();
        world.battle->dataSet(false);
        // The first matching row decides: if the effect is not seen within 120 s, no other row is
        // tried.
        return world.runUntil(seen, 120);
    }
    ADD_FAILURE() << "no row has the skill";
    return false;
}

/// Makes a melee row shoot its skill, as the skills whose effects travel by projectile need.
void asShot(stGangster& row)
{
    // The melee bit has to go when the ranged one is set, or the row would claim both ways of
    // attacking. The other bits, the skill itself among them, stay.
    row.skillMask = (row.skillMask & ~skillType::Melee) | skillType::RangeD;
    row.skillBullet = "bullet_skill.png";
    row.skillBone = "bullet";
    row.skillBulletScale = 1;
    row.skillBulletSpeed = 1000;
}

// Looks through side 1 as it stands at that moment, and gives false when the side is empty.
bool anyEnemy(const std::function<bool(const AObject&)>& test)
{
    for (const AObject::Ref& enemy : AObject::objects[1])
        if (test(*enemy))
            return true;
    return false;
}

} // namespace

TEST(Targets, ALongTargetSkillMarksTheEnemyItPicks)
{
    BattleWorld world;
    EXPECT_TRUE(gangWithSkillSees(world, skillType::LongTarget, [] {
        return anyEnemy([](const AObject& enemy) {
            return enemy.getDebuffKind(debuff::longTarget) == static_cast<std::int64_t>(skillType::LongTarget);
        });
    }));
}

TEST(Targets, ASleepSkillPutsEnemiesToSleep)
{
    BattleWorld world;
    // Sleep is a spell of the buff kind: a shot carries no sleep.
    EXPECT_TRUE(gangWithSkillSees(
        world, skillType::SleepDebuff,
        [] {
            return anyEnemy([](const AObject& enemy) {
                // State and debuff must be found on the same enemy: asleep, and asleep because of
                // this skill.
                return enemy.getState() == STATE_SLEEP &&
                       enemy.getDebuffKind(debuff::sleep) == static_cast<std::int64_t>(skillType::SleepDebuff);
            });
        },
        [](stGangster& row) {
            // Both ranged bits are cleared and the buff bit is set, the opposite of what asShot()
            // does.
            row.skillMask = (row.skillMask & ~(skillType::RangeD | skillType::RangeH)) | skillType::Buff;
        }));
}

TEST(Targets, CursingAndDelayingShotsMarkTheEnemiesTheyPick)
{
    struct Case {
        skillType::Mask skill;
        int slot;
    };
    for (const Case c :
         {Case{skillType::DamageCurse, debuff::damageCurse}, Case{skillType::SkillDelay, debuff::skillDelay}}) {
        // A new world for each skill, so that a mark left by the first cannot satisfy the second.
        BattleWorld world;
        EXPECT_TRUE(gangWithSkillSees(
            world, c.skill,
            [&] {
                return anyEnemy([&](const AObject& enemy) {
                    return enemy.getDebuffKind(c.slot) == static_cast<std::int64_t>(c.skill);
                });
            },
            asShot))
            << static_cast<std::uint64_t>(c.skill);
    }
}

TEST(Targets, SingleTargetSkillFindersRankByTheirOwnRules)
{
    struct Placed {
        float x;
        float tableRange;
        bool boss;
        bool halfHealth;
    };
    // One finder on one line-up. The expected value is an index into the enemies; a negative one
    // stands for no target.
    struct Case {
        const char* what;
        std::vector<Placed> enemies;
        std::function<AObject*(AObject&)> find;
        int expected;
    };
    const auto pull = [](AObject& f) { return f.findComeonTarget(); };
    const auto bomb = [](AObject& f) { return f.findTimeBombTarget(1000); };
    const auto drain = [](AObject& f) { return f.findBloodTarget(1000); };
    const auto mark = [](AObject& f) { return f.findDeathTarget(1000); };
    // In the first bomb case the target stands at 100. The enemies at 700 and 500 are both more
    // than 250 points past it, and 500 is the nearer, hence index 3. In the second, 150 is just 50
    // past it, so the fallback applies.
    const Case cases[] = {
        {"a pull skips enemies nearer than 140 px", {{100, 5, false, false}, {300, 1, false, false}}, pull, 1},
        {"a pull takes a ranged enemy first", {{300, 1, false, false}, {600, 5, false, false}}, pull, 1},
        {"a pull looks only ahead", {{300, 1, false, false}, {-300, 5, false, false}}, pull, 0},
        {"a bomb goes 250 px or more past the target, the nearest such",
         {{100, 1, false, false}, {150, 1, false, false}, {700, 1, false, false}, {500, 1, false, false}},
         bomb,
         3},
        {"else to the last enemy close to the target", {{100, 1, false, false}, {150, 1, false, false}}, bomb, 1},
        {"a drain prefers full health far away to half health near",
         {{100, 1, false, true}, {900, 1, false, false}},
         drain,
         1},
        {"a death mark takes a boss at once", {{800, 1, false, false}, {950, 1, true, false}}, mark, 1},
        {"else the nearest beyond its reach",
         {{300, 1, false, false}, {900, 1, false, false}, {800, 1, false, false}},
         mark,
         2},
        {"else the farthest within it", {{300, 1, false, false}, {600, 1, false, false}}, mark, 1},
    };
    for (const Case& c : cases) {
        Field field(c.enemies.size());
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            field.place(i, c.enemies[i].x, c.enemies[i].tableRange, 0, c.enemies[i].boss);
            // Health is halved after the enemy has been placed. It matters to the drain, which
            // passes over a half-healthy enemy at 100 for a full one at 900.
            if (c.enemies[i].halfHealth)
                field.enemies[i]->setHp(field.enemies[i]->getMaxHp() / 2);
        }
        AObject* found = c.find(*field.searcher);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : field.enemies[static_cast<std::size_t>(c.expected)]) << c.what;
    }
}

TEST(Targets, AConversionTakesBossesFirstAndMayTakeOneTwice)
{
    Field field(3);
    auto& e = field.enemies;
    field.place(0, 300, 1);
    field.place(1, 200, 1, 0, true);
    field.place(2, 900, 1);
    // Two rules each add one hit: a boss, and the nearest enemy beyond the reach. The plain enemy
    // at 300 meets neither, so it is left out.
    EXPECT_EQ(field.searcher->findToMyCountryTarget(1000), 2);
    EXPECT_EQ(hitsOf(field.searcher), (std::vector<AObject*>{e[1], e[2]})) << "the boss, then the nearest beyond reach";

    Field alone(1);
    alone.place(0, 200, 1, 0, true);
    // The count is still 2 with one enemy, so a caller may meet the same fighter twice in the hit
    // list.
    EXPECT_EQ(alone.searcher->findToMyCountryTarget(1000), 2);
    EXPECT_EQ(hitsOf(alone.searcher), (std::vector<AObject*>{alone.enemies[0], alone.enemies[0]}))
        << "a lone boss is taken by both rules";
}

TEST(Targets, StunningVolleysStunTheEnemiesTheyPickForLonger)
{
    // Both skills leave the same mark: a long stun is recorded under the FireRand kind, also when
    // Target3 caused it.
    for (const skillType::Mask skill : {skillType::FireRand, skillType::Target3}) {
        BattleWorld world;
        EXPECT_TRUE(gangWithSkillSees(
            world, skill,
            [] {
                return anyEnemy([](const AObject& enemy) {
                    return enemy.getState() == STATE_FAINT &&
                           enemy.getDebuffKind(debuff::longStun) == static_cast<std::int64_t>(skillType::FireRand);
                });
            },
            [](stGangster& row) { row.skillMask |= skillType::Stun; }))
            << static_cast<std::uint64_t>(skill);
    }
}

TEST(Targets, ASendingHomeShotWalksItsEnemyBack)
{
    BattleWorld world;
    EXPECT_TRUE(gangWithSkillSees(
        world, skillType::ReturnHome,
        [] {
            return anyEnemy([](const AObject& enemy) {
                // Three things together show the walk home: the enemy is moving, it carries this
                // skill's mark, and its goal lies at a larger x than its own, away from the gang.
                return enemy.getState() == STATE_MOVE &&
                       enemy.getDebuffKind(debuff::returnHome) == static_cast<std::int64_t>(skillType::ReturnHome) &&
                       enemy.getTargetPos().x > enemy.getPositionX();
            });
        },
        asShot));
}

TEST(Targets, APullDragsEnemiesBesideThePullerButNotTheUnpullable)
{
    {
        // In its own block, so that this world is gone before the Field below builds another.
        BattleWorld world;
        EXPECT_TRUE(gangWithSkillSees(world, skillType::Comeon, [] {
            return anyEnemy([](const AObject& enemy) {
                return enemy.getDebuffKind(7) == static_cast<std::int64_t>(skillType::Comeon);
            });
        }));
    }

    Field field(2);
    field.place(0, 500, 1);
    field.place(1, 600, 1);
    field.enemies[1]->getData()->passiveId.set(16);
    // The pull reports whether it worked and sets the enemy down at the given point at once, from
    // 500 to 70.
    EXPECT_TRUE(field.enemies[0]->objectCommon(field.searcher, {70, 80}));
    EXPECT_EQ(field.enemies[0]->getPositionX(), 70);
    // A refused pull returns false and leaves the position alone.
    EXPECT_FALSE(field.enemies[1]->objectCommon(field.searcher, {35, 80})) << "passive 16 holds its ground";
    EXPECT_EQ(field.enemies[1]->getPositionX(), 600);
}

TEST(Targets, ABurningShotMarksItsEnemiesAndSetsThemBurning)
{
    BattleWorld world;
    EXPECT_TRUE(gangWithSkillSees(world, skillType::DotDmg, [] {
        return anyEnemy([](const AObject& enemy) {
            // The mark alone is not enough: the damage must also be scheduled on a living enemy.
            return enemy.isAlive() && enemy.getDebuffKind(4) == static_cast<std::int64_t>(skillType::DotDmg) &&
                   enemy.isScheduled("objectDotDamage");
        });
    }));
}

TEST(Targets, StreetHeightsFollowTheModeAndScaleOnTiledGrounds)
{
    BattleWorld world;
    struct Case {
        int mode;
        int street;
        float y;
    };
    ActionLayer::laneScale = 0.5f;
    for (const Case c : {Case{0, 0, 80}, Case{0, 2, 130}, Case{22, 10, 515}, Case{25, 1, 290}, Case{27, 8, 470},
                         Case{26, 4, 230}, Case{28, 3, 30}}) {
        // The mode is set before each height is asked for, because the same street number lies at
        // another height in another mode.
        ActionLayer::gameMode = c.mode;
        EXPECT_FLOAT_EQ(AObject::getObjectPosY(c.street), c.y) << "mode " << c.mode << ", street " << c.street;
    }
    // Both are static and would otherwise carry over into the tests that follow.
    ActionLayer::gameMode = battleMode::rounds;
    ActionLayer::laneScale = 1;
}

TEST(Targets, ACursedFighterSuffersPartOfEveryBlowItDeals)
{
    Field field(2);
    AObject* cursed = field.enemies[0];
    AObject* clean = field.enemies[1];
    ABullet* shot = ABullet::allocBullet("bullet_skill.png", false, 1, 1000, 0);
    field.world.battle->addChildBullet(shot, field.searcher, {0, 0});
    shot->fire(field.searcher, cursed, 1, static_cast<std::int64_t>(skillType::DamageCurse));
    // The hit is delivered by hand, so the curse lands at once and does not depend on the shot's
    // flight.
    cursed->attackedBullet(shot, static_cast<std::int64_t>(skillType::DamageCurse), 0, true, false, false, 3);
    ASSERT_EQ(cursed->getDebuffKind(debuff::damageCurse), static_cast<std::int64_t>(skillType::DamageCurse));

    constexpr std::int64_t blow = 100;
    for (AObject* striker : {cursed, clean}) {
        // Both sides are refilled before each blow, so any loss read afterwards comes from this
        // blow alone.
        striker->setHp(striker->getMaxHp());
        field.searcher->setHp(field.searcher->getMaxHp());
        field.searcher->damaged(3, striker, blow, false, false, 0, false, false, nullptr, 0);
        EXPECT_LT(field.searcher->getHp(), field.searcher->getMaxHp()) << "the blow lands either way";
        // A share of the blow comes back to the striker at the moment the damage is dealt, so the
        // struck fighter needs no curse of its own.
        if (striker == cursed)
            EXPECT_LT(striker->getHp(), striker->getMaxHp()) << "the cursed striker takes a share back";
        else
            EXPECT_EQ(striker->getHp(), striker->getMaxHp()) << "a clean striker takes nothing back";
    }
}

TEST(Targets, AFighterTurnsToItsTargetAndKeepsItsLookWhenTheTargetIsStraightAbove)
{
    Field field(1);
    AObject& fighter = *field.searcher;
    ASSERT_NE(fighter.getSkeleton(), nullptr);
    struct Case {
        float x;
        float facing;
        float rootScale;
    };
    // The order matters, because a facing of 0 keeps what the case before it left: the root scale
    // stays 1 after the turn to the left and -1 after the turn to the right.
    for (const Case c : {Case{-100, -1, 1}, Case{0, 0, 1}, Case{100, 1, -1}, Case{0, 0, -1}}) {
        fighter.setTargetPos({c.x, 300});
        // Called for its side effect: working out the distance also turns the fighter.
        fighter.getTargetDistance();
        EXPECT_EQ(fighter.getFacing(), c.facing) << c.x;
        EXPECT_EQ(fighter.getSkeleton()->getRootScaleX(), c.rootScale) << "a facing of 0 keeps the skeleton's way";
    }
}

TEST(Targets, TurfDefenceWhileAPatternRunsChoosesAmongEveryFoe)
{
    // One enemy beside the searcher and one further off behind it, the latter the front-most of its street.
    struct Case {
        int mode;
        int wave;
        std::size_t chosen;
    } cases[] = {
        {battleMode::rounds, 1, 1},   // the one behind is taken at once
        {battleMode::defence, 1, 1},  // no pattern: the front-most only
        {battleMode::defence, 31, 0}, // attackers from behind: the nearest of all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        Field field(2);
        field.place(0, 100, 1);
        field.place(1, -150, 1);
        // All three share a street, so the choice depends on the mode, the wave and the places
        // along x.
        for (AObject* enemy : field.enemies)
            enemy->setStreetType(field.searcher->getStreetType());
        ActionLayer::gameMode = c.mode;
        // Mode and wave come first, then the index and the targeting pass that use them.
        // findTarget() reads what these steps have prepared, so it has to come last.
        field.world.battle->setDefenceWave(c.wave);
        field.world.battle->setDefenceEnermyIndex();
        field.world.battle->scheduleTargetting();
        EXPECT_EQ(field.world.battle->findTarget(field.searcher), field.enemies[c.chosen]);
        ActionLayer::gameMode = battleMode::rounds;
    }
}

TEST(Targets, TheRoundIsWonWhenAnySideZeroFighterPassesTheWorldsEnd)
{
    // A fighter driven along by an enemy skill counts for the round's end, though not for the camera.
    for (const bool driven : {false, true}) {
        SCOPED_TRACE(driven);
        Field field(1);
        field.place(0, 300, 1);
        if (driven)
            field.searcher->objecReturnHome();
        // Makes sure that the fighter really is driven in the second round of the loop, or both
        // rounds would test the same thing.
        ASSERT_EQ(field.searcher->isForcedMove(), driven);
        // One point past the end of the world at 50,000.
        field.searcher->setPositionX(50'001);
        field.world.battle->scheduleTargetting();
        // The win is recorded in the battle and also reported to its host, once.
        EXPECT_EQ(field.world.battle->getBattleResult(), 1);
        EXPECT_EQ(field.world.host.roundsCompleted, 1);
    }
}
