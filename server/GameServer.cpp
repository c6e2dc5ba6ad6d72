/*
 * Serves every port in `endpoints` from one shared io_context run by a small pool of threads. Each
 * accepted connection starts as an `HttpConnection` on its own strand. It either passes POST
 * bodies to `Impl::answer`, which runs the matching handler inside one database transaction, or,
 * on the socket channels, gives its socket to a `SocketConnection` that passes events to the
 * channel code. The presence table and the rooms in `Impl` are shared by all these connections.
 * `start` binds the ports before any thread runs, and `stop` must join the threads before `Impl`
 * is destroyed.
 */
#include "server/GameServer.h"

#include "engine/base/Log.h"
#include "net/wire/Envelope.h"
#include "server/Database.h"
#include "server/Names.h"
#include "server/Secrets.h"
#include "server/Sockets.h"
#include "server/features/GuildWar.h"

#include <utility>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// `GameServer::port` lets a `worldNone` entry match whatever world is asked for. `listen` adds the
// port offset to these numbers, so with an offset of 100 the first entry is bound at 9101.
const std::array<Endpoint, 11> endpoints{{
    {Channel::http, 2, 9001},
    {Channel::http, 3, 9031},
    {Channel::http, 5, 9051},
    {Channel::main, worldNone, 9653},
    {Channel::war, 2, 9703},
    {Channel::war, 3, 9733},
    {Channel::war, 5, 9753},
    {Channel::realTime, 2, 9801},
    {Channel::realTime, 3, 9802},
    {Channel::realTime, 5, 9803},
    {Channel::alternative, worldNone, 9201},
}};

namespace {

constexpr std::size_t maxHeaderBytes = std::size_t{16} * 1024;
// Caps only the count taken from the hardware; a positive `ServerOptions::threads` is used as
// given.
constexpr int maxThreads = 8;
constexpr std::size_t socketIdBytes = 10;
constexpr std::string_view socketPath = "/socket.io/";
/// Frames waiting for a socket client that has stopped reading; the server only ever answers what a client sent, so
/// a longer queue means the client is not reading and only costs memory.
constexpr std::size_t maxQueuedFrames = 256;

// The other two channels, `http` and `alternative`, take plain POST requests and never upgrade to
// a WebSocket.
bool isSocketChannel(Channel channel)
{
    return channel == Channel::main || channel == Channel::war || channel == Channel::realTime;
}

// Builds the reply through `Json` so that quotes or backslashes in the reason come out escaped.
std::string refusalText(std::string_view reason)
{
    Json reply;
    reply["ret"] = 0;
    reply["err"] = std::string(reason);
    return reply.dump();
}

} // namespace

/// The running server: the database, the request table, the listeners and the threads that serve them.
class GameServer::Impl {
public:
    // `options` must stay the first member: the parameter is moved from at once, so `db` has to
    // read the path through `this->options`. `prepareFolder` runs inside that initialiser because
    // the folder must exist before SQLite can create the file in it.
    explicit Impl(ServerOptions options)
        : options(std::move(options)), db(prepareFolder(this->options.dataFolder) / "server.sqlite"),
          handlers(allHandlers())
    {
        fillNameKeys(db);
    }

