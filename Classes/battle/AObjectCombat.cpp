/*
 * Runs a fighter's walking, fighting and attacking, settles the blows and projectiles it receives,
 * and shows the numbers over its head. The per-frame handlers choose by target, distance and
 * timers; a blow then goes from attackObject either to attackMelee, which calls the target's
 * damaged at once, or to attackRange, whose projectiles come back through attackedBullet into
 * damaged. There dodges, guards, mirrors, criticals and the attacker's rates are settled in that
 * order before damagedLabelEffect lowers the hit points, and then death, stun or flinching is sent
 * to the state machine. Buff and debuff slots carry effects between these steps. The numbers are
 * pooled Text nodes that LabelFlight animates and hands back.
 */
#include "battle/ABullet.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "engine/action/Actions.h"
#include "engine/ui/Text.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace UnitState;
using namespace fighter;

namespace act = engine::act;

namespace {

/// Distance at which a walk has arrived.
constexpr float arrivalDistance = 35;
/// How far ahead a fighter without a target looks for its next step.
constexpr float searchStep = 100;
// Points pushed per unit of knock: a plain knock of 1 moves the victim 85, one of 1.5 moves it
// 127.5, before either side's knock figures are added.
constexpr float knockDistance = 85;
/// A skill-delaying hit pushes the charge on by this many seconds.
constexpr float skillDelaySeconds = 6;
/// A curse lasts this much longer than the caster's debuff bonus plus the ordinary seven seconds.
constexpr float curseExtra = 2;
constexpr int curseIconTag = 558;
/// The least chance, in per cent, that a ranged mirror throws a blow back.
constexpr int reflectOddsFloor = 10;
// A skill shot weakened by the PainHalf rule is drawn half faded from then on, as its lowered
// damage also stays with it.
constexpr int painHalfOpacity = 150;
/// Passives that cut explosions, piercing skill shots and flames.
constexpr int blastProofPassive = 11;
constexpr int pierceProofPassive = 12;
constexpr int flameProofPassive = 15;
/// A rooting shot stretches a very short reach to this.
constexpr float notMoveRangeBelow = 105;
// Kept a little above the limit of 105, so a range that was already raised is not raised again.
constexpr float notMoveRange = 105.7f;
/// Seconds a delaying hit adds before the next attack.
constexpr float attackDelayHit = 4;
constexpr float slowShotIconScale = 0.75f;
/// The multi-shot skills: how many enemies each picks and how far it looks.
constexpr int randomShots = 3;
constexpr int curseShots = 3;
constexpr float curseReach = 1000;
constexpr int delayShots = 2;
constexpr float delayReach = 800;
/// A sending-home shot looks this far for its enemy and sends it this far back.
constexpr float returnHomeReach = 730;
constexpr float returnHomeDistance = 550;
/// A burn ticks this often, ten times and more with the burner's debuff bonus.
constexpr float burnInterval = 0.5f;
constexpr float burnTicks = 10;
// A debuff bonus of 2 gives 10 + 2 * 1.5 = 13 as the repeat count.
constexpr float burnTicksPerBonus = 1.5f;
/// The flame over a burning fighter's head.
constexpr std::string_view burnIcon = "Effect_Skill_Direct_Dotdamage.png";
constexpr int burnIconTag = 408;
constexpr int burnIconZ = 8;
constexpr float burnIconY = 30;
constexpr float burnIconScale = 0.6f;
constexpr float burnIconSeconds = 5;
constexpr int burnShots = 3;
/// A burn mark's timer at start: it ends after ten seconds.
constexpr float burnMarkExtra = 3;
// The debuff namespace has no name for slot 4, so anyone adding a debuff there must treat that
// number as taken.
constexpr int burnSlot = 4;
/// A three-street volley covers this many streets around the fighter's.
constexpr int volleyStreets = 3;
/// The one piercing shooter whose shot flies level along the street.
constexpr int levelPenetrationRow = 100010049;
/// A hammer turns faster than other thrown things.
constexpr float hammerSpinPeriod = 0.15f;

/// The last street of the modes whose three-street volleys keep to neighbouring streets; -1 where they reach all.
int lastVolleyStreet(int mode)
{
    switch (mode) {
    case 22: return 10;
    case 24:
    case 25:
    case 27: return 9;
    case 23:
    case 26:
    case 28: return 4;
    // A negative answer makes attackRange leave its street limits fully open.
    default: return -1;
    }
}
constexpr float knockSeconds = 0.1f;
// One tag for the push, so that a new knock can find and stop the one still running.
constexpr int knockTag = 3434;
/// Child z and tag of the attack and skill effects.
constexpr int effectZ = 8;
constexpr float labelRise = 35;
constexpr float labelStartScale = 0.5f;
constexpr float labelSpring = 0.1f;
constexpr float labelHold = 0.4f;
constexpr float labelFade = 0.2f;
constexpr float labelRiseDelay = 0.3f;
constexpr float labelRiseSeconds = 0.2f;
constexpr float numberSize = 20;
constexpr float largerNumberSize = 22;
constexpr float criticalNumberSize = 24;
constexpr int numberOutline = 2;
constexpr int numberTag = 7777;
constexpr int missTag = 8888;
constexpr float missLift = 10;
const char* const labelFont = "fonts/EncodeSansNormal-600-SemiBold.ttf";

/// A number's whole flight over a head: it springs from half to full size, holds, rises, and fades out in the meantime,
/// then goes back to the pool. It is two sequences of three steps each, the fading one stepped first, kept in one
/// place: a crowd of numbers then reads one object a frame each instead of a dozen spread over the heap. It steps and
/// rounds as the two sequences of stock actions would, to the last bit.
class LabelFlight : public engine::Action {
public:
    using Free = void (*)(engine::Text*);

    // The label is held by a bare pointer: the flight runs on that same label, which damageTexts
    // and then the pool keep alive.
    LabelFlight(engine::Text* label, Free free) : label(label), free(free) {}

    // Rewinds both tracks; the values to animate from are read later, as each part starts, so they
    // follow whatever was set on the label before.
    void start(engine::Node* node) override
    {
        Action::start(node);
        fading.restart();
        springing.restart();
    }

    // The fading decides when the flight ends. In that last frame the springing is not advanced
    // any more, which does not show because the opacity has already reached 0.
    float step(float dt) override
    {
        fading.advance(dt, [this](std::size_t part, Phase phase, float t) { fadePart(part, phase, t); });
        // The last step of the fading gives the number back, which stops this flight.
        if (fading.done || !label->isRunning())
            return 0;
        springing.advance(dt, [this](std::size_t part, Phase phase, float t) { springPart(part, phase, t); });
        return 0;
    }

    bool isDone() const override { return fading.done; }

private:
    enum class Phase { Start, Update };

    /// One sequence of three timed steps, stepped as a sequence of stock actions steps: its progress is the share of
    /// its length gone, a step starts once that reaches it, and a step that ends within a frame gives the next the
    /// rest.
    struct Track {
        // Seconds of each part; a part of length zero runs in the same call that completes the one
        // before it.
        std::array<float, 3> lengths;
        float duration = 0;
        float elapsed = 0;
        bool done = false;
        // How many parts are complete; update skips these and works on the part at this index.
        std::size_t finished = 0;
        bool currentStarted = false;

        // Negative lengths count as zero, here as in update, so the sum and the part borders
        // agree.
        explicit Track(std::array<float, 3> parts) : lengths(parts)
        {
            for (const float part : parts)
                duration += std::max(part, 0.0f);
        }

