#include "NetWorld.h"

#include "engine/base/Tasks.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

constexpr int world5 = 5;
constexpr auto passLimit = std::chrono::seconds(10);
constexpr auto passPause = std::chrono::milliseconds(2);

} // namespace

bool runUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + passLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        engine::gameThread::runPosted();
        std::this_thread::sleep_for(passPause);
    }
    return true;
}

NetTest::NetTest()
{
    engine::gameThread::discardPosted();
    EXPECT_TRUE(world.start(world5));
    world.user.setRequestPort(&net);
    // The client is one per process; each test starts it as the game does.
    net.userId = 0;
    net.sessionKey.clear();
    net.ignoredReplies.clear();
    net.unitedServer = 0;
    net.mainPackets.clear();
    net.warPackets.clear();
    net.setListener(&screens);
    net.setWarListener(&screens);
    const auto address = [](const char* scheme, int port) { return fmt::format("{}://127.0.0.1:{}/", scheme, port); };
    net.setServerUrl(ANetManager::httpAddresses + world5,
                     address("http", gameServer->port(server::Channel::http, world5)));
    net.setServerUrl(ANetManager::mainAddresses + world5, address("ws", gameServer->port(server::Channel::main)));
    net.setServerUrl(ANetManager::warAddresses + world5, address("ws", gameServer->port(server::Channel::war, world5)));
    net.setServerUrl(ANetManager::realTimeAddresses + world5,
                     address("ws", gameServer->port(server::Channel::realTime, world5)));
}

NetTest::~NetTest()
{
    net.sioClose();
    net.sioWarClose();
    net.setListener(nullptr);
    net.setWarListener(nullptr);
    world.user.setRequestPort(&world.port);
}

Heard NetTest::send(int number, Json payload)
{
    std::optional<Heard> heard;
    net.postHttpRequest(number, payload, [&](int request, bool ok, const Json& reply) {
        heard = Heard{request, ok, reply};
    });
    EXPECT_TRUE(runUntil([&] { return heard.has_value(); })) << "request " << number << " never came back";
    return heard.value_or(Heard{});
}

Json NetTest::login()
{
    Json body;
    body["uid"] = world.user.getUid();
    body["uuid"] = world.user.getUuid();
    body["gem"] = world.user.getGem();
    body["r"] = world.user.getRoundValue();
    const Heard heard = send(wire::loginRequest, body);
    EXPECT_TRUE(heard.ok);
    net.userId = heard.reply["uid"].int_value();
    net.sessionKey = heard.reply["sskey"].string_value();
    return heard.reply;
}

CannedHttpServer::CannedHttpServer()
{
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(socket, 8) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot listen on loopback";
    listening = ntohs(address.sin_port);
    thread = std::thread([this] { serve(); });
}

CannedHttpServer::~CannedHttpServer()
{
    stopping = true;
    thread.join();
    ::close(socket);
}

void CannedHttpServer::answer(int newStatus, std::string newBody)
{
    std::lock_guard lock(mutex);
    status = newStatus;
    body = std::move(newBody);
}

void CannedHttpServer::serve()
{
    while (!stopping) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Reads the head and a body of the length it names, then answers and closes.
        std::string request;
        char buffer[4096];
        std::size_t expected = std::string::npos;
        while (request.size() < expected) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
            const std::size_t head = request.find("\r\n\r\n");
            if (head != std::string::npos && expected == std::string::npos) {
                std::size_t length = 0;
                if (const std::size_t at = request.find("Content-Length: "); at != std::string::npos)
                    length = std::stoul(request.substr(at + 16));
                expected = head + 4 + length;
            }
        }
        std::string reply;
        {
            std::lock_guard lock(mutex);
            reply = fmt::format("HTTP/1.1 {} Canned\r\nContent-Type: text/html\r\nContent-Length: {}\r\n"
                                "Connection: close\r\n\r\n{}",
                                status, body.size(), body);
        }
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(connection);
    }
}

} // namespace test
