/*
 * Redeems a coupon code: the numbers of the reply become one gift, which is booked and then shown
 * to the player in a message. Gems are added to the user's balance and saved as soon as the reply
 * is read, while skulls and fame reach the main scene as totals that the reply brings. The reply
 * handler copes with a sender that has closed meanwhile by booking the gift without a message.
 */
#include "social/CouponExchange.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/GameMaster.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <limits>

namespace {

/// The totals the main scene keeps take the gift: at once, or when its message closes.
void showGift(const CouponGift& gift)
{
    MainScene* main = MainScene::layer;
    if (!main)
        return;
    switch (gift.kind) {
    case CouponGift::Kind::Gem: main->dataSetGem(); break;
    case CouponGift::Kind::Skull:
        // The effect is given an int, so a gift above 2147483647 is shown as 2147483647; the total
        // is not cut here.
        main->showSkullUpEffect(static_cast<int>(std::min<std::int64_t>(gift.amount, std::numeric_limits<int>::max())));
        main->dataSetSkull(gift.total);
        break;
    case CouponGift::Kind::Fame: main->fameGained(gift.amount, gift.total); break;
    case CouponGift::Kind::None: break;
    }
}

const char* pictureOf(CouponGift::Kind kind)
{
    switch (kind) {
    case CouponGift::Kind::Skull: return "money_skull.png";
    case CouponGift::Kind::Fame: return "money_fame.png";
    default: return "money_gem.png";
    }
}

// Cuts the fraction off: 2.9 becomes 2 and 0.5 gives 0. The first test is written as a negation so
// that NaN, which fails every comparison, gives 0 too; casting NaN or a number too big for 64 bits
// would be undefined.
std::int64_t wholeOf(double value)
{
    // A reply's number beyond the range of the counters is no real gift.
    if (!(value >= 1) || value >= 9.2e18)
        return 0;
    return static_cast<std::int64_t>(value);
}

} // namespace

CouponGift CouponExchange::giftOf(double gem, double skull, double fame, double totalSkull, double totalFame)
{
    // The order of the tests settles a reply that names several gifts: gem 0, skull 3 and fame 5
    // give 3 skulls and no fame. A gem gift carries no total, as its balance is reckoned from the
    // user data.
    if (const std::int64_t gems = wholeOf(gem); gems >= 1)
        return {CouponGift::Kind::Gem, gems, 0};
    if (const std::int64_t skulls = wholeOf(skull); skulls >= 1)
        return {CouponGift::Kind::Skull, skulls, static_cast<std::int64_t>(totalSkull)};
    if (const std::int64_t points = wholeOf(fame); points >= 1)
        return {CouponGift::Kind::Fame, points, static_cast<std::int64_t>(totalFame)};
    return {};
}

int CouponExchange::addedGems(int balance, std::int64_t gems)
{
    // Summed in 64 bits and then clamped: a balance of 2147483000 and 1000 gems give 2147483647
    // instead of wrapping round.
    const std::int64_t sum = static_cast<std::int64_t>(balance) + gems;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CouponExchange::send(const std::string& code, MainBottomLayer* sender, std::function<void()> closeSender)
{
    engine::Node* host = MainScene::layer ? MainScene::layer->getModalNode() : static_cast<engine::Node*>(sender);
    engine::Weak<MainBottomLayer> weakSender(sender);
    requestWithIndicator(
        host, request, {{"id", code}},
        [weakSender, closeSender = std::move(closeSender)](int, bool ok, const engine::ValueMap& reply) {
            // A sender already taken off its parent may still be held somewhere; it counts as
            // closed, so that no message is hung on a layer off the screen.
            MainBottomLayer* live = weakSender.get();
            if (live && !live->getParent())
                live = nullptr;
            if (!ok)
                return;
            if (intOf(reply, "ret") != 1) {
                if (live)
                    live->popupBottomModal2(modalMessage, messageHeight, textOf("#CuponFail"), {}, {});
                return;
            }
            const auto number = [&reply](const char* key) {
                const auto found = reply.find(key);
                return found == reply.end() ? 0.0 : found->second.asDouble();
            };
            const CouponGift gift =
                giftOf(number("gem"), number("skull"), number("fame"), number("totalSkull"), number("totalFame"));
            // The server has spent the coupon: the gift is the player's even if the popup closed.
            if (gift.kind == CouponGift::Kind::None || !MainScene::layer)
                return;
            if (gift.kind == CouponGift::Kind::Gem) {
                UserDataManager* user = UserDataManager::getInstance();
                // addGem is given a difference, so the balance is taken off the clamped sum again:
                // with 2147483000 held and 1000 given, 647 are added.
                user->addGem(addedGems(user->getGem(), gift.amount) - user->getGem(), false, true);
                user->saveUserInfo(true, true, true);
            }
            if (!live) {
                showGift(gift);
                return;
            }
            live->popupFullModal(
                modalMessage, messageHeight, textOf("#CuponSucc"), {},
                [gift, closeSender](int) {
                    showGift(gift);
                    if (closeSender)
                        closeSender();
                },
                GameMaster::toStringCommaEx(gift.amount), pictureOf(gift.kind));
        });
}
