/*
 * Picks targets, follows the gang with the camera and recycles the ground tiles.
 * scheduleTargetting lists each side's front-most fighters for findTarget and turns the gang's
 * front into cameraTargetX. groundScroll moves the camera towards that value and leaves the
 * direction in scrollStep, from which scheduleGroundPos decides at which end a tile is needed.
 * Apart from this, two timed lists keyed by owner hide or remove nodes when their time is up or
 * when onDeathNode is called for the owner.
 */
#include "battle/ActionLayer.h"
#include "core/plain/Records.h"

#include <cmath>
#include <limits>

namespace {

/// Reference points far beyond either end of the street: the front-most fighter is the one nearest the enemy's end.
constexpr float farReference = 267770;
/// A side whose front passes this has walked off the world: the round ends.
constexpr float worldEdge = 50000;
constexpr float farthestCandidate = 200000;
constexpr float cameraDeadZone = 40;
constexpr float nudgeDecay = 10;
constexpr float tileMargin = 100;
constexpr float retreatMargin = 500;
constexpr float trainTileMargin = 200;
constexpr float defenceIntroSeconds = 2;
/// The training background's drift in points a frame, while the train moves.
constexpr float trainDriftLeast = 1;
constexpr float trainDriftMost = 3;

} // namespace

// Files the front-most living fighters of one side under the other side's index, so a fighter
// finds its foes under its own. Each street offers up to two of them, one for each direction of
// entry.
void ActionLayer::scheduleTargetting()
{
    constexpr float far = std::numeric_limits<float>::max();
    float front = -far;
    bool hasFront = false;
    // The round's end looks at every fighter of the side; the camera's front leaves out those being displaced.
    float side0Largest = -far;
    float side1Smallest = far;
    AObject* rear = nullptr;
    for (int side = 0; side < fighter::sides; ++side) {
        auto& list = targetObject[static_cast<std::size_t>(1 - side)];
        list.clear();
        struct Best {
            AObject* fighter = nullptr;
            float distance = far;
        };
        std::vector<std::array<Best, 2>> best(static_cast<std::size_t>(std::max(streetCount, 1)));
        const auto& fighters = AObject::objects[static_cast<std::size_t>(side)];
        for (std::size_t index = 0; index < fighters.size(); ++index) {
            // A crowd's fighters lie apart in memory; each would otherwise keep the pass waiting.
            constexpr std::size_t readAhead = 8;
            if (index + readAhead < fighters.size())
                fighters[index + readAhead]->prefetchForTargeting();
            const AObject::Ref& fighter = fighters[index];
            if (!fighter->isAlive() || !fighter->enableAttack())
                continue;
            const float x = fighter->getPositionX();
            const int behind = fighter->getSpawnMode() == 1 ? 1 : 0;
            // The smallest distance to the far point marks the front: for side 0, fighters at 300
            // and 500 are 267470 and 267270 away, so the one at 500 wins. Spawn mode 1 flips the
            // reference to the opposite end.
            const float reference = (side == 0) != (behind == 1) ? farReference : -farReference;
            const float distance = std::abs(reference - x);
            const int street = fighter->getStreetType();
            if (street >= 0 && street < streetCount) {
                Best& slot = best[static_cast<std::size_t>(street)][static_cast<std::size_t>(behind)];
                if (distance < slot.distance)
                    slot = {fighter, distance};
            }
            if (side == 0) {
                side0Largest = std::max(side0Largest, x);
                // A fighter that an enemy skill is moving marks neither the front nor the rear.
                if (!fighter->isForcedMove()) {
                    hasFront = true;
                    front = std::max(front, x);
                    if (!rear || x < rear->getPositionX())
                        rear = fighter.get();
                }
            } else {
                side1Smallest = std::min(side1Smallest, x);
            }
        }
        for (const auto& street : best)
            for (const Best& candidate : street)
                if (candidate.fighter)
                    list.push_back(candidate.fighter);

        if (side == 0) {
            if (gameMode == battleMode::rounds && side0Largest > worldEdge) {
                battleResult = 1;
                startRoundComplete();
                return;
            }
            if (gameMode == battleMode::defence && defencePattern == 1) {
                // Attackers from behind enter behind the rear fighter, and the camera keeps it in view.
                ambushAnchor = rear;
                if (rear && rear->getPositionX() < front)
                    front = rear->getPositionX();
            }
            // With a front line of 400, a front at 900 gives a target of -500. A front at 250
            // gives 150 once enemySpawnStarted is set and 0 before that, so the camera waits while
            // the gang walks up to the line. With nobody to mark the front, the old target stays.
            if (hasFront && front != frontX) {
                frontX = front;
                const float frontLine = marchTarget[2];
                if (front < frontLine) {
                    cameraTargetX = enemySpawnStarted ? frontLine - front : 0;
                } else {
                    // Happens the first time the gang reaches the line in a round; the flag set
                    // below keeps later passes from repeating it.
                    if (!enemySpawnStarted && gameMode == battleMode::rounds) {
                        initOtherObjects();
                        checkAutoOpenStrongBox();
                    }
                    enemySpawnStarted = true;
                    cameraTargetX = frontLine - frontX;
                }
            }
        }
    }
    if (gameMode == battleMode::rounds && side1Smallest < -worldEdge) {
        battleResult = 0;
        startRoundComplete();
    }
}

