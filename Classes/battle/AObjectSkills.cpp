/*
 * Decides when a fighter may use its skill, and carries the skill out over time. isUseSkill checks
 * timer, reach and slots; startSkill sends the skill state, enterStateSkill sets the animation and
 * pace, and whileSkill counts the time and calls skillObject when a blow or shot is due.
 * skillObject picks the effect from the row's mask bits and passes the Buff kinds to buffSkill. In
 * these chains of tests the first matching bit wins, so their order is part of the rules. Searches
 * for several victims leave them in the shared list hits, which is copied before it is walked.
 */
#include "battle/ABullet.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"

#include <cmath>

using namespace UnitState;
using namespace fighter;
namespace act = engine::act;

namespace {

// A slot holds one kind as a number, and the whole number is compared: a slot filled with two bits
// at once matches neither of them alone.
bool holds(std::int64_t slotKind, skillType::Mask kind)
{
    return slotKind == static_cast<std::int64_t>(kind);
}

/// The rapid skills, by the number of blows or shots.
constexpr struct {
    skillType::Mask bit;
    int count;
} rapidSkills[] = {{skillType::Rapid2, 2},
                   {skillType::Rapid3, 3},
                   {skillType::Rapid4, 4},
                   {skillType::Rapid5, 5},
                   {skillType::Rapid6, 6}};

constexpr float volleyShotGap = 0.1f;
constexpr float magicReach = 900;
constexpr float heavyThrowReach = 730;
constexpr float wideSkillHeight = 1000;
/// Reach of the skills that pick several enemies at once.
constexpr float wideSkillReach = 1000;
constexpr int sleepTargets = 2;
constexpr int curseTargets = 3;
/// A pull sets its first victim this far ahead of the puller, the second half as far.
constexpr float pullNear = 70;
/// A long-target skill that found nobody looks again this much later.
constexpr float longTargetRetry = 0.25f;
/// The long-target mark's timer at start: it ends after four seconds.
constexpr float longTargetMarkTimer = 3;
constexpr float boomerangReach = 450;
/// Nearer than this, a boomerang also needs a clear angle.
constexpr float boomerangNear = 150;
/// The one piercing shooter whose shot flies level and who fires whenever ready.
constexpr int levelPenetrationRow = 100010049;
/// A shot that climbs or falls more steeply than this misses its chance.
constexpr float maxShotAngle = 45;
constexpr int recallLimit = 3;
constexpr int cloneLimit = 5;
constexpr float bloodReach = 600;
constexpr int damageDebuffTargets = 2;
constexpr int eyeAttackTargets = 2;
constexpr int slowTargets = 3;
constexpr float slowSeconds = 3;
constexpr float callDeathTimer = 3;
constexpr float callDeathImageSeconds = 2.5f;
constexpr int callDeathImageTag = 408;

} // namespace

