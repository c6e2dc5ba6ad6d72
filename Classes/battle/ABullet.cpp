/*
 * Flies the battle's projectiles and runs the ones that lie on the ground, from leaving a pool to
 * going back into it. `allocBullet` resets a pooled or new projectile; its position and height
 * offset must be set before `fire`, which reads both to work out the aim. `fire` chooses a flight
 * by the bits of `kind` and schedules `step`, which passes each part of a frame to `flyFor` and on
 * to the movement of that kind. `arrivedAt` both ends flights and steers them, since it rewrites
 * `velocity` whenever the point is not reached yet. Hand winds, traps and flowerpots skip all
 * this: they share `setUpGround` and run on actions or timers. A finished projectile goes through
 * `freeBullet`, which cancels its timers and actions, drops its owner and target and pools it.
 */
#include "battle/ABullet.h"

#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/ASpriteCache.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Holds a reference to each projectile that `allocBullet` has handed out, so the raw pointer it
// returns stays valid until `freeBullet` moves the projectile to the pool.
std::vector<ABullet::Ref> ABullet::bullets;
std::map<std::string, std::vector<ABullet::Ref>> ABullet::bulletPool;

namespace act = engine::act;

namespace {

constexpr float maxArrivalRadius = 60;
// Serves two methods that must agree: `arrivedAt` looks for an arrival only below this distance,
// and `step` cuts a frame so that no part moves farther than it.
constexpr float nearDistance = 50;
constexpr float throwRise = 250;
constexpr float landingRise = 300;
/// Drums, dynamite and hammers land on a point.
constexpr float landingRadius = 10;
constexpr float penetrationLength = 1000;
constexpr float boomerangLength = 800;
/// Closer than this, a boomerang flies level.
constexpr float boomerangLevelDistance = 150;
constexpr float boomerangMinShrink = 0.25f;
constexpr float boomerangShrinkRate = 0.5f;
/// The attack kind that projectile hits carry.
constexpr int rangeHit = 3;
constexpr int meleeHit = 0;
/// The explosions of a landed drum and a landed dynamite stick sit this far above the projectile.
constexpr engine::Vec2 drumBlastOffset{0, 75};
constexpr engine::Vec2 dynamiteBlastOffset{0, 35};
constexpr float dynamiteFuse = 0.5f;
/// A drum glows red for one second plus up to five more in tenths.
constexpr float drumGlowBase = 1;
constexpr int drumGlowSteps = 50;
constexpr float drumGlowStep = 0.1f;
constexpr engine::Color drumRed{255, 0, 0};
constexpr float landingSpring = 0.1f;
constexpr float springBelow = 0.9f;
constexpr int explosionFrames = 5;
constexpr float explosionFrameSeconds = 0.1f;
constexpr float stillEffectSeconds = 0.2f;
constexpr int countdownTag = 1;
constexpr float handWindScale = 0.5f;
constexpr float handWindSpring = 0.1f;
constexpr float handWindLinger = 0.4f;
constexpr float handWindWait = 0.3f;
constexpr float handWindGrowth = 1.75f;
constexpr float fadeSeconds = 0.1f;
constexpr float trapRadius = 70;
constexpr float trapInterval = 3.5f;
constexpr float trapFadeIn = 0.3f;
constexpr int trapTicks = 100;
constexpr int trapFrames = 7;
constexpr float flowerpotRadius = 300;
constexpr float flowerpotFadeIn = 0.2f;
constexpr float flowerpotWatchDelay = 0.5f;
constexpr float flowerpotWatchInterval = 0.1f;
constexpr float flowerpotFuse = 1;
constexpr float flowerpotMarkTimer = 5;
constexpr int flowerpotSlot = 15;
constexpr engine::Vec2 flowerpotBlastOffset{0, 35};

// A fighter can still count as alive while its state is already death, so both are asked; area
// hits, trap ticks and the flowerpot's watch skip such fighters.
bool isDying(const AObject* fighter)
{
    return !fighter->isAlive() || fighter->getState() == UnitState::STATE_DEATH;
}

} // namespace

int ABullet::kindOfBone(const std::string& bone)
{
    if (bone == "bullet")
        return bulletKind::bullet;
    if (bone == "throw")
        return bulletKind::throw_;
    return 0;
}

