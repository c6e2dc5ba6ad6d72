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

/// A stock of fight hearts kept in the player state: at most five, one back per full hour of game-clock time since
/// the stored heart time, and a refill to five for skulls whose price grows with the refills bought since the stock
/// was last full. The outgoing campaign and the practice battles each keep one under their own keys.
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

    explicit HeartStock(HeartMode mode);

    /// Counts the hearts that came back and stores the new count and time. A clock that stands before the heart time
    /// counts no hour and starts the hour again from now.
    Reading tick();
    /// Takes one heart, after the tick has stored what came back; false, taking nothing, when there is none.
    bool spend();
    /// The skulls a refill costs now, given the server's base price (0 or less for none).
    std::int64_t refillPrice(std::int64_t basePrice) const;
    /// An accepted refill: five hearts, one more refill bought since the refills counted `setCountAtAsk`. Stored and
    /// saved whether or not a screen is there to show it.
    void refill(int setCountAtAsk);

    int count() const;
    int setCount() const;
    std::int64_t time() const;

    /// "(mm:ss)" of the countdown, as the heart panels show it.
    static std::string countdownText(std::int64_t seconds);

private:
    void store(int hearts, std::int64_t when);
    std::string key(const char* suffix) const;

    HeartMode mode;
};

/// A screen's heart panel: five pictures, lit while they count, and the countdown to the next heart.
class HeartPanel {
public:
    /// Finds "heart1" to "heart5" and "remainTime" in the panel.
    void bind(engine::Node* heartBack);
    /// Ticks the stock and shows what it reads.
    void tick(HeartStock& stock);
    /// Lights the first `count` pictures.
    void show(int count);
    int getHearts() const { return hearts; }

private:
    std::array<engine::Node*, HeartStock::most> pictures{};
    engine::Text* remainTime = nullptr;
    int hearts = -1;
};

/// Asks whether to refill an empty stock for skulls and buys the refill on yes. Short of skulls, `shopOffer` asks to
/// go to the shop (closing `host`), else a message says so. `refilled` redraws a screen that is still open.
void offerRefill(MainBottomLayer* host, HeartStock& stock, std::int64_t basePrice, const std::string& text,
                 bool shopOffer, std::function<void()> refilled);

/// Buys a refill of a heart stock for skulls (request 72): `text` names the stock, `skull` the price. The reply
/// carries the skull balance, also on refusal; `accepted` tells whether the server took the skulls.
void buySkullRefill(engine::Node* indicatorHost, const std::string& text, std::int64_t price,
                    std::function<void(bool ok, bool accepted, std::int64_t skulls)> done);