    // Seconds since 1970, from the caller's clock if there is one. Each context takes the time
    // once when it is built, so one request or event sees a single moment throughout.
    std::int64_t now() const
    {
        if (options.clock)
            return options.clock();
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    Answer answer(int world, std::string_view body, std::string_view address);

    // Runs on the strand of the peer that sent the event. No transaction is opened here, and a
    // failure is logged without ending the connection.
    void socketEvent(SocketPeer& peer, std::string_view event, const std::string& text)
    {
        ChannelContext context{db, options.config, now(), presence, &realTime, &war, &arena};
        try {
            onSocketEvent(context, peer, event, text);
        } catch (const std::exception& error) {
            engine::log("socket event failed: {}", error.what());
        }
    }

    /// A client answered a ping: what a quiet channel must notice, such as a fight whose heart stopped beating.
    void socketTick(SocketPeer& peer)
    {
        ChannelContext context{db, options.config, now(), presence, &realTime, &war, &arena};
        try {
            onSocketTick(context, peer);
        } catch (const std::exception& error) {
            engine::log("socket tick failed: {}", error.what());
        }
    }

    void socketClosed(SocketPeer& peer)
    {
        ChannelContext context{db, options.config, now(), presence, &realTime, &war, &arena};
        onSocketClosed(context, peer);
    }

    void listen(const Endpoint& endpoint);
    void accept(std::size_t index);

    /// Once a second the war's clock runs: silent fights end, the built-in guilds attack.
    void tickWar()
    {
        // The timer is armed again only after `warTick` returns, so two ticks never overlap and a
        // slow one pushes the next back. A cancelled wait returns early and ends the chain.
        warTimer.expires_after(std::chrono::seconds(1));
        warTimer.async_wait([this](beast::error_code error) {
            if (error)
                return;
            ChannelContext context{db, options.config, now(), presence, &realTime, &war, &arena};
            try {
                warTick(context);
            } catch (const std::exception& failure) {
                engine::log("war tick failed: {}", failure.what());
            }
            tickWar();
        });
    }

    // Static because it runs while `Impl` is still being constructed; a folder that already exists
    // is not an error.
    static const std::filesystem::path& prepareFolder(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        return folder;
    }

    ServerOptions options;
    Database db;
    HandlerTable handlers;
    Presence presence;
    RealTimeRoom realTime;
    RealTimeRoom arena;
    WarRoom war;
    // Declared after the database, presence and rooms so that it is destroyed before them.
    // Destroying it releases handlers that never ran, and with them the last owners of
    // connections, whose destructors still call into `presence`, `realTime` and `arena`.
    asio::io_context io;
    asio::steady_timer warTimer{io};
    // Keeps `io.run()` from returning when no operation is pending; `stop` releases it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    struct Listener {
        Endpoint endpoint;
        tcp::acceptor acceptor;
        // The port really bound, which differs from the endpoint's when the system chose it.
        int port;
    };
    // Filled by `listen` before the threads start. Accept handlers hold an index into it, so
    // entries must not be removed or reordered while the server runs.
    std::deque<Listener> listeners;
    std::vector<std::thread> threads;
    // Guards `running` and `stopRequested`, the two flags that `wait` sleeps on through `stopped`.
    std::mutex stopMutex;
    std::condition_variable stopped;
    bool running = false;
    bool stopRequested = false;
};

namespace {

/// One socket.io client over a WebSocket: the Engine.IO handshake and pings, the default namespace, and events with
/// one text argument. Everything runs on the connection's strand.
class SocketConnection : public SocketPeer, public std::enable_shared_from_this<SocketConnection> {
public:
    // The timer borrows the executor of `ws`, which puts its handlers on the same strand as reads
    // and writes. `ws` must therefore be declared before `timer`.
    SocketConnection(GameServer::Impl& server, const Endpoint& endpoint, tcp::socket socket)
        : SocketPeer(endpoint.channel, endpoint.world), server(server), ws(std::move(socket)), timer(ws.get_executor())
    {}

    // These tables know the peer by address, so it has to leave them before its memory goes. This
    // runs on whichever thread drops the last shared pointer.
    ~SocketConnection() override
    {
        server.presence.remove(this);
        server.realTime.remove(this);
        server.arena.remove(this);
    }

    // The upgrade request was already read by `HttpConnection`, so the handshake is answered from
    // that object instead of from the stream. Options are set first so that they apply from the
    // first frame.
    void accept(const http::request<http::string_body>& request)
    {
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws.read_message_max(server.options.config.maxSocketMessageBytes);
        ws.text(true);
        ws.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->opened(error); });
    }

    void emit(std::string_view event, const std::string& text) override
    {
        // Another client's thread may reach one whose last owner is letting it go.
        const std::shared_ptr<SocketConnection> self = weak_from_this().lock();
        if (!self)
            return;
        // `4` marks an Engine.IO message and `2` a socket.io event. Event `a` with text `{"n":1}`
        // goes out as `42["a","{\"n\":1}"]`: the text stays a string even when it holds JSON.
        Json frame(Json::array{Json(event), Json(text)});
        send("42" + frame.dump());
    }