// Takes the last projectile pooled under `frame` or builds one, then clears what an earlier flight
// left behind. An empty `frame` gives a projectile without a picture, so `image` may be null
// everywhere below. The height offset is reset here, so it has to be set after this call.
ABullet* ABullet::allocBullet(const std::string& frame, bool rotate, float scale, float speed, int kind,
                              float spinPeriod)
{
    auto& pool = bulletPool[frame];
    Ref bullet;
    if (pool.empty()) {
        bullet = engine::make<ABullet>();
        bullet->frame = frame;
        if (!frame.empty()) {
            auto picture = engine::make<engine::Sprite>(frame);
            bullet->image = picture;
            bullet->addChild(picture);
        }
    } else {
        bullet = pool.back();
        pool.pop_back();
    }
    bullet->kind = kind;
    bullet->rotate = rotate;
    bullet->speed = speed;
    bullet->baseScale = scale;
    bullet->spinPeriod = spinPeriod > 0 ? spinPeriod : defaultSpinPeriod;
    bullet->damage = 0;
    bullet->heightOffset = 0;
    bullet->verticalSpeed = 0;
    bullet->homing = true;
    bullet->returning = false;
    bullet->done = false;
    bullet->shrink = 1;
    bullet->hitRadius = defaultHitRadius;
    bullet->owner = nullptr;
    bullet->target = nullptr;
    bullet->hitList.clear();
    bullet->tickCount = 0;
    bullet->velocity = {1, 0};
    bullet->setRotation(0);
    bullet->arrivalRadius = maxArrivalRadius;
    if (bullet->image) {
        bullet->image->stopAllActions();
        bullet->image->setScale(scale);
        bullet->image->setRotation(0);
        bullet->image->setPosition({0, 0});
        bullet->image->setColor({255, 255, 255});
        bullet->image->setOpacity(255);
        // The picture's scaled width decides how close counts as arrived: 64 wide at scale 0.5
        // gives 32, while 200 wide at scale 1 is capped at 60. Without a picture the cap itself
        // applies.
        bullet->arrivalRadius = std::min(scale * bullet->image->getContentSize().width, maxArrivalRadius);
    }
    bullets.push_back(bullet);
    return bullet;
}

void ABullet::freeBullet(ABullet* bullet)
{
    // Keeps the projectile alive to the end of the method, as leaving `bullets` and its parent
    // could drop the last references to it.
    Ref keep = bullet;
    // Removing "bulletSchedule" here is also what ends the loop in `step` when a projectile is
    // freed in the middle of a frame.
    bullet->unscheduleAll();
    bullet->stopAllActions();
    if (bullet->image)
        bullet->image->stopAllActions();
    bullet->target = nullptr;
    bullet->owner = nullptr;
    bullet->hitList.clear();
    // A charge absorbed in flight must not be turned back later.
    std::erase(supportBullets, bullet);
    // A projectile freed twice (its own step and the end of the fight) goes back to its pool once.
    if (std::erase(bullets, keep) > 0)
        bulletPool[bullet->frame].push_back(keep);
    bullet->removeFromParent(false);
}

void ABullet::resetBullets()
{
    // Walks a copy, because `freeBullet` erases from `bullets` with every call.
    for (Ref& bullet : std::vector<Ref>(bullets))
        freeBullet(bullet);
    supportBullets.clear();
}

void ABullet::clearBullets()
{
    // The reset has to come first: it moves the projectiles in flight into the pool, which is then
    // emptied with them. The other way round they would stay pooled.
    resetBullets();
    bulletPool.clear();
}

// The reference is weak, so this is null once the owner has been released, and also after
// `freeBullet`.
AObject* ABullet::getOwner() const
{
    return owner;
}

// Sets the band of heights outside which a bounded arrival test ends a flight. The modes named in
// the first two cases scale it with the lane, so 150 to 1150 becomes 300 to 2300 at a lane scale
// of 2; the others use fixed numbers. It is worked out at every launch, since a pooled projectile
// may last have flown in another mode.
void ABullet::setVerticalBounds()
{
    const float lane = ActionLayer::laneScale;
    switch (ActionLayer::gameMode) {
    case 22:
    case 24:
    case 25:
        minY = 150 * lane;
        maxY = 1150 * lane;
        break;
    case 27:
        minY = 300 * lane;
        maxY = 1100 * lane;
        break;
    case 23:
    case 26:
    case 28:
        minY = 0;
        maxY = 340;
        break;
    default:
        minY = 0;
        maxY = 260;
        break;
    }
}

