/*
 * Launches support charges: a wave running right, a wave running left, and a single charge beside
 * a given fighter. Each charge is taken from ABullet, placed, added to objectLayer at a depth set
 * by its height, and then fired at a target on its own lane. The waves convert their start from
 * this layer's space into cameraNode's, so they begin at the same place relative to the layer
 * wherever the camera node stands. Delayed actions follow with the crowd voice or reopen the
 * friend sound.
 */
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/plain/Rules.h"
#include "engine/action/Actions.h"

#include <algorithm>
#include <array>
#include <span>

namespace act = engine::act;

namespace {

constexpr int supportCharges = 10;
constexpr int otherSupportCharges = 12;
/// The support call's three lanes, and the spread of each.
constexpr std::array<float, 3> supportLaneY{80, 30, 130};
constexpr float supportStartX = -40;
/// Columns of charges stand this far apart.
constexpr float columnStep = 70;
/// How far a charge runs past its start.
constexpr float supportReach = 1500;
// Indexed by lane % 3, so the guild map's lanes 3 to 8 reuse these values: lane 4 starts at 1020.
constexpr std::array<float, 3> otherSupportStartX{990, 1020, 1025};
constexpr std::array<float, 9> guildMapLaneY{300, 380, 460, 540, 620, 700, 780, 860, 940};
constexpr std::array<float, 5> streetLaneY{130, 80, 180, 30, 230};
constexpr int chargesPerColumn = 3;
constexpr int guildMapMode = 27;
constexpr float friendOffset = 800;
constexpr float friendReach = 1000;
constexpr float friendReachSimul = 2000;
constexpr float crowdVoiceDelay = 0.3f;
constexpr float friendSoundPause = 0.5f;
/// Over this many defence kills the support call weakens, by at most this share.
constexpr int defenceWeakeningKills = 1000;
constexpr double defenceWeakeningSpan = 10000;
constexpr double defenceWeakeningMost = 0.8;
const char* const crowdFoot = "sfx_ingame_crowdfoot";
const char* const crowdVoice = "sfx_ingame_crowdvoice";

// A lower y gives a higher z, so charges nearer the bottom draw in front: y 30 gives 99700, y 130
// gives 98700.
int chargeZ(float y)
{
    return static_cast<int>(100000 - y * 10);
}

} // namespace

void ActionLayer::onActionSupport()
{
    engine::Vec2 start = cameraNode->convertToNodeSpace(convertToWorldSpace({supportStartX, 0}));
    std::int64_t damage = supportDamage;
    // At 6000 kills the share is 5000 / 10000 * 0.8 = 0.4, leaving 60% of the damage; from 11000
    // kills on it stays at 0.8.
    if (gameMode == battleMode::defence && defenceKills > defenceWeakeningKills) {
        const double share =
            std::min((defenceKills - defenceWeakeningKills) / defenceWeakeningSpan * 0.8, defenceWeakeningMost);
        damage = rules::scaled(damage, (1 - share));
    }
    float x = start.x;
    std::size_t lane = 0;
    for (int i = 0; i < supportCharges; ++i) {
        // The spread of 0 to 9 keeps the lanes apart: 75 to 84, 30 to 39 and 121 to 130.
        const long spread = lrand48() % 10;
        float y = supportLaneY[lane];
        y += lane == 0   ? static_cast<float>(spread - 5)
             : lane == 1 ? static_cast<float>(spread)
                         : -static_cast<float>(spread);
        ABullet* charge = ABullet::allocSupportBullet(bulletKind::support);
        charge->setPosition(x, y);
        objectLayer->addChild(charge, chargeZ(y));
        charge->fireSupport(damage, {x + supportReach, y}, 1);
        // Ten charges over three lanes make three full columns and a last one with a single
        // charge.
        if (++lane == supportLaneY.size()) {
            lane = 0;
            x += columnStep;
        }
    }
    DataLoader::getInstance()->playSound(crowdFoot);
    runAction(act::after(crowdVoiceDelay, [] { DataLoader::getInstance()->playSound(crowdVoice); }));
}

void ActionLayer::onActionOtherSupport(int lane, std::int64_t damage)
{
    const bool guildMap = gameMode == guildMapMode;
    const std::span<const float> lanes =
        guildMap ? std::span<const float>(guildMapLaneY) : std::span<const float>(streetLaneY);
    const int laneCount = static_cast<int>(lanes.size());
    // The server's lane is not trusted: one outside the ground's lanes becomes the first.
    if (lane < 0 || lane >= laneCount)
        lane = 0;
    const engine::Vec2 start = cameraNode->convertToNodeSpace(
        convertToWorldSpace({otherSupportStartX[static_cast<std::size_t>(lane % 3)], 0}));
    float x = start.x;
    int i = lane;
    int column = 0;
    for (int n = 0; n < otherSupportCharges; ++n) {
        const float laneY = lanes[static_cast<std::size_t>(i)] * (guildMap ? laneScale : 1.0f);
        const float y = laneY + 10 - static_cast<float>(lrand48() % 20);
        ABullet* charge = ABullet::allocSupportBullet(bulletKind::support);
        charge->setPosition(x, y);
        objectLayer->addChild(charge, chargeZ(y));
        charge->fireSupport(damage, {x - supportReach, y}, 0);
        ++column;
        // A column climbs from the given lane and ends after three charges or at the last lane. On
        // the five street lanes, lane 0 gives four columns of three, while lane 4 gives twelve
        // columns of one.
        if (column >= chargesPerColumn || i + 1 >= laneCount) {
            x += columnStep;
            i = lane;
            column = 0;
        } else {
            ++i;
        }
    }
    DataLoader::getInstance()->playSound(crowdFoot);
    runAction(act::after(crowdVoiceDelay, [] { DataLoader::getInstance()->playSound(crowdVoice); }));
}

void ActionLayer::onActionFriendSupport(AObject* fighter)
{
    const engine::Vec2 at = fighter->getPosition();
    const float reach = gameMode == battleMode::practice ? friendReachSimul : friendReach;
    const bool ownSide = fighter->getCountry() == 0;
    ABullet* charge = ABullet::allocSupportBullet(bulletKind::friendSupport);
    // The charge starts 800 behind the fighter and runs past it, rightwards for country 0 and
    // leftwards otherwise.
    charge->setPosition(at.x + (ownSide ? -friendOffset : friendOffset), at.y);
    objectLayer->addChild(charge, chargeZ(at.y));
    charge->fireSupportFriend(fighter, fighter->getSkillPowerValue(), {at.x + (ownSide ? reach : -reach), at.y});
    // The flag mutes only the sound for half a second; calls in that time still fire their charge.
    if (!friendSupportSound) {
        friendSupportSound = true;
        DataLoader::getInstance()->playSound(crowdFoot);
        runAction(act::after(friendSoundPause, [this] { friendSupportSound = false; }));
    }
}
