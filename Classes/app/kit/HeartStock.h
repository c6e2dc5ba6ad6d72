#pragma once

#include "state/StatePorts.h"
#include "state/UserDataManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class MainBottomLayer;
namespace engine {
class Node;
class Text;
} // namespace engine

/// What a stock's refill is paid in: skulls through the server, or gems taken from the player's own.
enum class HeartCurrency { Skull, Gem };

/// Where a stock writes the hearts it counts into its refill count, as its screens do: never, when its screen opens
/// (the wars), or on each tick that counts a heart below full (guild training).
enum class RefillCountWrite { Never, AtOpening, OnTick };

/// A refill price from its base and the refills bought since the stock was last full, in 64 bits and held at the
/// largest value rather than wrapping.
using RefillPriceRule = std::int64_t (*)(std::int64_t base, int refills);
/// base x (refills + 1): every pool's rule.
std::int64_t growingRefillPrice(std::int64_t base, int refills);

/// How a stock pays for its refill and what it writes as it counts.
struct HeartRules {
    HeartCurrency currency = HeartCurrency::Skull;
    RefillPriceRule price = growingRefillPrice;
    RefillCountWrite refillCountWrite = RefillCountWrite::Never;
};

/// The rules of each kind of pool: the outgoing campaign and the practice battles pay skulls; the leagues, guild
/// training and the wars pay gems, training and the wars each writing the refill count their own way.
namespace heartRules {
inline constexpr HeartRules skulls{};
inline constexpr HeartRules leagues{HeartCurrency::Gem, growingRefillPrice, RefillCountWrite::Never};
inline constexpr HeartRules training{HeartCurrency::Gem, growingRefillPrice, RefillCountWrite::OnTick};
inline constexpr HeartRules wars{HeartCurrency::Gem, growingRefillPrice, RefillCountWrite::AtOpening};
} // namespace heartRules

/// A stock of fight hearts kept in the player state under the keys of its mode: at most five, one back per full
/// hour of game-clock time since the stored heart time, and a refill to five whose price grows with the refills
/// bought since the stock was last full. Each of the eight pools keeps one; its rules say how it pays.
class HeartStock {
public:
    static constexpr int most = 5;
    static constexpr std::int64_t secondsPerHeart = 3600;
    /// The refill price when the server names none.
    static constexpr std::int64_t defaultRefillPrice = 300;

    /// What the stock reads at an instant.
    struct Reading {
        int hearts = 0;
        /// Seconds until the next heart comes back; 0 when full.
        std::int64_t secondsToNext = 0;
        /// No network: hearts do not come back.
        bool offline = false;
    };

    /// The table constant whose gem price is the base of a gem refill.
    static constexpr int gemRefillPriceKey = 4;

    explicit HeartStock(HeartMode mode, HeartRules rules = heartRules::skulls);

    /// Counts the hearts that came back and stores the new count and time. A clock that stands before the heart time
    /// counts no hour and starts the hour again from now.
    Reading tick();
    /// What a screen shows as it opens: the hearts counted as the tick counts them, storing neither count nor time.
    /// A stock that writes its refill count at opening writes the hearts counted there when they moved.
    Reading open();
    /// Takes one heart, after the tick has stored what came back; false, taking nothing, when there is none.
    bool spend();
    /// What a refill costs now, given its base price (0 or less for none, when the default stands in).
    std::int64_t refillPrice(std::int64_t basePrice) const;
    /// The base of a gem refill: the table constant's gem price.
    static std::int64_t gemRefillBase();
    /// Pays a gem refill at today's price from the player's gems and fills the stock, leaving the heart time alone;
    /// false, taking nothing, when the gems fall short.
    bool refillWithGems();
    /// An accepted refill: five hearts, one more refill bought since the refills counted `setCountAtAsk`. Stored and
    /// saved whether or not a screen is there to show it.
    void refill(int setCountAtAsk);

    int count() const;
    int setCount() const;
    std::int64_t time() const;
    const HeartRules& getRules() const { return rules; }

    /// "(mm:ss)" of the countdown, as the heart panels show it.
    static std::string countdownText(std::int64_t seconds);

private:
    void store(int hearts, std::int64_t when);
    void writeSetCount(int refills);
    std::string key(const char* suffix) const;
    /// The seconds since the heart time, a heart time in the future counting none.
    std::int64_t elapsedAt(std::int64_t now) const;
    /// The hearts and countdown after `elapsed` seconds; a full count sets the refill count back to 0.
    Reading countAfter(int stored, std::int64_t elapsed);

    HeartMode mode;
    HeartRules rules;
};

/// A screen's heart panel: five pictures, lit while they count, and the countdown to the next heart.
class HeartPanel {
public:
    /// Finds "heart1" to "heart5" and "remainTime" in the panel.
    void bind(engine::Node* heartBack);
    /// Ticks the stock and shows what it reads.
    void tick(HeartStock& stock);
    /// Shows what the stock reads as its screen opens, storing nothing.
    void open(HeartStock& stock);
    /// Lights the first `count` pictures.
    void show(int count);
    int getHearts() const { return hearts; }

private:
    void showReading(const HeartStock::Reading& reading);

    std::array<engine::Node*, HeartStock::most> pictures{};
    engine::Text* remainTime = nullptr;
    int hearts = -1;
};

/// Asks whether to refill an empty stock and buys the refill on yes, in the stock's currency. Short of it,
/// `shopOffer` asks to go to the shop (closing `host`), else a message says so. `refilled` redraws a screen that is
/// still open. The stock is copied, since it only names its pool, so that it may go with its screen. A skull refill's
/// base price is `basePrice` and `text` names it to the server; a gem refill's base is the table's, and `basePrice`
/// and `text` go unused.
void offerRefill(MainBottomLayer* host, HeartStock& stock, std::int64_t basePrice, const std::string& text,
                 bool shopOffer, std::function<void()> refilled);

/// Buys a refill of a heart stock for skulls (request 72): `text` names the stock, `skull` the price. The reply
/// carries the skull balance, also on refusal; `accepted` tells whether the server took the skulls.
void buySkullRefill(engine::Node* indicatorHost, const std::string& text, std::int64_t price,
                    std::function<void(bool ok, bool accepted, std::int64_t skulls)> done);
