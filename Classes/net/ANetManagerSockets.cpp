/*
 * Opens, serves and closes the socket channels: the main client sits in `mainClient`, while the
 * war and real-time clients share `warClient`, so opening either fight channel ends the other.
 * `openChannel` resolves the address, tags the client and hooks its events to `handleEvent`, which
 * answers by channel and event, calling a listener or queueing the packet and posting a
 * notification. `warConnected` goes up with a fight client's connect event, and `emitWar` and
 * `emitHeartBeatWar` drop what they are given before that. Closing empties the slot first, so that
 * late events of an old client can be told from those of its successor.
 */
#include "net/ANetManager.h"

#include "engine/scene/NotificationCenter.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "state/UserDataManager.h"

#include <utility>

using engine::net::SocketIoClient;

namespace {

/// A war packet that leaves the waiting indicator up.
constexpr int keepsLoadingPacket = 9010;

constexpr char handlerEvent[] = "handler";
constexpr char packetEvent[] = "packet";
constexpr char connectEvent[] = "connect";
constexpr char disconnectEvent[] = "disconnect";
constexpr char heartbeatEvent[] = "heartbeat";

constexpr char mainTag[] = "ChatClient";
constexpr char warTag[] = "War";
constexpr char realTag[] = "Real";

constexpr int serverCount = 6;
constexpr int unitedFightServer = 2;

/// A packet's value; text that is not an object reads as one without members.
Json parsePacket(const std::string& text)
{
    // Callers index the result straight away, so text that fails to parse must still come back as
    // an object.
    std::optional<Json> packet = Json::tryParse(text);
    return packet && packet->is_object() ? *packet : Json(Json::object());
}

void notify(std::string_view name, SocketIoClient& client)
{
    engine::NotificationCenter::getInstance()->post(name, &client);
}

bool isFightTag(const std::string& tag)
{
    return tag == warTag || tag == realTag;
}

} // namespace

/// The three channels share one way to open and one handler; they differ in address, tag and a few events.
struct ANetManager::ChannelKind {
    enum class Name { main, war, realTime } name;
    const char* tag;
};

std::string ANetManager::getSocketIOServerURL() const
{
    // Indexes 0 to 5 have an address; any other gives an empty string, on which `openChannel`
    // gives up.
    const int server = UserDataManager::getInstance()->serverIndex.get();
    return server >= 0 && server < serverCount ? serverUrl(mainAddresses + server) : std::string();
}

std::string ANetManager::getSocketIoWarServerURL() const
{
    const int server = UserDataManager::getInstance()->serverIndex.get();
    if (server < 0 || server >= serverCount)
        return {};
    // The index is checked before it is overridden: with `unitedServer` at 1, server 4 is sent to
    // `warAddresses + 2`, but server 6 still gets no address.
    return serverUrl(warAddresses + (unitedServer == 1 ? unitedFightServer : server));
}

std::string ANetManager::getSocketIoRealServerURL() const
{
    const int server = UserDataManager::getInstance()->serverIndex.get();
    if (server < 0 || server >= serverCount)
        return {};
    return serverUrl(realTimeAddresses + (unitedServer == 1 ? unitedFightServer : server));
}

namespace {
// The event lambdas in `openChannel` hold these by reference, so they must outlive every client;
// static storage sees to that.
const ANetManager::ChannelKind mainChannel{ANetManager::ChannelKind::Name::main, mainTag};
const ANetManager::ChannelKind warChannel{ANetManager::ChannelKind::Name::war, warTag};
const ANetManager::ChannelKind realChannel{ANetManager::ChannelKind::Name::realTime, realTag};
} // namespace

void ANetManager::connectSocketIO()
{
    openChannel(mainChannel);
}

void ANetManager::connectWarSocketIO()
{
    openChannel(warChannel);
}

void ANetManager::connectRealSocketIO()
{
    openChannel(realChannel);
}