private:
    void opened(beast::error_code error)
    {
        if (error)
            return;
        // The Engine.IO open packet tells the client the ping times that `waitToPing` uses.
        // `upgrades` is empty because the connection is already a WebSocket.
        Json handshake;
        handshake["sid"] = newSecret(socketIdBytes);
        handshake["upgrades"] = Json(Json::array());
        handshake["pingInterval"] = server.options.pingIntervalMs;
        handshake["pingTimeout"] = server.options.pingTimeoutMs;
        handshake["maxPayload"] = static_cast<std::int64_t>(server.options.config.maxSocketMessageBytes);
        // Queued before the first read starts, so the handshake precedes any answer to the
        // client's frames.
        send("0" + handshake.dump());
        waitToPing();
        read();
    }

    void read()
    {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->closed();
                return;
            }
            // The frame is copied and the buffer emptied before handling, so the views passed down
            // stay valid and the next read starts clean.
            std::string frame = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            self->engineFrame(frame);
            // Handling the frame may have closed the connection; reading stops then.
            if (self->open)
                self->read();
        });
    }

    void engineFrame(std::string_view frame)
    {
        if (frame.empty())
            return;
        // The first character is the Engine.IO type: 1 close, 2 ping, 3 pong, 4 message. For
        // `42["a","b"]` the `4` is removed here and `socketPacket` receives `2["a","b"]`.
        switch (frame[0]) {
        case '1': close(); break;
        case '2': send("3"); break;
        case '3': ponged(); break;
        case '4': socketPacket(frame.substr(1)); break;
        default: break;
        }
    }

    /// A socket.io packet: its type, an optional namespace and acknowledgement id, then the JSON data.
    void socketPacket(std::string_view packet)
    {
        if (packet.empty())
            return;
        // For `2/x,17["a"]` the type is `2`, the namespace `/x`, the id `17` is skipped and
        // `["a"]` remains as data. With no comma after the namespace, the data is empty.
        const char type = packet[0];
        std::string_view rest = packet.substr(1);
        std::string_view space = "/";
        if (!rest.empty() && rest[0] == '/') {
            const std::size_t comma = rest.find(',');
            space = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9')
            rest.remove_prefix(1);
        switch (type) {
        case '0':
            // Only the default namespace exists. Any other gets a connect error naming it, and
            // `joined` stays as it was.
            if (space != "/") {
                send("44" + std::string(space) + ",{\"message\":\"Invalid namespace\"}");
                return;
            }
            // Opens the gate in `event`. The id sent back is a new one, separate from the `sid` of
            // the handshake.
            joined = true;
            send("40{\"sid\":\"" + newSecret(socketIdBytes) + "\"}");
            break;
        case '1': close(); break;
        case '2': event(rest); break;
        // Types 5 and 6 announce binary attachments, which this server does not take.
        case '5':
        case '6': close(); break;
        default: break;
        }
    }

    void event(std::string_view data)
    {
        if (!joined)
            return;
        const std::optional<Json> items = Json::tryParse(data);
        if (!items || !items->is_array() || !(*items)[0].is_string())
            return;
        // Only the first argument is used. A string is passed on without its quotes, anything else
        // as JSON: `["a","b"]` gives `b`, and `["a",{"n":1}]` gives `{"n":1}`.
        const Json& argument = (*items)[1];
        const std::string text = argument.is_string() ? argument.string_value() : argument.dump();
        server.socketEvent(*this, (*items)[0].string_value(), text);
    }

    // Posting brings callers from other threads onto this strand, the only place `outbox` may be
    // touched. `open` is tested when the posted step runs, so a frame sent just before `close` in
    // the same handler is discarded.
    void send(std::string frame)
    {
        asio::post(ws.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
            if (!self->open)
                return;
            if (self->outbox.size() >= maxQueuedFrames) {
                self->drop();
                return;
            }
            self->outbox.push_back(std::move(frame));
            // A size of one means no write was under way, so this frame starts the chain.
            // Otherwise the completion handler in `writeNext` reaches it in turn; a WebSocket
            // stream allows one write at a time.
            if (self->outbox.size() == 1)
                self->writeNext();
        });
    }

    void writeNext()
    {
        // The write only points at the front string, so that frame must stay in the queue until
        // the handler runs. Adding to the back of a deque does not move it.
        ws.async_write(asio::buffer(outbox.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->closed();
                return;
            }
            self->outbox.pop_front();
            if (!self->outbox.empty())
                self->writeNext();
            else if (self->closing)
                self->sendClose();
        });
    }

    /// Pings after each interval; the next interval starts when the answer comes, as the client expects.
    void waitToPing()
    {
        // One timer serves both the interval and the wait for the answer. With 25000 and 20000 ms,
        // a client that never answers is closed about 45 seconds after the interval began.
        timer.expires_after(std::chrono::milliseconds(server.options.pingIntervalMs));
        timer.async_wait([self = shared_from_this()](beast::error_code error) {
            if (error || !self->open)
                return;
            self->awaitingPong = true;
            self->send("2");
            self->timer.expires_after(std::chrono::milliseconds(self->server.options.pingTimeoutMs));
            self->timer.async_wait([self](beast::error_code error) {
                // `awaitingPong` is still tested because a timer that has already fired cannot be
                // cancelled: the pong may have been handled while this handler was queued.
                if (!error && self->open && self->awaitingPong)
                    self->close();
            });
        });
    }

    void ponged()
    {
        // A pong nobody asked for is ignored; otherwise a client could restart the interval and
        // run the tick at will.
        if (!awaitingPong)
            return;
        awaitingPong = false;
        timer.cancel();
        server.socketTick(*this);
        waitToPing();
    }

    /// Ends the connection once the frames already queued have gone out: a close may not overlap a write.
    void close()
    {
        if (!open)
            return;
        // Clears `open` first, so nothing more joins the queue and it can only drain. With two
        // frames left, `closing` is set and `writeNext` sends the close after the second.
        closed();
        if (outbox.empty())
            sendClose();
        else
            closing = true;
    }

    void sendClose()
    {
        closing = false;
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    }

    /// Ends a client that does not read: its pending write would never finish, so the socket goes at once.
    void drop()
    {
        closed();
        // The write under way still reads the front frame; the queue goes with the connection.
        beast::error_code ignored;
        // Closing the socket makes the pending read and write finish with an error. Their handlers
        // then release the connection, and their calls to `closed` do nothing because `open` is
        // already false.
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    // Read errors, write errors, `close` and `drop` can all lead here for the same connection; the
    // `open` test makes the server hear of it at most once.
    void closed()
    {
        if (!open)
            return;
        open = false;
        timer.cancel();
        server.socketClosed(*this);
    }

    GameServer::Impl& server;
    websocket::stream<beast::tcp_stream> ws;
    asio::steady_timer timer;
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool open = true;
    bool joined = false;
    bool awaitingPong = false;
    bool closing = false;
};