void ABullet::fire(AObject* shooter, AObject* aim, std::int64_t amount, std::int64_t firstMask,
                   const std::string& effectName, float effectSize, std::int64_t secondMask, float reduction)
{
    setVerticalBounds();
    mask1 = firstMask;
    mask2 = secondMask;
    effect = effectName;
    effectScale = effectSize;
    areaReduction = reduction;
    owner = shooter;
    target = aim;
    damage = amount;
    homing = true;
    enemySide = (shooter->getCountry() + 1) % fighter::sides;
    // Only area hits use this value; a single hit on the target is passed as a range hit whatever
    // the shooter's skills are.
    ownerAttackType = (shooter->getGangster()->skillMask2 & skillType::AtkMelee) ? meleeHit : rangeHit;
    if (image) {
        image->setFlippedX(shooter->getFacing() == 1);
        image->setOpacity(255);
    }
    setVisible(true);
    const engine::Vec2 launch = getPosition();
    targetPos = aim->getPosition() + engine::Vec2{0, heightOffset};
    engine::Vec2 direction = targetPos - launch;
    // The direction is mirrored for a shooter facing left, whose picture is not flipped: a target
    // 100 to the left gives (100, 0) and so no rotation. Without this the picture would be turned
    // by 180 degrees.
    if (shooter->getFacing() < 0)
        direction = launch - targetPos;
    if (kind & bulletKind::levelPenetration)
        direction.y = 0;
    // A spinning projectile turns its image in `flyFor` instead, so the node itself stays level.
    if (!rotate)
        setRotation(-std::atan2(direction.y, direction.x) * 180 / static_cast<float>(M_PI));
    // Gives the unit vector to the target. When the launch point and the target coincide there is
    // no direction to divide out, so the shooter's facing is used.
    const auto towardTarget = [&] {
        const engine::Vec2 d = targetPos - launch;
        const float length = std::hypot(d.x, d.y);
        return length > 0 ? d * (1 / length) : engine::Vec2{shooter->getFacing(), 0};
    };
    // The order of these branches matters, as `kind` is a set of bits and the first match wins. A
    // plain bullet needs nothing set up, because its first arrival test aims it. A kind that
    // matches no branch returns without being scheduled and does not move.
    if (kind & bulletKind::penetration) {
        velocity = towardTarget();
        targetPos = launch + velocity * penetrationLength;
        hitList.clear();
    } else if (kind & bulletKind::levelPenetration) {
        velocity = towardTarget();
        velocity.y = 0;
        targetPos = launch + velocity * penetrationLength;
        hitList.clear();
    } else if (kind & bulletKind::bullet) {
    } else if (kind & bulletKind::throw_) {
        verticalSpeed = throwRise;
        startY = launch.y;
    } else if (kind & (bulletKind::drum | bulletKind::dynamite)) {
        if (image)
            image->setPositionY(image->getContentSize().height * image->getScaleY() / 2);
        done = false;
        verticalSpeed = landingRise;
        // Replaces the radius taken from the picture's width, so that a large picture does not
        // land far short of its point.
        arrivalRadius = landingRadius;
        startY = launch.y;
        // Drops the height offset added above: these kinds come down at the target's feet, and
        // later steps leave the point where it is even if the target walks away.
        targetPos = aim->getPosition();
    } else if (kind & bulletKind::boomerang) {
        returning = false;
        ownerPoint = shooter->getPosition() + engine::Vec2{0, heightOffset};
        const engine::Vec2 d = targetPos - launch;
        velocity = towardTarget();
        if (std::hypot(d.x, d.y) < boomerangLevelDistance)
            velocity.y = 0;
        targetPos = launch + velocity * boomerangLength;
        hitList.clear();
        shrink = 1;
    } else {
        return;
    }
    schedule("bulletSchedule", [this](float dt) { step(dt); });
}

