#include "battle/ABullet.h"

#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/plain/Records.h"

#include <algorithm>
#include <cmath>

std::vector<ABullet::Ref> ABullet::bullets;
std::map<std::string, std::vector<ABullet::Ref>> ABullet::bulletPool;

namespace {

constexpr float maxArrivalRadius = 60;
constexpr float nearDistance = 50;
constexpr float throwRise = 250;
/// Vertical bounds of the ordinary streets.
constexpr float minY = 0;
constexpr float maxY = 260;
/// The attack kind that projectile hits carry.
constexpr int rangeHit = 3;
constexpr float spinDegreesPerSecond = 720;

} // namespace

int ABullet::kindOfBone(const std::string& bone)
{
    if (bone == "bullet")
        return bulletKind::bullet;
    if (bone == "throw")
        return bulletKind::throw_;
    return 0;
}

ABullet* ABullet::allocBullet(const std::string& frame, bool rotate, float scale, float speed, int kind)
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
    bullet->damage = 0;
    bullet->heightOffset = 0;
    bullet->verticalSpeed = 0;
    bullet->homing = true;
    bullet->owner = nullptr;
    bullet->target = nullptr;
    bullet->velocity = {1, 0};
    bullet->setRotation(0);
    bullet->arrivalRadius = maxArrivalRadius;
    if (bullet->image) {
        bullet->image->setScale(scale);
        bullet->image->setRotation(0);
        bullet->image->setOpacity(255);
        bullet->arrivalRadius = std::min(scale * bullet->image->getContentSize().width, maxArrivalRadius);
    }
    bullets.push_back(bullet);
    return bullet;
}

void ABullet::freeBullet(ABullet* bullet)
{
    Ref keep = bullet;
    bullet->unschedule("bulletSchedule");
    bullet->target = nullptr;
    bullet->owner = nullptr;
    std::erase(bullets, keep);
    bulletPool[bullet->frame].push_back(keep);
    bullet->removeFromParent(false);
}

void ABullet::resetBullets()
{
    for (Ref& bullet : std::vector<Ref>(bullets))
        freeBullet(bullet);
}

void ABullet::clearBullets()
{
    resetBullets();
    bulletPool.clear();
}

AObject* ABullet::getOwner() const
{
    return owner;
}

void ABullet::fire(AObject* shooter, AObject* aim, std::int64_t amount, std::int64_t firstMask, std::int64_t secondMask)
{
    mask1 = firstMask;
    mask2 = secondMask;
    owner = shooter;
    target = aim;
    damage = amount;
    homing = true;
    ownerAttackType = (shooter->getGangster()->skillMask2 & skillType::AtkMelee) ? 0 : rangeHit;
    if (image)
        image->setFlippedX(shooter->getFacing() == 1);
    setVisible(true);
    targetPos = aim->getPosition() + engine::Vec2{0, heightOffset};
    engine::Vec2 direction = targetPos - getPosition();
    if (shooter->getFacing() < 0)
        direction = getPosition() - targetPos;
    if (!rotate)
        setRotation(-std::atan2(direction.y, direction.x) * 180 / static_cast<float>(M_PI));
    if (kind & bulletKind::throw_) {
        verticalSpeed = throwRise;
        startY = getPositionY();
    } else if (!(kind & bulletKind::bullet)) {
        return;
    }
    schedule("bulletSchedule", [this](float dt) { step(dt); });
}

bool ABullet::arrived(engine::Vec2 point)
{
    const engine::Vec2 position = getPosition();
    if (position.y >= maxY || position.y < minY)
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
    if (unit.x * velocity.x + unit.y * velocity.y < 0)
        return true;
    velocity = unit;
    return false;
}

void ABullet::step(float dt)
{
    AObject* aim = target;
    if (!aim) {
        freeBullet(this);
        return;
    }
    if (homing && aim->isAlive())
        targetPos = aim->getPosition() + engine::Vec2{0, heightOffset};
    else
        homing = false;
    if (arrived(targetPos)) {
        if (homing) {
            Ref keep = this;
            aim->attackedBullet(this, mask1, mask2, false, false, false, ownerAttackType);
        }
        freeBullet(this);
        return;
    }
    setPosition(getPosition() + velocity * (speed * dt));
    if (kind & bulletKind::throw_) {
        const float rise = targetPos.y - startY;
        verticalSpeed = std::max(verticalSpeed - dt * speed, 0.0f);
        const float a = std::fmod(dt, 1.0f);
        setPositionY(getPositionY() + dt * rise + verticalSpeed * 4 * a * (1 - a));
    }
    if (rotate && image)
        image->setRotation(image->getRotation() + spinDegreesPerSecond * dt);
}
