/*
 * Decides for each round whether a strong box appears, and pays out its reward when it is tapped
 * or opened automatically. initRandomStrongBox rolls for the box and shows a single reused button;
 * openStrongBox draws a kind with strongBoxReward, credits or requests it, and drops the matching
 * loot. strongBoxOpened ties the two together: it is cleared with each roll and set by the
 * opening, so a box pays once. Fame and skulls are settled by the server, whose replies update the
 * host later.
 */
#include "battle/ADropEntity.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "core/plain/Rules.h"
#include "engine/ui/Widget.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

/// Reward kinds of the strong box.
namespace reward {
constexpr int gold = 1;
constexpr int gem = 2;
constexpr int ticket = 3;
constexpr int skull = 15;
constexpr int fame = 21;
} // namespace reward

constexpr int boxSkullRequest = 59;
constexpr int boxFameRequest = 93;
/// Tells the server that this round shows a box, so that it pays for its opening once.
constexpr int boxShownRequest = 94;
/// What a box's requests say they are for; the server works out the gain.
constexpr const char* boxTouch = "touch";
constexpr engine::Size boxPanelSize{80, 100};
constexpr float boxPanelY = 140;
constexpr long boxXSpread = 500;
constexpr float boxXStart = 300;
constexpr float boxSkeletonScale = 0.15f;
constexpr int boxZ = 9000;
constexpr int boxFame = 50;
constexpr int boxSkullBase = 50;
constexpr int boxSkullBonusLimit = 50;
constexpr int boxGemLimit = 10000;
constexpr int boxGemBase = 10;
constexpr double boxGemPerRound = 0.05;
constexpr std::int64_t mostGems = 999999999;
constexpr double boxGoldPerRoundSquared = 1500;
const char* const boxClosed = "strongbox_close";
const char* const boxOpen = "strongbox_open";

/// Chance in percent that a round at each box level shows a box: 15, 20, 25 and 30 from the fourth on.
int showChance(int level)
{
    return std::min(level, 4) * 5 + 10;
}

} // namespace

bool ActionLayer::isStrongBoxShown() const
{
    return strongBoxButton && strongBoxButton->isVisible();
}

void ActionLayer::hideStrongBox()
{
    if (strongBoxButton)
        strongBoxButton->setVisible(false);
}

// strongBoxOpened is cleared even when no box is shown.
void ActionLayer::initRandomStrongBox()
{
    strongBoxOpened = false;
    const long roll = lrand48() % 100;
    // At level 1 the chance is 15, so rolls 0 to 84 hide the box and 85 to 99 show it.
    if (strongBoxLevel == 0 || roll < 100 - showChance(strongBoxLevel)) {
        hideStrongBox();
        return;
    }
    // Made when it is first shown.
    if (!strongBoxButton) {
        auto panel = engine::make<engine::Widget>();
        panel->setContentSize(boxPanelSize);
        panel->setAnchorPoint({0.5f, 0});
        panel->setTouchEnabled(true);
        panel->setName("strongBoxButton");
        panel->onTap([this] { openStrongBox(); });
        auto box = engine::make<engine::Skeleton>(
            AObject::getSkeleRendererCache("spine/strongbox.atlas", "spine/strongbox.json", boxSkeletonScale));
        box->setPosition(boxPanelSize.width / 2, 0);
        panel->addChild(box);
        // Both members point at this one button and its skeleton, which later rounds reuse; only
        // the animation, place and visibility change.
        strongBoxSkeleton = box;
        strongBoxButton = panel;
        objectLayer->addChild(panel, boxZ);
    }
    strongBoxSkeleton->setAnimation(boxClosed, false);
    // Placed between x 300 and 799 on the screen, converted into the object layer so that the
    // scroll position does not matter.
    const engine::Vec2 at = objectLayer->convertToNodeSpace(
        convertToWorldSpace({static_cast<float>(lrand48() % boxXSpread) + boxXStart, boxPanelY}));
    strongBoxButton->setPosition(at);
    strongBoxButton->setVisible(true);
    auto* user = UserDataManager::getInstance();
    user->setBoxOn(user->getBoxOn() + 1);
    ANetManager::getInstance()->postHttpRequest(boxShownRequest, [](int, bool, const Json&) {});
}

void ActionLayer::checkAutoOpenStrongBox()
{
    // A value of 1 means that automatic opening is off.
    if (!isStrongBoxShown() || GameMaster::globalBuffAutoOpen == 1)
        return;
    openStrongBox();
    auto* user = UserDataManager::getInstance();
    user->setBoxAuto(user->getBoxAuto() + 1);
}

