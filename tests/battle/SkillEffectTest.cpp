/*
 * Runs skill effects one at a time on a small battlefield and reads back hit points, buff and
 * debuff slots, positions and child nodes. Most tests build a Range, give the searcher a skill
 * mask, fire a shot or call the effect on a fighter, then advance the clock and compare. Fighters
 * and shots sit in the static lists of AObject and ABullet, which the tests search to learn who
 * was summoned or whether a shot still flies. Timed effects are tested just before and just after
 * the moment they are due.
 */
#include "BattleField.h"
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace UnitState;
using namespace fighter;

namespace {

/// The marker over a drained fighter.
constexpr int drainMarkerTag = 41008;

/// The searcher alone on its side, standing still, facing three enemies in a line ahead that cannot be killed.
struct Range : Field {
    // Hit points after setup, in the order of enemies. hurt() measures against these, so they must
    // be recorded after the last setHp of the setup.
    std::vector<std::int64_t> startHp;
    // A deque, because push_back leaves earlier elements where they are. The searcher's record
    // points into it, and a vector that grew would leave that pointer dangling.
    std::deque<stGangster> ownRows;

    Range() : Field(3)
    {
        // Nobody else joins the fight.
        for (auto& roster : ActionLayer::vecActionGster)
            roster.clear();
        // The loop walks a copy of the list, so freeing an ally may change AObject::objects[0]
        // without upsetting the iteration.
        for (const AObject::Ref& ally : std::vector<AObject::Ref>(AObject::objects[0]))
            if (ally.get() != searcher)
                AObject::freeObject(ally);
        searcher->SetInitialState(STATE_NONE);
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            // On the stage, so that their timers run.
            if (!enemies[i]->getParent())
                world.battle->addObject(0, enemies[i]);
            enemies[i]->SetInitialState(STATE_NONE);
            // The enemies stand at 200, 350 and 500. The gaps of 150 matter: a blast at the first
            // enemy is expected to take in the second but not the third.
            place(i, 200 + 150 * static_cast<float>(i), 1);
            // The maximum is raised first, since the next line fills the hit points from it. A
            // trillion points outlast shots of about a thousand, so an enemy stays in place for
            // the whole test.
            enemies[i]->setMaxHp(1'000'000'000'000);
            enemies[i]->setHp(enemies[i]->getMaxHp());
            startHp.push_back(enemies[i]->getHp());
        }
    }

    /// Gives the searcher a copy of its row with other skill masks.
    void skill(skillType::Mask mask1, skillType::Mask mask2 = {})
    {
        // Starts from the row in use, so everything but the two masks stays as it was, and a
        // second call builds on the first one's copy.
        ownRows.push_back(*searcher->getGangster());
        ownRows.back().skillMask = mask1;
        ownRows.back().skillMask2 = mask2;
        // The record must point to the new row before it goes back through dataSet, which sets the
        // fighter up again from it.
        searcher->getData()->row = &ownRows.back();
        searcher->dataSet(searcher->getData());
    }

    // One flag for each enemy, in their order: true once it has fewer hit points than at the
    // start. The damage is cumulative, so this tells who was hit since the Range was built, not by
    // which shot.
    std::vector<bool> hurt() const
    {
        std::vector<bool> out;
        for (std::size_t i = 0; i < enemies.size(); ++i)
            out.push_back(enemies[i]->getHp() < startHp[i]);
        return out;
    }

    // Fires at enemies[0], the nearest, whatever the kind. If a further enemy is hurt, that comes
    // from how the shot flies or bursts. The shot has to be in the battle before it is fired.
    ABullet* shoot(int kind)
    {
        ABullet* shot = ABullet::allocBullet("bullet_skill.png", false, 1, 1000, kind);
        world.battle->addChildBullet(shot, searcher, {0, 0});
        shot->fire(searcher, enemies[0], 1000);
        return shot;
    }
};

} // namespace

