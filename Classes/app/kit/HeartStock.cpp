/*
 * Keeps a pool of hearts that grows back with time, and spends, refills and draws it. The count,
 * the refill counter and the time the pool counts from live in UserDataManager, so copies of a
 * HeartStock with the same mode work on the same pool. tick() turns elapsed time into hearts and
 * stores them, open() reckons the same for display, and spend() ticks before it takes one.
 * HeartPanel paints the Reading they return. offerRefill() asks the player, takes gems through
 * pay() or skulls through a server request, and then fills the pool.
 */
#include "app/kit/HeartStock.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "state/TimeManager.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

constexpr int skullRefillRequest = 72;
constexpr int acceptedCode = 1;
constexpr float questionHeight = 400;
constexpr float shopQuestionHeight = 350;
constexpr float messageHeight = 300;
constexpr engine::Color spentHeart{50, 50, 50, 255};
constexpr engine::Color liveHeart{255, 255, 255, 255};

} // namespace

// The price rises by one base with each refill: base 50 after 2 refills costs 150. A negative
// count is taken as 0, and an overflow gives the largest value, so the price can't wrap round to
// something cheap.
std::int64_t growingRefillPrice(std::int64_t base, int refills)
{
    std::int64_t price = 0;
    const std::int64_t times = static_cast<std::int64_t>(std::max(refills, 0)) + 1;
    if (__builtin_mul_overflow(base, times, &price))
        return std::numeric_limits<std::int64_t>::max();
    return price;
}

HeartStock::HeartStock(HeartMode mode, HeartRules rules) : mode(mode), rules(rules) {}

std::string HeartStock::key(const char* suffix) const
{
    // The time key is the stock's prefix followed by "Time".
    std::string prefix(UserDataManager::heartTimeKey(mode));
    // Cuts the last four characters, so a time key "XTime" gives "XCount" and "XSetCount". Every
    // heartTimeKey() must therefore end in "Time"; a name shorter than that would make the
    // subtraction wrap.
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

// Count and time are written together, since the hearts due are reckoned from the pair. The time
// goes into the array that time() reads and is then saved.
void HeartStock::store(int hearts, std::int64_t when)
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setIntegerAt(settings::Store::User, key("Count"), hearts);
    user->heartTime[static_cast<std::size_t>(mode)] = when;
    user->saveHeartTime(mode);
}

void HeartStock::writeSetCount(int refills)
{
    UserDataManager::getInstance()->setIntegerAt(settings::Store::User, key("SetCount"), refills);
}

std::int64_t HeartStock::elapsedAt(std::int64_t now) const
{
    // A clock that stands before the stored time counts as no time passed, so hearts can't be lost
    // to it.
    return std::max<std::int64_t>(0, now - time());
}

// Adds one heart per full period and caps the sum at `most`. If secondsPerHeart is 3600, 1 stored
// heart and 9000 seconds give 3 hearts, with 1800 seconds to the next, as long as `most` is above
// 3. Reaching `most` also sets the refill counter to 0, which makes a growing price start again
// from its base.
HeartStock::Reading HeartStock::countAfter(int stored, std::int64_t elapsed)
{
    const int hearts = static_cast<int>(std::min<std::int64_t>(most, stored + elapsed / secondsPerHeart));
    Reading reading{hearts, 0, false};
    if (hearts == most)
        writeSetCount(0);
    else
        reading.secondsToNext = secondsPerHeart - elapsed % secondsPerHeart;
    return reading;
}

HeartStock::Reading HeartStock::tick()
{
    UserDataManager* user = UserDataManager::getInstance();
    const int stored = count();
    // A full pool leaves before the time and the refill counter are touched. The stored time goes
    // stale meanwhile, which spend() has to allow for, and the counter raised by a refill survives
    // until hearts next grow back to full.
    if (stored >= most)
        return {most, 0, false};
    if (!user->isEnableNet())
        return {stored, 0, true};
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    // With a stored time in the future no heart would come back until the clock had caught up, so
    // counting restarts from now.
    if (time() > now)
        store(stored, now);
    const Reading reading = countAfter(stored, elapsedAt(now));
    // While no heart is due the stored time stays as it is; rewriting it on each tick would
    // restart the wait every second.
    if (reading.hearts != stored) {
        if (rules.refillCountWrite == RefillCountWrite::OnTick && reading.hearts < most)
            writeSetCount(reading.hearts);
        // The part of an hour already run is dropped: the next heart takes a full hour from now.
        store(reading.hearts, now);
    }
    return reading;
}

