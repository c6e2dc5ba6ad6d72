#pragma once

#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"

#include <cstdint>
#include <map>
#include <vector>

/// Kinds of loot, as bits.
namespace DropEntityType {
inline constexpr int KillGold = 1;
inline constexpr int BoxGold = 2;
inline constexpr int Gem = 4;
inline constexpr int Ticket = 8;
inline constexpr int Skull = 16;
inline constexpr int Fame = 32;
} // namespace DropEntityType

/// A small animated pickup that pops out where an enemy falls or the strong box opens, then flies to its counter on
/// the top bar. Gold loot hands its amount to the player when it arrives; the other kinds only show the gain.
class ADropEntity : public engine::Node {
public:
    using Ref = engine::Ref<ADropEntity>;

    static std::vector<Ref> dropEntitys;
    static std::map<int, std::vector<Ref>> dropEntityPool;

    static constexpr float flightSpeed = 500;

    static ADropEntity* allocDropEntity(int kind);
    static void freeDropEntity(ADropEntity* drop);
    /// End of a fight: loot still in the air credits nothing.
    static void resetDropEntitys();
    static void clearDropEntitys();

    /// Starts the drop with an amount; 0 or less carries 1.
    void drop(std::int64_t amount);

    void onEnter() override;
    std::int64_t getValue() const { return value; }
    int getKind() const { return kind; }
    bool isFlying() const { return flying; }

private:
    void step(float dt);
    engine::Vec2 counterPoint() const;

    int kind = DropEntityType::KillGold;
    std::int64_t value = 0;
    engine::Skeleton* skeleton = nullptr;
    engine::Vec2 targetPos;
    engine::Vec2 velocity;
    float duration = 0;
    float wait = 0;
    float elapsed = 0;
    float shrinkRate = 0;
    bool flying = false;
};