/// One HTTP connection: requests read with a deadline and a size limit, answered in order. On the socket ports it
/// hands a WebSocket upgrade over to a socket.io connection.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(GameServer::Impl& server, const Endpoint& endpoint, tcp::socket socket)
        : server(server), endpoint(endpoint), stream(std::move(socket))
    {}

    void start()
    {
        // The accept handler runs outside this connection's strand, so the first read has to be
        // moved onto it.
        asio::dispatch(stream.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read()
    {
        // A parser handles a single message, so each request gets a new one. `buffer` is kept,
        // since it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(maxHeaderBytes);
        parser->body_limit(server.options.config.maxRequestBytes);
        // Covers header and body together, and also the idle time of a kept-alive connection
        // waiting for its next request.
        stream.expires_after(std::chrono::seconds(server.options.config.connectionTimeoutSeconds));
        http::async_read_header(stream, buffer, *parser,
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    if (error)
                                        self->received(error);
                                    else
                                        self->headerReceived();
                                });
    }

    /// A client that asks before sending its body (as HTTP libraries do for larger bodies) is told to go on.
    void headerReceived()
    {
        const auto& request = parser->get();
        const bool asks = beast::iequals(request[http::field::expect], "100-continue");
        // No go-ahead is sent when the body is already complete or the port serves sockets.
        if (!asks || parser->is_done() || isSocketChannel(endpoint.channel)) {
            readBody();
            return;
        }
        // A declared length over the limit is refused before the client sends the body. A body
        // without a declared length is caught by the parser's limit in `readBody`.
        if (parser->content_length() && *parser->content_length() > server.options.config.maxRequestBytes) {
            respond(Refusal::tooLarge, refusalText("too large"), false);
            return;
        }
        // Kept in a member because the asynchronous write refers to it until it completes.
        goOn.emplace(http::status::continue_, request.version());
        http::async_write(stream, *goOn, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error)
                self->received(error);
            else
                self->readBody();
        });
    }

    void readBody()
    {
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code error, std::size_t) { self->received(error); });
    }

    void received(beast::error_code error)
    {
        // Size errors still get an HTTP reply. Other errors, including timeouts and a client that
        // hung up, only shut the socket down.
        if (error == http::error::body_limit) {
            respond(Refusal::tooLarge, refusalText("too large"), false);
            return;
        }
        if (error == http::error::header_limit) {
            respond(http::status::request_header_fields_too_large, refusalText("header too large"), false);
            return;
        }
        if (error) {
            beast::error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            return;
        }
        const http::request<http::string_body>& request = parser->get();
        if (isSocketChannel(endpoint.channel)) {
            const std::string_view target(request.target().data(), request.target().size());
            // Accepts a target such as `/socket.io/?EIO=4&transport=websocket`; long polling falls
            // through to the 400 reply.
            if (websocket::is_upgrade(request) && target.starts_with(socketPath) &&
                target.find("transport=websocket") != std::string_view::npos) {
                // The WebSocket stream keeps its own timeouts, so the HTTP deadline is turned off
                // before the socket is handed over. Nothing is pending on this object afterwards,
                // and it ends with this handler.
                stream.expires_never();
                std::make_shared<SocketConnection>(server, endpoint, stream.release_socket())
                    ->accept(parser->release());
                return;
            }
            respond(http::status::bad_request, R"({"code":0,"message":"Transport unknown"})", false);
            return;
        }
        if (request.method() != http::verb::post) {
            respond(http::status::method_not_allowed, refusalText("POST only"), false);
            return;
        }
        beast::error_code unknown;
        // The peer may be gone already; the error-code form avoids an exception, and the address
        // is then empty.
        const tcp::endpoint peer = stream.socket().remote_endpoint(unknown);
        const std::string address = unknown ? std::string() : peer.address().to_string();
        const GameServer::Answer answer = server.answer(endpoint.world, request.body(), address);
        respond(static_cast<http::status>(answer.status), answer.body, request.keep_alive());
    }

    void respond(int status, std::string body, bool keepAlive)
    {
        respond(static_cast<http::status>(status), std::move(body), keepAlive);
    }

    void respond(http::status status, std::string body, bool keepAlive)
    {
        response = {};
        response.result(status);
        // Set before `keep_alive`, whose header depends on the HTTP version.
        response.version(11);
        response.set(http::field::content_type, "application/json");
        response.keep_alive(keepAlive);
        response.body() = std::move(body);
        // Derives Content-Length from the body, so the body must be set first.
        response.prepare_payload();
        stream.expires_after(std::chrono::seconds(server.options.config.connectionTimeoutSeconds));
        http::async_write(stream, response,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              if (error || !keepAlive) {
                                  beast::error_code ignored;
                                  self->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                                  return;
                              }
                              // The next request is read only after this reply is written, which
                              // keeps replies in order and leaves `response` free to reuse.
                              self->read();
                          });
    }

    GameServer::Impl& server;
    Endpoint endpoint;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::empty_body>> goOn;
    http::response<http::string_body> response;
};

} // namespace