TEST(SkillEffects, EachKindOfShotHitsWhomItsFlightReaches)
{
    struct Case {
        const char* kind;
        // Kinds are bits and may be joined: an exploding throw is the throw bit with the explosion
        // bit.
        int bits;
        std::vector<bool> hurt;
    } cases[] = {
        {"bullet", bulletKind::bullet, {true, false, false}},
        {"exploding throw", bulletKind::throw_ | bulletKind::explosion, {true, true, false}},
        {"piercing", bulletKind::penetration, {true, true, true}},
        {"level piercing", bulletKind::levelPenetration, {true, true, true}},
        {"boomerang", bulletKind::boomerang, {true, true, true}},
        {"dynamite", bulletKind::dynamite | bulletKind::explosion, {true, true, false}},
    };
    for (const Case& c : cases) {
        // A new field for each kind, so that hurt() starts with three untouched enemies.
        Range range;
        ABullet* shot = range.shoot(c.bits);
        // Waits until the shot has left the live list, for at most five seconds. The test compares
        // addresses alone, so it does not matter what has become of the shot by then.
        const bool freed = range.world.runUntil(
            [&] {
                return std::ranges::none_of(ABullet::bullets,
                                            [&](const ABullet::Ref& live) { return live.get() == shot; });
            },
            5);
        EXPECT_TRUE(freed) << c.kind << " ends its flight";
        EXPECT_EQ(range.hurt(), c.hurt) << c.kind;
        if (c.bits == bulletKind::boomerang) {
            EXPECT_LT(std::abs(shot->getPositionX() - range.searcher->getPositionX()), 60)
                << "the boomerang comes back to its thrower";
        }
    }
}

TEST(SkillEffects, AFastShotInSlowFramesStillReachesItsTarget)
{
    // At ten frames a second a shot of 1,100 points a second moves 110 points a frame, more than twice the distance
    // within which it may arrive: from some distances it would pass its target and come back every frame.
    constexpr float slowFrame = 0.1f;
    Range range;
    AObject& target = *range.enemies[0];
    // The shifts below are taken from this fixed place, so they do not add up from shot to shot.
    const float standing = range.searcher->getPositionX();
    for (const int kind : {bulletKind::bullet, bulletKind::throw_, bulletKind::boomerang, bulletKind::penetration}) {
        // Shifts of 0 to 105 in steps of 5 cover one whole frame's travel of 110 points. The last
        // frame before the target therefore ends at 22 different offsets from it, for each of the
        // four kinds.
        for (float shift = 0; shift < 110; shift += 5) {
            range.searcher->setPositionX(standing - shift);
            // Read again for each shot, because the same target has already been hurt by the
            // earlier ones.
            const std::int64_t before = target.getHp();
            ABullet* shot = ABullet::allocBullet("bullet_skill.png", false, 1, 1100, kind);
            range.world.battle->addChildBullet(shot, range.searcher, {0, 0});
            shot->fire(range.searcher, &target, 1000);
            const auto flying = [&] {
                return std::ranges::any_of(ABullet::bullets,
                                           [&](const ABullet::Ref& live) { return live.get() == shot; });
            };
            // A hundred frames of 0.1 s allow ten seconds. A shot that swings back and forth
            // around its target is still in the list then and fails the first check. The director
            // is stepped directly to set the frame length.
            for (int frame = 0; frame < 100 && flying(); ++frame)
                engine::Director::getInstance()->step(slowFrame);
            EXPECT_FALSE(flying()) << "kind " << kind << " shot from " << shift << " points further back";
            EXPECT_LT(target.getHp(), before) << "kind " << kind << " shot from " << shift << " points further back";
        }
    }
}