void ANetManager::openChannel(const ChannelKind& kind)
{
    const bool main = kind.name == ChannelKind::Name::main;
    const std::string address = main                                  ? getSocketIOServerURL()
                                : kind.name == ChannelKind::Name::war ? getSocketIoWarServerURL()
                                                                      : getSocketIoRealServerURL();
    // Leaving here, ahead of the close below, keeps a client that is already in the slot running.
    if (address.empty())
        return;
    // War and real-time share a slot, so connecting one disconnects the other.
    engine::Ref<SocketIoClient>& slot = main ? mainClient : warClient;
    if (slot) {
        // A client left in the slot would go on raising events into the new one's state.
        slot->disconnect();
        // `warConnected` has to fall along with the old client, or fight packets would be sent
        // through the new one before its own connect event.
        slot = nullptr;
        if (!main)
            warConnected = false;
    }
    slot = SocketIoClient::connect(address, this);
    // `onClose` and `onError` recognise a client by this tag alone; a fight client without it
    // would be handled as the main one.
    slot->setTag(kind.tag);
    std::vector<const char*> events{handlerEvent, packetEvent, connectEvent, disconnectEvent};
    if (!main)
        events.push_back(heartbeatEvent);
    // `event` is captured as a pointer, which stays valid because the names are static arrays.
    for (const char* event : events)
        slot->on(event, [this, &kind, event](SocketIoClient& client, const std::string& text) {
            // The client may be closed and let go while its event is handled.
            engine::Ref<SocketIoClient> hold(&client);
            handleEvent(kind, event, client, text);
        });
}

void ANetManager::handleEvent(const ChannelKind& kind, const std::string& event, SocketIoClient& client,
                              const std::string& text)
{
    const bool main = kind.name == ChannelKind::Name::main;
    if (main) {
        // An event from a main client that has been replaced or closed is dropped.
        if (mainClient.get() != &client)
            return;
        if (event == connectEvent) {
            sendPresence();
        } else if (event == handlerEvent) {
            const Json packet = parsePacket(text);
            if (packet["p"].int_value() == wire::channel::presence && listener && listener->hasMainScene())
                listener->ioConnected(packet);
        } else if (event == packetEvent) {
            // The packet is queued before the notification so that an observer finds it there.
            mainPackets.push_back(parsePacket(text));
            notify("onPacket", client);
        }
        return;
    }

    // A fight client that no longer holds the slot speaks for nobody.
    if (!ownsWarSlot(client))
        return;
    const bool war = kind.name == ChannelKind::Name::war;
    if (event == connectEvent) {
        // Must precede the entry packet below, since `emitWar` drops whatever comes while the flag
        // is down.
        warConnected = true;
        if (war) {
            notify("ioWarConnect", client);
        } else {
            // The war channel just announces its connection, whereas the real-time one sends its
            // entry packet at once.
            Json none;
            emitWar(wire::channel::realTimeEntry, handlerEvent, none);
        }
    } else if (event == disconnectEvent) {
        // The slot gives up its reference here; the one held by the lambda in `openChannel` keeps
        // `client` valid until the call returns.
        warConnected = false;
        warClient = nullptr;
    } else if (event == handlerEvent) {
        Json packet = parsePacket(text);
        // Read before decoding, because `decodeEmiteData` replaces `packet` with the payload and
        // the outer number would be lost. Answers carry the bare number: the war entry goes out as
        // 9005 + 35007 = 44012 and is matched here as 9005.
        const int number = packet["p"].int_value();
        const Json value = decodeEmiteData(packet);
        if (war) {
            if (number == wire::channel::warEntry) {
                if (warListener)
                    warListener->ioWarEnter(value);
                if (listener)
                    listener->removeLoadingPopup();
            } else if (number == wire::channel::warSEntry && warListener) {
                warListener->ioWarSEnter(value);
            }
            // Any handler answer on the war channel ends the reconnecting state, whatever its
            // number.
            warReconnecting = false;
        } else if (listener && listener->hasMainScene()) {
            listener->removeLoadingPopup();
            if (number == wire::channel::realTimeEntry)
                listener->popupBottomRealMainLayer(value);
        }
    } else if (event == packetEvent) {
        Json packet = parsePacket(text);
        const int number = packet["p"].int_value();
        Json value = decodeEmiteData(packet);
        // The decoded payload need not name its packet, so the outer number is put back for
        // whoever reads `warPackets`.
        value["p"] = number;
        if (number != keepsLoadingPacket && listener)
            listener->removeLoadingPopup();
        warPackets.push_back(std::move(value));
        notify("onWarPacket", client);
    }
}

void ANetManager::sendPresence()
{
    auto& user = *UserDataManager::getInstance();
    // Zero counts as not worked out yet; a figure already set is kept.
    if (PowerFigures::myPower.get() == 0)
        PowerFigures::myPower.set(getGangsterPower());
    Json packet;
    packet["p"] = wire::channel::presence;
    packet["name"] = user.getNickName();
    packet["id"] = listener ? listener->leaderGangsterId() : 0;
    packet["power"] = static_cast<double>(PowerFigures::myTotalPower.get());
    emit(handlerEvent, packet);
}

