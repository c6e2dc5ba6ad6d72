/*
 * Takes a fighter through its states, from looking for a target and marching to striking, being
 * hurt, fainting, sleeping and dying. enterState zeroes stateElapsed, starts the animation and
 * often sets stateTime; the timed while functions add their step to that clock and call send once
 * a limit is passed; leaveState undoes what a state left behind. animationState is kept apart from
 * the state itself, because a one-shot animation can give way to a loop while the state goes on.
 * Skill charging runs across states through skillCharging and skillTimer.
 */
#include "battle/ADropEntity.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

using namespace UnitState;
using namespace fighter;

namespace {

/// Animation lengths used when a skeleton lacks the animation, so that a fighter without its art still fights.
float fallbackLength(std::string_view animation)
{
    if (animation == "Attack")
        return 0.6f;
    if (animation == "Death")
        return 2.0f;
    // Other names land here, "Damaged" included: with a delayScale of 1.5 and no art, the hurt
    // state lasts 0.45 seconds.
    return 0.3f;
}

// With the 2.0 second fallback for "Death", the body is out of sight for the last 0.2 seconds
// before deathEnd.
constexpr float hideBodyAfterDeath = 1.8f;
constexpr float shortStun = 0.5f;

bool holds(std::int64_t slotKind, skillType::Mask kind)
{
    return slotKind == static_cast<std::int64_t>(kind);
}
constexpr float longStun = 2.0f;

} // namespace

float AObject::animationLength(const char* name) const
{
    if (skeleton && skeleton->getData() && skeleton->getData()->hasAnimation(name))
        return skeleton->getData()->getDuration(name);
    return fallbackLength(name);
}

void AObject::playAnimation(const char* name, bool loop, int state)
{
    // Set before the skeleton is checked, so a fighter without art still records what it should be
    // showing and the comparisons in enterState work for it too.
    animationState = state;
    if (!skeleton || !skeleton->getData() || !skeleton->getData()->hasAnimation(name))
        return;
    skeleton->setAnimation(name, loop);
}

/// Queues the waiting loop after a one-shot animation; its start tells the fighter which animation shows.
static void queueIdle(engine::Skeleton* skeleton, int& animationState, const char* loopName, int loopState)
{
    if (!skeleton || !skeleton->getData() || !skeleton->getData()->hasAnimation(loopName))
        return;
    skeleton->addAnimation(loopName, true);
    // The listener keeps a reference to the fighter's animationState and a bare pointer to the
    // name, so both must live as long as it can fire. Callers here pass string literals.
    skeleton->setStartListener([&animationState, loopName, loopState](const std::string& started) {
        if (started == loopName)
            animationState = loopState;
    });
}

void AObject::whileNone(float) {}

void AObject::whileSleep(float) {}

void AObject::whileIdle(float dt)
{
    if (hp < 1) {
        send(STATE_DEATH);
        return;
    }
    stateElapsed += dt;
    if (skillCharging == 1)
        skillTimer += dt;
    if (stateElapsed < idleTimeMax)
        return;
    // Setting the clock back makes the target search run once per idleTimeMax and not on each
    // step.
    stateElapsed = 0;
    ActionLayer* scene = ActionLayer::layer;
    target = scene ? scene->findTarget(this) : nullptr;
    if (AObject* enemy = target) {
        targetPos = enemy->getPosition();
        send(getTargetDistance() > range ? STATE_MOVE : STATE_BATTLE);
        return;
    }
    // With no enemy found, side 0 in defence mode does not march: it returns before targetPos is
    // replaced by the march goal.
    if (country == 0 && ActionLayer::gameMode == battleMode::defence) {
        if (getTargetDistance() > range)
            send(STATE_MOVE);
        return;
    }
    targetPos = marchGoal();
    send(STATE_MOVE);
}

engine::Vec2 AObject::marchGoal() const
{
    // A spawnMode of 1 swaps the goals: country 1 becomes side 0 and heads for marchTarget[0],
    // while country 0 becomes side 1 and heads for x 0.
    const int side = spawnMode == 1 ? 1 - country : country;
    return {side == 0 ? ActionLayer::marchTarget[0] : 0.0f, getObjectPosY(streetType)};
}

void AObject::whileDamaged(float dt)
{
    stateElapsed += dt;
    if (skillCharging == 1)
        skillTimer += dt;
    if (stateElapsed > stateTime)
        damagedEnd();
}