// Checks run from cheap to costly: open the envelope, look up the route, then enter the
// transaction. It blocks the calling thread until the handler is done.
GameServer::Answer GameServer::Impl::answer(int world, std::string_view body, std::string_view address)
{
    std::optional<wire::Request> request = wire::openRequest(body);
    if (!request)
        return {Refusal::malformed, refusalText("malformed")};
    // Routes are keyed by the number on the wire; an enciphered request carries its number without
    // `requestOffset`, so it is added back.
    const int wireNumber = request->enciphered ? request->number + wire::requestOffset : request->number;
    if (options.heard)
        options.heard(wireNumber, request->session);
    if (!handlers.knows(wireNumber))
        return {Refusal::unknown, refusalText("unknown request")};
    // A known number can still have no route for this payload, which is refused as malformed and
    // not as unknown.
    const HandlerTable::Route* route = handlers.find(wireNumber, request->payload);
    if (!route)
        return {Refusal::malformed, refusalText("nothing answers this")};
    try {
        // Session lookup, ban check and handler share one transaction, so they see the same state.
        // A throw from any of them, refusals included, undoes what the handler wrote.
        Json reply = db.transaction([&] {
            Player player;
            if (route->access != HandlerTable::Access::anyone) {
                std::optional<Player> found = findSession(db, request->session);
                // On a port where `isWorld` holds, a session from a different world is refused
                // just like a missing one.
                if (!found || (isWorld(world) && found->world != world))
                    throw Refusal(Refusal::unauthorised, "no session");
                if (route->access == HandlerTable::Access::session && isBanned(db, found->uid))
                    throw Refusal(Refusal::banned, "banned");
                player = *found;
            }
            const Body checked(request->payload, route->members);
            RequestContext context{db, options.config, now(), world, checked, player, address};
            return route->handler(context);
        });
        // Reached only after the commit. The reply is enciphered exactly when the request was.
        return {200, wire::replyText(reply, request->enciphered)};
    } catch (const Refusal& refusal) {
        return {refusal.kind, refusalText(refusal.what())};
    } catch (const std::exception& error) {
        // The details go to the log; the client learns only that the server failed.
        engine::log("request {} failed: {}", request->number, error.what());
        return {500, refusalText("server error")};
    }
}

