#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class AObject;

/// Kinds of projectile, as bits.
namespace bulletKind {
inline constexpr int bullet = 1;
inline constexpr int throw_ = 2;
/// Modifier of the straight, thrown and piercing kinds: an area hit where it arrives replaces the single hit.
inline constexpr int explosion = 4;
/// A straight line of 1000 from the launch point, hitting everyone on the way.
inline constexpr int penetration = 8;
/// Like `penetration`, flying level along the street.
inline constexpr int levelPenetration = 32;
/// A support charge of the support call: runs through the street hitting every enemy once.
inline constexpr int support = 16;
/// Stays where it is put beside its target; one wide hit.
inline constexpr int handWind = 64;
/// A fighter's friend support: like a support charge, but it stops at the first blow that fails and may be turned back.
inline constexpr int friendSupport = 128;
/// Arcs to where the target stood, hits it on landing, glows red and explodes.
inline constexpr int drum = 256;
/// Arcs to where the target stood and explodes half a second after landing.
inline constexpr int dynamite = 512;
/// Flies 800 out and comes back to its owner, hitting everyone on both ways.
/// Lies on the ground and hits around it every 3.5 s.
inline constexpr int trap = 1024;
/// Waits for an enemy, marks it and explodes a second later.
inline constexpr int flowerpot = 2048;
inline constexpr int boomerang = 4096;
inline constexpr int hammer = 8192;
inline constexpr int flame = 16384;
} // namespace bulletKind

/// The fighters a flight has hit, in the order it hit them. A piercing flight through a crowd asks of every fighter it
/// passes, each frame, whether it has hit it already, so they are also kept sorted by address.
class HitList {
public:
    void push_back(AObject* fighter)
    {
        order.push_back(fighter);
        sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), fighter, std::less<>{}), fighter);
    }
    void clear()
    {
        order.clear();
        sorted.clear();
    }
    bool contains(const AObject* fighter) const
    {
        return std::binary_search(sorted.begin(), sorted.end(), fighter, std::less<>{});
    }
    const std::vector<AObject*>& inOrder() const { return order; }

private:
    std::vector<AObject*> order;
    std::vector<AObject*> sorted;
};

/// A projectile of the battle: it flies by itself once fired, hits fighters of the other side through the damage
/// rules and returns itself to the pool. Pooled by its image name.
class ABullet : public engine::Node {
public:
    using Ref = engine::Ref<ABullet>;

    static std::vector<Ref> bullets;
    static std::map<std::string, std::vector<Ref>> bulletPool;

    /// Area hits reach this far by default.
    static constexpr float defaultHitRadius = 200;
    /// A rotating image turns once in this many seconds by default.
    static constexpr float defaultSpinPeriod = 0.25f;

    static ABullet* allocBullet(const std::string& frame, bool rotate, float scale, float speed, int kind,
                                float spinPeriod = defaultSpinPeriod);
    static void freeBullet(ABullet* bullet);
    static void resetBullets();
    static void clearBullets();

    /// Friend-support charges in flight, which a fighter may turn back.
    static std::vector<ABullet*> supportBullets;
    /// A support charge of the support call (`bulletKind::support`) or a fighter's friend support
    /// (`bulletKind::friendSupport`), from its own pool.
    static ABullet* allocSupportBullet(int kind);
    static void freeSupportBullet(ABullet* bullet);
    /// Turns back up to two friend-support charges aimed at the fighter's side.
    static void returnSupportBullet(AObject* fighter);
    /// Runs through the street to `point`, hitting every fighter of `side` it meets once.
    void fireSupport(std::int64_t damage, engine::Vec2 point, int side);
    /// Runs through the street to `point` for its owner, hitting the owner's enemies.
    void fireSupportFriend(AObject* owner, std::int64_t damage, engine::Vec2 point);
    engine::Skeleton* getSupportSkeleton() const { return supportSkeleton; }
    int getEnemySide() const { return enemySide; }

    /// The kind of projectile a launch bone's name gives; 0 for a name without one.
    static int kindOfBone(const std::string& bone);