TEST(SkillEffects, TwoBombersFeedOneBombThatHurtsItsCarriersSide)
{
    Range range;
    AObject* carrier = range.enemies[0];
    // The second bomber gets a copy of the searcher's record, so the two have separate records
    // with the same starting values.
    stGangsterData* record = AObject::allocRecord();
    *record = *range.searcher->getData();
    AObject* second = AObject::allocObject(record, 0);
    range.world.battle->addObject(0, second);
    second->SetInitialState(STATE_NONE);
    carrier->objectTimeBombDebuff(range.searcher);
    // One second of the fuse burns before the second bomb is laid, so that a restarted fuse would
    // end noticeably later.
    range.world.run(1);
    carrier->objectTimeBombDebuff(second);
    // The debuff's value is the sum of both bombers' skill power: the second bomb adds to the
    // first instead of replacing it.
    EXPECT_EQ(carrier->getDebuffValue(debuff::timeBomb),
              range.searcher->getSkillPowerValue() + second->getSkillPowerValue());
    // With the second already gone, this allows 3.5 s from the first bomb. A debuff kind of 0
    // means that the slot is empty.
    EXPECT_TRUE(range.world.runUntil([&] { return carrier->getDebuffKind(debuff::timeBomb) == 0; }, 2.5f))
        << "the second bomber does not restart the fuse";
    // The ally at 350 is 150 points from the carrier at 200 and is caught; the one at 500 is 300
    // points away and is spared.
    EXPECT_EQ(range.hurt(), (std::vector<bool>{true, true, false})) << "the carrier and its near ally";
    EXPECT_EQ(carrier->getBombSource(), nullptr);
}

TEST(SkillEffects, AConvertedFoeFightsForTheConverterThenComesBack)
{
    Range range;
    AObject* foe = range.enemies[0];
    const std::int64_t ownAttack = foe->getData()->attackPlain;
    // The 777 points make the converter's attack differ from the foe's own, so the checks can tell
    // whose value the foe is using.
    range.searcher->getData()->attackPlain = ownAttack + 777;
    foe->objectToMyCountry(range.searcher);
    EXPECT_EQ(foe->getCountry(), 0);
    EXPECT_EQ(foe->getData()->attackPlain, ownAttack + 777);
    // Converted again at once, before any time has passed. The foe's own attack must survive this
    // second call, as it is expected back at the end.
    foe->objectToMyCountry(range.searcher);
    // The conversion lasts twelve seconds: after 11.9 s the foe is still on side 0, and at 12.1 s
    // it is back on side 1 with its own attack.
    range.world.run(11.9f);
    EXPECT_EQ(foe->getCountry(), 0) << "a second conversion does not stretch the first";
    range.world.run(0.2f);
    EXPECT_EQ(foe->getCountry(), 1);
    EXPECT_EQ(foe->getData()->attackPlain, ownAttack);
}

TEST(SkillEffects, ADeathMarkOfAnEqualKillsFourSecondsLater)
{
    Range range;
    range.skill(skillType::Buff | skillType::CallDeath);
    // The skill chooses its victim by itself, so the loop below looks for whoever carries the
    // mark.
    range.searcher->buffSkill();
    AObject* marked = nullptr;
    for (AObject* foe : range.enemies)
        if (foe->getDebuffKind(debuff::callDeath))
            marked = foe;
    ASSERT_NE(marked, nullptr);
    // The two runs enclose the four seconds: the victim lives at 3.9 s and is dead at 4.1 s.
    range.world.run(3.9f);
    EXPECT_TRUE(marked->isAlive());
    range.world.run(0.2f);
    EXPECT_FALSE(marked->isAlive()) << "odds of 175 per cent cannot miss";
}

TEST(SkillEffects, AClonesNeverUsesItsSkillAndLeavesWhenItsBuffEnds)
{
    Range range;
    // Clone belongs to the second mask, while Buff, which makes this a buff skill, goes in the
    // first.
    range.skill(skillType::Buff, skillType::Clone);
    const std::size_t before = AObject::objects[0].size();
    range.searcher->buffSkill();
    ASSERT_EQ(AObject::objects[0].size(), before + 1);
    // A new fighter is added at the end of its side's list, so the clone is the last one.
    AObject* clone = AObject::objects[0].back().get();
    EXPECT_TRUE(clone->isSummoned());
    EXPECT_EQ(clone->getBuffKind(buff::clone), static_cast<std::int64_t>(skillType::Clone));
    EXPECT_EQ(range.searcher->getSummonCount(), 1);
    // Taken while the clone is still alive, so that its death would show as a difference.
    const int deaths = range.world.battle->deathCount[0];
    bool usedSkill = false;
    range.world.runUntil(
        [&] {
            // The skill state may last a moment only, so it is looked for throughout the clone's
            // life and remembered, not just read at the end.
            usedSkill = usedSkill || clone->getState() == STATE_SKILL;
            return !clone->isAlive();
        },
        10);
    EXPECT_FALSE(usedSkill);
    EXPECT_FALSE(clone->isAlive()) << "the clone goes when its buff ends";
    // Gives the death time to run its course before the count is compared.
    range.world.run(3);
    EXPECT_EQ(range.world.battle->deathCount[0], deaths) << "a summon's death is not counted";
}

