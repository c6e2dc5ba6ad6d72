/*
 * Keeps a stock of hearts in the player's settings and works out from the clock how many have come
 * back. tick is the centre: it reads the stored count and time, adds a heart per full hour and
 * writes a change back; spend runs it first, so that it takes from the current count. A refill
 * goes in two steps: buySkullRefill asks the server, and refill stores the full stock once the
 * purchase was accepted.
 */
#include "economy/HeartStock.h"

#include "app/ScreenTools.h"
#include "engine/scene/Node.h"
#include "state/TimeManager.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int skullRefillRequest = 72;
constexpr int acceptedCode = 1;

} // namespace

HeartStock::HeartStock(HeartMode mode) : mode(mode) {}

std::string HeartStock::key(const char* suffix) const
{
    // The time key is the stock's prefix followed by "Time".
    std::string prefix(UserDataManager::heartTimeKey(mode));
    // The cut goes by length alone, so the time key must end in these four characters: "xTime"
    // leaves "x", which makes "xCount" and "xSetCount".
    prefix.resize(prefix.size() - std::string_view("Time").size());
    return prefix + suffix;
}

int HeartStock::count() const
{
    return UserDataManager::getInstance()->integerAt(settings::Store::User, key("Count"));
}

int HeartStock::setCount() const
{
    return UserDataManager::getInstance()->integerAt(settings::Store::User, key("SetCount"));
}

std::int64_t HeartStock::time() const
{
    return UserDataManager::getInstance()->heartTime[static_cast<std::size_t>(mode)];
}

void HeartStock::store(int hearts, std::int64_t when)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setIntegerAt(settings::Store::User, key("Count"), hearts);
    user->heartTime[static_cast<std::size_t>(mode)] = when;
    user->saveHeartTime(mode);
}

HeartStock::Reading HeartStock::tick()
{
    UserDataManager* user = UserDataManager::getInstance();
    const int stored = count();
    // A full stock returns before the refill count is touched, so a bought refill does not reset
    // its own price.
    if (stored >= most)
        return {most, 0, false};
    if (!user->isEnableNet())
        return {stored, 0, true};
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    std::int64_t elapsed = now - time();
    if (elapsed < 0) {
        elapsed = 0;
        store(stored, now);
    }
    // With 2 hearts stored and 7300 seconds gone this is 2 + 2 = 4. The limit applies before the
    // cast, so a very long absence cannot overflow the int.
    const int hearts = static_cast<int>(std::min<std::int64_t>(most, stored + elapsed / secondsPerHeart));
    Reading reading{hearts, 0, false};
    // Filling up by waiting clears the refills bought, which brings the price back to its base.
    if (hearts == most)
        user->setIntegerAt(settings::Store::User, key("SetCount"), 0);
    else
        reading.secondsToNext = secondsPerHeart - elapsed % secondsPerHeart;
    if (hearts != stored) {
        // The part of an hour already run is dropped: the next heart takes a full hour from now.
        store(hearts, now);
    }
    return reading;
}

bool HeartStock::spend()
{
    const Reading reading = tick();
    if (reading.hearts <= 0)
        return false;
    // While hearts are missing the running hour goes on; from a full stock it starts with the
    // heart taken now.
    std::int64_t when = time();
    if (reading.hearts >= most)
        when = TimeManager::getInstance()->getUtcTime();
    store(std::min(reading.hearts, most) - 1, when);
    return true;
}

std::int64_t HeartStock::refillPrice(std::int64_t basePrice) const
{
    // At the default of 300, two refills already bought make the price 300 x 3 = 900.
    const std::int64_t base = basePrice <= 0 ? defaultRefillPrice : basePrice;
    return base * (1 + setCount());
}

void HeartStock::refill(int setCountAtAsk)
{
    UserDataManager* user = UserDataManager::getInstance();
    // The count goes on from the refills seen when the player was asked, not from what is stored
    // once the reply arrives.
    user->setIntegerAt(settings::Store::User, key("SetCount"), setCountAtAsk + 1);
    // The old time may stay: a full stock does not read it, and spending the first heart sets a
    // new one.
    store(most, time());
}

std::string HeartStock::countdownText(std::int64_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%02d:%02d)", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

void buySkullRefill(engine::Node* indicatorHost, const std::string& text, std::int64_t price,
                    std::function<void(bool ok, bool accepted, std::int64_t skulls)> done)
{
    engine::ValueMap body;
    body["text"] = text;
    body["skull"] = price;
    requestWithIndicator(indicatorHost, skullRefillRequest, std::move(body),
                         [text, done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                             if (!ok) {
                                 done(false, false, 0);
                                 return;
                             }
                             // The reply must repeat the text that was sent, so a success code for
                             // another stock does not count as accepted.
                             const bool accepted = intOf(reply, "ret") == acceptedCode && textIn(reply, "text") == text;
                             done(true, accepted, int64Of(reply, "skull"));
                         });
}
