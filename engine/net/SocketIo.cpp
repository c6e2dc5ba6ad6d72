/*
 * Speaks Socket.IO over a WebSocket and turns what arrives into calls on the game thread. The
 * client lives on the game thread and owns a `Connection`, whose socket, timer and queues are
 * touched by the network thread alone; commands cross over with asio::post, reports come back with
 * gameThread::post. A connection goes through resolve, TCP connect, WebSocket handshake, session
 * opening and joining the namespace, and only then sends events. Handlers hold a shared pointer to
 * the connection, so it can outlive its client, which must first detach itself with `forgetOwner`.
 */
#include "engine/net/SocketIo.h"

#include "engine/base/Tasks.h"
#include "engine/net/SocketIoFrame.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <nlohmann/json.hpp>
#include <thread>

namespace engine::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;

namespace {

// Applies afresh to the TCP connect, the WebSocket handshake and the wait for the session to open,
// so these three may take up to 45 seconds together.
constexpr auto connectTimeout = std::chrono::seconds(15);
/// Used until the server's handshake says otherwise.
constexpr auto defaultPingInterval = std::chrono::milliseconds(25000);
constexpr auto defaultPingTimeout = std::chrono::milliseconds(20000);
// 16 * 1048576 = 16777216 bytes; a longer message makes the read fail and so ends the connection.
constexpr std::size_t maxMessageSize = 16 << 20;
constexpr std::string_view handshakePath = "/socket.io/?EIO=4&transport=websocket";

/// Engine.IO packet types, the first character of each WebSocket message.
constexpr char enginePong = '3';
constexpr char engineMessage = '4';

/// Socket.IO packet types, the character after the Engine.IO message type.
constexpr char socketConnect = '0';
constexpr char socketDisconnect = '1';
constexpr char socketEvent = '2';

/// The one thread on which every connection does its network work. Never destroyed: it may be busy at exit.
asio::io_context& networkContext()
{
    static auto& context = []() -> asio::io_context& {
        auto* io = new asio::io_context;
        // Without this guard run() would return as soon as no operation was outstanding, and the
        // thread would end before the next connection.
        static auto guard = asio::make_work_guard(*io);
        std::thread([io] { io->run(); }).detach();
        return *io;
    }();
    return context;
}

struct Address {
    std::string host;
    std::string port;
};

std::optional<Address> parseAddress(std::string_view address)
{
    constexpr std::string_view scheme = "ws://";
    if (!address.starts_with(scheme))
        return std::nullopt;
    address.remove_prefix(scheme.size());
    address = address.substr(0, address.find_first_of("/?#"));
    const auto colon = address.rfind(':');
    Address parsed{std::string(address.substr(0, colon)), "80"};
    if (colon != std::string_view::npos)
        parsed.port = address.substr(colon + 1);
    if (parsed.host.empty() || parsed.port.empty())
        return std::nullopt;
    return parsed;
}

} // namespace

// The delegate's methods do nothing by default, so that a delegate overrides just those it needs.
void SocketIoDelegate::onConnect(SocketIoClient&) {}
void SocketIoDelegate::onClose(SocketIoClient&) {}
void SocketIoDelegate::onError(SocketIoClient&, const std::string&) {}

/// Runs the WebSocket and both protocols on the network thread, and posts what it hears to the game thread.
class SocketIoClient::Connection : public std::enable_shared_from_this<Connection> {
public:
    // Starts nothing yet: `start` needs shared_from_this, which works only once a shared_ptr holds
    // the object.
    Connection(SocketIoClient& owner, Address address)
        : owner(&owner), address(std::move(address)), resolver(networkContext()), socket(networkContext()),
          pingTimer(networkContext())
    {}

    /// Game thread: no more reports reach the client.
    void forgetOwner() { owner = nullptr; }

    /// Any thread: begins on the network thread, which alone touches the sockets.
    void start()
    {
        asio::post(networkContext(), [self = shared_from_this()] { self->resolve(); });
    }

    /// Any thread: sends, or keeps for when the namespace is joined.
    void emit(std::string packet)
    {
        // Posted work runs in the order of posting, so packets keep the order in which they were
        // emitted. Those that come after the end are dropped.
        asio::post(networkContext(), [self = shared_from_this(), packet = std::move(packet)]() mutable {
            if (self->finished)
                return;
            if (self->joined)
                self->write(std::move(packet));
            else
                self->waiting.push_back(std::move(packet));
        });
    }

    /// Any thread: leaves the namespace politely and closes.
    void close()
    {
        asio::post(networkContext(), [self = shared_from_this()] {
            // A second close, or one after a failure, finds the flag set and does nothing.
            if (std::exchange(self->finished, true))
                return;
            self->resolver.cancel();
            self->pingTimer.cancel();
            if (self->joined) {
                // The packet "41" joins the end of the queue, and `writeNext` closes the socket
                // once the queue is empty, so events emitted earlier still go out first.
                self->closeAfterWrites = true;
                self->write(std::string{engineMessage, socketDisconnect});
            } else {
                beast::get_lowest_layer(self->socket).close();
            }
        });
    }

private:
    void resolve()
    {
        if (finished)
            return;
        auto self = shared_from_this();
        resolver.async_resolve(address.host, address.port, [self](beast::error_code error, auto endpoints) {
            if (error)
                return self->fail("cannot find " + self->address.host + ": " + error.message());
            // The stream's own timer makes the connect fail when the time is up; name look-up
            // before it is not covered.
            beast::get_lowest_layer(self->socket).expires_after(connectTimeout);
            beast::get_lowest_layer(self->socket)
                .async_connect(endpoints,
                               [self](beast::error_code error, const tcp::endpoint&) { self->connected(error); });
        });
    }