TEST(SkillEffects, ARecallAndACloneArriveInAFlashAndACloneLeavesInAGreyOne)
{
    const struct {
        const char* what;
        skillType::Mask mask1;
        skillType::Mask mask2;
        // The flash is found by its tag on the summoned fighter, and the tag differs between a
        // recall and a clone. It also selects the clone's extra check at the end.
        int flashTag;
        engine::Color colour;
        const char* picture;
    } cases[] = {
        {"a recalled gangster",
         skillType::Buff | skillType::RecallGang,
         {},
         785,
         engine::colors::white,
         "battle-recall-flash"},
        {"a clone", skillType::Buff, skillType::Clone, 896, engine::Color{0, 255, 0, 255}, "battle-clone-flash"},
    };
    for (const auto& c : cases) {
        Range range;
        range.skill(c.mask1, c.mask2);
        const std::size_t before = AObject::objects[0].size();
        range.searcher->buffSkill();
        ASSERT_EQ(AObject::objects[0].size(), before + 1) << c.what;
        AObject* summoned = AObject::objects[0].back().get();
        // The flash is looked at after one frame, early enough to catch it while it shows.
        range.world.step();
        const engine::Node* flash = summoned->getChildByTag(c.flashTag);
        ASSERT_NE(flash, nullptr) << c.what;
        EXPECT_TRUE(flash->isVisible()) << c.what;
        EXPECT_EQ(flash->getColor(), c.colour) << c.what;
        range.world.picture(c.picture);
        // The flash node stays on the fighter and is merely hidden, which is why the same pointer
        // can be watched again when the clone leaves.
        range.world.run(0.2f);
        EXPECT_FALSE(flash->isVisible()) << c.what << ": the flash is over in a moment";
        if (c.flashTag == 896) {
            // On arrival a clone's flash is green; on leaving, the same node turns visible again
            // in grey. Ten seconds are enough for the buff to run out.
            const bool grey = range.world.runUntil(
                [&] {
                    return flash->isVisible() && flash->getColor() == engine::Color{150, 150, 150, 255};
                },
                10);
            EXPECT_TRUE(grey) << "a clone leaves in grey";
        }
    }
}

TEST(SkillEffects, ADrainMovesStrengthFromTheVictim)
{
    Range range;
    range.skill(skillType::Buff, skillType::Blood);
    AObject* victim = range.enemies[0];
    // Puts the drainer 50 points from its victim, which stands at 200.
    range.searcher->setPosition(150, 80);
    const std::int64_t victimAttack = victim->getData()->attackPlain;
    const std::int64_t ownAttack = range.searcher->getData()->attackPlain;
    // The drain is started directly, without the searcher having to pick a target. Both attacks
    // were recorded before it, since the first of the five drains comes at once.
    range.searcher->objecBloodSchedule(victim);
    EXPECT_NE(victim->getLabelNode()->getChildByTag(drainMarkerTag), nullptr) << "the victim is marked";
    range.world.run(4.5f);
    EXPECT_EQ(victim->getLabelNode()->getChildByTag(drainMarkerTag), nullptr) << "for the drain's four seconds";
    const std::int64_t taken = victimAttack - victim->getData()->attackPlain;
    EXPECT_GT(taken, 0);
    EXPECT_EQ(range.searcher->getData()->attackPlain - ownAttack, taken) << "what the victim loses the drainer gains";
    // One drain takes a fifteenth of the attack the drainer began with, rounded down, but at least
    // 1. With an attack of 100 that is 6 a drain and 30 in all. The growing attack is not used, so
    // the drains do not compound.
    EXPECT_EQ(taken, 5 * std::max<std::int64_t>(ownAttack / 15, 1)) << "five drains, a second apart";
}