    /// Masks are the firing row's for a skill shot, 0 for an ordinary one; the effect plays where an area hit lands.
    void fire(AObject* owner, AObject* target, std::int64_t damage, std::int64_t mask1 = 0,
              const std::string& effect = {}, float effectScale = 1, std::int64_t mask2 = 0, float areaReduction = 0);
    void fireHandWind(AObject* owner, AObject* target, std::int64_t damage, std::int64_t mask1);
    void fireTrap(AObject* owner, std::int64_t damage, std::int64_t mask1, const std::string& effect,
                  float effectScale);
    void fireFlowerpot(AObject* owner, std::int64_t damage, std::int64_t mask1, const std::string& effect,
                       float effectScale, std::int64_t mask2, float areaReduction);
    void setHitRadius(float radius) { hitRadius = radius; }
    /// Set by the scene when it places the projectile: the launch height above the owner's feet.
    void setHeightOffset(float offset) { heightOffset = offset; }

    AObject* getOwner() const;
    std::int64_t getDamage() const { return damage; }
    void setDamage(std::int64_t value) { damage = value; }
    int getKind() const { return kind; }
    engine::Sprite* getImage() const { return image; }
    /// The fighters this flight has hit so far (piercing kinds).
    const std::vector<AObject*>& getHitList() const { return hitList.inOrder(); }
    bool isReturning() const { return returning; }

private:
    /// A frame of flight, in as many parts as keep each part's move within the near distance of the arrival test.
    void step(float dt);
    void flyFor(float dt);
    void stepPenetration(float dt);
    void stepBoomerang(float dt);
    void stepLanding(float dt);
    /// The one arrival rule of every flight; re-aims `velocity` when not arrived.
    bool arrived(engine::Vec2 point, bool withBounds = true);
    bool arrivedAt(engine::Vec2 position, engine::Vec2 point, bool withBounds);
    /// A fighter this far from the flight, within bounds, is surely not reached: trying it only aims the flight at it.
    static bool onlyAims(engine::Vec2 offset);
    void flightStep(float dt);
    void arcStep(float dt);
    /// Hits every enemy on the way that this flight has not hit yet; stops at the first miss.
    void penetrationHits();
    /// Hits every live enemy within the hit radius of `centre`.
    void areaHit(engine::Vec2 centre, bool blast, int atkType);
    /// The explosion picture and sound where an area hit lands.
    void showExplosion(engine::Vec2 at);
    /// A landed drum turns red and explodes; a landed dynamite stick waits half a second.
    void startCountdown();
    void setVerticalBounds();
    /// What every ground projectile sets when it is put down by its owner.
    void setUpGround(AObject* owner, std::int64_t damage, std::int64_t mask1, const std::string& effect,
                     float effectScale);
    void trapTick();
    void watchFlowerpot();
    void stepSupport(float dt);
    void stepSupportFriend(float dt);
    /// What a support's charge does with an enemy it has reached: passes it by, hits it, or ends its sweep.
    enum class Reach { skip, hit, stop };
    /// Offers each live enemy that the flight has reached and not yet hit; a hit one is not offered again.
    void sweepReachedEnemies(const std::function<Reach(AObject&)>& reach, bool withBounds = true);
    /// Sends a friend-support charge back the way it came, against the other side.
    void turnBack(int side);

    std::string frame;
    engine::Sprite* image = nullptr;
    engine::Skeleton* supportSkeleton = nullptr;
    int kind = 0;
    bool rotate = false;
    float baseScale = 1;
    float spinPeriod = defaultSpinPeriod;
    float speed = 0;
    float arrivalRadius = 40;
    float hitRadius = defaultHitRadius;
    float heightOffset = 0;
    float verticalSpeed = 0;
    float startY = 0;
    float minY = 0;
    float maxY = 260;
    bool homing = true;
    bool returning = false;
    bool done = false;
    float shrink = 1;
    /// The owner's cut of its area effects when it fired; kept with the shot.
    float areaReduction = 0;
    std::int64_t damage = 0;
    std::int64_t mask1 = 0;
    std::int64_t mask2 = 0;
    std::string effect;
    float effectScale = 1;
    int enemySide = 1;
    engine::Weak<AObject> owner;
    engine::Weak<AObject> target;
    engine::Vec2 targetPos;
    engine::Vec2 ownerPoint;
    engine::Vec2 velocity{1, 0};
    int ownerAttackType = 3;
    HitList hitList;
    int tickCount = 0;
};