// Returns null when nobody qualifies. In a round, the first foe that has got past the asker wins
// outright, whatever its street or distance. Otherwise the nearest foe in the asker's street wins
// if it is closer than twice the asker's range or no other street offers one. With a range of 100,
// a foe at 180 is taken, while one at 250 gives way to the nearest in another street.
AObject* ActionLayer::findTarget(AObject* asker)
{
    const int side = asker->getCountry();
    const engine::Vec2 p = asker->getPosition();
    const int street = asker->getStreetType();
    AObject* sameStreet = nullptr;
    AObject* otherStreet = nullptr;
    float sameDistance = farthestCandidate;
    float otherDistance = farthestCandidate;
    // While a turf defence pattern runs, or has just run, attackers come from every side: any of them may be chosen.
    const bool everyFoe = gameMode == battleMode::defence && (defencePattern != 0 || previousPattern != 0);
    std::vector<AObject*> foes;
    if (everyFoe)
        for (const AObject::Ref& foe : AObject::objects[static_cast<std::size_t>((side + 1) % fighter::sides)])
            foes.push_back(foe.get());
    for (AObject* candidate : everyFoe ? foes : targetObject[static_cast<std::size_t>(side)]) {
        // A listed candidate may have died since the targeting pass, so its state is checked
        // again.
        if (candidate == asker || !candidate->isAlive() || !candidate->enableAttack())
            continue;
        const float x = candidate->getPositionX();
        if (gameMode == battleMode::rounds && (side == 0 ? x < p.x : x > p.x))
            return candidate;
        const engine::Vec2 d = candidate->getPosition() - p;
        const float distance = std::hypot(d.x, d.y);
        if (candidate->getStreetType() == street) {
            if (distance < sameDistance) {
                sameDistance = distance;
                sameStreet = candidate;
            }
        } else if (distance < otherDistance) {
            otherDistance = distance;
            otherStreet = candidate;
        }
    }
    if (sameStreet && (sameDistance < 2 * asker->getGangster()->range || !otherStreet))
        return sameStreet;
    return otherStreet;
}