TEST(SkillEffects, HealsAndTheSavingBuffFollowTheHitPoints)
{
    Range range;
    AObject* healer = range.enemies[0];
    AObject* hurt = range.enemies[1];
    const std::int64_t full = healer->getMaxHp();
    // The steps below use fixed values such as 90 hit points, which need a maximum of at least
    // that size.
    ASSERT_GE(full, 100);
    struct Case {
        std::int64_t hp;
        bool heals;
    };
    // At three tenths of full health the healer gives; one point under a fifth it does not, and
    // both fighters keep what they had.
    for (const Case c : {Case{full * 3 / 10, true}, Case{full / 5 - 1, false}}) {
        healer->setHp(c.hp);
        // With one hit point left, this ally is the one most in need of the heal.
        hurt->setHp(1);
        healer->objectGroupHeal();
        const std::int64_t half = full / 2;
        // The healer gives all its points but one. The heal is its skill value times the points
        // given over half its maximum: at three tenths of full health, about 0.6 of the skill
        // value.
        const std::int64_t given = c.hp - 1;
        // Multiplied and divided as doubles, then cut to a whole number, so that the expected
        // value is rounded the same way as the heal.
        const auto expected = static_cast<std::int64_t>(static_cast<double>(healer->getData()->skillPlain) *
                                                        static_cast<double>(given) / static_cast<double>(half));
        EXPECT_EQ(hurt->getHp(), c.heals ? std::min(1 + expected, hurt->getMaxHp()) : 1) << c.hp;
        EXPECT_EQ(healer->getHp(), c.heals ? 1 : c.hp) << "the healer pays for it";
    }

    hurt->setHp(90);
    // The saving buff is recognised by the NotDeath kind in the defence slot. A blow of 200
    // against 90 points would kill without it.
    hurt->setBuff(buff::defence, static_cast<std::int64_t>(skillType::NotDeath), 0);
    hurt->damagedLabelEffect(200, false, false);
    EXPECT_EQ(hurt->getHp(), 1) << "the saving buff keeps one point";
    EXPECT_FALSE(hurt->onHeal(50)) << "a saved fighter takes no heal";
    healer->setHp(healer->getMaxHp());
    EXPECT_FALSE(healer->onHeal(10)) << "nothing to heal at full health";
    // A negative amount counts as a blow too large for its type, so it kills even a fighter with a
    // trillion points.
    healer->damagedLabelEffect(-1, false, false);
    EXPECT_FALSE(healer->isAlive()) << "an overflowed blow kills";
}

TEST(SkillEffects, ATrapBitesThoseOnItEveryFewSeconds)
{
    Range range;
    range.skill(skillType::Buff | skillType::Trap);
    ABullet* trap = ABullet::allocBullet("bullet_skill.png", false, 1, 0, bulletKind::trap);
    // The trap lies under the first enemy. The next one is 150 points away and must stay unhurt.
    trap->setPosition(range.enemies[0]->getPosition());
    range.world.battle->getObjectLayer()->addChild(trap);
    trap->fireTrap(range.searcher, 1000, 0, {}, 1);
    // The bite is due at 3.5 s: nothing has happened at 3.4 s, and the first enemy is hurt by 3.6
    // s.
    range.world.run(3.4f);
    EXPECT_EQ(range.hurt(), (std::vector<bool>{false, false, false})) << "a trap bites every 3.5 s";
    range.world.run(0.2f);
    EXPECT_EQ(range.hurt(), (std::vector<bool>{true, false, false})) << "only those on it";
}