// Beyond the near distance it only aims the flight. Nearer than that, it has arrived when within
// `arrivalRadius`, or when the point now lies behind the direction of flight, which catches a
// projectile that has just flown past. The radius is not consulted from 50 upwards, so one of 60
// acts like one just under 50.
bool ABullet::arrivedAt(engine::Vec2 position, engine::Vec2 point, bool withBounds)
{
    if (withBounds && (position.y >= maxY || position.y < minY))
        return true;
    const engine::Vec2 d = point - position;
    const float length = std::hypot(d.x, d.y);
    if (length >= nearDistance) {
        velocity = d * (1 / length);
        return false;
    }
    if (length <= arrivalRadius)
        return true;
    const engine::Vec2 unit = d * (1 / length);
    // A negative dot product means that the point is behind. Flying along (1, 0) with the point 20
    // to the left gives -1, so the flight ends instead of turning round. `velocity` must therefore
    // still hold the last direction when this is called.
    if (unit.x * velocity.x + unit.y * velocity.y < 0)
        return true;
    velocity = unit;
    return false;
}

bool ABullet::onlyAims(engine::Vec2 offset)
{
    // Squared in double, with room to spare over the rounding of the distance.
    constexpr double surelyFar = nearDistance * 1.01 * (nearDistance * 1.01);
    return static_cast<double>(offset.x) * offset.x + static_cast<double>(offset.y) * offset.y >= surelyFar;
}

bool ABullet::arrived(engine::Vec2 point, bool withBounds)
{
    return arrivedAt(getPosition(), point, withBounds);
}

void ABullet::flightStep(float dt)
{
    setPosition(getPosition() + velocity * (speed * dt));
}

// Adds a climb to the straight flight. The lift fades by `speed` each second: a throw starting at
// 250 with speed 500 has none left after half a second. In a frame of 0.1 s the lift first drops
// to 200 and then adds 200 * 4 * 0.1 * 0.9 = 72 to the height. Afterwards the velocity, aimed anew
// by every arrival test, brings the projectile down to its point.
void ABullet::arcStep(float dt)
{
    const float rise = targetPos.y - startY;
    verticalSpeed = std::max(verticalSpeed - dt * speed, 0.0f);
    const float a = std::fmod(dt, 1.0f);
    flightStep(dt);
    setPositionY(getPositionY() + dt * rise + verticalSpeed * 4 * a * (1 - a));
}

void ABullet::step(float dt)
{
    // A fast projectile in a slow frame (1,100 points a second at ten frames a second) would move more than twice the
    // near distance at once, jump over its point and back every frame, and never arrive: such a frame flies in parts.
    const float length = speed * dt;
    // A speed of 1100 in a frame of 0.1 s is 110, which gives three parts of about 37 each.
    const int parts = length > nearDistance ? static_cast<int>(std::ceil(length / nearDistance)) : 1;
    // A part may free this projectile, and the loop condition still reads it afterwards.
    Ref keep = this;
    for (int part = 0; part < parts && isScheduled("bulletSchedule"); ++part)
        flyFor(dt / static_cast<float>(parts));
}

void ABullet::flyFor(float dt)
{
    // At the default period of 0.25 s this is 1440 degrees a second, or 24 in a sixtieth of a
    // second.
    if (rotate && image)
        image->setRotation(image->getRotation() - 360 / spinPeriod * dt);
    if (kind & (bulletKind::penetration | bulletKind::levelPenetration)) {
        stepPenetration(dt);
        return;
    }
    if (kind & (bulletKind::bullet | bulletKind::throw_)) {
        // The weak reference turns null when the target is released, and the shot is then dropped
        // without a hit.
        AObject* aim = target;
        if (!aim) {
            freeBullet(this);
            return;
        }
        // Once the target is found dead, `homing` stays off for the rest of the flight. The shot
        // goes on to the last known point, where an explosive one still does its area hit and a
        // plain one hits nobody.
        if (homing && aim->isAlive())
            targetPos = aim->getPosition() + engine::Vec2{0, heightOffset};
        else
            homing = false;
        if (arrived(targetPos)) {
            if (kind & bulletKind::explosion)
                areaHit(getPosition(), true, ownerAttackType);
            else if (homing)
                aim->attackedBullet(this, mask1, mask2, false, false, false, rangeHit);
            target = nullptr;
            freeBullet(this);
            return;
        }
        if (kind & bulletKind::throw_)
            arcStep(dt);
        else
            flightStep(dt);
        return;
    }
    if (kind & (bulletKind::drum | bulletKind::dynamite)) {
        stepLanding(dt);
        return;
    }
    if (kind & bulletKind::boomerang)
        stepBoomerang(dt);
}