void ActionLayer::groundScroll(float dt)
{
    const bool training = gameMode == battleMode::train;
    const auto drift = [this](float by) { backLayer->setPositionX(backLayer->getPositionX() - by); };
    if (cameraTargetX == 0) {
        if (training)
            drift(1);
        return;
    }
    if (gameMode == battleMode::defence) {
        // The defence opens with a slow glide of the camera.
        defenceIntroTime += dt;
        // The camera moves one point a call, about 120 points in all when dt is 1/60. scrollStep
        // is set too, so that scheduleGroundPos supplies tiles on the left meanwhile.
        if (defenceIntroTime <= defenceIntroSeconds) {
            scrollStep = 1;
            cameraNode->setPositionX(cameraNode->getPositionX() + 1);
            return;
        }
    }
    // A value of 2 means no result yet; once there is one, the camera stays put.
    if (battleResult != 2) {
        if (training)
            drift(trainDrift);
        return;
    }
    float cameraX = cameraNode->getPositionX();
    const float diff = cameraTargetX + cameraNudge - cameraX;
    // The nudge fades before the dead zone is tested, so it also fades while the camera rests. The
    // clamp at 0 keeps it from changing sign.
    if (cameraNudge > 0)
        cameraNudge = std::max(0.0f, cameraNudge - nudgeDecay * dt);
    else if (cameraNudge < 0)
        cameraNudge = std::min(0.0f, cameraNudge + nudgeDecay * dt);
    if (std::abs(diff) < cameraDeadZone) {
        if (training)
            drift(trainDrift);
        scrollSpeed = 0;
        return;
    }
    if (std::abs(diff) > scrollThreshold) {
        if (scrollSpeed < scrollSpeedMax)
            scrollSpeed += dt;
        // Makes the camera aim past its target. With a threshold of 300 and a target of -500 it
        // heads for -800. The nudge is renewed until the camera has reached -500, then fades by 10
        // a second and lets the camera come back.
        cameraNudge = diff > 0 ? scrollThreshold : -scrollThreshold;
    } else {
        scrollSpeed = std::max(0.0f, scrollSpeed - 0.25f * dt);
    }
    const float step = AObject::ObjectMoveSpeed[0] * (scrollBase + scrollSpeed) * (diff > 0 ? 1.0f : -1.0f) * dt;
    cameraX += step;
    cameraNode->setPositionX(cameraX);
    scrollStep = step;
    if (training) {
        // The train speeds up while the gang advances and slows down again, never below a crawl.
        if (step < 0) {
            if (trainDrift < trainDriftMost)
                trainDrift += dt;
        } else {
            trainDrift = std::max(trainDriftLeast, trainDrift - dt);
        }
        drift(trainDrift);
    } else {
        backLayer->setPositionX(cameraX * parallaxRate);
    }
}

// Tiles are kept in order from left to right: left is the first tile's x, right the place for the
// next one, and both move together. A layer moves at most one tile a call, so the ground keeps up
// only while a scroll step is shorter than a tile.
void ActionLayer::scheduleGroundPos()
{
    const float width = visibleSize.width;
    const float cameraX = cameraNode->getPositionX();
    const float backX = backLayer->getPositionX();
    const auto advance = [this](std::vector<engine::Ref<engine::Node>>& tiles, float& right, float& left) {
        engine::Ref<engine::Node> first = tiles.front();
        tiles.erase(tiles.begin());
        first->setPositionX(right);
        tiles.push_back(first);
        right += tileWidth;
        left += tileWidth;
    };
    const auto retreat = [this](std::vector<engine::Ref<engine::Node>>& tiles, float& right, float& left) {
        right -= tileWidth;
        left -= tileWidth;
        engine::Ref<engine::Node> last = tiles.back();
        tiles.pop_back();
        last->setPositionX(left);
        tiles.insert(tiles.begin(), last);
    };
    // The training background drifts on its own, so it only ever moves on, with a wider margin.
    const bool training = gameMode == battleMode::train;
    if (training && !backTiles.empty() && backTileRight <= width + trainTileMargin - backX)
        advance(backTiles, backTileRight, backTileLeft);
    if (scrollStep < 0) {
        if (!frontTiles.empty() && frontTileRight <= width + tileMargin - cameraX)
            advance(frontTiles, frontTileRight, frontTileLeft);
        if (!training && !backTiles.empty() && backTileRight <= width + tileMargin - backX)
            advance(backTiles, backTileRight, backTileLeft);
    } else if (scrollStep > 0) {
        // A tile is added on the left once the first one's screen x is at or above minus this
        // reach. At a width of 750 that is -250, but -850 in defence, where attackers may enter
        // from that side.
        const float reach = gameMode == battleMode::defence ? width + tileMargin : width - retreatMargin;
        if (!frontTiles.empty() && frontTileLeft >= -cameraX - reach)
            retreat(frontTiles, frontTileRight, frontTileLeft);
        if (!training && !backTiles.empty() && backTileLeft >= -backX - reach)
            retreat(backTiles, backTileRight, backTileLeft);
    }
}