TEST(SkillEffects, AFlowerpotWaitsForAFoeAndBurstsASecondLater)
{
    Range field;
    ABullet* pot = ABullet::allocBullet("bullet_skill.png", false, 1, 0, bulletKind::flowerpot);
    // The pot stands at 600, which is 100 points from the third enemy, 250 from the second and 400
    // from the first.
    pot->setPosition(field.enemies[2]->getPosition() + engine::Vec2{100, 0});
    field.world.battle->getObjectLayer()->addChild(pot);
    pot->fireFlowerpot(field.searcher, 1000, 0, {}, 1, 0, 0);
    // The second enemy is marked although the third is nearer: the pot takes the first foe in the
    // list that is within reach, not the closest.
    field.world.run(1.4f);
    EXPECT_EQ(field.enemies[1]->getDebuffKind(15), static_cast<std::int64_t>(skillType::Flowerpot))
        << "the first foe within reach is marked";
    EXPECT_EQ(field.enemies[2]->getDebuffKind(15), 0);
    EXPECT_EQ(field.hurt(), (std::vector<bool>{false, false, false})) << "the pot bursts a second later";
    // The burst comes between 1.4 and 1.9 s and hurts both enemies within 250 points, not just the
    // marked one. The first, at 400 points, is spared.
    field.world.run(0.5f);
    EXPECT_EQ(field.hurt(), (std::vector<bool>{false, true, true}));
}

TEST(SkillEffects, AFallenResurrecterComesBackAtHalfHealth)
{
    Range range;
    range.skill(skillType::Buff | skillType::Death | skillType::Resurrect);
    // A reference, so that its size below shows what the death adds to the roster.
    auto& roster = ActionLayer::vecActionGster[0];
    const std::size_t before = roster.size();
    // The hit points go to 0 before the death state is sent, as they would in a fight. The fall
    // then puts the same record back on the roster, flagged as resurrected.
    range.searcher->setHp(0);
    range.searcher->send(STATE_DEATH);
    ASSERT_EQ(roster.size(), before + 1);
    EXPECT_EQ(roster.back(), range.searcher->getData());
    EXPECT_TRUE(range.searcher->getData()->resurrected);
    EXPECT_TRUE(range.searcher->isResurrecting());
    const std::int64_t full = range.searcher->getMaxHp();
    // Brings the fighter back from that record, as a new object. The flag in the record is what
    // makes it start at half of its maximum, rounded down.
    AObject* back = AObject::allocObject(range.searcher->getData(), 0);
    range.world.battle->addObject(0, back);
    EXPECT_EQ(back->getHp(), back->getMaxHp() / 2);
    EXPECT_GT(full, 0);
}

TEST(SkillEffects, AnAreaBuffReachesAlliesNearTheCaster)
{
    Range range;
    // Measured from the caster at 0, allies stand at 240 and 260 on the same height, one on either
    // side of the edge of the buff's reach. The caster itself is buffed too.
    range.enemies[0]->setPosition(0, 80);
    range.enemies[1]->setPosition(240, 80);
    range.enemies[2]->setPosition(260, 80);
    range.world.battle->addAtkBuff(1, 55, range.enemies[0]->getGangster(), range.enemies[0]);
    std::vector<std::int64_t> kinds;
    for (AObject* foe : range.enemies)
        kinds.push_back(foe->getBuffKind(buff::attack));
    const auto buffed = static_cast<std::int64_t>(skillType::AtkBuff);
    EXPECT_EQ(kinds, (std::vector<std::int64_t>{buffed, buffed, 0}));
}

TEST(SkillEffects, AStunAndASleepShowTheirSignsOverTheHeadUntilTheyEnd)
{
    BattleWorld world;
    AObject& gangster = *AObject::objects[0].front();
    const struct {
        const char* what;
        int state;
        int end;
    } cases[] = {{"stars circle a stunned head", STATE_FAINT, EVENT_FAINT_END},
                 {"a sleeper shows its sleep", STATE_SLEEP, EVENT_SLEEP_END}};
    for (const bool animated : {true, false}) {
        // This setting belongs to the one shared user data manager, so it outlives the world and
        // is put back to 1 at the end.
        UserDataManager::getInstance()->setShowEffectAnimation(animated ? 1 : 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(animated ? "animated" : "still");
            // Back to idle before each case, so that the sign counted next belongs to this state
            // alone.
            gangster.SetInitialState(STATE_IDLE);
            gangster.send(c.state);
            EXPECT_EQ(gangster.getDebuffIconNode()->getChildren().size(), 1u) << c.what;
            if (animated && c.state == STATE_FAINT) {
                gangster.setPosition(300, 80);
                world.step();
                world.picture("battle-stun");
            }
            gangster.send(c.end);
            EXPECT_TRUE(gangster.getDebuffIconNode()->getChildren().empty()) << "and go with it";
        }
    }
    UserDataManager::getInstance()->setShowEffectAnimation(1);
}

