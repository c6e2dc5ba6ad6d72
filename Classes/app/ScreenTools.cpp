/*
 * Holds the helpers that screens share for prices, messages, requests and reading replies. A
 * purchase runs from a question through a fresh balance check to the payment, and ends in either
 * the caller's callback or an offer to open the shop. Requests go through the port held by the
 * user data, and a missing port is answered as a failure, so callers handle one kind of reply.
 * Callbacks that may outlive their screen hold it weakly and look it up again before touching it.
 */
#include "app/ScreenTools.h"

#include "app/BottomLoadingPopup.h"
#include "core/DataLoader.h"
#include "engine/base/Tasks.h"
#include "state/UserDataManager.h"

namespace {

constexpr float messageHeight = 300;
constexpr float questionHeight = 350;

std::int64_t balanceOf(Currency currency)
{
    const UserDataManager* user = UserDataManager::getInstance();
    switch (currency) {
    case Currency::Gold: {
        // Gold is 128 bits wide, so a balance above the 64-bit maximum is reported as that maximum
        // instead of being cut to its low bits, which could read as a small or negative sum.
        const bingint::uint128_t gold = user->getGold();
        return gold > bingint::uint128_t(static_cast<std::uint64_t>(INT64_MAX))
                   ? INT64_MAX
                   : static_cast<std::int64_t>(gold.lower());
    }
    case Currency::Gem: return user->getGem();
    case Currency::Mark: return user->getMarkValue();
    }
    return 0;
}

} // namespace

std::function<void()> openShop;

bool canAfford(const Price& price)
{
    // A negative price is refused here because `pay` would otherwise add gems or marks by negating
    // it. A price of 0 passes with an empty purse.
    return price.amount >= 0 && balanceOf(price.currency) >= price.amount;
}

bool pay(const Price& price)
{
    if (!canAfford(price))
        return false;
    UserDataManager* user = UserDataManager::getInstance();
    switch (price.currency) {
    case Currency::Gold: user->decreGold(bingint::uint128_t(static_cast<std::uint64_t>(price.amount))); break;
    // Gems and marks have no separate call for spending here: a price of 30 is added as -30.
    case Currency::Gem: user->addGem(static_cast<int>(-price.amount), true, true); break;
    case Currency::Mark: user->addMarkValue(-price.amount, true); break;
    }
    return true;
}

std::string_view shortOfKey(Currency currency)
{
    switch (currency) {
    case Currency::Gold: return "#GoldNeed";
    case Currency::Gem: return "#GemNeed";
    case Currency::Mark: return "#MarkNeed";
    }
    return "#GemNeed";
}

std::string textOf(std::string_view key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

void tell(MainBottomLayer* host, const std::string& text, ModalCallback then)
{
    host->popupBottomModal(modalMessage, messageHeight, text, {}, std::move(then));
}

void ask(MainBottomLayer* host, const std::string& question, std::function<void()> onYes)
{
    host->popupBottomModal(modalQuestion, questionHeight, question, {}, [onYes = std::move(onYes)](int answer) {
        if (answer == answerYes && onYes)
            onYes();
    });
}

void askToPay(MainBottomLayer* host, const std::string& question, const Price& price, std::function<void()> onPaid)
{
    // The question can outlast its host. Payment and `onPaid` don't need the host, so they still
    // run; only the shop offer is dropped when it is gone.
    engine::Weak<MainBottomLayer> weakHost(host);
    ask(host, question, [weakHost, price, onPaid = std::move(onPaid)] {
        // The balance is read when the player answers, not when the question opens, so anything
        // spent in between counts.
        if (pay(price)) {
            if (onPaid)
                onPaid();
            return;
        }
        MainBottomLayer* live = weakHost.get();
        if (!live)
            return;
        const std::string offer = textOf(shortOfKey(price.currency)) + "\n" + textOf("#GoShop");
        // `openShop` is looked up on yes rather than captured, so the handler set at that moment
        // is the one used.
        ask(live, offer, [] {
            if (openShop)
                openShop();
        });
    });
}

void sendRequest(int request, engine::ValueMap body, RequestPort::Reply reply, bool atOnce)
{
    RequestPort* port = UserDataManager::getInstance()->getRequestPort();
    if (port) {
        port->postHttpRequest(request, std::move(body), std::move(reply), atOnce);
        return;
    }
    // Without a server client every request fails, on the game thread as a reply would.
    engine::gameThread::post([request, reply = std::move(reply)] {
        if (reply)
            reply(request, false, {});
    });
}

void requestWithIndicator(engine::Node* host, int request, engine::ValueMap body, RequestPort::Reply reply)
{
    if (auto indicator = BottomLoadingPopup::create())
        host->addChild(indicator, BottomLoadingPopup::panelZ, loadingTag);
    engine::Weak<engine::Node> weakHost(host);
    sendRequest(request, std::move(body),
                [weakHost, reply = std::move(reply)](int number, bool ok, const engine::ValueMap& answer) {
                    // The indicator is removed before the reply runs, so the reply may show its
                    // own popup or leave the screen. `reply` is called even when the host is gone
                    // and must guard whatever it captured itself.
                    if (engine::Node* live = weakHost.get())
                        live->removeChildByTag(loadingTag);
                    if (reply)
                        reply(number, ok, answer);
                });
}

int intOf(const engine::ValueMap& map, std::string_view key)
{
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second.asInt();
}

std::int64_t int64Of(const engine::ValueMap& map, std::string_view key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return 0;
    // Whole numbers exactly; anything else through its real value, held within the range rather than overflowing.
    const engine::Value& value = found->second;
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 read through it
    // would come back as 9007199254740992.
    return value.getType() == engine::Value::Type::Integer ? value.asInt64()
                                                           : engine::Value(value.asDouble()).asInt64();
}

std::string textIn(const engine::ValueMap& map, std::string_view key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

engine::Node* findNamed(engine::Node* root, std::string_view name)
{
    if (!root)
        return nullptr;
    // Each child is tested before its own descendants, and a whole branch before the next sibling.
    // If the first child contains a match and the second child is itself one, the nested node is
    // returned. The root's own name isn't tested.
    for (const auto& child : root->getChildren()) {
        if (child->getName() == name)
            return child.get();
        if (engine::Node* found = findNamed(child.get(), name))
            return found;
    }
    return nullptr;
}
