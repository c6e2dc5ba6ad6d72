#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine::net {

class SocketIoClient;

/// Hears how a connection fares. Every call arrives on the game thread, never inside a call into the client.
class SocketIoDelegate {
public:
    virtual ~SocketIoDelegate() = default;
    virtual void onConnect(SocketIoClient& client);
    /// The server ended the connection, or it was lost. Not called after `disconnect`.
    virtual void onClose(SocketIoClient& client);
    /// The connection could not be made, or broke in a way that the server did not mean.
    virtual void onError(SocketIoClient& client, const std::string& message);
};

/// One connection to a socket.io server over WebSocket, on its default namespace. Events carry one text each; an
/// argument that is not a text arrives as its JSON. There is no reconnecting: a closed client stays closed.
/// It belongs to the game thread; the network work runs on a thread of its own.
class SocketIoClient : public Counted {
public:
    using EventHandler = std::function<void(SocketIoClient& client, const std::string& text)>;

    /// Starts connecting to "ws://host:port/"; what comes of it is reported later on the game thread: the delegate's
    /// `onConnect` and then the "connect" event, or `onError`. The delegate must outlive the client or be cleared.
    static Ref<SocketIoClient> connect(const std::string& address, SocketIoDelegate* delegate);

    ~SocketIoClient() override;

    /// Binding a name again replaces its handler. "connect" and "disconnect" are raised by the client itself.
    void on(const std::string& event, EventHandler handler);
    /// Sent in order; what is emitted before the connection stands waits for it.
    void emit(const std::string& event, const std::string& text);
    /// Ends the connection. Nothing more is reported, not even what had arrived and was still on its way.
    void disconnect();

    bool isConnected() const { return connected; }
    void setDelegate(SocketIoDelegate* newDelegate) { delegate = newDelegate; }
    void setTag(std::string newTag) { tag = std::move(newTag); }
    const std::string& getTag() const { return tag; }

    /// The network side of a connection, shared with its thread.
    class Connection;

private:
    SocketIoClient() = default;
    friend class Connection;

    /// The game-thread end of what the connection reports.
    void opened();
    void received(const std::string& event, const std::string& text);
    void closed(const std::string& error);

    std::shared_ptr<Connection> connection;
    SocketIoDelegate* delegate = nullptr;
    std::map<std::string, EventHandler, std::less<>> handlers;
    std::string tag;
    bool connected = false;
};

} // namespace engine::net