// Tells whether the skill may start now, but it is more than a question: on the way it can mark a
// target, count a use, set buffs, rewind the timer or stop the charging. Call it only when a yes
// will be followed by the skill. The first kind that matches decides alone.
bool AObject::isUseSkill()
{
    // The timer must reach the cool time after bonuses: 10 seconds at a rate of 0.8 are ready at
    // 8.
    if (skillCharging == 0 || skillTimer < gangster->skillCool * static_cast<float>(coolRate))
        return false;
    const skillType::Mask mask1 = gangster->skillMask;
    const skillType::Mask mask2 = gangster->skillMask2;
    AObject* enemy = target;
    const bool liveTarget = enemy && enemy->isAlive();
    const auto distance = [&] {
        const engine::Vec2 d = enemy->getPosition() - getPosition();
        return std::hypot(d.x, d.y);
    };
    // Tests for a live target before measuring, because distance reads the enemy without a check.
    // A call of distance elsewhere needs such a test in front of it.
    const auto targetWithin = [&](float reach) { return liveTarget && distance() <= reach; };
    const int mode = ActionLayer::gameMode;
    if (mask2 & skillType::Boomerang)
        return targetWithin(boomerangReach) && (distance() >= boomerangNear || passesAngleTest());
    if (mask1 & skillType::Penetration) {
        // This row skips the target and angle tests below, so it fires even without a target.
        if (gangster->id == levelPenetrationRow)
            return true;
        return enemy && passesAngleTest() && (!(mask1 & skillType::SpeedDebuff) || distance() <= range);
    }
    // A healer below a fifth of its full health holds the skill back: with 1000 it needs at least
    // 200.
    if (mask1 & skillType::GroupHeal)
        return hp >= maxHp / 5;
    if (mask1 & skillType::LongTarget) {
        AObject* marked = liveTarget ? findLongTargetEx() : nullptr;
        if (!marked) {
            // Rewinding the timer spaces out the searches: with a goal of 8 it goes back to 7.75
            // and has to climb again before the next look.
            skillTimer = gangster->skillCool * static_cast<float>(coolRate) - longTargetRetry;
            return false;
        }
        // The marked enemy becomes the target before the skill starts, so the steps that follow
        // work on it and not on the former one.
        target = marked;
        marked->debuffKind.set(debuff::longTarget, static_cast<std::int64_t>(skillType::LongTarget));
        marked->debuffTimer[debuff::longTarget] = longTargetMarkTimer;
        return true;
    }
    if (mask1 & skillType::Death)
        return false;
    if (mask1 & skillType::HandWind)
        return targetWithin(400);
    // The reach shrinks with the range cut but not below 100: a cut of 0.5 leaves 150, while one
    // of 0.8 would leave 60 and is raised to 100.
    if (mask1 & skillType::Support)
        return targetWithin(std::max(100.0f, 300 - 300 * rangeReduction));
    // summonCount is raised by buffSkill with each recall; the limit of three holds only in the
    // defence.
    if (mask1 & skillType::RecallGang)
        return mode != battleMode::defence || summonCount < recallLimit;
    if (mask2 & skillType::Clone)
        return !(mode == battleMode::defence && summonCount > cloneLimit) && targetWithin(2 * range);
    if (mask1 & skillType::NotAttack) {
        // While the fighter's own buff still runs the skill is refused, and charging stops so that
        // the timer alone cannot make it ready again.
        if (!holds(buffKind[buff::notAttack], skillType::NotAttack))
            return true;
        skillCharging = 0;
        return false;
    }
    // The search serves only to learn whether anyone can be hit. buffSkill searches again when the
    // effect lands, as the fighters may have moved or died by then.
    if (mask1 & skillType::SleepDebuff)
        return liveTarget && findWideTargets(skillType::SleepDebuff, sleepTargets, wideSkillReach) > 0;
    if (mask1 & skillType::DamageCurse)
        return liveTarget && findWideTargets(skillType::DamageCurse, curseTargets, wideSkillReach) > 0;
    const auto guardSlotFree = [&](int slot) {
        // The use is counted when permission is given, not when the guard is raised. A taken slot,
        // a missing target or used-up uses also stop the charging.
        if (enemy && enemy->buffKind[static_cast<std::size_t>(slot)] == 0 && defenceUses <= defenceUseLimit) {
            ++defenceUses;
            return true;
        }
        skillCharging = 0;
        return false;
    };
    // The target's slot decides, as the defensive skills have always done.
    if (mask1 & (skillType::Def | skillType::SkillDef | skillType::AllDef))
        return guardSlotFree(buff::defence);
    if (mask1 & (skillType::DmgReflect | skillType::LDmgReflect))
        return guardSlotFree(buff::reflect);
    if (mask1 & skillType::NotMove)
        return targetWithin(2.5f * range);
    if ((mask1 & skillType::Magic) && (mask1 & skillType::RangeH)) {
        // Thrown kinds reach 730 and the others 900. A range cut of 0.1 leaves 657 or 810.
        float reach = (mask1 & (skillType::Dynamite | skillType::Drum)) || (mask2 & skillType::Hammer) ? heavyThrowReach
                                                                                                       : magicReach;
        if (rangeReduction > 0)
            reach -= reach * rangeReduction;
        return targetWithin(reach);
    }
    if (mask2 & skillType::SkillReUse) {
        if (!liveTarget)
            return false;
        // The ready slot doubles as a lock: as long as it is filled the skill cannot start anew.
        if (holds(buffKind[buff::skillReUseReady], skillType::SkillReUse)) {
            skillCharging = 0;
            return false;
        }
        if (!targetWithin(range))
            return false;
        // The buffs are set here, ahead of the skill itself, so they already hold when it begins.
        setBuff(buff::skillReUseReady, static_cast<std::int64_t>(skillType::SkillReUse), buff::skillReUseMarker);
        setBuff(buff::skillReUse, static_cast<std::int64_t>(skillType::SkillReUse), buff::skillReUseMarker);
        if (mask1 & skillType::Immune)
            setBuff(buff::immune, static_cast<std::int64_t>(skillType::Immune), 0);
        showMyEffect(false, buffTimeBonus + debuffEnd, false);
        return true;
    }
    if ((mask1 & (skillType::CallDeath | skillType::ToMyCountry)) || (mask2 & skillType::TimeBomb))
        return targetWithin(reducedReach(magicReach));
    if (mask1 & skillType::PenetSuck) {
        if (!holds(buffKind[buff::penetSuck], skillType::PenetSuck))
            return true;
        skillCharging = 0;
        return false;
    }
    // These kinds never pass this check, so their skill state is not entered through it.
    if (mask2 & (skillType::AddAtkFromSkill | skillType::AtkSkillDebuff))
        return false;
    if (mask2 & skillType::Skill999)
        return targetWithin(200) && passesAngleTest();
    if (mask2 & skillType::Blood) {
        // The use is counted only after target, limit and distance have all passed, so a refusal
        // costs nothing.
        if (!liveTarget || defenceUses > defenceUseLimit || distance() > bloodReach)
            return false;
        ++defenceUses;
        return true;
    }
    // Kinds without a condition of their own are ready as soon as the timer is.
    return true;
}

