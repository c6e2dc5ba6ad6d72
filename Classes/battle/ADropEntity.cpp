/*
 * Plays the drop of a piece of loot, then flies it to its counter while it shrinks.
 * allocDropEntity takes a piece from the pool of its kind or builds one, drop starts the animation
 * and the schedule, and step waits, flies and finally frees it. dropEntitys holds the pieces in
 * use and dropEntityPool the idle ones; freeDropEntity moves a piece from the first to the second.
 */
#include "battle/ADropEntity.h"

#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"

#include <cmath>

std::vector<ADropEntity::Ref> ADropEntity::dropEntitys;
std::map<int, std::vector<ADropEntity::Ref>> ADropEntity::dropEntityPool;

namespace {

struct LootLook {
    int kind;
    const char* name;
    float scale;
    const char* sound;
};

constexpr LootLook looks[] = {
    {DropEntityType::KillGold, "Spawngold_Ganster", 0.1f, "sfx_ui_itemget"},
    {DropEntityType::BoxGold, "Spawngold_strongbox", 0.125f, "sfx_ui_itemget"},
    {DropEntityType::Gem, "Spawngem_strongbox", 0.125f, "sfx_ui_itemget"},
    {DropEntityType::Ticket, "Spawnticket_strongbox", 0.125f, "sfx_ui_itemget"},
    {DropEntityType::Skull, "Spawnskull_strongbox", 0.125f, "sfx_ui_congratulation"},
    {DropEntityType::Fame, "Spawnfame_strongbox", 0.2f, "sfx_ui_congratulation"},
};

// A kind without a row gets the look of KillGold.
const LootLook& lookOf(int kind)
{
    for (const LootLook& look : looks)
        if (look.kind == kind)
            return look;
    return looks[0];
}

constexpr float arrivalDistance = 10;
/// Fame flies to a point this far left of the skull counter.
constexpr float fameOffset = 250;
/// Seconds of the drop when the skeleton lacks its animation.
constexpr float fallbackDuration = 0.6f;

} // namespace

ADropEntity* ADropEntity::allocDropEntity(int kind)
{
    auto& pool = dropEntityPool[kind];
    Ref drop;
    if (pool.empty()) {
        drop = engine::make<ADropEntity>();
        drop->kind = kind;
        const LootLook& look = lookOf(kind);
        const std::string base = std::string("spine/") + look.name;
        engine::SkeletonData* data = AObject::getSkeleRendererCache(base + ".atlas", base + ".json", look.scale);
        auto body = engine::make<engine::Skeleton>(data);
        drop->skeleton = body;
        drop->addChild(body);
    } else {
        drop = pool.back();
        pool.pop_back();
    }
    // This reference keeps the piece alive for the caller, who gets only a plain pointer.
    dropEntitys.push_back(drop);
    return drop;
}

void ADropEntity::onEnter()
{
    engine::Node::onEnter();
    setColor(engine::colors::white);
}

void ADropEntity::drop(std::int64_t amount)
{
    value = amount > 0 ? amount : 1;
    // The last flight left the body shrunk.
    skeleton->setScale(1);
    const LootLook& look = lookOf(kind);
    duration = fallbackDuration;
    if (skeleton->getData() && skeleton->getData()->hasAnimation(look.name)) {
        skeleton->setAnimation(look.name, false);
        duration = skeleton->getData()->getDuration(look.name);
    }
    // Loot other than tickets sets off shortly before its animation ends: with the fallback of 0.6
    // seconds it waits 0.54.
    wait = kind == DropEntityType::Ticket ? duration : duration * 0.9f;
    DataLoader::getInstance()->playSound(look.sound);
    elapsed = 0;
    flying = false;
    schedule("dropSchedule", [this](float dt) { step(dt); });
}

engine::Vec2 ADropEntity::counterPoint() const
{
    const BattleHost& host = ActionLayer::layer->getHost();
    engine::Vec2 world;
    switch (kind) {
    case DropEntityType::Gem: world = host.gemCounterPosition(); break;
    case DropEntityType::Ticket: world = host.ticketCounterPosition(); break;
    case DropEntityType::Skull: world = host.skullCounterPosition(); break;
    case DropEntityType::Fame: world = host.skullCounterPosition() - engine::Vec2{fameOffset, 0}; break;
    default: world = host.goldCounterPosition(); break;
    }
    // The counters report world positions, while the piece moves in the space of its parent.
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

void ADropEntity::step(float dt)
{
    elapsed += dt;
    if (elapsed < wait || !ActionLayer::layer)
        return;
    // Worked out anew each step, so the flight follows a counter or parent that moves.
    targetPos = counterPoint();
    const engine::Vec2 d = targetPos - getPosition();
    const float distance = std::hypot(d.x, d.y);
    const engine::Vec2 direction = distance > 0 ? d / distance : engine::Vec2{0, 1};
    if (!flying) {
        // Scale lost per second, chosen to reach zero at the counter: from 250 away the flight
        // takes half a second and the rate is 2.
        shrinkRate = distance > 0 ? flightSpeed / distance : 0;
        velocity = direction;
        flying = true;
        DataLoader::getInstance()->playSound("sfx_ingame_goldget");
    }
    // Catches a step that jumps over the arrival circle. From 12 short of the counter, a step of
    // 0.05 seconds covers 25 and ends 13 beyond it, outside the radius of 10, but the direction
    // has reversed and the product is negative.
    const bool passed = direction.x * velocity.x + direction.y * velocity.y < 0;
    if (distance <= arrivalDistance || passed) {
        BattleHost& host = ActionLayer::layer->getHost();
        const auto amount = static_cast<std::uint64_t>(value);
        if (kind == DropEntityType::KillGold || kind == DropEntityType::BoxGold)
            host.showGoldUpEffect(amount);
        else if (kind == DropEntityType::Gem)
            host.showGemUpEffect(amount);
        else if (kind == DropEntityType::Ticket)
            host.showTicketUpEffect(amount);
        freeDropEntity(this);
        return;
    }
    velocity = direction;
    setPosition(getPosition() + velocity * (flightSpeed * dt));
    // Held at zero, since a counter that moves away makes the flight longer than the shrink rate
    // allows for.
    skeleton->setScale(std::max(skeleton->getScale() - dt * shrinkRate, 0.0f));
}

void ADropEntity::freeDropEntity(ADropEntity* drop)
{
    // The copy also matters to the erase below, which must not compare against an element of the
    // vector it is shifting.
    Ref keep = drop;
    dropEntityPool[drop->kind].push_back(keep);
    std::erase(dropEntitys, keep);
    drop->unschedule("dropSchedule");
    drop->skeleton->stopAllActions();
    drop->removeFromParent(false);
}

void ADropEntity::resetDropEntitys()
{
    // Freeing erases from dropEntitys, so the loop needs its own copy.
    for (Ref& drop : std::vector<Ref>(dropEntitys))
        freeDropEntity(drop);
    dropEntitys.clear();
}

void ADropEntity::clearDropEntitys()
{
    // Goes first because it moves the flying pieces into the pool that is emptied next.
    resetDropEntitys();
    dropEntityPool.clear();
}