// Reckons like tick() but leaves the stored count and time alone, so the next tick() still finds
// the same hearts due and stores them. The refill counter may be written here, by the rule below
// or by countAfter() when the pool has become full.
HeartStock::Reading HeartStock::open()
{
    const int stored = count();
    if (stored >= most)
        return {most, 0, false};
    if (!UserDataManager::getInstance()->isEnableNet())
        return {stored, 0, true};
    const Reading reading = countAfter(stored, elapsedAt(TimeManager::getInstance()->getUtcTime()));
    if (rules.refillCountWrite == RefillCountWrite::AtOpening && reading.hearts != stored && reading.hearts < most)
        writeSetCount(reading.hearts);
    return reading;
}

bool HeartStock::spend()
{
    const Reading reading = tick();
    if (reading.hearts <= 0)
        return false;
    std::int64_t when = time();
    // From a full pool the wait starts now; with the stale time, a heart spent after a day at full
    // would be back at the next tick. From a part-filled pool the running wait goes on.
    if (reading.hearts >= most)
        when = TimeManager::getInstance()->getUtcTime();
    store(std::min(reading.hearts, most) - 1, when);
    return true;
}

std::int64_t HeartStock::refillPrice(std::int64_t basePrice) const
{
    const std::int64_t base = basePrice <= 0 ? defaultRefillPrice : basePrice;
    return rules.price(base, setCount());
}

std::int64_t HeartStock::gemRefillBase()
{
    // A missing row gives 0, which refillPrice() replaces with the default price.
    const stEtc* row = DataLoader::getInstance()->getEtcData(gemRefillPriceKey);
    return row ? row->buyGem.get() : 0;
}

// The caller passes the counter it read when the price was set, so a reset in between doesn't
// change the step: 2 at the asking stores 3. The old time can stay, because it isn't used while
// the pool is full.
void HeartStock::refill(int setCountAtAsk)
{
    writeSetCount(setCountAtAsk + 1);
    store(most, time());
}

bool HeartStock::refillWithGems()
{
    const int refills = setCount();
    // A failed payment returns before anything is stored, so the hearts and the counter stay as
    // they were.
    if (!pay({Currency::Gem, refillPrice(gemRefillBase())}))
        return false;
    refill(refills);
    return true;
}
// Shows minutes and seconds and drops whole hours: 125 gives "(02:05)", and so does 3725.
std::string HeartStock::countdownText(std::int64_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%02d:%02d)", static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

// Calls `done` once the reply is in, whatever the outcome, so it must hold a callable. `accepted`
// needs both the accepting code and the same text echoed back; a refusal still passes on the skull
// balance from the reply.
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
                             const bool accepted = intOf(reply, "ret") == acceptedCode && textIn(reply, "text") == text;
                             done(true, accepted, int64Of(reply, "skull"));
                         });
}

void HeartPanel::bind(engine::Node* heartBack)
{
    // The layout counts its hearts from 1 and the array from 0, so "heart1" is picture 0. This
    // must run before show(), which uses the pictures unchecked.
    for (int i = 0; i < HeartStock::most; ++i) {
        pictures[static_cast<std::size_t>(i)] = heartBack->child("heart" + std::to_string(i + 1));
        pictures[static_cast<std::size_t>(i)]->setUserData(i);
    }
    remainTime = heartBack->child<engine::Text>("remainTime");
    remainTime->setVisible(false);
}

void HeartPanel::show(int count)
{
    hearts = count;
    for (int i = 0; i < HeartStock::most; ++i)
        pictures[static_cast<std::size_t>(i)]->setColor(i < hearts ? liveHeart : spentHeart);
    if (hearts >= HeartStock::most)
        remainTime->setVisible(false);
}

void HeartPanel::tick(HeartStock& stock)
{
    showReading(stock.tick());
}

void HeartPanel::open(HeartStock& stock)
{
    showReading(stock.open());
}

void HeartPanel::showReading(const HeartStock::Reading& reading)
{
    if (reading.offline) {
        remainTime->setString("No Network");
        remainTime->setVisible(true);
        // Offline, the pictures are painted just while `hearts` is still negative; a count already
        // on show stays.
        if (hearts < 0)
            show(reading.hearts);
        return;
    }
    const bool full = reading.hearts >= HeartStock::most;
    remainTime->setVisible(!full);
    if (!full)
        remainTime->setString(HeartStock::countdownText(reading.secondsToNext));
    // Repaints only when the count differs, as this runs on every tick while the countdown text
    // changes each time.
    if (reading.hearts != hearts)
        show(reading.hearts);
}