// Tells whether a shot at the target would fly flat enough, and leaves the aim point in targetPos
// as a side effect.
bool AObject::passesAngleTest()
{
    AObject* enemy = target;
    if (!enemy)
        return false;
    float lift = bounds.size.height * 0.5f;
    // The shot leaves from the skeleton's bullet bone, or from half the body height if there is
    // none. Both ends get the same lift, so it moves the aim point but not the angle.
    if (skeleton)
        if (auto bone = skeleton->getBonePosition("bullet"))
            lift = bone->y;
    targetPos = enemy->getPosition() + engine::Vec2{0, lift};
    const engine::Vec2 own = getPosition() + engine::Vec2{0, lift};
    // Ordering the ends from left to right keeps the angle between -90 and 90, so shooting left
    // and shooting right are judged alike.
    const engine::Vec2 left = own.x <= targetPos.x ? own : targetPos;
    const engine::Vec2 right = own.x <= targetPos.x ? targetPos : own;
    const engine::Vec2 d = right - left;
    if (d.x == 0 && d.y == 0)
        return true;
    // A gap of 100 across and 90 up is about 42 degrees and passes; 100 across and 120 up is about
    // 50 and fails. A target straight above gives 90 and fails too.
    const float degrees = std::atan2(d.y, d.x) * 180 / static_cast<float>(M_PI);
    return degrees > -maxShotAngle && degrees < maxShotAngle;
}

void AObject::startSkill()
{
    send(STATE_SKILL);
    DataLoader::getInstance()->playSound(gangster->skillSound);
}