void AObject::damagedEnd()
{
    if (isAlive()) {
        // A stun that came with the blow is served only now, after the hurt animation, by going to
        // faint instead of ending the damage.
        send(debuffKind[debuff::stun] == static_cast<std::int64_t>(skillType::Stun) ? STATE_FAINT : EVENT_DAMAGED_END);
        return;
    }
    hideHpBar();
    send(STATE_DEATH);
}

void AObject::whileFaint(float dt)
{
    stateElapsed += dt;
    if (stateElapsed <= stateTime)
        return;
    if (isAlive()) {
        send(EVENT_FAINT_END);
        return;
    }
    hideHpBar();
    send(STATE_DEATH);
}

void AObject::whileDeath(float dt)
{
    stateElapsed += dt;
    if (stateElapsed >= hideBodyAfterDeath && skeleton && skeleton->isVisible())
        skeleton->setVisible(false);
    if (stateElapsed > stateTime)
        deathEnd();
}

void AObject::deathEnd()
{
    // The state change goes first because leaving death still reads this fighter's data and counts
    // the loss; freeObject must stay last.
    send(STATE_NONE);
    freeObject(this);
}

void AObject::hideHpBar()
{
    if (hpBarBack)
        hpBarBack->setVisible(false);
}

void AObject::enterState(EventObject*)
{
    stateElapsed = 0;
    switch (getState()) {
    case STATE_NONE:
        if (skeleton)
            skeleton->stopAllActions();
        break;
    case STATE_DEATH: enterDeath(); break;
    case STATE_IDLE:
        if (animationState != STATE_IDLE)
            playAnimation("Idle", true, STATE_IDLE);
        attackCount = 0;
        break;
    case STATE_MOVE:
        // A fighter held in place ends the move at once and returns, so the walking animation
        // never starts and attackCount keeps its value.
        if (debuffKind[debuff::notMove] == static_cast<std::int64_t>(skillType::NotMove)) {
            send(EVENT_MOVE_END);
            return;
        }
        if (animationState != STATE_MOVE) {
            if (skeleton)
                skeleton->setTimeScale(static_cast<float>(timeScale));
            playAnimation("Move", true, STATE_MOVE);
        }
        attackCount = 0;
        break;
    case STATE_BATTLE:
        // The first blow after idling, moving or fainting starts with the timer already at
        // AttackMaxDelay; later blows in the same fight start from 0.
        attackTimer = attackCount == 0 ? AttackMaxDelay : 0;
        if (animationState != STATE_IDLE)
            playAnimation("Idle", true, STATE_IDLE);
        break;
    case STATE_ATTACK:
        hitDone = false;
        // Charging begins with the first attack. The while functions advance skillTimer only at 1,
        // so the 2 set on entering a skill halts it.
        if (skillCharging == 0)
            skillCharging = 1;
        // Entering again while the attack still shows lets it run on. The listener set by
        // queueIdle changes animationState when the idle loop starts, and that allows the next
        // attack to restart the animation.
        if (animationState != STATE_ATTACK) {
            if (skeleton)
                skeleton->setTimeScale(static_cast<float>(timeScale));
            playAnimation("Attack", false, STATE_ATTACK);
            stateTime = animationLength("Attack") * static_cast<float>(delayScale);
            queueIdle(skeleton, animationState, "Idle", STATE_IDLE);
        }
        break;
    case STATE_SKILL:
        // These are cleared before enterStateSkill so that whatever it sets for the new skill is
        // not wiped.
        hitInterval = 0;
        shotTimer = 0;
        shotsLeft = -1;
        hitDone = false;
        enterStateSkill();
        skillCharging = 2;
        break;
    case STATE_DAMAGED:
        if (skeleton)
            skeleton->setTimeScale(static_cast<float>(timeScale));
        playAnimation("Damaged", false, STATE_DAMAGED);
        stateTime = animationLength("Damaged") * static_cast<float>(delayScale);
        break;
    case STATE_FAINT:
        if (animationState != STATE_FAINT) {
            playAnimation("Stun", true, STATE_FAINT);
            const bool fromFire = debuffKind[debuff::longStun] == static_cast<std::int64_t>(skillType::FireRand);
            // With a faintRate of 0.5, a fire stun lasts 3 seconds and an ordinary one 0.75.
            stateTime = (fromFire ? longStun : shortStun) * (1 + faintRate);
            queueIdle(skeleton, animationState, "Idle", STATE_IDLE);
            showStatusEffect("stun.plist", stateTime);
        }
        attackCount = 0;
        break;
    case STATE_SLEEP:
        playAnimation("Idle", true, STATE_SLEEP);
        stateTime = std::numeric_limits<float>::max();
        showStatusEffect("sleeping.plist", 0);
        hideHpBar();
        break;
    default: break;
    }
}