void GameServer::Impl::listen(const Endpoint& endpoint)
{
    // Port 0 asks the system for a free one, which is why the bound port is read back below.
    const int port = options.anyFreePort ? 0 : endpoint.port + options.portOffset;
    tcp::endpoint address(asio::ip::make_address(options.listenAddress), static_cast<unsigned short>(port));
    tcp::acceptor acceptor(io);
    try {
        acceptor.open(address.protocol());
        acceptor.set_option(asio::socket_base::reuse_address(true));
        acceptor.bind(address);
        acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const beast::system_error& error) {
        // Names the address and port, which the system's own message leaves out.
        throw std::runtime_error("cannot listen on " + options.listenAddress + " port " + std::to_string(port) + ": " +
                                 error.code().message());
    }
    const int bound = acceptor.local_endpoint().port();
    listeners.push_back({endpoint, std::move(acceptor), bound});
    // The listener must be in the list first, because `accept` finds it by index.
    accept(listeners.size() - 1);
}

void GameServer::Impl::accept(std::size_t index)
{
    Listener& listener = listeners[index];
    // Each connection gets a new strand, so its handlers never run at the same time even though
    // several threads run the io_context.
    listener.acceptor.async_accept(asio::make_strand(io), [this, index](beast::error_code error, tcp::socket socket) {
        // An aborted accept ends the loop; after any other error the listener goes on to the next
        // client.
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpConnection>(*this, listeners[index].endpoint, std::move(socket))->start();
        }
        accept(index);
    });
}

GameServer::GameServer(ServerOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer()
{
    // The threads must be joined before `impl` is destroyed, as destroying a joinable
    // `std::thread` terminates the program.
    stop();
}

// Binding comes first, so a port that is taken throws before any thread exists. Accepts are
// already pending by then, but their handlers wait for `io.run()`.
void GameServer::start()
{
    for (const Endpoint& endpoint : endpoints)
        impl->listen(endpoint);
    impl->work.emplace(impl->io.get_executor());
    impl->tickWar();
    int count = impl->options.threads;
    if (count <= 0)
        count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, maxThreads);
    {
        std::lock_guard lock(impl->stopMutex);
        impl->running = true;
    }
    for (int i = 0; i < count; ++i)
        impl->threads.emplace_back([this] { impl->io.run(); });
}

// Must not be called from one of the server's own threads, since a thread cannot join itself. A
// second call returns at once, without waiting for the first to finish joining.
void GameServer::stop()
{
    {
        std::lock_guard lock(impl->stopMutex);
        if (!impl->running)
            return;
        // The lock is released before joining: the signal handler in `wait` takes it on a server
        // thread, and holding it here could block that join forever.
        impl->running = false;
    }
    impl->work.reset();
    // Handlers not yet run are abandoned, so open connections get no closing frame.
    impl->io.stop();
    for (std::thread& thread : impl->threads)
        thread.join();
    impl->threads.clear();
    impl->stopped.notify_all();
}

void GameServer::wait()
{
    asio::signal_set signals(impl->io, SIGINT, SIGTERM);
    signals.async_wait([this](beast::error_code error, int) {
        if (error)
            return;
        std::lock_guard lock(impl->stopMutex);
        // The handler runs on a server thread, so it only raises a flag; the thread blocked in
        // `wait` does the stopping and joining.
        impl->stopRequested = true;
        impl->stopped.notify_all();
    });
    {
        std::unique_lock lock(impl->stopMutex);
        // The condition also covers spurious wake-ups and a server that was never started or has
        // already stopped.
        impl->stopped.wait(lock, [this] { return !impl->running || impl->stopRequested; });
    }
    stop();
}

// With no offset, `port(Channel::main, 3)` gives 9653, as that endpoint serves any world. A world
// without a listener gives 0, and so does any call before `start`.
int GameServer::port(Channel channel, int world) const
{
    for (const auto& listener : impl->listeners)
        if (listener.endpoint.channel == channel &&
            (listener.endpoint.world == world || listener.endpoint.world == worldNone))
            return listener.port;
    return 0;
}

GameServer::Answer GameServer::answer(int world, std::string_view body, std::string_view address)
{
    // Needs no socket and works without `start`, because the database and routes are ready once
    // the server is constructed.
    return impl->answer(world, body, address);
}

} // namespace server