// Prepares one of three paces: rapid blows, a volley of shots, or a single effect. The times set
// here are what whileSkill counts against. Pulls, conversions and damage debuffs happen at once on
// entry, not when the blow lands.
void AObject::enterStateSkill()
{
    animationState = STATE_SKILL;
    const skillType::Mask mask1 = gangster->skillMask;
    int rapid = 0;
    // The lowest count wins if a row has several rapid bits.
    for (const auto& [bit, count] : rapidSkills)
        if (mask1 & bit) {
            rapid = count;
            break;
        }
    // A missing skeleton or animation is passed over silently, so a wrong name shows only as a
    // fighter that does not move.
    const auto play = [this](const char* name, bool loop) {
        if (skeleton && skeleton->getData() && skeleton->getData()->hasAnimation(name))
            skeleton->setAnimation(name, loop);
    };
    if (rapid > 0 && !(mask1 & skillType::RangeD)) {
        // The looped animation runs as many times faster as there are blows, so Rapid3 fits three
        // swings into the time of one. skillHitScale shrinks to a third to match.
        if (skeleton)
            skeleton->setTimeScale(static_cast<float>(rapid * timeScale));
        skillHitScale = static_cast<float>(delayScale) / static_cast<float>(rapid);
        play("Attack", true);
        const float length = animationLength("Attack");
        stateTime = length * static_cast<float>(delayScale);
        hitInterval = (length - ObjectHitDt) / static_cast<float>(rapid) * static_cast<float>(delayScale);
    } else if (rapid > 0) {
        // One more than the shots to fire, because whileSkill stops at 1: Rapid3 starts at 4 and
        // fires at 4, 3 and 2.
        shotsLeft = rapid + 1;
        shotPause = static_cast<float>(delayScale) * volleyShotGap * static_cast<float>(rapid);
        if (skeleton)
            skeleton->setTimeScale(static_cast<float>(timeScale));
        play("SKill", false);
        // The state lasts longer than the animation by the time the body stands still for the
        // volley: 0.3 seconds for three shots at normal delay.
        stateTime =
            (animationLength("SKill") + volleyShotGap * static_cast<float>(rapid)) * static_cast<float>(delayScale);
        shotDelay = static_cast<float>(timeScale) * 0.25f;
        // In a volley this field holds the time since the last shot. Starting it at 1 puts it past
        // the gap, so the first shot does not wait another 0.1 seconds.
        hitInterval = 1;
        if (skeleton) {
            engine::Skeleton* body = skeleton;
            // The body freezes in its shooting pose while the volley flies. The pause and the
            // resume belong to one sequence; stopping it in between would leave the skeleton
            // paused.
            skeleton->runAction(act::sequence({act::delay(shotDelay), act::call([body] { body->pause(); }),
                                               act::delay(shotPause), act::call([body] { body->resume(); })}),
                                volleyPauseTag);
        }
    } else {
        skillHitScale = static_cast<float>(delayScale);
        // With a heading of 1 and the puller at x 300, the target lands at 370 and the second
        // victim at 335. heading comes from getTargetDistance.
        if (mask1 & skillType::Comeon) {
            if (AObject* pulled = target)
                pulled->objectCommon(this, getPosition() + engine::Vec2{heading.x * pullNear, 0});
            if (AObject* second = findComeonTarget())
                second->objectCommon(this, getPosition() + engine::Vec2{heading.x * pullNear / 2, 0});
        }
        if (mask1 & skillType::ToMyCountry) {
            findToMyCountryTarget(wideSkillReach);
            // A copy is walked because hits is shared: what happens to a victim may start another
            // search and refill the list.
            const std::vector<AObject*> converted = hits;
            for (AObject* foe : converted)
                foe->objectToMyCountry(this);
        }
        if (mask1 & skillType::DmgDebuff) {
            findWideTargets(skillType::DmgDebuff, damageDebuffTargets, wideSkillReach);
            const std::vector<AObject*> cursed = hits;
            for (AObject* foe : cursed)
                foe->objectDamageDebuff(this);
        }
        if (skeleton)
            skeleton->setTimeScale(static_cast<float>(timeScale));
        const char* name = (mask1 & (skillType::Def | skillType::Buff)) ? "Buff" : "SKill";
        play(name, false);
        stateTime = animationLength(name) * static_cast<float>(delayScale);
    }
    // The idle animation is queued for the end of the skill, and the listener moves animationState
    // along when it really starts.
    if (skeleton && skeleton->getData() && skeleton->getData()->hasAnimation("Idle")) {
        skeleton->addAnimation("Idle", true, stateTime);
        skeleton->setStartListener([this](const std::string& started) {
            if (started == "Idle")
                animationState = STATE_IDLE;
        });
    }
}

// Counts the skill's time and triggers its effects. Once stateTime is over the end event is sent
// and nothing more lands, even if a blow was due in the same step.
void AObject::whileSkill(float dt)
{
    stateElapsed += dt;
    if (stateElapsed > stateTime) {
        send(EVENT_SKILL_END);
        return;
    }
    shotTimer += dt;
    // A value of -1 means no volley, so the skill works with blows.
    if (shotsLeft == -1) {
        if (hitDone) {
            // Only a positive interval arms the next blow. With an interval of 0 hitDone stays set
            // and the skill lands a single time.
            if (hitInterval > 0 && shotTimer >= hitInterval) {
                shotTimer = 0;
                hitDone = false;
            }
        } else if (shotTimer >= ObjectSkillHitDt * skillHitScale) {
            skillObject();
            shotTimer = 0;
            hitDone = true;
        }
    } else if (shotsLeft > 1 && shotTimer >= shotDelay) {
        hitInterval += dt;
        // The time is reset and a shot taken off together; a step long enough for two shots still
        // fires one.
        if (hitInterval >= static_cast<float>(delayScale) * volleyShotGap) {
            skillObject();
            hitInterval = 0;
            --shotsLeft;
        }
    }
}

