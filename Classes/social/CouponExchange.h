#pragma once

#include <cstdint>
#include <functional>
#include <string>

class MainBottomLayer;

/// What a coupon gives: one kind, the first of gems, skulls and fame that is 1 or more.
struct CouponGift {
    enum class Kind { None, Gem, Skull, Fame };
    Kind kind = Kind::None;
    std::int64_t amount = 0;
    /// The player's skull total or the guild's fame total after the coupon.
    std::int64_t total = 0;
};

/// Redeems coupon codes: request 21, the gift and the messages.
class CouponExchange {
public:
    static constexpr int request = 21;
    /// A text that starts with this is a coupon code, not a name.
    static constexpr char codePrefix[] = "##";
    static constexpr float messageHeight = 350;

    /// The gift of an accepted reply.
    static CouponGift giftOf(double gem, double skull, double fame, double totalSkull, double totalFame);
    /// Adds gems to a balance, held within the counter's range.
    static int addedGems(int balance, std::int64_t gems);

    /// Sends the code behind the waiting indicator. The messages stand in `sender` while it is open; `closeSender`
    /// runs once the player has closed the message of a gift. A gift is granted whenever the main scene lives, even
    /// when the sender has closed before the reply.
    static void send(const std::string& code, MainBottomLayer* sender, std::function<void()> closeSender);
};