TEST(SkillEffects, AKnockPushesAwayFromTheAttackerTheHandWindOrTheSideAChargeWasSentAgainst)
{
    struct Case {
        const char* what;
        bool attacker;
        bool handWind;
        bool fixedDamage;
        bool shotAtTheGang;
        // The sign of the push along x: 1 is towards larger x, away from the searcher, and -1 is
        // back towards it.
        float direction;
    } cases[] = {
        {"away from the attacker", true, false, false, false, 1},
        {"away from the hand wind", true, true, false, false, -1},
        {"no attacker", false, false, false, false, 1},
        {"a charge sent against the gang", false, false, true, true, -1},
        {"a charge sent against the other side", false, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Range range;
        if (c.handWind)
            range.skill(skillType::HandWind);
        AObject* target = range.enemies[0];
        const float start = target->getPositionX();
        // The shot stands beyond the target, away from the searcher.
        ABullet* shot = ABullet::allocBullet("bullet_skill.png", false, 1, 1000, bulletKind::bullet);
        // A shot aimed at the gang has an enemy as its owner and the searcher as its target. With
        // fixed damage and no attacker, the side it was sent against decides the direction.
        AObject* owner = c.shotAtTheGang ? range.enemies[1] : range.searcher;
        range.world.battle->addChildBullet(shot, owner, {0, 0});
        shot->fire(owner, c.shotAtTheGang ? range.searcher : target, 1);
        // With the shot 100 points beyond the target, a push away from the searcher and a push
        // away from the shot go opposite ways, so the result shows which one counted.
        shot->setPosition(start + 100, target->getPositionY());
        target->damaged(1, c.attacker ? range.searcher : nullptr, 1, false, false, 1, false, c.fixedDamage, shot, 0);
        // Freed before the clock runs, so that the shot cannot fly on and hit somebody during the
        // measured push.
        ABullet::freeBullet(shot);
        range.world.run(0.25f);
        // The whole push is 85 points, done within a quarter of a second. One point is allowed for
        // the steps of the frames.
        EXPECT_NEAR(target->getPositionX() - start, c.direction * 85, 1);
    }
}

TEST(SkillEffects, HitNumbersTakeTheColourOfTheSideAndTheKindOfHit)
{
    // A skill hit has the same colour as a plain one; a critical changes it, to yellow on the
    // other side and to red on the searcher's.
    struct Case {
        bool otherSide;
        bool skill;
        bool critical;
        engine::Color colour;
    } cases[] = {
        {true, false, false, {255, 165, 30}}, {true, true, false, {255, 165, 30}}, {true, false, true, {255, 255, 0}},
        {false, false, false, {200, 50, 50}}, {false, true, false, {200, 50, 50}}, {false, false, true, {255, 0, 0}},
    };
    Range range;
    UserDataManager::getInstance()->setShowDamageLabel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.otherSide << c.skill << c.critical);
        AObject* hit = c.otherSide ? range.enemies[0] : range.searcher;
        hit->damagedLabelEffect(1, c.skill, c.critical);
        // The number hangs on the struck fighter's label node under tag 7777 and is looked up anew
        // for each hit.
        auto* label = dynamic_cast<engine::Text*>(hit->getLabelNode()->getChildByTag(7777));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTextColor(), c.colour);
    }
}

