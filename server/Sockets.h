#pragma once

#include "server/GameServer.h"
#include "server/Requests.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace server {

/// One socket.io client as the channel handlers see it: the channel and world of its port, the player its entry
/// packet proved, and a way to send it an event with one text argument.
class SocketPeer {
public:
    SocketPeer(Channel channel, int portWorld) : channel(channel), portWorld(portWorld) {}
    virtual ~SocketPeer() = default;

    /// Sends an event; safe from any thread.
    virtual void emit(std::string_view event, const std::string& text) = 0;

    const Channel channel;
    const int portWorld;
    /// Set once a packet with a valid session has bound the client; only the socket's own thread touches it.
    std::optional<Player> player;
    /// Seconds since 1970 of the last heartbeat, and the death count it reported.
    std::int64_t lastHeartbeat = 0;
    std::int64_t deathCount = 0;
};

/// The clients bound on the main channel, by world, for the presence counts.
class Presence {
public:
    void add(const SocketPeer* peer, int world);
    void remove(const SocketPeer* peer);
    int count(int world) const;

private:
    mutable std::mutex mutex;
    std::map<const SocketPeer*, int> worlds;
};

/// What the channel handlers work with.
struct ChannelContext {
    Database& db;
    const ServerConfig& config;
    std::int64_t now;
    Presence& presence;
};

/// Handles one event that a client sent; malformed or unbound packets are dropped.
void onSocketEvent(ChannelContext& context, SocketPeer& peer, std::string_view event, const std::string& text);

/// Forgets a client that went away.
void onSocketClosed(ChannelContext& context, SocketPeer& peer);

} // namespace server