// Owner and node together identify an entry. Adding it again restarts its time but keeps the first
// duration, even if seconds differs.
void ActionLayer::addTimed(std::vector<TimedNode>& list, float seconds, engine::Node* node, AObject* owner)
{
    for (TimedNode& entry : list)
        if (entry.owner == owner && entry.node == node) {
            entry.elapsed = 0;
            return;
        }
    list.push_back({0, seconds, node, owner});
}

void ActionLayer::addHideNode(float seconds, engine::Node* node, AObject* owner)
{
    addTimed(hideList, seconds, node, owner);
}

void ActionLayer::addRemoveNode(float seconds, engine::Node* node, AObject* owner)
{
    addTimed(removeList, seconds, node, owner);
}

void ActionLayer::delHideNode(AObject* owner)
{
    std::erase_if(hideList, [owner](const TimedNode& entry) { return entry.owner == owner; });
}

void ActionLayer::delRemoveNode(AObject* owner)
{
    std::erase_if(removeList, [owner](const TimedNode& entry) { return entry.owner == owner; });
}

// Forgets the owner's entries without hiding or removing a node, whereas onDeathNode carries them
// out at once.
void ActionLayer::onRelease(AObject* owner)
{
    delHideNode(owner);
    delRemoveNode(owner);
}

// The entries leave both lists before a node is touched, so a removal that led back to these lists
// would not disturb a walk over them.
void ActionLayer::onDeathNode(AObject* owner)
{
    std::vector<TimedNode> hides;
    std::vector<TimedNode> removes;
    std::erase_if(hideList, [&](const TimedNode& entry) {
        if (entry.owner != owner)
            return false;
        hides.push_back(entry);
        return true;
    });
    std::erase_if(removeList, [&](const TimedNode& entry) {
        if (entry.owner != owner)
            return false;
        removes.push_back(entry);
        return true;
    });
    for (TimedNode& entry : hides)
        entry.node->setVisible(false);
    for (TimedNode& entry : removes)
        entry.node->removeFromParent();
}

// An entry is due on the call in which its elapsed time reaches its duration: 0.5 seconds with a
// dt of 0.2 ends on the third call, at 0.6.
void ActionLayer::hideNodes(float dt)
{
    std::vector<TimedNode> due;
    std::erase_if(hideList, [&](TimedNode& entry) {
        entry.elapsed += dt;
        if (entry.elapsed < entry.duration)
            return false;
        due.push_back(entry);
        return true;
    });
    for (TimedNode& entry : due)
        entry.node->setVisible(false);
    // The same vector serves the second pass; without this the nodes just hidden would be removed
    // as well.
    due.clear();
    std::erase_if(removeList, [&](TimedNode& entry) {
        entry.elapsed += dt;
        if (entry.elapsed < entry.duration)
            return false;
        due.push_back(entry);
        return true;
    });
    for (TimedNode& entry : due)
        entry.node->removeFromParent();
}

// Reads the fighter's position as lying in cameraNode's space, so the result shifts as the camera
// scrolls.
engine::Vec2 ActionLayer::getScreenPos(const AObject* fighter) const
{
    return cameraNode->convertToWorldSpace(fighter->getPosition());
}