        void restart()
        {
            elapsed = 0;
            done = false;
            finished = 0;
            currentStarted = false;
        }

        // Adds the frame's time and passes on the share of the track that has gone. The end is
        // passed as exactly 1 rather than a quotient, so rounding cannot keep the last part from
        // completing, and calls after that do nothing.
        template <class Part>
        void advance(float dt, const Part& part)
        {
            if (done)
                return;
            elapsed += dt;
            if (elapsed >= duration) {
                done = true;
                update(1, part);
                return;
            }
            update(elapsed / duration, part);
        }

        // Turns the share into seconds and walks the parts from the first unfinished one. With
        // lengths 0.4, 0.2 and 0, a jump from 0.3 to 0.45 seconds completes part 0 with 1, starts
        // part 1, and updates it with 0.05 / 0.2 = 0.25.
        template <class Part>
        void update(float t, const Part& part)
        {
            const float time = t * duration;
            float begin = 0;
            for (std::size_t i = 0; i < lengths.size(); ++i) {
                const float length = std::max(lengths[i], 0.0f);
                const float end = begin + length;
                if (i >= finished) {
                    if (!currentStarted) {
                        // At the end of the track this wait is skipped, so one very long frame
                        // still starts and completes all remaining parts in order.
                        if (time < begin && t < 1)
                            return;
                        part(i, Phase::Start, 0);
                        currentStarted = true;
                    }
                    if (time >= end || t >= 1) {
                        currentStarted = false;
                        finished = i + 1;
                        part(i, Phase::Update, 1);
                    } else {
                        // The length test keeps a part of length zero from dividing by zero.
                        part(i, Phase::Update, length > 0 ? (time - begin) / length : 1);
                        return;
                    }
                }
                begin = end;
            }
        }
    };

    static float lerp(float from, float to, float t) { return from + (to - from) * t; }

    /// Holds, fades out, and gives the number back.
    void fadePart(std::size_t part, Phase phase, float t)
    {
        // Part 0 is the hold and needs no work, so neither branch handles it.
        if (part == 1) {
            // The fade begins from the opacity found at its start, not from an assumed 255.
            if (phase == Phase::Start)
                fadeFrom = label->getOpacity();
            else
                label->setOpacity(static_cast<int>(std::lround(lerp(fadeFrom, 0, t))));
        } else if (part == 2 && phase == Phase::Update) {
            // This part has length zero, so it follows directly on the end of the fade. The
            // callback stops the label's actions, this flight among them, so nothing may be done
            // with the number after it.
            free(label);
        }
    }

    /// Springs to full size, holds, and rises; the rise adds to any other move of the number.
    void springPart(std::size_t part, Phase phase, float t)
    {
        if (part == 0) {
            if (phase == Phase::Start) {
                scaleFrom = {label->getScaleX(), label->getScaleY()};
            } else {
                // The easing overshoots full size before it settles; the end is set to exactly 1
                // so that no rounding is left in the scale.
                const float eased = t >= 1 ? 1 : engine::easing::backOut(t);
                label->setScale(lerp(scaleFrom.x, 1, eased), lerp(scaleFrom.y, 1, eased));
            }
        } else if (part == 2) {
            if (phase == Phase::Start) {
                riseStart = risePrevious = label->getPosition();
            } else {
                // Whatever moved the label since the last step is added to the base of the rise.
                // If something shifted it by 5 to the right, the base shifts by 5 too, and the
                // rise goes on from there instead of pulling the label back.
                riseStart += label->getPosition() - risePrevious;
                const engine::Vec2 next = riseStart + engine::Vec2{0, labelRise} * t;
                label->setPosition(next);
                risePrevious = next;
            }
        }
    }

    engine::Text* label;
    Free free;
    // Both tracks add up to 0.6 seconds: 0.4 + 0.2 + 0 here, and 0.1 + 0.3 + 0.2 below. Changing
    // one length without the other side would cut the rise short or leave the number standing.
    Track fading{{labelHold, labelFade, 0}};
    Track springing{{labelSpring, labelRiseDelay, labelRiseSeconds}};
    float fadeFrom = 0;
    engine::Vec2 scaleFrom;
    engine::Vec2 riseStart;
    engine::Vec2 risePrevious;
};
constexpr engine::Color ink{20, 16, 28};
// Enemy and player in these names mean the side that is hit: a fighter whose current country is
// not 0 gets the enemy colours.
constexpr engine::Color enemyHitColor{255, 165, 30};
constexpr engine::Color enemyCriticalColor{255, 255, 0};
constexpr engine::Color playerHitColor{200, 50, 50};
constexpr engine::Color playerCriticalColor{255, 0, 0};
constexpr engine::Color enemyMissColor{255, 168, 255};
constexpr engine::Color playerMissColor{176, 255, 176};
constexpr engine::Color healColor{113, 231, 113};

// Compares the whole value, not a single bit: a slot holds one kind at a time, and a mask of
// several kinds would match none of them.
bool holds(std::int64_t slotKind, skillType::Mask kind)
{
    return slotKind == static_cast<std::int64_t>(kind);
}

/// A practice fight's critical chance on both sides, in per cent.
constexpr double practiceCriticalChance = 15;

/// A draw 0 to 99 below `percent`.
bool chance(double percent)
{
    // 100 or more succeeds with any draw and 0 or less with none. Fractions work like the next
    // whole number: 0.5 succeeds on a draw of 0 alone, the same as 1.
    return static_cast<double>(lrand48() % 100) < percent;
}

} // namespace

// Called from damaged while the critical odds are being settled. The sleeper wakes whatever the
// draw says; the draw decides just whether the chance becomes 100. A source enhance of 5 against
// an own one of 10 gives 50 per cent.
void AObject::setSleepCritical(double& criticalChance)
{
    if (!holds(debuffKind[debuff::sleep], skillType::SleepDebuff))
        return;
    // The more enhanced the sleeper's foe was against it, the surer the blow that wakes it.
    const double source = sleepSourceEnhance > 0 ? sleepSourceEnhance : 1;
    // Both enhance values count as at least 1, which keeps the division below defined for an
    // unenhanced fighter.
    const double own = data->enhancePlain > 0 ? static_cast<double>(data->enhancePlain) : 1;
    if (source / own * 100 > static_cast<double>(lrand48() % 100))
        criticalChance = 100;
    // The kind, timer and value are emptied together before the event goes out, so a handler that
    // looks at the slot finds the sleep gone.
    debuffKind.set(debuff::sleep, 0);
    debuffTimer[debuff::sleep] = 0;
    debuffValue[debuff::sleep] = 0;
    send(EVENT_HIT);
}

