#pragma once

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AObject;

/// Kinds of projectile, as bits.
namespace bulletKind {
inline constexpr int bullet = 1;
inline constexpr int throw_ = 2;
} // namespace bulletKind

/// A projectile of the battle: it flies by itself once fired, hits a fighter of the other side through the damage
/// rules and returns itself to the pool. Pooled by its image name.
class ABullet : public engine::Node {
public:
    using Ref = engine::Ref<ABullet>;

    static std::vector<Ref> bullets;
    static std::map<std::string, std::vector<Ref>> bulletPool;

    static ABullet* allocBullet(const std::string& frame, bool rotate, float scale, float speed, int kind);
    static void freeBullet(ABullet* bullet);
    static void resetBullets();
    static void clearBullets();

    /// The kind of projectile a launch bone's name gives; 0 for a name without one.
    static int kindOfBone(const std::string& bone);

    /// Masks are the firing row's for a skill shot, 0 for an ordinary one.
    void fire(AObject* owner, AObject* target, std::int64_t damage, std::int64_t mask1 = 0, std::int64_t mask2 = 0);
    /// Set by the scene when it places the projectile: the launch height above the owner's feet.
    void setHeightOffset(float offset) { heightOffset = offset; }

    AObject* getOwner() const;
    std::int64_t getDamage() const { return damage; }
    int getKind() const { return kind; }

private:
    void step(float dt);
    /// The one arrival rule of every flight; re-aims `velocity` when not arrived.
    bool arrived(engine::Vec2 point);

    std::string frame;
    engine::Sprite* image = nullptr;
    int kind = 0;
    bool rotate = false;
    float speed = 0;
    float arrivalRadius = 40;
    float heightOffset = 0;
    float verticalSpeed = 0;
    float startY = 0;
    bool homing = true;
    std::int64_t damage = 0;
    std::int64_t mask1 = 0;
    std::int64_t mask2 = 0;
    engine::Weak<AObject> owner;
    engine::Weak<AObject> target;
    engine::Vec2 targetPos;
    engine::Vec2 velocity{1, 0};
    int ownerAttackType = 3;
};
