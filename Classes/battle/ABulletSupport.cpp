/*
 * Flies support charges across the field and hits the fighters they reach. A charge comes from
 * bulletPool through allocSupportBullet, is launched by fireSupport or fireSupportFriend, and is
 * then stepped by its schedule until it reaches targetPos and is freed. Both steps move the charge
 * and then give sweepReachedEnemies a callback that decides what touching a fighter means. Friend
 * charges also stand in supportBullets while they can still be turned back, so the code that ends
 * or turns one takes it off that list.
 */
#include "battle/ABullet.h"
#include "battle/AObject.h"
#include "core/AUtil.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"

#include <algorithm>
#include <cmath>

// Plain pointers that keep nothing alive, so a charge has to leave this list before it is given to
// freeBullet.
std::vector<ABullet*> ABullet::supportBullets;

namespace {

constexpr float supportSpeed = 650;
constexpr float supportArrival = 40;
constexpr float supportSkeletonScale = 0.15f;
constexpr int supportSkeletonZ = 1;
constexpr int supportRuns = 3;
/// The attack kind that support hits carry.
constexpr int rangeHit = 3;
constexpr int turnBackLimit = 2;
constexpr float turnBackDistance = 1700;
constexpr engine::Color turnedBackTint{255, 150, 150};
/// The gangster whose friend support its own charges pass by on their way back.
constexpr int passedOnReturn = 100010100;
/// The gangster who sends friend support back where it came from.
constexpr int sendsBack = 100010105;
const char* const supportKey = "supportBulletKey";
const char* const friendSupportKey = "supportFriendBulletKey";

bool isDying(const AObject* fighter)
{
    return !fighter->isAlive() || fighter->getState() == UnitState::STATE_DEATH;
}

int gangsterId(const AObject* fighter)
{
    return fighter->getGangster() ? fighter->getGangster()->id : 0;
}

} // namespace

ABullet* ABullet::allocSupportBullet(int kind)
{
    // The key names both the pool and the frame, so a pooled charge already has the body and kind
    // asked for, and only a new one has to be built.
    const std::string key = kind == bulletKind::friendSupport ? friendSupportKey : supportKey;
    auto& pool = bulletPool[key];
    Ref bullet;
    if (pool.empty()) {
        bullet = engine::make<ABullet>();
        bullet->frame = key;
        bullet->kind = kind;
        bullet->arrivalRadius = supportArrival;
        bullet->speed = supportSpeed;
        bullet->mask1 = static_cast<std::int64_t>(skillType::Knock);
        bullet->mask2 = 0;
        const std::string atlas =
            kind == bulletKind::friendSupport ? "spine/support_friend.atlas" : "spine/supportfire.atlas";
        auto body = engine::make<engine::Skeleton>(
            AObject::getSkeleRendererCache(atlas, "spine/supportfire.json", supportSkeletonScale));
        body->setRootScaleX(-1);
        bullet->supportSkeleton = body;
        bullet->addChild(body, supportSkeletonZ);
    } else {
        bullet = pool.back();
        pool.pop_back();
    }
    // What one flight leaves behind is cleared; the charge keeps its kind, speed and masks.
    bullet->owner = nullptr;
    bullet->target = nullptr;
    bullet->hitList.clear();
    bullet->returning = false;
    bullet->done = false;
    bullet->damage = 0;
    bullet->heightOffset = 0;
    bullet->velocity = {1, 0};
    bullets.push_back(bullet);
    if (engine::Skeleton* body = bullet->supportSkeleton) {
        // lrand48() % 3 + 1 gives 1 to 3, so the body plays Move01, Move02 or Move03 in a loop.
        body->setAnimation(std::string("Move0") + std::to_string(lrand48() % supportRuns + 1), true);
        body->setVisible(true);
    }
    return bullet;
}

void ABullet::freeSupportBullet(ABullet* bullet)
{
    std::erase(supportBullets, bullet);
}

void ABullet::fireSupport(std::int64_t amount, engine::Vec2 point, int side)
{
    if (supportSkeleton)
        supportSkeleton->setRootScaleX(side != 0 ? -1.0f : 1.0f);
    damage = AUtil::randVariable(amount, 0.1);
    targetPos = point;
    // Called to aim the flight at the point; the answer is not needed yet.
    arrived(targetPos, false);
    hitList.clear();
    ownerAttackType = rangeHit;
    enemySide = side;
    setVerticalBounds();
    schedule("bulletSchedule", [this](float dt) { stepSupport(dt); });
}

void ABullet::stepSupport(float dt)
{
    // freeBullet may drop the last other reference, and the charge must outlive this step.
    Ref keep = this;
    if (arrived(targetPos)) {
        target = nullptr;
        freeBullet(this);
        return;
    }
    flightStep(dt);
    sweepReachedEnemies([this](AObject& enemy) {
        enemy.attackedBullet(this, mask1, mask2, false, true, false, rangeHit);
        // Counts as a hit whatever attackedBullet answers, so hitList lets one flight strike a
        // fighter once at most.
        return Reach::hit;
    });
}