// Carries out one blow, shot or effect. Melee, Buff, ranged and HandWind kinds each return, so the
// guards at the end are reached only by skills with none of those bits.
void AObject::skillObject()
{
    const skillType::Mask mask1 = gangster->skillMask;
    float knock = (mask1 & skillType::Knock) ? 1.0f : (mask1 & skillType::Knock2X) ? 2.0f : 0.0f;
    const bool stun = (mask1 & skillType::Stun) != 0;
    // Melee skills knock harder: Knock2X counts 3 here instead of 2.
    if (mask1 & skillType::Melee) {
        if (mask1 & skillType::Knock2X)
            knock = 3;
        if (mask1 & skillType::Fan) {
            attackWideObject(stun, knock);
        } else if (mask1 & skillType::FanHP) {
            attackWideObject(stun, knock);
            objectHPAllin();
        } else
            attackMelee(true, stun, knock, true);
        return;
    }
    if (mask1 & skillType::Buff) {
        buffSkill();
        return;
    }
    if (mask1 & (skillType::RangeD | skillType::RangeH)) {
        attackRange(true, stun, knock);
        // A ranged skill may also protect its shooter. The effect is shown once, after both slots
        // are set.
        if (mask1 & skillType::Immune)
            setBuff(buff::immune, static_cast<std::int64_t>(skillType::Immune), 0);
        if (mask1 & skillType::AllDef)
            setBuff(buff::defence, static_cast<std::int64_t>(skillType::AllDef), 0);
        if (mask1 & (skillType::Immune | skillType::AllDef))
            showMyEffect(false, buffTimeBonus + debuffEnd, false);
        return;
    }
    if (mask1 & skillType::HandWind) {
        attackHandWind();
        return;
    }
    // The defence slot holds a single kind, so the first match in this order wins: MeleeDef goes
    // before NotDeath if a row has both.
    for (const skillType::Mask kind : {skillType::MeleeDef, skillType::RangeDef, skillType::AllDef,
                                       skillType::SkillDmgX, skillType::AtkDmgX, skillType::NotDeath})
        if (mask1 & kind) {
            setBuff(buff::defence, static_cast<std::int64_t>(kind), 0);
            break;
        }
    if (mask1 & skillType::Immune)
        setBuff(buff::immune, static_cast<std::int64_t>(skillType::Immune), 0);
    showMyEffect(true, buffTimeBonus + debuffEnd, false);
}

// Picks one effect for skills with the Buff bit. Only the first matching branch runs; a second bit
// matters only where a branch tests for it itself, as Clone does with SkillDef.
void AObject::buffSkill()
{
    const skillType::Mask mask1 = gangster->skillMask;
    const skillType::Mask mask2 = gangster->skillMask2;
    const auto guard = [this](int slot, skillType::Mask kind) {
        setBuff(slot, static_cast<std::int64_t>(kind), 0);
        showMyEffect(true, buffTimeBonus + debuffEnd, false);
    };
    ActionLayer* scene = ActionLayer::layer;
    if (mask1 & skillType::AtkBuff) {
        // The side gains a quarter of the skill value, in whole numbers: 1000 gives 250 and 1003
        // gives 250 as well.
        if (scene)
            scene->addAtkBuff(country, data->skillPlain / 4, gangster, this);
    } else if (mask1 & skillType::SkillBuff) {
        if (scene)
            scene->addSkillBuff(country, data->skillPlain / 4, gangster, this);
    } else if (mask1 & skillType::PenetSuck) {
        // Two slots are filled: this one is what isUseSkill looks at before the next use, the
        // other guards against ranged damage.
        setBuff(buff::penetSuck, static_cast<std::int64_t>(skillType::PenetSuck), 0);
        guard(buff::defence, skillType::RangeDef);
    } else if (mask1 & (skillType::DmgReflect | skillType::LDmgReflect)) {
        guard(buff::reflect, static_cast<skillType::Mask>(mask1 & (skillType::DmgReflect | skillType::LDmgReflect)));
    } else if (mask1 & skillType::GroupHeal) {
        objectGroupHeal();
    } else if (mask1 & (skillType::SkillDmgX | skillType::AtkDmgX)) {
        guard(buff::defence, static_cast<skillType::Mask>(mask1 & (skillType::SkillDmgX | skillType::AtkDmgX)));
    } else if (mask1 & skillType::EyeAttack) {
        findWideTargets(skillType::EyeAttack, eyeAttackTargets, wideSkillReach);
        const std::vector<AObject*> blinded = hits;
        for (AObject* foe : blinded)
            foe->objectEyeAttack(this, getSkillPowerValue());
    } else if (mask1 & skillType::Support) {
        if (ActionLayer::layer)
            ActionLayer::layer->onActionFriendSupport(this);
    } else if (mask1 & skillType::CallDeath) {
        // The victim is looked for anew and need not be the fighter's target. If the one found is
        // dead or immune the skill passes without effect.
        AObject* marked = findDeathTarget(wideSkillReach);
        if (marked && marked->isAlive() && !marked->isImmune()) {
            marked->debuffKind.set(debuff::callDeath, static_cast<std::int64_t>(skillType::CallDeath));
            marked->debuffTimer[debuff::callDeath] = callDeathTimer;
            // The caster's enhance is copied onto the victim, so the value is at hand there even
            // if the caster is gone.
            marked->callDeathSourceEnhance = static_cast<int>(data->enhancePlain);
            marked->showHeadEffect(gangster, callDeathImageTag, callDeathImageSeconds);
        }
    } else if (mask1 & skillType::RecallGang) {
        objectRecallGang();
        // Counted here so that isUseSkill can hold to the limit in the defence.
        ++summonCount;
    } else if (mask2 & skillType::Clone) {
        objectClone();
        ++summonCount;
        if (mask1 & skillType::SkillDef)
            guard(buff::defence, skillType::SkillDef);
    } else if (mask1 & skillType::Trap) {
        objectTrap();
    } else if (mask1 & skillType::SupportReturn) {
        // Nothing else turns the friend supports flying at this side back.
        ABullet::returnSupportBullet(this);
        if (mask1 & skillType::SkillDef)
            guard(buff::defence, skillType::SkillDef);
    } else if (mask1 & skillType::SpeedDebuff) {
        // hits is read straight after the search, before anything else can refill it.
        fireRandTarget(skillType::SpeedDebuff, slowTargets);
        const std::vector<AObject*> slowed = hits;
        for (AObject* foe : slowed)
            foe->objectSpeedDebuff(this, slowSeconds, 1);
    } else if (mask1 & skillType::NotAttack) {
        guard(buff::notAttack, skillType::NotAttack);
    } else if (mask1 & skillType::SleepDebuff) {
        findWideTargets(skillType::SleepDebuff, sleepTargets, wideSkillReach);
        const std::vector<AObject*> sleepers = hits;
        for (AObject* sleeper : sleepers)
            sleeper->objectSleepDebuff(this);
    } else if (mask2 & skillType::TimeBomb) {
        // The search may find nobody, and then the skill ends without effect.
        if (AObject* carrier = findTimeBombTarget(wideSkillReach))
            carrier->objectTimeBombDebuff(this);
    } else if (mask2 & skillType::Blood) {
        if (AObject* victim = findBloodTarget(wideSkillReach))
            objecBloodSchedule(victim);
    }
}

