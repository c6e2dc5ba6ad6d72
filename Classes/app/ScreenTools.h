#pragma once

#include "app/MainBottomLayer.h"
#include "engine/files/Value.h"
#include "state/StatePorts.h"

#include <cstdint>
#include <functional>
#include <string>

/// The currencies a price can be paid in.
enum class Currency { Gold, Gem, Mark };

/// An amount in one currency.
struct Price {
    Currency currency = Currency::Gem;
    std::int64_t amount = 0;
};

/// Whether the player holds at least the price.
bool canAfford(const Price& price);
/// Takes the price from the player; false, taking nothing, when it is more than the player holds.
bool pay(const Price& price);
/// The text key of the message that says the player lacks this currency.
std::string_view shortOfKey(Currency currency);

/// Shows a message with OK alone in `host`'s list. `text` is already in the player's language.
void tell(MainBottomLayer* host, const std::string& text, ModalCallback then = {});
/// Asks a yes or no question in `host`'s list; `onYes` runs only on yes.
void ask(MainBottomLayer* host, const std::string& question, std::function<void()> onYes);
/// Asks, then on yes checks the price: pays it and runs `onPaid`, or, when the player is short, offers the shop.
void askToPay(MainBottomLayer* host, const std::string& question, const Price& price, std::function<void()> onPaid);

/// Opens the shop tab; the main scene sets it once it stands.
extern std::function<void()> openShop;

/// Sends a request while a waiting indicator covers `host`. The indicator goes when the reply arrives; the reply
/// reaches `reply` unless the server client is missing, which answers as a failed request.
void requestWithIndicator(engine::Node* host, int request, engine::ValueMap body, RequestPort::Reply reply);
/// The same without an indicator.
void sendRequest(int request, engine::ValueMap body, RequestPort::Reply reply, bool atOnce = false);

/// Readers of a reply's members: a missing member reads as 0 or the empty text.
int intOf(const engine::ValueMap& map, std::string_view key);
std::int64_t int64Of(const engine::ValueMap& map, std::string_view key);
std::string textIn(const engine::ValueMap& map, std::string_view key);

/// Looks up a text key in the player's language.
std::string textOf(std::string_view key);

/// A descendant of that name, searched depth first, or null.
engine::Node* findNamed(engine::Node* root, std::string_view name);