void ActionLayer::openStrongBox()
{
    if (strongBoxOpened || !strongBoxButton)
        return;
    auto* user = UserDataManager::getInstance();
    const std::int64_t round = user->getRoundValue();
    // roundTurnMax is raised when a round ends, so a round beyond the best one still counts as new
    // while it is being fought.
    const int kind = strongBoxReward(lrand48() % 100, round > roundTurnMax, UserDataManager::isEventFame,
                                     ANetManager::getInstance()->isEnableNet());
    strongBoxSkeleton->setAnimation(boxOpen, false);

    int lootKind = DropEntityType::BoxGold;
    std::int64_t amount = 0;
    if (kind == reward::fame) {
        lootKind = DropEntityType::Fame;
        amount = boxFame;
        Json body;
        body["get"] = boxTouch;
        ANetManager::getInstance()->postHttpRequest(boxFameRequest, body, [](int, bool ok, const Json& reply) {
            // The reply can arrive after the fight layer is gone, so the callback goes through the
            // static pointer and tests it instead of capturing this.
            if (ok && reply["ret"].int_value() == 1 && ActionLayer::layer)
                ActionLayer::layer->getHost().setFameFromBox(reply["fame"].number_value(), boxFame);
        });
    } else if (kind == reward::skull) {
        lootKind = DropEntityType::Skull;
        // The clamp keeps the bonus between 0 and 50, so a box holds 50 to 100 skulls. The server
        // gets the bonus alone.
        const int bonus = std::clamp(UserDataManager::boxSkullValue.get(), 0, boxSkullBonusLimit);
        amount = bonus + boxSkullBase;
        Json body;
        body["get"] = boxTouch;
        body["boxSkull"] = bonus;
        ANetManager::getInstance()->postHttpRequest(boxSkullRequest, body, [amount](int, bool ok, const Json& reply) {
            if (!ok || reply["ret"].int_value() != 1 || !ActionLayer::layer)
                return;
            BattleHost& host = ActionLayer::layer->getHost();
            host.showSkullUpEffect(amount);
            host.dataSetSkull(reply["skull"].int64_value());
        });
    } else if (kind == reward::gem) {
        lootKind = DropEntityType::Gem;
        amount = strongBoxGems(round);
        // Gems are credited only while the total stays within mostGems; the sum is done in 64
        // bits, so the test itself cannot overflow.
        if (user->getGem() + amount <= mostGems) {
            user->addGem(static_cast<int>(amount), false, true);
            host.dataSetGem();
        }
    } else if (kind == reward::ticket) {
        lootKind = DropEntityType::Ticket;
        amount = 1;
        user->addTicketCount(1);
    } else {
        amount = strongBoxGold(round, GameMaster::globalBuffGoldup);
    }
    lastBoxReward = kind;
    addChildDropEntity(ADropEntity::allocDropEntity(lootKind), strongBoxButton->getPosition(), amount,
                       kind == reward::gold);
    const bool videoReward = kind == reward::skull || kind == reward::fame;
    // Skulls and fame ask for a video ad to be ready, the other kinds for an ordinary one; without
    // it the reward panel is not shown.
    if (videoReward ? host.isReadyVideoADS() : host.isReadyADS())
        host.showRewardStrongBox(kind, static_cast<std::uint64_t>(amount));
    strongBoxOpened = true;
    user->setBoxOpen(user->getBoxOpen() + 1);
}

// The odds are running limits, so each kind's share is the difference to the one before. A new
// best round with the fame event has 5 percent fame, 10 skulls, 15 gems, 15 tickets and 55 gold.
// Offline, fame and skulls have no share, as both need a server request.
int ActionLayer::strongBoxReward(long roll, bool newBest, bool fameEvent, bool online)
{
    // The rolls below which a box holds fame, skulls, gems or a ticket; gold above them all.
    struct Odds {
        int fame, skull, gem, ticket;
    };
    const Odds odds = !online     ? Odds{0, 0, 10, 20}
                      : !newBest  ? Odds{0, 0, 5, 10}
                      : fameEvent ? Odds{5, 15, 30, 45}
                                  : Odds{0, 10, 25, 45};
    if (roll < odds.fame)
        return reward::fame;
    if (roll < odds.skull)
        return reward::skull;
    if (roll < odds.gem)
        return reward::gem;
    if (roll < odds.ticket)
        return reward::ticket;
    return reward::gold;
}

// Round 200 gives 200 * 0.05 + 10 = 20 gems; the limit of 10000 is reached at round 199800.
std::int64_t ActionLayer::strongBoxGems(std::int64_t round)
{
    return std::min<std::int64_t>(
        boxGemLimit, rules::wholeAmount(static_cast<double>(round) * boxGemPerRound + boxGemBase, rules::largest));
}

std::int64_t ActionLayer::strongBoxGold(std::int64_t round, double goldBuff)
{
    // Held at the largest amount: a round from a reply can be anything.
    const auto amount = rules::wholeAmount(
        static_cast<double>(round) * static_cast<double>(round) * boxGoldPerRoundSquared * goldBuff, rules::largest);
    // Every tenth round pays three times as much. With a goldBuff of 1, round 20 gives 400 * 1500
    // = 600000, tripled to 1800000, while round 21 gives 661500.
    return round % 10 == 0 ? rules::saturatingProduct(amount, 3) : amount;
}

// Unlike the overload for a beaten fighter, this one needs a drop, as it is used without a test.
// randomise is set for gold alone, so the counts of the other kinds reach the drop unchanged.
void ActionLayer::addChildDropEntity(ADropEntity* drop, engine::Vec2 point, std::int64_t amount, bool randomise)
{
    drop->setPosition(point);
    objectLayer->addChild(drop, static_cast<int>(10000 - point.y));
    if (randomise) {
        if (GameMaster::globalBuffGoldup > 1)
            amount = rules::scaled(amount, GameMaster::globalBuffGoldup);
        amount = AUtil::randVariable(amount, 0.1);
    }
    drop->drop(amount);
}