TEST(SkillEffects, AHitNumberSpringsRisesAndFadesAsTheStockActionsWouldToTheLastBit)
{
    Range range;
    UserDataManager::getInstance()->setShowDamageLabel(1);
    AObject* hit = range.enemies[0];
    // The same flight made of stock actions, on a node beside the number: half size at first, a tenth of a second's
    // spring to full size, then after 0.3 s a rise of 35 points over 0.2 s; it fades over 0.2 s after 0.4 s.
    auto shadow = engine::make<engine::Node>();
    hit->getLabelNode()->addChild(shadow);
    bool shadowDone = false;
    // Starts the number and its shadow together. The shadow's old actions have to stop before its
    // values are reset, or they would go on moving it beside the new ones.
    const auto show = [&] {
        hit->damagedLabelEffect(1, false, false);
        shadow->stopAllActions();
        shadow->setOpacity(255);
        shadow->setScale(0.5f);
        shadow->setPosition(0, 0);
        shadow->runAction(engine::act::sequence(
            {engine::act::delay(0.4f), engine::act::fadeOut(0.2f), engine::act::call([&] { shadowDone = true; })}));
        shadow->runAction(
            engine::act::sequence({engine::act::ease(engine::act::scaleTo(0.1f, 1), engine::easing::backOut),
                                   engine::act::delay(0.3f), engine::act::moveBy(0.2f, {0, 35})}));
    };
    show();
    auto* label = dynamic_cast<engine::Text*>(hit->getLabelNode()->getChildByTag(7777));
    ASSERT_NE(label, nullptr);
    // Holds the label past its removal from the fighter, as the last checks still read it and look
    // for it in the pool.
    const engine::Ref<engine::Text> held = label;
    // Frame lengths of different sizes make the steps end at odd moments, so that any other way of
    // adding up time would show in the exact comparisons.
    const float frames[] = {1.0f / 60, 1.0f / 30, 0.007f, 0.05f, 1.0f / 60, 0.013f};
    for (int frame = 0; frame < 200 && !shadowDone; ++frame) {
        // Shown again in mid-flight, it starts over.
        if (frame == 9)
            show();
        engine::Director::getInstance()->step(frames[frame % std::size(frames)]);
        SCOPED_TRACE(frame);
        // The label must leave its parent on the very frame the shadow's fade ends, neither
        // earlier nor later.
        ASSERT_EQ(label->getParent() == nullptr, shadowDone) << "given back on the frame its fading ends";
        if (shadowDone)
            break;
        EXPECT_EQ(label->getScaleX(), shadow->getScaleX());
        EXPECT_EQ(label->getScaleY(), shadow->getScaleY());
        EXPECT_EQ(label->getPosition(), shadow->getPosition());
        EXPECT_EQ(label->getOpacity(), shadow->getOpacity());
    }
    EXPECT_TRUE(shadowDone);
    // The label has no stock action left on it, and it is back in the pool for the next number.
    EXPECT_EQ(label->getRunningActionCount(), 0u);
    EXPECT_NE(std::ranges::find(AObject::damageTextPool, held), AObject::damageTextPool.end());
}

TEST(SkillEffects, ABurnShowsItsFlameUntilTheBurnStops)
{
    constexpr int flameTag = 408;
    Range range;
    AObject* burning = range.enemies[0];
    // The burn is started directly, with the searcher as the burner.
    burning->objectDotDamage(10, range.searcher);
    engine::Node* flame = burning->getLabelNode()->getChildByTag(flameTag);
    ASSERT_NE(flame, nullptr);
    EXPECT_FLOAT_EQ(flame->getScale(), 0.6f);
    EXPECT_EQ(flame->getColor(), engine::colors::black);
    EXPECT_FLOAT_EQ(flame->getPositionY(), 30);
    range.world.run(1);
    EXPECT_LT(burning->getHp(), range.startHp[0]);
    // The burner falls: the next tick ends the burn and takes the flame away.
    range.searcher->setHp(0);
    // The searcher has 0 hit points but has not gone through its death state. The burn's tick
    // finds this by itself within 0.6 s and takes itself off the schedule.
    range.world.run(0.6f);
    EXPECT_FALSE(burning->isScheduled("objectDotDamage"));
    EXPECT_EQ(burning->getLabelNode()->getChildByTag(flameTag), nullptr);
}