    void connected(beast::error_code error)
    {
        if (error)
            return fail("cannot connect to " + address.host + ":" + address.port + ": " + error.message());
        // From here the WebSocket layer keeps time, and the timer of the stream below must be off,
        // or it would cut the connection later.
        beast::get_lowest_layer(socket).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = connectTimeout;
        // Silence is judged by the Engine.IO pings through `pingTimer`, so the WebSocket's idle
        // limit and its own pings stay off.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        socket.set_option(timeouts);
        socket.read_message_max(maxMessageSize);
        socket.async_handshake(address.host + ":" + address.port, std::string(handshakePath),
                               [self = shared_from_this()](beast::error_code error) {
                                   if (error)
                                       return self->fail("the server refused the connection: " + error.message());
                                   // Stays armed until the server's open packet arrives, when
                                   // `awaitPing` replaces it.
                                   self->expectWithin(connectTimeout, "the server did not open the session");
                                   self->read();
                               });
    }

    // Reads one message, handles it and starts the next read, so no two reads overlap. The chain
    // stops at an error or once `finished` is set.
    void read()
    {
        socket.async_read(incoming, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                if (error == websocket::error::closed)
                    return self->fail("");
                return self->fail("the connection broke: " + error.message());
            }
            std::string message = beast::buffers_to_string(self->incoming.data());
            // The buffer is emptied after copying, or the next message would be appended to this
            // one.
            self->incoming.consume(self->incoming.size());
            // Binary messages are skipped.
            if (self->socket.got_text())
                self->handle(message);
            if (!self->finished)
                self->read();
        });
    }

    // Drives the protocol: the open packet is answered with "40", which asks for the default
    // namespace, and the server's consent arrives as `joined`. A ping is answered with "3".
    void handle(std::string_view message)
    {
        SocketIoFrame frame = readSocketIoFrame(message);
        switch (frame.kind) {
        case SocketIoFrame::Kind::open:
            pingInterval = frame.pingInterval;
            pingTimeout = frame.pingTimeout;
            awaitPing();
            write(std::string{engineMessage, socketConnect});
            break;
        case SocketIoFrame::Kind::ping:
            awaitPing();
            write(std::string(1, enginePong));
            break;
        case SocketIoFrame::Kind::close:
        case SocketIoFrame::Kind::disconnected: fail(""); break;
        case SocketIoFrame::Kind::joined:
            // Set before the waiting packets are written. As `emit` does its work on this same
            // thread, nothing can slip in ahead of them.
            joined = true;
            report([](SocketIoClient& client) { client.opened(); });
            for (auto& waitingPacket : std::exchange(waiting, {}))
                write(std::move(waitingPacket));
            break;
        case SocketIoFrame::Kind::event:
            report([event = std::move(frame.event), text = std::move(frame.text)](SocketIoClient& client) {
                client.received(event, text);
            });
            break;
        case SocketIoFrame::Kind::refused: fail("the server turned the connection down: " + frame.reason); break;
        case SocketIoFrame::Kind::ignored: break;
        }
    }

    /// The server pings every interval; when it falls silent for longer, the connection is taken as lost.
    void awaitPing() { expectWithin(pingInterval + pingTimeout, "the server stopped answering"); }

    /// Fails unless the server is heard from again within `limit`.
    void expectWithin(std::chrono::milliseconds limit, std::string reason)
    {
        // Setting a new expiry cancels the wait still pending; its handler is then called with an
        // error and does nothing.
        pingTimer.expires_after(limit);
        pingTimer.async_wait([self = shared_from_this(), reason = std::move(reason)](beast::error_code error) {
            if (!error)
                self->fail(reason);
        });
    }

    // A WebSocket allows one write at a time. The packet being sent stays at the front until it is
    // done, so a size of 1 means that nothing is under way and sending must be started; otherwise
    // the running chain picks the packet up.
    void write(std::string packet)
    {
        outgoing.push_back(std::move(packet));
        if (outgoing.size() == 1)
            writeNext();
    }

    void writeNext()
    {
        if (outgoing.empty()) {
            if (closeAfterWrites) {
                // Cleared first, so that the close is begun only once.
                closeAfterWrites = false;
                socket.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
                    beast::get_lowest_layer(self->socket).close();
                });
            }
            return;
        }
        socket.text(true);
        // The buffer merely points into the front string, which must stay put until the handler
        // runs; appending to a deque does not move its elements.
        socket.async_write(asio::buffer(outgoing.front()),
                           [self = shared_from_this()](beast::error_code error, std::size_t) {
                               if (error) {
                                   self->outgoing.clear();
                                   return self->fail("the connection broke: " + error.message());
                               }
                               self->outgoing.pop_front();
                               self->writeNext();
                           });
    }

    /// Ends the connection once and tells the client: an error before the namespace was joined, else a close.
    void fail(std::string reason)
    {
        // `finished` may already be set by `close`, so a flag of its own makes sure that the end
        // is reported once, however many pending operations fail.
        if (reportedEnd)
            return;
        reportedEnd = true;
        const bool wasJoined = joined;
        // Closing the socket makes the outstanding reads and writes complete with errors, which
        // come back here and return at once.
        if (!std::exchange(finished, true)) {
            resolver.cancel();
            pingTimer.cancel();
            beast::error_code ignored;
            beast::get_lowest_layer(socket).socket().close(ignored);
        }
        if (wasJoined)
            report([](SocketIoClient& client) { client.closed(""); });
        else
            report([reason = reason.empty() ? std::string("the connection closed")
                                            : std::move(reason)](SocketIoClient& client) { client.closed(reason); });
    }

    /// Hands a report to the game thread, where it reaches the client unless that has let go meanwhile.
    template <class Report>
    void report(Report report)
    {
        gameThread::post([self = shared_from_this(), report = std::move(report)] {
            if (self->owner) {
                // A handler may release the last reference to the client; this one keeps it alive
                // until the report is through.
                const Ref<SocketIoClient> keep(self->owner);
                report(*keep);
            }
        });
    }

    /// Read and written on the game thread only.
    SocketIoClient* owner;

    // Everything below belongs to the network thread.
    Address address;
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> socket;
    asio::steady_timer pingTimer;
    beast::flat_buffer incoming;
    // Packets in sending order, the front one being written.
    std::deque<std::string> outgoing;
    // Packets emitted before the namespace was joined.
    std::vector<std::string> waiting;
    std::chrono::milliseconds pingInterval = defaultPingInterval;
    std::chrono::milliseconds pingTimeout = defaultPingTimeout;
    bool joined = false;
    bool finished = false;
    bool closeAfterWrites = false;
    bool reportedEnd = false;
};