// The hits come after the move, so enemies are tested against the new position. In the frame of
// arrival there is no further sweep, only the area hit of an explosive flight.
void ABullet::stepPenetration(float dt)
{
    if (arrived(targetPos)) {
        if (kind & bulletKind::explosion)
            areaHit(getPosition(), true, ownerAttackType);
        target = nullptr;
        freeBullet(this);
        return;
    }
    flightStep(dt);
    penetrationHits();
}

void ABullet::stepBoomerang(float dt)
{
    // While the thrower lives its point is followed, so the way back homes in on it; after its
    // death the last point is kept and the boomerang still has somewhere to return to.
    if (AObject* thrower = owner; thrower && thrower->isAlive()) {
        ownerPoint = thrower->getPosition() + engine::Vec2{0, heightOffset};
        if (returning)
            targetPos = ownerPoint;
    }
    // The height band is ignored, as leaving it would count as arriving and turn the boomerang
    // round too early.
    if (arrived(targetPos, false)) {
        if (returning) {
            target = nullptr;
            freeBullet(this);
            return;
        }
        targetPos = ownerPoint;
        const engine::Vec2 d = targetPos - getPosition();
        const float length = std::hypot(d.x, d.y);
        if (length > 0)
            velocity = d * (1 / length);
        returning = true;
        // Emptying the list lets the way back hit the fighters already struck on the way out.
        hitList.clear();
    } else if (returning) {
        // Starting from 1 and losing 0.5 a second, the size reaches its floor of 0.25 after 1.5 s
        // of return.
        shrink = std::max(shrink - boomerangShrinkRate * dt, boomerangMinShrink);
        if (image)
            image->setScale(baseScale * shrink);
    }
    flightStep(dt);
    penetrationHits();
}

// Relies on `hitList` to strike a fighter once per pass. The bounds are switched off for a
// boomerang, just as in its own arrival test.
void ABullet::penetrationHits()
{
    // The test leaves the flight aimed at the last fighter tried; the next step aims it again.
    sweepReachedEnemies(
        [this](AObject& enemy) {
            return enemy.attackedBullet(this, mask1, mask2, true, false, false, rangeHit) ? Reach::hit : Reach::stop;
        },
        !(kind & bulletKind::boomerang));
}

void ABullet::stepLanding(float dt)
{
    if (done)
        return;
    // The arc may climb above the height band, so only closeness to the landing point counts here.
    if (!arrived(targetPos, false)) {
        arcStep(dt);
        if (image && image->getScale() < 1)
            image->setScale(std::min(image->getScale() + dt, 1.0f));
        return;
    }
    if (kind & bulletKind::drum)
        if (AObject* aim = target; aim && aim->isAlive())
            aim->attackedBullet(this, static_cast<std::int64_t>(skillType::Drum), 0, false, false, false, rangeHit);
    // Stops the flight but keeps the projectile: it lies where it landed until the countdown's
    // action explodes and frees it.
    unschedule("bulletSchedule");
    done = true;
    startCountdown();
}

void ABullet::startCountdown()
{
    setRotation(0);
    // A lower position gives a higher order, so things nearer the bottom are drawn in front:
    // 111100000 becomes 110100000 at height 100 and 110600000 at height 50.
    if (getParent())
        setZOrder(111100000 - static_cast<int>(getPositionY() * 10000));
    const bool drum = (kind & bulletKind::drum) != 0;
    const auto explode = [this, drum] {
        Ref keep = this;
        areaHit(getPosition() + (drum ? drumBlastOffset : dynamiteBlastOffset), true, rangeHit);
        freeBullet(this);
    };
    if (image) {
        image->stopAllActions();
        image->setRotation(0);
        if (image->getScale() < springBelow)
            image->runAction(act::ease(act::scaleTo(landingSpring, 1), engine::easing::backOut));
        else
            image->setScale(1);
    }
    float wait = dynamiteFuse;
    if (drum) {
        // The remainder runs from 0 to 49, so the wait lies between 1.0 and 5.9 s. The tint takes
        // the same time and is fully red just as the drum explodes.
        wait = drumGlowBase + static_cast<float>(lrand48() % drumGlowSteps) * drumGlowStep;
        if (image)
            image->runAction(act::tintTo(wait, drumRed));
    }
    // Runs on the node and not on the image, so a projectile without a picture explodes too.
    runAction(act::sequence({act::delay(wait), act::call(explode)}), countdownTag);
}