// Walks the fighters of enemySide in list order and calls reach on each living one that the charge
// touches and has not hit yet. Reach::hit records the fighter in hitList, Reach::skip leaves it
// open for a later step, and Reach::stop ends the walk at once.
void ABullet::sweepReachedEnemies(const std::function<Reach(AObject&)>& reach, bool withBounds)
{
    // Until the first hit the walk only reads, so it walks the side's own list. A hit may kill and release fighters of
    // the list, so from then on it walks a copy that holds every one of them to the end.
    const std::vector<engine::Ref<AObject>>& live = AObject::objects[static_cast<std::size_t>(enemySide)];
    std::vector<engine::Ref<AObject>> held;
    bool holding = false;
    // Each fighter tried aims the flight at itself. One far away does nothing else, so only the last of a run of them
    // counts: its aim is worked out, the same way, once something reads it.
    engine::Vec2 farAim;
    bool aimWaits = false;
    const auto settleAim = [&] {
        if (aimWaits)
            velocity = farAim * (1 / std::hypot(farAim.x, farAim.y));
        aimWaits = false;
    };
    for (std::size_t i = 0, count = live.size(); i < count; ++i) {
        AObject* enemy = holding ? held[i].get() : live[i].get();
        if (isDying(enemy) || hitList.contains(enemy))
            continue;
        const engine::Vec2 from = getPosition();
        if (!withBounds || (from.y < maxY && from.y >= minY)) {
            const engine::Vec2 d = enemy->getPosition() - from;
            if (onlyAims(d)) {
                farAim = d;
                aimWaits = true;
                continue;
            }
        }
        settleAim();
        if (!arrivedAt(from, enemy->getPosition(), withBounds))
            continue;
        if (!holding) {
            // Copied before the first call of reach, while the list is still unchanged, so index i
            // means the same fighter in both.
            held.assign(live.begin(), live.end());
            holding = true;
        }
        const Reach outcome = reach(*enemy);
        // No aim is waiting here, since settleAim ran before the touch was tested.
        if (outcome == Reach::stop)
            return;
        if (outcome == Reach::hit)
            hitList.push_back(enemy);
    }
    // The walk may end on far fighters, whose last aim still has to reach velocity.
    settleAim();
}

void ABullet::fireSupportFriend(AObject* shooter, std::int64_t amount, engine::Vec2 point)
{
    owner = shooter;
    // Taken as given, without the random spread of fireSupport.
    damage = amount;
    targetPos = point;
    arrived(targetPos, false);
    const int side = shooter->getCountry();
    if (supportSkeleton) {
        // Matches fireSupport for the same victims: a shooter of side 0 strikes side 1, and both
        // then set -1.
        supportSkeleton->setRootScaleX(side != 0 ? 1.0f : -1.0f);
        // A charge that was turned back in an earlier flight still wears its tint.
        supportSkeleton->setColor(engine::colors::white);
    }
    enemySide = 1 - side;
    supportBullets.push_back(this);
    returning = false;
    ownerAttackType = rangeHit;
    hitList.clear();
    setVerticalBounds();
    schedule("bulletSchedule", [this](float dt) { stepSupportFriend(dt); });
}

void ABullet::stepSupportFriend(float dt)
{
    Ref keep = this;
    if (arrived(targetPos)) {
        target = nullptr;
        // Finds nothing to erase when the charge was turned back, because turning already took it
        // off the list.
        freeSupportBullet(this);
        freeBullet(this);
        return;
    }
    flightStep(dt);
    sweepReachedEnemies([this](AObject& enemy) {
        if (returning && gangsterId(&enemy) == passedOnReturn)
            return Reach::skip;
        if (!enemy.attackedBullet(this, mask1, mask2, true, false, false, rangeHit))
            return Reach::stop;
        if (!returning && gangsterId(&enemy) == sendsBack) {
            // The hit has been dealt by now. Turning flips enemySide and empties hitList, so the
            // walk has to stop: going on would record fighters of the side just left.
            turnBack(enemy.getCountry());
            freeSupportBullet(this);
            return Reach::stop;
        }
        return Reach::hit;
    });
}

void ABullet::turnBack(int side)
{
    if (supportSkeleton) {
        supportSkeleton->setColor(turnedBackTint);
        supportSkeleton->setRootScaleX(-supportSkeleton->getRootScaleX());
    }
    returning = true;
    enemySide = 1 - enemySide;
    // Flies level from where it is: turned by side 1 at x 900, it heads for 900 - 1700 = -800;
    // turned by side 0, it heads for 2600.
    targetPos = getPosition() + engine::Vec2{side == 1 ? -turnBackDistance : turnBackDistance, 0};
    arrived(targetPos, false);
    hitList.clear();
}

void ABullet::returnSupportBullet(AObject* fighter)
{
    int turned = 0;
    // Walks a copy because freeSupportBullet erases from the list. At most two charges aimed at
    // the fighter's side are turned per call, the earliest launched first.
    for (ABullet* charge : std::vector<ABullet*>(supportBullets)) {
        if (turned == turnBackLimit)
            break;
        if (charge->enemySide != fighter->getCountry())
            continue;
        charge->turnBack(fighter->getCountry());
        freeSupportBullet(charge);
        ++turned;
    }
}