void AObject::enterDeath()
{
    if (!deathSkillDone && (gangster->skillMask & skillType::Death)) {
        // Marked before the skill runs, so a later entry into death does not set it off again. The
        // chain below runs one skill at most, the first that matches.
        deathSkillDone = true;
        if (gangster->skillMask2 & skillType::Flowerpot)
            objectFlowerpot();
        else if (gangster->skillMask & skillType::Explosion)
            objectDeathExplosion();
        else if ((gangster->skillMask & skillType::Resurrect) && !data->resurrected)
            objectResurrect();
        else if (gangster->skillMask2 & skillType::Sacrifice)
            objectSacrifice();
    }
    if (debuffKind[debuff::converted])
        debuffKind.set(debuff::converted, 0);
    // A converted fighter dies as a member of its own side.
    country = baseCountry;
    if (animationState != STATE_DEATH) {
        if (skeleton)
            skeleton->setTimeScale(1);
        playAnimation("Death", false, STATE_DEATH);
        // Neither timeScale nor delayScale applies here, so a slowed fighter dies at normal speed.
        stateTime = animationLength("Death");
    }
    ActionLayer* scene = ActionLayer::layer;
    const int mode = ActionLayer::gameMode;
    if (scene && baseCountry == 1 && (mode == battleMode::rounds || mode == battleMode::defence)) {
        ADropEntity* drop = nullptr;
        if (UserDataManager::getInstance()->getShowGoldDrop() == 1)
            drop = ADropEntity::allocDropEntity(DropEntityType::KillGold);
        scene->addChildDropEntity(drop, this);
        if (mode == battleMode::defence)
            scene->onDefenceKill();
    }
    if (attackEffect)
        attackEffect->setVisible(false);
    if (shadow)
        shadow->setVisible(false);
    hideHpBar();
    if (scene)
        scene->onDeathNode(this);
    DataLoader::getInstance()->playSound("sfx_ingame_death");
}

void AObject::leaveState(EventObject*)
{
    switch (getState()) {
    case STATE_DEATH:
        if (ActionLayer::layer) {
            if (!summoned && !resurrecting)
                ++ActionLayer::layer->deathCount[static_cast<std::size_t>(baseCountry)];
            if (baseCountry == 1 && ActionLayer::overlay && ActionLayer::layer->isOutgoing())
                ActionLayer::overlay->setDeathGangsterInfo(data);
            if (baseCountry == 1 &&
                (ActionLayer::gameMode == battleMode::war || ActionLayer::gameMode == battleMode::real ||
                 ActionLayer::gameMode == battleMode::group))
                ActionLayer::layer->getHost().setDeathGangsterInfo(data);
        }
        break;
    case STATE_SKILL:
        if (skeleton) {
            skeleton->setTimeScale(1);
            // A volley's pause must not outlive the skill.
            skeleton->stopActionByTag(volleyPauseTag);
            skeleton->resume();
        }
        skillHitScale = 1;
        // With reuse ready, the timer restarts already full: a skillCool of 10 and a coolRate of
        // 0.8 give 8 seconds.
        if (holds(buffKind[buff::skillReUseReady], skillType::SkillReUse)) {
            skillCharging = 1;
            skillTimer = gangster->skillCool * static_cast<float>(coolRate);
        } else {
            skillTimer = 0;
        }
        break;
    case STATE_FAINT:
        // If the stun slot stayed set, damagedEnd would send the fighter back into faint after its
        // next hurt.
        debuffKind.set(debuff::stun, 0);
        debuffKind.set(debuff::longStun, 0);
        debuffIconNode->removeAllChildren();
        break;
    case STATE_SLEEP:
        hpBarBack->setVisible(true);
        debuffKind.set(debuff::sleep, 0);
        debuffIconNode->removeAllChildren();
        break;
    default: break;
    }
}

void AObject::onEvent(EventObject* event)
{
    // A hit handled here only changes the animation; stateElapsed and stateTime are left alone.
    // The stun slot decides which loop follows, so a stunned fighter goes back to looking stunned.
    if (event->id != EVENT_HIT)
        return;
    if (skeleton)
        skeleton->setTimeScale(static_cast<float>(timeScale));
    playAnimation("Damaged", false, STATE_DAMAGED);
    if (debuffKind[debuff::stun] == static_cast<std::int64_t>(skillType::Stun))
        queueIdle(skeleton, animationState, "Stun", STATE_FAINT);
    else
        queueIdle(skeleton, animationState, "Idle", STATE_IDLE);
}