// The gang-wide rate multiplies the plain value before the buff is added: 100 with a rate of 2 and
// a buff of 50 gives 250. Besides being the power of a melee skill, the result serves as the guard
// and the mirror strength in damaged.
std::int64_t AObject::getSkillPowerValue() const
{
    double power = static_cast<double>(data->skillPlain);
    if (ActionLayer::gameMode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        power *= GameMaster::globalBuffAbilityup;
    std::int64_t value = static_cast<std::int64_t>(power);
    if (holds(buffKind[buff::skill], skillType::SkillBuff))
        value += buffValue[buff::skill];
    return value;
}

// Here the buff is added before the gang-wide rate, unlike in the skill's power: 100 with a buff
// of 50 and a rate of 2 gives 300. The mode's attackRate is not included, because damaged applies
// it later.
std::int64_t AObject::getAttackPowerValue() const
{
    double power = static_cast<double>(data->attackPlain);
    if (holds(buffKind[buff::attack], skillType::AtkBuff))
        power += static_cast<double>(buffValue[buff::attack]);
    if (ActionLayer::gameMode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        power *= GameMaster::globalBuffAbilityup;
    return static_cast<std::int64_t>(power);
}

// One frame of walking: settle a forced move or an enemy in reach first, take a step, then choose
// the target and goal that the next frame will walk to.
void AObject::whileMove(float dt)
{
    if (hp < 1) {
        send(STATE_DEATH);
        return;
    }
    // This call also refreshes heading and facing, which the step below relies on, so it has to
    // come before any movement.
    const float distance = getTargetDistance();
    if (skillCharging == 1)
        skillTimer += dt;
    ActionLayer* scene = ActionLayer::layer;
    const bool defendingSide0 = country == 0 && ActionLayer::gameMode == battleMode::defence;
    // A fighter being sent or dragged looks at no enemy and starts no skill until it is within 35
    // points of the goal; then the flag is dropped and the walk ends normally.
    if (forcedMove) {
        if (distance > arrivalDistance) {
            setPosition(getPosition() + heading * (moveSpeed * dt));
            // The lower a fighter stands, the greater its z, so it is drawn over those behind it.
            // A y of 300 gives 111100000 - 3000000 = 108100000.
            setZOrder(111100000 - static_cast<int>(getPositionY() * 10000));
            return;
        }
        forcedMove = false;
        send(EVENT_MOVE_END);
        return;
    }
    if (AObject* enemy = target; enemy && enemy->isAlive()) {
        if (distance <= range) {
            send(EVENT_MOVE_END);
            return;
        }
        // Reach is tested before this, so from a walk a magic skill starts only at an enemy still
        // out of range; whileBattle handles the others. The mask is tested first because
        // isUseSkill can change state and should not be asked needlessly.
        if ((gangster->skillMask & skillType::Magic) && isUseSkill()) {
            startSkill();
            skillCharging = 0;
            return;
        }
        // Far from the enemy the fighter walks level and turns towards its street position only
        // when closer. With a row range of 100 the limit is 250 points across. The row's range is
        // used here, not the fighter's own, which effects can change.
        if (std::abs(targetPos.x - getPositionX()) > 2 * gangster->range + 50)
            heading = {heading.x >= 0 ? 1.0f : -1.0f, 0};
    } else if (distance <= arrivalDistance) {
        if (defendingSide0) {
            send(EVENT_MOVE_END);
            return;
        }
        targetPos = marchGoal();
    }
    setPosition(getPosition() + heading * (moveSpeed * dt));
    setZOrder(111100000 - static_cast<int>(getPositionY() * 10000));

    // The target is chosen anew after each ordinary step, so a walker can switch to a better one
    // on the way; without a scene it has none.
    target = scene ? scene->findTarget(this) : nullptr;
    if (AObject* enemy = target) {
        targetPos = enemy->getPosition();
        return;
    }
    // A defender on side 0 keeps its given goal when it sees no enemy, and stops there instead of
    // marching on. The distance is measured again because the step has just changed the position.
    if (defendingSide0) {
        if (getTargetDistance() <= arrivalDistance)
            send(EVENT_MOVE_END);
        return;
    }
    // Spawn mode 1 turns the marching direction round: a fighter of side 0 then looks for its next
    // step to the left.
    const int side = spawnMode == 1 ? 1 - country : country;
    // The point moves along with the fighter, so it stays 100 ahead, beyond the arrival distance
    // of 35, and the walk does not end for lack of an enemy. Its y brings a strayed fighter back
    // to its street.
    targetPos = {getPositionX() + (side == 0 ? searchStep : -searchStep), getObjectPosY(streetType)};
}

// Stands in reach of the target and strikes whenever the attack timer is full. A lost or protected
// target sends the fighter back to idle, and one that has moved out of range sends it walking.
void AObject::whileBattle(float dt)
{
    if (hp < 1) {
        send(STATE_DEATH);
        return;
    }
    AObject* enemy = target;
    if (!enemy || !enemy->isAlive() || !enemy->enableAttack()) {
        send(STATE_IDLE);
        return;
    }
    // Magic skills are tried in each frame, without waiting for the attack delay; other skills get
    // their chance further down, in place of an ordinary attack.
    if ((gangster->skillMask & skillType::Magic) && isUseSkill()) {
        startSkill();
        skillCharging = 0;
        return;
    }
    targetPos = enemy->getPosition();
    if (getTargetDistance() > range) {
        send(STATE_MOVE);
        return;
    }
    if (skillCharging == 1)
        skillTimer += dt;
    attackTimer += dt;
    if (attackTimer < attackDelay)
        return;
    // The timer restarts from 0 and does not carry the excess over, so the gap between two attacks
    // is at least the full delay. The skill below uses up this turn as well.
    attackTimer = 0;
    ++attackCount;
    if (isUseSkill()) {
        startSkill();
        return;
    }
    DataLoader::getInstance()->playSound(gangster->atksound);
    send(STATE_ATTACK);
}

// Spreads one attack over its animation: the blow falls once, at its moment, and the state ends
// when stateTime has passed.
void AObject::whileAttack(float dt)
{
    stateElapsed += dt;
    if (stateElapsed > stateTime) {
        send(EVENT_ATTACK_END);
        return;
    }
    // The moment of the blow stretches with delayScale: at 1.5 it comes after 0.45 seconds instead
    // of 0.3.
    if (!hitDone && stateElapsed >= ObjectHitDt * static_cast<float>(delayScale))
        attackObject();
}

void AObject::attackObject()
{
    // Set before the blow, so that the remaining frames of this attack do not strike again.
    hitDone = true;
    if (gangster->atkType == 0)
        attackMelee(false, false, 0, true);
    else
        attackRange(false, false, 0);
}

// Strikes the current target at once. The kind 0 handed to damaged marks a melee blow, which
// decides there which guards, which mirror and whether a flinch apply. If the target has gone
// meanwhile, no one is hurt but the effect still shows.
void AObject::attackMelee(bool isSkill, bool stun, float knock, bool showEffect)
{
    const std::int64_t damage = isSkill ? getSkillPowerValue() : getAttackPowerValue();
    if (AObject* enemy = target)
        enemy->damaged(0, this, damage, isSkill, stun, knock, false, false, nullptr, 0);
    if (showEffect)
        showMyEffect(isSkill, 0.1f, true);
}

// Works out the damage, the starting point and the projectile's kind once, then picks the enemies
// by the skill's mask and fires one projectile at each. The victim's side of it, such as criticals
// and guards, is settled on arrival.
void AObject::attackRange(bool isSkill, bool /*stun*/, float /*knock*/)
{
    ActionLayer* scene = ActionLayer::layer;
    AObject* enemy = target;
    if (!scene)
        return;
    const skillType::Mask mask1 = gangster->skillMask;
    const skillType::Mask mask2 = gangster->skillMask2;
    std::int64_t damage = 0;
    // Adds up the plain skill power, what SkillAdd hits have taken so far, the skill buff, and for
    // Skill300 the attack power too.
    if (isSkill) {
        damage = data->skillPlain;
        if (mask1 & skillType::SkillAdd)
            damage += stolenSkill;
        if (holds(buffKind[buff::skill], skillType::SkillBuff))
            damage += buffValue[buff::skill];
        if (mask2 & skillType::Skill300)
            damage += data->attackPlain;
    } else {
        damage = data->attackPlain;
        if (holds(buffKind[buff::attack], skillType::AtkBuff))
            damage += buffValue[buff::attack];
        if (mask1 & skillType::AtkAdd)
            damage += stolenAttack;
    }
    // Applied after all additions, so stolen power and buffs grow with the gang's rate as well:
    // (100 + 50) * 2 = 300.
    if (ActionLayer::gameMode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        damage = rules::scaled(damage, GameMaster::globalBuffAbilityup);
    const std::string& bone = isSkill ? gangster->skillBone : gangster->atkBulletBone;
    // Half the body's height is the starting point when there is no skeleton or it lacks the bone.
    engine::Vec2 start{0, bounds.size.height * 0.5f};
    if (skeleton)
        if (auto at = skeleton->getBonePosition(bone))
            start = *at;
    int kind = ABullet::kindOfBone(bone);
    float spinPeriod = ABullet::defaultSpinPeriod;
    if (isSkill) {
        // The first matching mask wins. Explosion and penetration add to the kind taken from the
        // bone, while the boomerang and the thrown things replace it.
        if (mask1 & skillType::Explosion) {
            kind |= bulletKind::explosion;
        } else if (mask1 & skillType::Penetration) {
            kind |= gangster->id == levelPenetrationRow ? bulletKind::levelPenetration : bulletKind::penetration;
            if (mask2 & skillType::Boomerang)
                kind = bulletKind::boomerang;
        } else if (mask1 & skillType::Drum) {
            kind = bulletKind::drum | bulletKind::explosion;
        } else if (mask1 & skillType::Dynamite) {
            kind = bulletKind::dynamite | bulletKind::explosion;
        } else if (mask2 & skillType::Hammer) {
            kind = bulletKind::hammer;
            spinPeriod = hammerSpinPeriod;
        }
        // Checked last and on its own, so a flame replaces whatever kind was chosen above, unless
        // the skill also carries Skill300.
        if (!(mask2 & skillType::Skill300) && (mask2 & skillType::Flame))
            kind = bulletKind::flame;
    }
    // Takes a projectile for one aim, puts it into the scene at the starting point and only then
    // fires it. The masks travel with it, and attackedBullet reads the skill's effects from them.
    const auto shoot = [&](AObject* aim, std::int64_t shotMask1, std::int64_t shotMask2) {
        ABullet* bullet =
            isSkill ? ABullet::allocBullet(gangster->skillBullet, gangster->skillBulletRotate == 1,
                                           gangster->skillBulletScale, gangster->skillBulletSpeed, kind, spinPeriod)
                    : ABullet::allocBullet(gangster->atkBullet, gangster->atkBulletRotate == 1,
                                           gangster->atkBulletScale, gangster->atkBulletSpeed, kind, spinPeriod);
        scene->addChildBullet(bullet, this, start);
        bullet->fire(this, aim, damage, shotMask1, gangster->skillEffectHit, gangster->skillEffectHitScale, shotMask2,
                     areaReduction);
    };
    const auto skillMask1 = static_cast<std::int64_t>(mask1);
    const auto skillMask2 = static_cast<std::int64_t>(mask2);
    // The skills that pick several enemies fire one projectile at each.
    const auto volley = [&](int found) {
        // A copy, because hits is refilled by each multi-target search; a search set off while
        // firing would otherwise change the list under the loop.
        const std::vector<AObject*> aims = hits;
        // In a skill-delay volley the first projectile carries no second mask; the later ones keep
        // it.
        for (std::size_t i = 0; i < aims.size() && static_cast<int>(i) < found; ++i)
            shoot(aims[i], skillMask1, (mask1 & skillType::SkillDelay) && i == 0 ? 0 : skillMask2);
    };
    // Two empty masks are how attackedBullet tells an ordinary shot from a skill.
    if (!isSkill) {
        if (enemy)
            shoot(enemy, 0, 0);
    } else if (mask1 & skillType::FireRand) {
        volley(fireRandTarget(skillType::FireRand, randomShots));
    } else if (mask1 & skillType::Target3) {
        int low = 0;
        int high = std::numeric_limits<int>::max();
        if (const int last = lastVolleyStreet(ActionLayer::gameMode); last >= 0) {
            // The window of three streets is pushed inwards at the edges. With a last street of
            // 10, street 0 covers 0 to 2, street 5 covers 4 to 6, and street 10 covers 8 to 10.
            low = std::clamp(streetType - 1, 0, std::max(last - (volleyStreets - 1), 0));
            high = low + volleyStreets - 1;
        }
        bool fired = false;
        // Iterates over a copy as well, so that changes to the scene's target list while shooting
        // cannot disturb the loop.
        const std::vector<AObject*> streetTargets = ActionLayer::targetObject[static_cast<std::size_t>(country)];
        for (AObject* aim : streetTargets)
            if (aim->getStreetType() >= low && aim->getStreetType() <= high) {
                shoot(aim, skillMask1, skillMask2);
                fired = true;
            }
        // With no one in the window the whole skill goes to the current target, so that it is not
        // wasted.
        if (!fired && enemy)
            shoot(enemy, skillMask1, skillMask2);
    } else if (mask1 & skillType::ReturnHome) {
        if (AObject* sent = findLongTarget(skillType::ReturnHome, returnHomeReach)) {
            // The mark is set when the shot leaves, not when it lands, so the finder can already
            // pass over this enemy for others while the shot is in flight.
            sent->debuffKind.set(debuff::returnHome, static_cast<std::int64_t>(skillType::ReturnHome));
            // Starting below zero lengthens the mark: with a bonus of 2 the timer runs from -2 to
            // 7, nine seconds in all.
            sent->debuffTimer[debuff::returnHome] = -debuffTimeBonus;
            shoot(sent, skillMask1, skillMask2);
        }
    } else if (mask1 & skillType::DotDmg) {
        const int found = fireRandTarget(skillType::DotDmg, burnShots);
        const std::vector<AObject*> aims = hits;
        for (std::size_t i = 0; i < aims.size() && static_cast<int>(i) < found; ++i) {
            // Marked at firing like the sending-home shot; the burn itself starts in
            // attackedBullet once the projectile has landed.
            aims[i]->debuffKind.set(burnSlot, static_cast<std::int64_t>(skillType::DotDmg));
            aims[i]->debuffTimer[burnSlot] = -burnMarkExtra;
            shoot(aims[i], skillMask1, skillMask2);
        }
    } else if (mask1 & skillType::DamageCurse) {
        volley(findWideTargets(skillType::DamageCurse, curseShots, curseReach));
    } else if (mask1 & skillType::SkillDelay) {
        volley(findWideTargets(skillType::SkillDelay, delayShots, delayReach));
    } else if (enemy) {
        shoot(enemy, skillMask1, skillMask2);
    }
    showMyEffect(isSkill, 0.1f, true);
}

// Takes one blow from start to finish and answers false just for a dodge; a mirrored blow counts
// as a hit although it costs nothing. Kind 0 is melee, anything else is ranged. The attacker may
// be null. noCounter stops mirrors and curses from answering, and fixedDamage does that too and
// also leaves out the attacker's rates.
bool AObject::damaged(int kind, AObject* attacker, std::int64_t damage, bool isSkill, bool stun, float knock,
                      bool noCounter, bool fixedDamage, ABullet* bullet, int criticalBonus)
{
    using User = UserDataManager;
    // The first skill blow that arrives is dodged and opens the evasion buff; while the slot holds
    // it, further skill blows miss too. Attackers whose skill removes defences go straight
    // through.
    if (isSkill && attacker && !(attacker->gangster->skillMask & skillType::DefRemove) &&
        (gangster->skillMask2 & skillType::SkillEvasion)) {
        if (holds(buffKind[buff::defence], skillType::SkillEvasion)) {
            showMissLabel();
            return false;
        }
        // The value counts the openings, so the buff cannot be opened again while that count is
        // above 0.
        if (buffValue[buff::defence] <= 0) {
            buffKind.set(buff::defence, static_cast<std::int64_t>(skillType::SkillEvasion));
            buffTimer[buff::defence] = 0;
            showMyEffect(true, buffTimeBonus + debuffEnd, false);
            showMissLabel();
            ++buffValue[buff::defence];
            return false;
        }
    }
    if (const int evasion = medalValue(MedalType::Evasion); evasion >= 1 && chance(evasion)) {
        showMissLabel();
        return false;
    }
    DataLoader::getInstance()->playSound("sfx_ingame_hit");
    // The fighter's own skill power is both what its guards take off and what some mirrors send
    // back. An attacker with passive 13 weakens it: at a value of 30, a guard of 1000 becomes 700.
    std::int64_t guard = getSkillPowerValue();
    if (attacker && attacker->data->passiveId.get() == 13)
        guard = rules::scaled(guard, (1 - attacker->data->passiveValue.get() / 100.0));
    // The curse's surcharge joins before the guard, so the guard can absorb it too.
    if (holds(debuffKind[debuff::damageUp], skillType::DmgDebuff))
        damage += debuffValue[debuff::damageUp];
    const std::int64_t defence = buffKind[buff::defence];
    if ((holds(defence, skillType::MeleeDef) && kind == 0) || (holds(defence, skillType::RangeDef) && kind != 0) ||
        holds(defence, skillType::AllDef) || (holds(defence, skillType::SkillDef) && isSkill)) {
        // A blow weaker than the guard still costs something: 100 against a guard of 150 gives
        // -50, which becomes 1.
        damage -= guard;
        if (damage < 0)
            damage = 1;
    }
    // Immunity cancels the stun here and the knock further down, but not the damage.
    const bool immune = holds(buffKind[buff::immune], skillType::Immune);
    if (stun && (immune || (medalValue(MedalType::StunIgnore) > 0 && chance(medalValue(MedalType::StunIgnore)))))
        stun = false;
    // No answer goes to a missing or dying attacker.
    if (!fixedDamage && !noCounter && attacker && attacker->isAlive() && attacker->getState() != STATE_DEATH) {
        // The answer is itself sent with noCounter set; without that, two fighters with mirrors
        // would throw one blow back and forth without end. It counts as a skill blow, so the
        // attacker's guards against skills work on it.
        const auto reflect = [&](std::int64_t amount) {
            attacker->damaged(attacker->gangster->atkType, this, amount, true, false, 0, true, false, nullptr, 0);
        };
        const std::int64_t mirror = buffKind[buff::reflect];
        // The melee mirror returns the guard's strength, however hard the blow was, and the
        // fighter loses nothing.
        if (kind == 0 && holds(mirror, skillType::DmgReflect)) {
            reflect(guard);
            return true;
        }
        if (kind != 0 && holds(mirror, skillType::LDmgReflect)) {
            const std::int64_t theirs = attacker->getSkillPowerValue();
            // The odds are this fighter's skill power as a percentage of the attacker's, but at
            // least 10: 300 against 1000 gives 30, and 50 against 1000 gives 10 rather than 5.
            // When the draw fails the shot is still swallowed.
            const int odds =
                std::max(reflectOddsFloor, theirs > 0 ? static_cast<int>(static_cast<double>(getSkillPowerValue()) /
                                                                         static_cast<double>(theirs) * 100)
                                                      : reflectOddsFloor);
            if (lrand48() % 100 < odds)
                reflect(damage);
            return true;
        }
        if ((holds(defence, skillType::SkillDmgX) && isSkill) || (holds(defence, skillType::AtkDmgX) && !isSkill)) {
            reflect(guard);
            return true;
        }
        // A cursed attacker suffers half of what it deals; the blow still lands.
        if (holds(attacker->debuffKind[debuff::damageCurse], skillType::DamageCurse) && damage / 2 > 0)
            reflect(damage / 2);
        // Lowers the victim's plain skill power by the ratio of the two powers. An attacker at 200
        // against an own 1000, with both rates 1, leaves a share of 0.8 and so 800; a stronger
        // attacker leaves 1. The record itself is changed, so repeated hits add up.
        if (attacker->gangster->skillMask2 & skillType::AtkSkillDebuff) {
            const double own = static_cast<double>(data->skillPlain) * skillRate;
            if (own > 0) {
                const double share = 1 - static_cast<double>(attacker->data->skillPlain) * attacker->skillRate / own;
                if (share < 1)
                    data->skillPlain = std::max<std::int64_t>(1, rules::scaled(data->skillPlain, share));
            }
        }
    }

    // Critical hits: the side that is hit picks the rule, the mode its figures.
    const int mode = ActionLayer::gameMode;
    // Without a scene the value 10 stands for round 1 in the divisions by 10 below.
    const double roundValue = ActionLayer::layer ? static_cast<double>(ActionLayer::layer->getRoundValue()) : 10;
    const bool versus = mode >= battleMode::versus;
    const int attackerPassive = attacker ? attacker->data->passiveId.get() : 0;
    const double attackerPassiveValue = attacker ? attacker->data->passiveValue.get() : 0;
    const double passiveCut = data->passiveId.get() == 14 ? 1 - data->passiveValue.get() / 100.0 : 1;
    // The attacker's own critical odds and weight from its passive and medals; none for a support's charge.
    const double attackerOdds =
        attacker ? (attackerPassive == 6 ? attackerPassiveValue : 0) + attacker->medalValue(MedalType::CriProb) : 0;
    const double attackerWeight = attacker ? (attackerPassive == 4 ? attackerPassiveValue / 100 : 0) +
                                                 attacker->medalValue(MedalType::CriDmg) / 100.0
                                           : 0;
    bool critical = false;
    bool rolled = true;
    double criticalChance = 0;
    double multiplier = 1;
    if (mode == battleMode::defence) {
        // In a defence only the other side can be hit critically, and only while the tool buff is
        // not zero.
        rolled = country == 1 && User::criProbToolBuffValue != 0;
        criticalChance = User::criProbToolBuffValue + (isSkill ? 0 : User::atkCriProbValue);
        multiplier = User::criDmgToolBuffRate + (isSkill ? 0 : User::atkCriDmgValue);
    } else if (country == 0 && versus) {
        const stFightFigures& other = FightFigures::current;
        criticalChance = mode == battleMode::practice
                             ? practiceCriticalChance
                             : other.tcp - User::criProbToolDebuffValue * passiveCut + attackerOdds;
        criticalChance += isSkill ? 0 : other.acp;
        multiplier = std::max(1.5, User::criDmgDebuffValue * (other.tcd + (isSkill ? 0 : other.acd) + attackerWeight));
    } else if (country == 0) {
        // The odds and weight against the player's side grow with the round value: 100000 gives a
        // share of 0.5, so 15 per cent before the debuff and a factor of 2 + 5 = 7. The odds stop
        // growing at 30 per cent.
        const double share = roundValue / 10 / 20000;
        criticalChance = std::min(static_cast<int>(share * 30), 30) - User::criProbToolDebuffValue;
        multiplier = std::max(1.5, (2 + share * 10) * User::criDmgDebuffValue);
    } else if (versus) {
        const stFightFigures& other = FightFigures::current;
        criticalChance = mode == battleMode::practice
                             ? practiceCriticalChance
                             : User::criProbToolBuffValue - other.tcpd * passiveCut + attackerOdds;
        criticalChance += isSkill ? 0 : User::atkCriProbValue;
        multiplier = std::max(
            1.5, other.cdd * (User::criDmgToolBuffRate + (isSkill ? 0 : User::atkCriDmgValue) + attackerWeight));
    } else {
        const double round = roundValue / 10;
        // Beyond round 100000 the player's critical odds shrink: round 150000 takes off 10 points,
        // and from round 200000 on it stays at 20.
        double cut = round > 100000 ? std::min(20, static_cast<int>((round - 100000) / 100000 * 20)) : 0;
        criticalChance = User::criProbToolBuffValue - cut * passiveCut + (isSkill ? 0 : User::atkCriProbValue);
        multiplier = User::criDmgToolBuffRate + (isSkill ? 0 : User::atkCriDmgValue);
    }
    if (rolled) {
        // The sleeper's rule can replace the chance with 100, so it has to run before the shot's
        // own bonus is added.
        setSleepCritical(criticalChance);
        criticalChance += criticalBonus;
        if (criticalChance > 0 && chance(criticalChance)) {
            critical = true;
            damage = rules::scaled(damage, multiplier);
        }
    }

    // Rates and the cutting passives come after the critical, so they scale the enlarged damage
    // too.
    if (attacker && !fixedDamage) {
        damage = rules::scaled(damage, (isSkill ? attacker->skillRate : attacker->attackRate));
        const bool melee = attacker->gangster->atkType == 0;
        // Passive numbers that cut this blow: 7 and 8 for a ranged fighter's attack and skill, 9
        // and 10 for a melee one's. The attacker's type decides, not the kind of the blow.
        const int cutting = melee ? (isSkill ? 10 : 9) : (isSkill ? 8 : 7);
        if (data->passiveId.get() == cutting)
            damage = rules::scaled(damage, (1 - data->passiveValue.get() / 100.0));
        if (isSkill && attacker->isAlive() && attacker->getState() != STATE_DEATH) {
            // The heal is the full computed damage, even if the victim had fewer hit points left,
            // but onHeal caps it at the attacker's maximum.
            if (attacker->gangster->skillMask & skillType::SuckBlood) {
                attacker->onHeal(damage);
            } else if (attacker->gangster->skillMask & skillType::DefRemove) {
                // The guard has already been subtracted from this blow, so removing the defence
                // and the immunity helps the blows that follow.
                for (const int slot : {buff::defence, buff::immune})
                    if (buffKind[static_cast<std::size_t>(slot)]) {
                        buffKind.set(static_cast<std::size_t>(slot), 0);
                        if (skillEffect)
                            skillEffect->setVisible(false);
                        skillTimer = 0;
                    }
            }
        }
    }

    damagedLabelEffect(damage, isSkill, critical);

    // A fighter already dying still shows the number, but is neither knocked, stunned nor sent to
    // its death a second time.
    if (getState() == STATE_DEATH)
        return true;
    // Each hit taken adds the skill power to the attack on the record: with 500 and 100, two hits
    // make it 700.
    if (gangster->skillMask2 & skillType::AddAtkFromSkill)
        data->attackPlain += data->skillPlain;
    // Comes before the death test, so the killing blow also pushes the body.
    if (knock > 0 && !immune)
        knockBack(attacker, knock, bullet, fixedDamage);
    if (!isAlive()) {
        send(STATE_DEATH);
        return true;
    }
    // The stun ends the reactions here, as the faint takes the place of an ordinary flinch.
    if (stun) {
        debuffKind.set(debuff::stun, static_cast<std::int64_t>(skillType::Stun));
        debuffTimer[debuff::stun] = 0;
        send(STATE_FAINT);
        return true;
    }
    const int state = getState();
    // A fighter in the middle of an attack or skill is not interrupted by ordinary blows.
    if (state != STATE_ATTACK && state != STATE_SKILL) {
        const int shock = medalValue(MedalType::ShockIgnore);
        const bool shrugged = shock > 0 && chance(shock);
        // Only melee blows make a fighter flinch. In battle this is an event the state handles
        // itself, elsewhere a change to the damaged state.
        if (kind == 0 && !shrugged && !holds(buffKind[buff::skillReUse], skillType::SkillReUse)) {
            send(state == STATE_BATTLE ? EVENT_HIT : STATE_DAMAGED);
            return true;
        }
        // attackedBullet sets the rooting mark before it calls this method, so the rooting shot
        // itself already stops the walk.
        if (state == STATE_MOVE && holds(debuffKind[debuff::notMove], skillType::NotMove))
            send(EVENT_MOVE_END);
    }
    return true;
}

// Burns by repeated calls of damaged, each tick with its own dodge, guard and critical. One
// schedule key means one burn at a time: a second one neither adds to the first nor prolongs it.
void AObject::objectDotDamage(std::int64_t amount, AObject* attacker)
{
    static constexpr std::string_view burnKey = "objectDotDamage";
    if (isScheduled(burnKey) || holds(buffKind[buff::immune], skillType::Immune))
        return;
    const float bonus = attacker ? attacker->debuffTimeBonus : 0;
    const auto repeats = static_cast<unsigned>(burnTicks + bonus * burnTicksPerBonus);
    // A weak reference, because the burner may be gone before the burn ends; the next tick then
    // finds null and stops.
    engine::Weak<AObject> burner = attacker;
    schedule(
        burnKey,
        [this, amount, burner](float) {
            AObject* source = burner;
            if (isAlive() && getState() != STATE_DEATH && source && source->isAlive()) {
                damaged(3, source, amount, true, false, 0, false, false, nullptr, 0);
                return;
            }
            // Reached when either fighter has fallen: the schedule is cancelled and the flame, if
            // still there, goes with it.
            unschedule(burnKey);
            if (labelNode)
                if (engine::Node* icon = labelNode->getChildByTag(burnIconTag))
                    icon->removeFromParent();
        },
        burnInterval, repeats, burnInterval);
    if (!labelNode || labelNode->getChildByTag(burnIconTag))
        return;
    auto icon = engine::make<engine::Sprite>(burnIcon);
    icon->setFlippedX(facing == 1);
    icon->setTag(burnIconTag);
    icon->setPosition(0, burnIconY);
    icon->setScale(burnIconScale);
    icon->setColor(engine::colors::black);
    labelNode->addChild(icon, burnIconZ);
    icon->runAction(act::removeAfter(burnIconSeconds));
}

// Starts a forced walk of 550 points and answers how long it takes at the present speed: at 110
// points a second, 5 seconds. An immune fighter stays and the answer is 0.
float AObject::objecReturnHome()
{
    if (holds(buffKind[buff::immune], skillType::Immune))
        return 0;
    float way = 0;
    // In a defence the way back is the opposite of where the fighter is heading; elsewhere its
    // base side decides, so a converted fighter is still sent to its original end.
    if (ActionLayer::gameMode == battleMode::defence)
        way = heading.x >= 0 ? -1.0f : 1.0f;
    else
        way = baseCountry == 1 ? 1.0f : -1.0f;
    // The flag and the goal are set before the state changes, so that the first walking frame
    // already ignores enemies and heads for this point.
    forcedMove = true;
    targetPos = {getPositionX() + returnHomeDistance * way, getPositionY()};
    send(STATE_MOVE);
    return moveSpeed > 0 ? returnHomeDistance / moveSpeed : 0;
}

// Turns a knock into a short push. The figures of both sides are added to or taken from the blow's
// own knock, and a sum of 0 or less pushes no one. A knock of 1 with a surplus of 0.2 moves the
// victim 1.2 * 85 = 102 points.
void AObject::knockBack(AObject* attacker, float knock, const ABullet* bullet, bool fixedDamage)
{
    using User = UserDataManager;
    // The other side's knock figures exist only in the versus fights.
    const bool versus = ActionLayer::gameMode >= battleMode::versus;
    if (baseCountry == 1) {
        knock += static_cast<float>(User::knockValue);
        if (versus)
            knock -= FightFigures::current.knockR;
    } else if (versus) {
        knock += FightFigures::current.knock - static_cast<float>(User::knockReduceValue);
    }
    if (knock <= 0)
        return;
    // A hand wind blows its victims away from itself; other hits push away from the attacker. A charge without one
    // pushes the way of the side it was sent against: the player's side back towards its own end.
    float direction = 1;
    if (attacker && bullet && (attacker->gangster->skillMask & skillType::HandWind))
        direction = getPositionX() >= bullet->getPositionX() ? 1.0f : -1.0f;
    else if (attacker)
        direction = getPositionX() >= attacker->getPositionX() ? 1.0f : -1.0f;
    else if (fixedDamage && bullet && bullet->getEnemySide() != 1)
        direction = -1;
    // Pushes do not add up: a new one replaces the one still running, and brings the same closing
    // check for death with it.
    stopActionByTag(knockTag);
    Ref keep = this;
    runAction(act::sequence({act::ease(act::moveBy(knockSeconds, {knock * knockDistance * direction, 0}),
                                       engine::easing::cubicOut),
                             act::call([this] {
                                 // After the push, a fighter without hit points that is not yet
                                 // dying is sent to its death.
                                 if (!isAlive() && getState() != STATE_DEATH && getState() != STATE_NONE)
                                     send(STATE_DEATH);
                             })}),
              knockTag);
}

// Translates a projectile's masks into the blow that damaged settles, and then applies the effect
// the shot carries. False means the shot was dodged or swallowed; a fighter already without hit
// points is left untouched and answers true.
bool AObject::attackedBullet(ABullet* bullet, std::int64_t mask1, std::int64_t mask2, bool isSkill, bool noEffects,
                             bool blast, int kind)
{
    if (!isAlive())
        return true;
    const bool skillHit = mask1 != 0 || mask2 != 0;
    const bool stun = (static_cast<skillType::Mask>(mask1) & skillType::Stun) != 0;
    float knock = 0;
    // The stun of a random or three-street volley lasts longer.
    if (stun && (static_cast<skillType::Mask>(mask1) & (skillType::FireRand | skillType::Target3))) {
        debuffKind.set(debuff::longStun, static_cast<std::int64_t>(skillType::FireRand));
        debuffTimer[debuff::longStun] = 0;
    }
    if (static_cast<skillType::Mask>(mask1) & skillType::Knock)
        knock = 1;
    if (static_cast<skillType::Mask>(mask1) & skillType::Knock2X)
        knock = 1.5f;
    const auto secondMask = static_cast<skillType::Mask>(mask2);
    const int criticalBonus = (secondMask & skillType::HeadShot)       ? 100
                              : (secondMask & skillType::HeadShotHalf) ? 50
                                                                       : 0;
    AObject* attacker = bullet->getOwner();
    std::int64_t damage = bullet->getDamage();
    // The fighter's skill power is taken off the shot and written back to the projectile, so
    // whoever it hits next gets the weaker shot: 1000 against 300 goes on as 700.
    if (isSkill && (gangster->skillMask2 & skillType::PainHalf)) {
        damage = std::max<std::int64_t>(damage - data->skillPlain, 1);
        bullet->setDamage(damage);
        if (bullet->getImage())
            bullet->getImage()->setOpacity(painHalfOpacity);
    }
    // These passives cut only this fighter's share; the projectile itself keeps its damage for
    // others.
    const int passive = data->passiveId.get();
    if ((passive == blastProofPassive && blast) || (passive == pierceProofPassive && isSkill))
        damage = rules::scaled(damage, (1 - data->passiveValue.get() / 100.0));
    const bool immune = holds(buffKind[buff::immune], skillType::Immune);
    const float bonus = attacker ? attacker->debuffTimeBonus : 0;
    // A flame shot never roots, since the rooting is tested only when the flame mask is missing.
    if (secondMask & skillType::Flame) {
        if (passive == flameProofPassive)
            damage = rules::scaled(damage, (1 - data->passiveValue.get() / 100.0));
    } else if ((static_cast<skillType::Mask>(mask1) & skillType::NotMove) && isAlive() && !immune) {
        // Set before the call of damaged, which looks at this slot to end a walk. The timer starts
        // at minus one second and the bonus, so the rooting lasts 8 seconds without a bonus.
        debuffKind.set(debuff::notMove, static_cast<std::int64_t>(skillType::NotMove));
        debuffTimer[debuff::notMove] = -(bonus + 1);
        if (range < notMoveRangeBelow)
            range = notMoveRange;
    }
    if (!damaged(kind, attacker, damage, skillHit, stun, knock, false, noEffects, bullet, criticalBonus))
        return false;
    if (noEffects)
        return true;
    // A fighter with this buff takes the damage and swallows the skill shot; the projectile is
    // given back here, so the method has to leave without touching it again.
    if (isSkill && holds(buffKind[buff::penetSuck], skillType::PenetSuck)) {
        ABullet::freeBullet(bullet);
        return false;
    }
    // One chain, so a shot brings at most one of these effects, the first that matches in this
    // order.
    const auto hitMask = static_cast<skillType::Mask>(mask1);
    if (hitMask & skillType::ReturnHome) {
        if (isAlive())
            objecReturnHome();
    } else if (hitMask & skillType::DotDmg) {
        // The burn takes its strength from the projectile, not from the local damage, so the cuts
        // by passives made above do not weaken the ticks.
        if (isAlive())
            objectDotDamage(bullet->getDamage(), attacker);
    } else if (hitMask & skillType::SkillDelay) {
        if (isAlive() && !immune) {
            skillTimer += skillDelaySeconds;
            debuffKind.set(debuff::skillDelay, static_cast<std::int64_t>(skillType::SkillDelay));
            debuffTimer[debuff::skillDelay] = -bonus;
        }
    } else if (hitMask & skillType::SkillAdd) {
        // The attacker's store grows by the victim's power while the victim keeps its own;
        // attackRange adds the store to later skill shots.
        if (attacker && attacker->isAlive())
            attacker->stolenSkill += data->skillPlain;
    } else if (hitMask & skillType::AtkAdd) {
        if (attacker && attacker->isAlive())
            attacker->stolenAttack += data->attackPlain;
    } else if (hitMask & skillType::AtkDelay) {
        if (isAlive() && !immune)
            attackTimer += attackDelayHit;
    } else if (hitMask & skillType::DamageCurse) {
        if (isAlive() && !immune) {
            debuffKind.set(debuff::damageCurse, static_cast<std::int64_t>(skillType::DamageCurse));
            // The timer runs from -(bonus + 2) to 7, nine seconds without a bonus; the icon is
            // taken away 0.2 seconds earlier, after 8.8.
            debuffTimer[debuff::damageCurse] = -(bonus + curseExtra);
            showHeadEffect("Effect_Skill_DogCurse.png", 1, curseIconTag, bonus + curseExtra + debuffEnd - 0.2f);
        }
    } else if (hitMask & skillType::SpeedDebuff) {
        if (attacker)
            objectSpeedDebuff(attacker, -1, slowShotIconScale);
    }
    return true;
}

// The place where damaged takes hit points away. The bar is brought up to date even when the
// player has switched the numbers off.
void AObject::damagedLabelEffect(std::int64_t damage, bool isSkill, bool critical)
{
    // An amount that overflowed counts as the largest.
    if (damage < 0)
        damage = std::numeric_limits<std::int64_t>::max();
    if (hp < damage) {
        hp = 0;
        // The saving buff keeps a fighter at 1 hit point and notes that in the slot's value;
        // onHeal refuses healing as long as the note stands.
        if (holds(buffKind[buff::defence], skillType::NotDeath)) {
            hp = 1;
            buffValue[buff::defence] = 1;
        }
    } else {
        hp -= damage;
    }
    hp = std::min(hp, maxHp);
    if (hpBarBack)
        hpBarBack->setVisible(true);
    updateHpBar();
    if (UserDataManager::getInstance()->getShowDamageLabel() != 1)
        return;
    engine::Color color = country != 0 ? enemyHitColor : playerHitColor;
    float size = isSkill ? largerNumberSize : numberSize;
    // A critical replaces both colour and size, whether it was a skill or not.
    if (critical) {
        color = country != 0 ? enemyCriticalColor : playerCriticalColor;
        size = criticalNumberSize;
    }
    showLabel(numberTag, GameMaster::toStringShortText(static_cast<std::uint64_t>(damage)), color, size, {0, 0});
}

// Uses its own tag, so a miss does not wipe out a damage number that is still flying.
void AObject::showMissLabel()
{
    showLabel(missTag, "Miss", country != 0 ? enemyMissColor : playerMissColor, criticalNumberSize, {0, missLift});
}

// The amount is cut to what is missing, and that is what shows: a heal of 300 at 900 of 1000 shows
// 100. It shares the damage number's tag, so it takes that number's place.
bool AObject::onHeal(std::int64_t amount)
{
    if (hp == maxHp || (holds(buffKind[buff::defence], skillType::NotDeath) && buffValue[buff::defence] == 1))
        return false;
    amount = std::min(amount, maxHp - hp);
    hp += amount;
    updateHpBar();
    showLabel(numberTag, GameMaster::toStringShortText(static_cast<std::uint64_t>(std::max<std::int64_t>(amount, 0))),
              healColor, numberSize, {0, 0});
    return true;
}

// Takes a number from the pool or makes a new one. The list of shown texts holds a reference,
// which keeps the returned bare pointer valid until freeDamageText.
engine::Text* AObject::allocDamageText()
{
    engine::Ref<engine::Text> label;
    if (!damageTextPool.empty()) {
        label = damageTextPool.back();
        damageTextPool.pop_back();
    } else {
        label = engine::make<engine::Text>("", labelFont, numberSize);
        // The outline is set once, at creation; the other looks change with each use and are set
        // by showLabel.
        label->setOutline(ink, numberOutline);
    }
    damageTexts.push_back(label);
    return label;
}

void AObject::freeDamageText(engine::Text* label)
{
    // This reference keeps the text alive while it moves between the lists, and gives the erase a
    // value of its own to compare with instead of an element of the list being changed.
    engine::Ref<engine::Text> keep = label;
    label->stopAllActions();
    damageTextPool.push_back(keep);
    std::erase(damageTexts, keep);
    label->removeFromParent(false);
}

void AObject::clearDamageText()
{
    damageTexts.clear();
    damageTextPool.clear();
}

// Keeps at most one label per tag on a fighter: a number still in flight is taken over and starts
// again with the new text, so quick blows do not pile up.
void AObject::showLabel(int tag, const std::string& text, engine::Color color, float size, engine::Vec2 at)
{
    if (!labelNode)
        return;
    auto* label = dynamic_cast<engine::Text*>(labelNode->getChildByTag(tag));
    if (label) {
        // Ends the old flight first; otherwise it would go on fading the label and hand it back in
        // the middle of the new one.
        label->stopAllActions();
    } else {
        label = allocDamageText();
        label->setTag(tag);
        labelNode->addChild(label);
    }
    // A text from the pool comes back faded out and moved, so all its looks are set anew before
    // the flight, which reads its starting scale and position from the label.
    label->setOpacity(255);
    label->setTextColor(color);
    label->setFontSize(size);
    label->setString(text);
    label->setScale(labelStartScale);
    label->setPosition(at);
    label->runAction(engine::make<LabelFlight>(label, &AObject::freeDamageText));
}

// Divides as double before narrowing to float, and skips a fighter without a maximum, for which
// the quotient would be undefined.
void AObject::updateHpBar()
{
    if (hpBar && maxHp > 0)
        hpBar->setPercent(static_cast<float>(static_cast<double>(hp) / static_cast<double>(maxHp) * 100));
}

// Shows the attack or skill picture at the striking bone for a moment. The sprite is made on first
// use, then kept and shown again, so repeated attacks create no new ones.
void AObject::showMyEffect(bool isSkill, float seconds, bool /*aimed*/)
{
    const std::string& image = isSkill ? gangster->skillEffect : gangster->atkEffect;
    if (image.empty())
        return;
    // A short flash for an ordinary attack needs a projectile; a row without one, as in
    // attackMelee's call with 0.1 seconds, shows nothing.
    if (!isSkill && seconds <= 0.1f && gangster->atkBullet.empty())
        return;
    // A reference to the member pointer, so the new sprite assigned below is remembered for the
    // next call.
    engine::Sprite*& effect = isSkill ? skillEffect : attackEffect;
    if (!effect) {
        auto made = engine::make<engine::Sprite>(image);
        const float scale = isSkill ? gangster->skillEffectScale : gangster->atkEffectScale;
        // A row without a positive scale gets full size rather than an invisible or mirrored
        // picture.
        made->setScale(scale > 0 ? scale : 1);
        effect = made;
        addChild(made, effectZ, effectZ);
    }
    effect->setFlippedX(facing == 1);
    // The position falls back in steps: the bone named by the row, then the short slash's bone,
    // then a point 30 ahead at half the body's height.
    engine::Vec2 at{facing * 30, bounds.size.height * 0.5f};
    if (skeleton) {
        if (auto bone = skeleton->getBonePosition(isSkill ? gangster->skillBone : gangster->atkBulletBone))
            at = *bone;
        else if (auto shortBone = skeleton->getBonePosition("slash_short"))
            at = *shortBone;
    }
    effect->setPosition(at);
    effect->setVisible(true);
    // The scene is asked to hide the sprite after the given seconds; with no scene it stays
    // visible.
    if (ActionLayer::layer)
        ActionLayer::layer->addHideNode(seconds, effect, this);
}