void ANetManager::sioClose()
{
    if (!mainClient)
        return;
    // The local reference keeps the client alive through `disconnect`, while the emptied slot
    // makes `handleEvent` ignore what it raises meanwhile.
    engine::Ref<SocketIoClient> client = std::move(mainClient);
    mainClient = nullptr;
    client->disconnect();
}

void ANetManager::sioWarClose()
{
    if (warClient) {
        engine::Ref<SocketIoClient> client = std::move(warClient);
        warClient = nullptr;
        client->disconnect();
    }
    // Lowered even when the slot was already empty, so the flag cannot outlast the client.
    warConnected = false;
}

// Answers for the fight slot; the main channel plays no part in it.
bool ANetManager::isConnectedSocketIO() const
{
    return warConnected && warClient;
}

// Adds the session key to the caller's own packet. Without a connected client the packet is
// dropped, not kept for later.
void ANetManager::emit(const std::string& event, Json& packet)
{
    if (!mainClient)
        return;
    packet["s"] = sessionKey;
    if (!mainClient->isConnected())
        return;
    mainClient->emit(event, packet.dump());
}

void ANetManager::emitWar(int number, const std::string& event, Json& payload)
{
    if (!warConnected || !warClient)
        return;
    // Entry and rejoin packets identify the player; for the rest an empty session makes
    // `fightPacket` leave out "s".
    const bool carriesSession = number == wire::channel::warEntry || number == wire::channel::warSEntry ||
                                number == wire::channel::warRejoin || number == wire::channel::realTimeEntry;
    const Json packet = wire::fightPacket(number, carriesSession ? sessionKey : std::string(), payload);
    warClient->emit(event, packet.dump());
}

// Goes out in clear under its own event with the bare number 9002, bypassing `fightPacket` and its
// offset.
void ANetManager::emitHeartBeatWar(int deathCount)
{
    if (!warClient || !warConnected)
        return;
    Json packet;
    packet["p"] = wire::channel::heartbeat;
    packet["deathcount"] = deathCount;
    warClient->emit(heartbeatEvent, packet.dump());
}

// Changes its argument as well as returning it: with a non-empty "eData", `packet` becomes the
// decoded payload, so outer members must be read beforehand.
Json ANetManager::decodeEmiteData(Json& packet)
{
    // Reading through a const view leaves a packet without "eData" as it was.
    std::string data = std::as_const(packet)["eData"].string_value();
    if (!data.empty()) {
        decodecrypt(data);
        packet = parsePacket(data);
    }
    return packet;
}

// Empties a slot only if this client holds it. That may drop the last reference, so a caller that
// goes on using the client needs its own.
void ANetManager::closedSocketAction(SocketIoClient& client)
{
    if (mainClient.get() == &client)
        mainClient = nullptr;
    else if (warClient.get() == &client)
        warClient = nullptr;
}

void ANetManager::onConnect(SocketIoClient&) {}

void ANetManager::onClose(SocketIoClient& client)
{
    engine::Ref<SocketIoClient> hold(&client);
    const bool fight = isFightTag(client.getTag());
    // An empty slot passes the test below, so a close that comes after `sioClose` or the
    // disconnect event still posts its notification and clears the queue.
    const engine::Ref<SocketIoClient>& slot = fight ? warClient : mainClient;
    // A late close of a client that has been replaced must not end its successor.
    if (slot && slot.get() != &client)
        return;
    closedSocketAction(client);
    if (fight) {
        // Slot and flag are settled before the post, so an observer that asks
        // `isConnectedSocketIO` hears that the channel is down.
        warConnected = false;
        notify("onWarClose", client);
        warPackets.clear();
    } else {
        notify("onClose", client);
        mainPackets.clear();
    }
}

// Reports the error without touching slot, flag or queues. Mind the names: "onErrorWarSocketIO"
// belongs to the real-time channel, "onWarError" to the war channel.
void ANetManager::onError(SocketIoClient& client, const std::string&)
{
    engine::Ref<SocketIoClient> hold(&client);
    const std::string& tag = client.getTag();
    notify(tag == warTag ? "onWarError" : tag == realTag ? "onErrorWarSocketIO" : "onErrorSocketIO", client);
}