// Strikes every enemy up to and including the radius, with no regard to `hitList`. The explosion
// is shown once at the centre, even when nobody was in reach.
void ABullet::areaHit(engine::Vec2 centre, bool blast, int atkType)
{
    const float radius = hitRadius;
    // A hit may kill and release fighters of the list being walked.
    const std::vector<engine::Ref<AObject>> enemies = AObject::objects[static_cast<std::size_t>(enemySide)];
    for (const engine::Ref<AObject>& enemy : enemies) {
        if (isDying(enemy))
            continue;
        const engine::Vec2 d = enemy->getPosition() - centre;
        if (std::hypot(d.x, d.y) <= radius)
            enemy->attackedBullet(this, mask1, mask2, false, false, blast, atkType);
    }
    showExplosion(centre);
}

void ABullet::showExplosion(engine::Vec2 at)
{
    // An empty effect name also silences the explosion, because the sound is played at the end of
    // this method.
    if (effect.empty() || !ActionLayer::layer)
        return;
    ASpriteCache& cache = ASpriteCache::cacheGlobal;
    // With effect animations on, five frames of 0.1 s are requested; otherwise one still picture
    // stands for 0.2 s. The sound is the same for both.
    if (UserDataManager::getInstance()->getShowEffectAnimation() == 1) {
        if (auto played = cache.createAnimation(effect, effectScale, false, explosionFrames, explosionFrameSeconds))
            ActionLayer::layer->addChildStreetEffect(0, played, at);
    } else if (auto still = cache.createAnimationSprite(effect, effectScale)) {
        still->setFlippedX(velocity.x > 0);
        ActionLayer::layer->addChildStreetEffect(0, still, at);
        still->runAction(act::removeAfter(stillEffectSeconds));
    }
    DataLoader::getInstance()->playSound("sfx_ingame_explosion");
}

// Clears `target` and `mask2` and sets the range attack type, so callers that need other values
// assign them after this call. The hit radius is left alone and stays at the default unless it is
// set separately.
void ABullet::setUpGround(AObject* shooter, std::int64_t amount, std::int64_t firstMask, const std::string& effectName,
                          float effectSize)
{
    setVerticalBounds();
    owner = shooter;
    target = nullptr;
    damage = amount;
    mask1 = firstMask;
    mask2 = 0;
    effect = effectName;
    effectScale = effectSize;
    enemySide = (shooter->getCountry() + 1) % fighter::sides;
    ownerAttackType = rangeHit;
    tickCount = 0;
    setVisible(true);
}

// Two sequences run side by side on the image for 0.5 s. One waits 0.4 s, fades for 0.1 s and
// frees the projectile. The other springs from half to full size in 0.1 s, hits once, waits 0.3 s
// and swells during the fade. A base scale of 0.8 goes from 0.4 to 0.8 and on towards 1.4. Both
// need the picture, so without one the projectile is freed at once and hits nobody.
void ABullet::fireHandWind(AObject* shooter, AObject* aim, std::int64_t amount, std::int64_t firstMask)
{
    setUpGround(shooter, amount, firstMask, {}, 1);
    target = aim;
    if (!image) {
        freeBullet(this);
        return;
    }
    image->setScale(baseScale * handWindScale);
    image->setOpacity(255);
    image->runAction(act::sequence(
        {act::delay(handWindLinger), act::fadeOut(fadeSeconds), act::call([this] { freeBullet(this); })}));
    image->runAction(
        act::sequence({act::ease(act::scaleTo(handWindSpring, baseScale), engine::easing::backOut), act::call([this] {
                           // Keeps the projectile alive through the hit, whose consequences may
                           // include its being freed.
                           Ref keep = this;
                           areaHit(getPosition(), false, rangeHit);
                       }),
                       act::delay(handWindWait),
                       act::ease(act::scaleTo(handWindSpring, baseScale * handWindGrowth), engine::easing::backOut)}));
}

void ABullet::fireTrap(AObject* shooter, std::int64_t amount, std::int64_t firstMask, const std::string& effectName,
                       float effectSize)
{
    setUpGround(shooter, amount, firstMask, effectName, effectSize);
    hitRadius = trapRadius;
    if (image) {
        image->setRotation(0);
        image->setOpacity(0);
        image->runAction(act::fadeIn(trapFadeIn));
    }
    // The delay comes first, so a new trap does nothing for 3.5 s. The loop has no end of its own;
    // `trapTick` stops it by freeing the trap.
    runAction(act::forever(act::sequence({act::delay(trapInterval), act::call([this] { trapTick(); })})));
}

