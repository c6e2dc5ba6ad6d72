/*
 * Sends the game's numbered requests over HTTP and routes each reply to its callback. The address
 * comes from a table indexed by channel and selected server, and the payload is wrapped in an
 * envelope except for server selection. Both paths meet in send, which tags the request with the
 * current game run; onHttpRequestCompleted then drops replies that are to be ignored or belong to
 * an earlier run before it opens the body. userId doubles as the online switch: while it is 0 or
 * -1, requests other than the login fail locally.
 */
#include "net/ANetManager.h"

#include "BuildSettings.h"
#include "core/GameMaster.h"
#include "core/plain/Crypto.h"
#include "engine/base/Base64.h"
#include "net/ANative.h"
#include "net/ValueJson.h"
#include "net/wire/Envelope.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <fmt/format.h>

AValue<std::int64_t> PowerFigures::myTotalPower;
AValue<std::int64_t> PowerFigures::myElitePower;
AValue<std::int64_t> PowerFigures::myWarElitePower;

namespace {

constexpr int serverTimeRequest = 30;
constexpr int serverCount = 6;
/// The entry of the server selection.
constexpr int selectionServer = 5;

/// Ports of the address table; 0 where there is no such server.
constexpr std::array<int, ANetManager::addressCount> ports{
    0,    0, 9001, 9031, 0, 9051, // HTTP
    0,    0, 9653, 9653, 0, 9653, // main channel
    0,    0, 9703, 9733, 0, 9753, // war channel
    0,    0, 9801, 9802, 0, 9803, // real-time channel
    9201,                         // alternative HTTP
};

int selectedServer()
{
    return UserDataManager::getInstance()->serverIndex.get();
}

const std::string& entryFor(const std::array<std::string, ANetManager::addressCount>& urls, int base)
{
    static const std::string none;
    // The index comes from saved user data, so it is checked before use; one outside 0 to 5 gets
    // the empty address, like a server without a port.
    const int server = selectedServer();
    if (server < 0 || server >= serverCount)
        return none;
    const int at = base + server;
    return urls[static_cast<std::size_t>(at)];
}

} // namespace

ANetManager* ANetManager::getInstance()
{
    static ANetManager instance;
    return &instance;
}

ANetManager::ANetManager()
{
    setServerAddress(settings::serverHost, settings::portOffset);
    auto& http = engine::net::HttpClient::getInstance();
    http.setTimeoutForConnect(requestTimeout);
    http.setTimeoutForRead(requestTimeout);
    // Every restart from the title (a cloud load, a server move, a new language) begins a new run: a reply to the
    // old one, such as a return that credits idle time, must not reach the new game.
    GameMaster::addResetHook(GameMaster::ResetStep::LeaveMainScene, [this] { beginGameRun(); });
}

ANetManager::~ANetManager()
{
    for (engine::Ref<engine::net::SocketIoClient>* slot : {&mainClient, &warClient})
        if (*slot) {
            (*slot)->setDelegate(nullptr);
            (*slot)->disconnect();
        }
}

void ANetManager::setServerAddress(const std::string& host, int portOffset)
{
    for (std::size_t entry = 0; entry < serverUrls.size(); ++entry) {
        // An empty address is how the request methods recognise a server that does not exist.
        if (ports[entry] == 0) {
            serverUrls[entry].clear();
            continue;
        }
        // The three channel groups lie between the HTTP addresses and the alternative one, and
        // only they use ws. The offset shifts every port alike: 9001 with an offset of 10 becomes
        // 9011.
        const bool socket = entry >= mainAddresses && entry < alternativeAddress;
        serverUrls[entry] = fmt::format("{}://{}:{}/", socket ? "ws" : "http", host, ports[entry] + portOffset);
    }
}

void ANetManager::setServerUrl(int entry, std::string address)
{
    if (entry >= 0 && entry < addressCount)
        serverUrls[static_cast<std::size_t>(entry)] = std::move(address);
}

const std::string& ANetManager::serverUrl(int entry) const
{
    static const std::string none;
    return entry >= 0 && entry < addressCount ? serverUrls[static_cast<std::size_t>(entry)] : none;
}

bool ANetManager::isEnableNet() const
{
    return userId != 0 && userId != -1;
}

std::string ANetManager::getServerURL(bool) const
{
    return entryFor(serverUrls, httpAddresses);
}

void ANetManager::postHttpRequest(int number, const HttpCallback& callback, bool immediate, bool alternative)
{
    // The other overload takes its payload by non-const reference, so a named object is needed.
    Json none;
    postHttpRequest(number, none, callback, immediate, alternative);
}

void ANetManager::postHttpRequest(int number, Json& payload, const HttpCallback& callback, bool immediate,
                                  bool alternative)
{
    const std::string address = getServerURL();
    if (address.empty())
        return;
    // The login is let through because it is sent while there may be no user id yet.
    if (number != wire::loginRequest && !isEnableNet()) {
        // Offline the caller hears at once, inside this call, with its own number.
        if (callback)
            callback(number, false, Json());
        return;
    }
    const Json envelope = wire::requestEnvelope(number, sessionKey, payload);
    // The alternative address replaces the server's own only here; the checks above still require
    // the selected server to have one.
    send(alternative ? serverUrls[alternativeAddress] : address, envelope, wire::wireNumber(number), callback,
         immediate, true);
}