// Returns a client even for a bad address. That client has no connection, so `emit` does nothing,
// and the error is posted rather than raised here, where the caller does not hold the client yet.
// The posted task holds a reference and looks at the delegate only when it runs.
Ref<SocketIoClient> SocketIoClient::connect(const std::string& address, SocketIoDelegate* delegate)
{
    auto client = Ref<SocketIoClient>::adopt(new SocketIoClient);
    client->delegate = delegate;
    const auto parsed = parseAddress(address);
    if (!parsed) {
        gameThread::post([client, address] {
            if (client->delegate)
                client->delegate->onError(*client, "not a WebSocket address: " + address);
        });
        return client;
    }
    client->connection = std::make_shared<Connection>(*client, *parsed);
    client->connection->start();
    return client;
}

SocketIoClient::~SocketIoClient()
{
    disconnect();
}

void SocketIoClient::on(const std::string& event, EventHandler handler)
{
    handlers.insert_or_assign(event, std::move(handler));
}

// Event "chat" with text "hi" becomes `42["chat","hi"]`. Without a connection, after a disconnect
// or a failure, the text is dropped.
void SocketIoClient::emit(const std::string& event, const std::string& text)
{
    if (!connection)
        return;
    const Json arguments = Json::array({event, text});
    std::string packet{engineMessage, socketEvent};
    // Invalid UTF-8 is replaced instead of making dump throw.
    packet += arguments.dump(-1, ' ', false, Json::error_handler_t::replace);
    connection->emit(std::move(packet));
}

// Detaching takes effect at once on the game thread, so reports already posted find no owner and
// are dropped; the closing itself goes on in the network thread. Calling it again is harmless, as
// the pointer is already null.
void SocketIoClient::disconnect()
{
    connected = false;
    if (auto closing = std::exchange(connection, nullptr)) {
        closing->forgetOwner();
        closing->close();
    }
}

void SocketIoClient::opened()
{
    connected = true;
    if (delegate)
        delegate->onConnect(*this);
    received("connect", "");
}

// An event without a handler, or with an empty one, is ignored.
void SocketIoClient::received(const std::string& event, const std::string& text)
{
    // A copy, so that the handler may bind another in its place.
    if (const auto found = handlers.find(event); found != handlers.end() && found->second) {
        const EventHandler handler = found->second;
        handler(*this, text);
    }
}

void SocketIoClient::closed(const std::string& error)
{
    // Letting go of the connection first means that handlers called below already find the client
    // closed, and what they emit is dropped.
    auto ended = std::exchange(connection, nullptr);
    if (ended)
        ended->forgetOwner();
    // Errors come only from before the namespace was joined, when `connected` is still false, so
    // there is nothing to reset and no "disconnect" event.
    if (!error.empty()) {
        if (delegate)
            delegate->onError(*this, error);
        return;
    }
    connected = false;
    received("disconnect", "");
    if (delegate)
        delegate->onClose(*this);
}

} // namespace engine::net