namespace {

/// Says the player is short of `shortKey`; with `shopOffer` asks to go to the shop, which closes the screen.
void tellShort(const engine::Weak<MainBottomLayer>& screen, std::string_view shortKey, bool shopOffer)
{
    // The screen may have gone while a question or a request was pending, so it is looked up
    // through the weak handle here and again when the answer comes.
    MainBottomLayer* live = screen.get();
    if (!live)
        return;
    if (!shopOffer) {
        live->popupBottomModal(modalMessage, messageHeight, textOf(shortKey), {}, {});
        return;
    }
    live->popupBottomModal2(
        modalQuestion, shopQuestionHeight, textOf(shortKey),
        [screen](int answer) {
            if (answer != answerYes)
                return;
            if (MainBottomLayer* open = screen.get())
                open->removeFromParent();
            if (MainScene::layer)
                MainScene::layer->moveShopMenu();
        },
        textOf("#GoShop"));
}

} // namespace

// Asks first and pays only on a yes; gems and skulls take separate branches. The callbacks hold
// the screen weakly and the stock by value, so neither the lobby nor its HeartStock has to outlive
// the question. The copy still changes the real pool, because the counts and times are kept in
// UserDataManager.
void offerRefill(MainBottomLayer* host, HeartStock& stock, std::int64_t basePrice, const std::string& text,
                 bool shopOffer, std::function<void()> refilled)
{
    engine::Weak<MainBottomLayer> screen(host);
    if (stock.getRules().currency == HeartCurrency::Gem) {
        auto buy = [screen, stock, shopOffer, refilled = std::move(refilled)]() mutable {
            if (!screen.get())
                return;
            // The price is taken again: the stock may have changed while the question stood.
            if (!stock.refillWithGems()) {
                tellShort(screen, "#GemNeed", shopOffer);
                return;
            }
            if (MainScene::layer)
                MainScene::layer->dataSetGem();
            if (refilled)
                refilled();
        };
        host->popupBottomModal(
            modalQuestion, questionHeight, textOf("#HeartQuestion"), {},
            [buy](int answer) mutable {
                if (answer == answerYes)
                    buy();
            },
            GameMaster::toStringCommaEx(stock.refillPrice(HeartStock::gemRefillBase())), "money_gem.png");
        return;
    }
    const auto buy = [screen, stock, basePrice, text, shopOffer, refilled = std::move(refilled)] {
        MainBottomLayer* live = screen.get();
        if (!live)
            return;
        // The price is taken again: the stock may have changed while the question stood.
        const std::int64_t price = stock.refillPrice(basePrice);
        // Read before the request goes out, because a tick that fills the pool during the wait
        // would set the counter to 0 and lose the price step.
        const int setCount = stock.setCount();
        MainScene* scene = MainScene::layer;
        // Without a main scene the balance counts as 0, so any positive price ends in the "short
        // of skulls" message and no request is sent.
        const std::int64_t skulls = scene ? scene->guildSummary.skull.get() : 0;
        if (skulls < price) {
            tellShort(screen, "#SkullNeed", shopOffer);
            return;
        }
        engine::Node* indicatorHost = scene ? scene->getModalNode() : static_cast<engine::Node*>(live);
        buySkullRefill(indicatorHost, text, price,
                       [screen, stock, setCount, refilled](bool ok, bool accepted, std::int64_t balance) mutable {
                           if (!ok)
                               return;
                           // The balance is taken over before the verdict is checked, so a refusal
                           // also brings the displayed skulls up to date.
                           if (MainScene::layer)
                               MainScene::layer->dataSetSkull(balance);
                           if (!accepted) {
                               if (MainBottomLayer* open = screen.get())
                                   open->popupBottomModal(modalMessage, messageHeight, textOf("#SkullNeed"), {}, {});
                               return;
                           }
                           // The server took the skulls: the hearts are the player's whether or not a screen shows it.
                           stock.refill(setCount);
                           // Only the redraw depends on the screen; `refilled` may reach into it,
                           // so it is skipped once the screen is gone.
                           if (screen.get() && refilled)
                               refilled();
                       });
    };
    host->popupBottomModal(
        modalQuestion, questionHeight, textOf("#HeartSkullQuestion"), {},
        [buy](int answer) {
            if (answer == answerYes)
                buy();
        },
        GameMaster::toStringCommaEx(stock.refillPrice(basePrice)), "money_skull.png");
}