void ANetManager::postHttpRequestEx(int number, Json& payload, const HttpCallback& callback, bool immediate)
{
    const std::string& address = serverUrls[selectionServer];
    if (address.empty()) {
        if (callback)
            callback(number, false, Json());
        return;
    }
    // Written into the caller's own payload, which keeps the entry after the call. No envelope is
    // added on this path.
    payload["p"] = number;
    // Selection and login share a number: only the login's late reply is in the ignore list.
    send(address, payload, number, callback, immediate, false);
}

void ANetManager::send(const std::string& address, const Json& envelope, int number, const HttpCallback& callback,
                       bool immediate, bool checkIgnored)
{
    engine::net::HttpRequest request{engine::net::HttpRequest::Method::Post, address, envelope.dump(), {}};
    // The run is copied at sending time, so the reply can be compared with the run that is current
    // when it arrives. The callback is copied as well, since the caller's reference may be gone by
    // then.
    auto completion = [this, number, callback, checkIgnored, run = gameRun](const engine::net::HttpResponse& r) {
        onHttpRequestCompleted(r, number, callback, checkIgnored, run);
    };
    auto& http = engine::net::HttpClient::getInstance();
    if (immediate)
        http.sendImmediate(std::move(request), std::move(completion));
    else
        http.send(std::move(request), std::move(completion));
}

void ANetManager::onHttpRequestCompleted(const engine::net::HttpResponse& response, int number,
                                         const HttpCallback& callback, bool checkIgnored, int run)
{
    // The HTTP client delivers on the game thread, on a pass after the reply: nothing here overlaps a request.
    if (checkIgnored) {
        // The ignore list is searched by the number without the wire offset: requestOffset + 30 is
        // looked up as 30. The callback below still receives the number as it was sent.
        const int plain = number > wire::requestOffset ? number - wire::requestOffset : number;
        if (auto found = std::find(ignoredReplies.begin(), ignoredReplies.end(), plain);
            found != ignoredReplies.end()) {
            // One entry swallows one reply, so a number added twice drops two. This comes before
            // the run check, so a reply from an old run still uses up its entry.
            ignoredReplies.erase(found);
            return;
        }
    }
    // The callback is not told at all, not even of a failure, because it belongs to a game that
    // has ended.
    if (run != gameRun)
        return;
    if (!callback)
        return;
    std::optional<Json> reply;
    if (response.succeeded)
        reply = wire::openReply(response.body);
    if (!reply) {
        // A reply that is not an object, or does not decipher, is a failure: a login must never take it for one.
        callback(number, false, Json());
        return;
    }
    callback(number, true, *reply);
}

void ANetManager::addIgnoreHttpResponse(int number)
{
    ignoredReplies.push_back(number);
}

// Enciphers first and encodes second, since the RC4 output is raw bytes. RC4 keeps the length, so
// a different size means it failed, and the text is then left unchanged.
bool ANetManager::endecrypt(std::string& text)
{
    const std::string enciphered = Crypto::RC4(text, Crypto::trafficKey());
    if (enciphered.size() != text.size())
        return false;
    text = engine::base64Encode(enciphered);
    return true;
}

bool ANetManager::decodecrypt(std::string& text)
{
    std::optional<std::string> bytes = engine::base64Decode(text);
    if (!bytes)
        return false;
    // RC4 is its own inverse with the same key, so the same call deciphers.
    std::string plain = Crypto::RC4(*bytes, Crypto::trafficKey());
    if (plain.size() != bytes->size())
        return false;
    // Going through c_str cuts the text at its first zero byte, so anything after one is dropped.
    text = std::string(plain.c_str());
    return true;
}

void ANetManager::sendGetServerTime()
{
    postHttpRequest(serverTimeRequest, [this](int, bool ok, const Json& reply) {
        if (ok) {
            // The clock is set before checkForeground runs.
            TimeManager::getInstance()->setRemoteUTCTime(reply["tm"].string_value());
            UserDataManager::getInstance()->checkForeground();
            return;
        }
        // Already offline, so the notice is not raised again. A call made while offline also ends
        // here, because its callback is run at once with a failure.
        if (!isEnableNet())
            return;
        // Switches the manager offline: isEnableNet is false from here on, so later requests other
        // than the login fail without being sent.
        userId = -1;
        if (listener && listener->hasMainScene())
            listener->showNetworkOff();
    });
}

bool ANetManager::waitForRequests(std::chrono::milliseconds limit)
{
    return engine::net::HttpClient::getInstance().waitForPending(limit);
}

void ANetManager::showForcedAd()
{
    // No callback is given, so deliver finds nothing to call and the result is dropped.
    ANative::getInstance()->showADS({});
}

void ANetManager::postHttpRequest(int request, engine::ValueMap body, Reply reply, bool atOnce)
{
    Json payload = body.empty() ? Json() : valuejson::toJson(body);
    HttpCallback callback;
    // Wrapped only when a reply handler exists. A lambda around an empty one would count as a
    // valid callback, pass the null checks and throw when called.
    if (reply)
        callback = [reply = std::move(reply)](int number, bool ok, const Json& value) {
            reply(number, ok, valuejson::toValueMap(value));
        };
    postHttpRequest(request, payload, callback, atOnce);
}