void ABullet::trapTick()
{
    Ref keep = this;
    // Ticks 1 to 100 strike and the next one frees the trap, so the last strike falls at 350 s and
    // the trap goes at 353.5 s.
    if (++tickCount > trapTicks) {
        freeBullet(this);
        return;
    }
    ActionLayer* scene = ActionLayer::layer;
    if (scene && !effect.empty())
        if (auto played = ASpriteCache::cacheGlobal.createAnimation(effect, effectScale, false, trapFrames,
                                                                    explosionFrameSeconds)) {
            played->setPosition(getPosition());
            scene->getObjectLayer()->addChild(played, 110000000 - static_cast<int>(getPositionY() * 10000));
        }
    // The side is read anew at each tick while the owner lives. After its death the trap keeps
    // working against the side last stored.
    if (AObject* layer = owner; layer && layer->isAlive())
        enemySide = (layer->getCountry() + 1) % fighter::sides;
    // Copied for the same reason as in `areaHit`: a strike may take fighters out of the list
    // during the walk.
    const std::vector<engine::Ref<AObject>> enemies = AObject::objects[static_cast<std::size_t>(enemySide)];
    for (const engine::Ref<AObject>& enemy : enemies) {
        if (isDying(enemy))
            continue;
        const engine::Vec2 d = enemy->getPosition() - getPosition();
        if (std::hypot(d.x, d.y) <= hitRadius)
            enemy->attackedBullet(this, mask1, 0, false, false, false, rangeHit);
    }
    DataLoader::getInstance()->playSound("sfx_spike_ground");
}

void ABullet::fireFlowerpot(AObject* shooter, std::int64_t amount, std::int64_t firstMask,
                            const std::string& effectName, float effectSize, std::int64_t secondMask, float reduction)
{
    setUpGround(shooter, amount, firstMask, effectName, effectSize);
    // These follow `setUpGround` on purpose, since it has just set `mask2` to 0 and the attack
    // type to a range hit.
    mask2 = secondMask;
    areaReduction = reduction;
    ownerAttackType = meleeHit;
    done = false;
    hitRadius = flowerpotRadius;
    if (image) {
        image->setFlippedX(shooter->getFacing() == 1);
        image->setPositionY(image->getContentSize().height * image->getScaleY() / 2);
        image->setRotation(0);
        image->setOpacity(0);
        image->runAction(act::fadeIn(flowerpotFadeIn));
    }
    // The pot ignores everyone for its first half second and then looks around every 0.1 s. Both
    // timers belong to the node, so `freeBullet` cancels whichever is pending.
    scheduleOnce(
        "flowerpotWatch",
        [this](float) {
            schedule(
                "bulletSchedule", [this](float) { watchFlowerpot(); }, flowerpotWatchInterval);
        },
        flowerpotWatchDelay);
}

void ABullet::watchFlowerpot()
{
    if (done)
        return;
    // The list itself is walked here, not a copy, because the method returns right after it marks
    // the first enemy it finds.
    for (const engine::Ref<AObject>& enemy : AObject::objects[static_cast<std::size_t>(enemySide)]) {
        // An enemy that already carries the flowerpot mark does not set off another pot, so pots
        // lying close together are not all spent on one fighter.
        if (isDying(enemy) || enemy->getDebuffKind(flowerpotSlot) == static_cast<std::int64_t>(skillType::Flowerpot))
            continue;
        const engine::Vec2 d = enemy->getPosition() - getPosition();
        if (std::hypot(d.x, d.y) > hitRadius)
            continue;
        // The mark is given 5 s, longer than the fuse of 1 s, so it is set to outlast the blast of
        // the pot that placed it.
        enemy->setDebuff(flowerpotSlot, static_cast<std::int64_t>(skillType::Flowerpot), flowerpotMarkTimer);
        unschedule("bulletSchedule");
        done = true;
        // Only the first enemy found is marked, but the blast a second later strikes every live
        // enemy then within the radius, and the marked one escapes if it has left by that time.
        runAction(act::sequence({act::delay(flowerpotFuse), act::call([this] {
                                     Ref keep = this;
                                     areaHit(getPosition() + flowerpotBlastOffset, true, ownerAttackType);
                                     freeBullet(this);
                                 })}),
                  countdownTag);
        return;
    }
}