// Damages the living enemies inside a box in front of the fighter. At x 400 with a range of 150
// the box runs from 400 to 700 facing right and from 100 to 400 facing left; a facing of 0 counts
// as right.
void AObject::attackWideObject(bool stun, float knock)
{
    std::int64_t damage = getSkillPowerValue();
    float left = facing >= 0 ? getPositionX() : getPositionX() - 2 * range;
    float right = facing >= 0 ? getPositionX() + 2 * range : getPositionX();
    float height = wideSkillHeight;
    // 31 of 100 draws, 0 to 30, turn the blow into a heavy strike: it adds 9.99 times the attack
    // and swaps the box for one 600 long and only 80 up and down.
    if ((gangster->skillMask2 & skillType::Skill999) && lrand48() % 100 <= 30) {
        damage += rules::scaled(data->attackPlain, 9.99);
        constexpr float strikeLength = 600;
        left = facing >= 0 ? getPositionX() : getPositionX() - strikeLength;
        right = facing >= 0 ? getPositionX() + strikeLength : getPositionX();
        height = 80;
    }
    // The global bonus comes last, so it also raises the extra damage of the heavy strike.
    if (ActionLayer::gameMode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        damage = rules::scaled(damage, GameMaster::globalBuffAbilityup);
    // Damage may kill and release fighters of the list being walked.
    const std::vector<Ref> enemies = objects[static_cast<std::size_t>(1 - country)];
    for (const Ref& enemy : enemies) {
        // An enemy alive when the list was copied may have fallen through an earlier blow of this
        // loop, so each is tested again just before its turn.
        if (!enemy->isAlive() || enemy->getState() == STATE_DEATH)
            continue;
        const engine::Vec2 at = enemy->getPosition();
        if (at.x >= left && at.x <= right && at.y >= getPositionY() - height && at.y <= getPositionY() + height)
            enemy->damaged(0, this, damage, true, stun, knock, false, false, nullptr, 0);
    }
    // The effect is shown whether or not anyone was hit.
    showMyEffect(true, 0.1f, true);
}
