/*
 * Runs a small HTTP server on the loopback address that gives each request the same prepared
 * reply. The constructor opens the socket and starts a thread in serve(), which handles one
 * connection at a time: read the request, send the reply, close. answer() may be called from the
 * test's thread at any time, as the mutex guards the status and body that both threads use.
 */
#include "tests/support/CannedHttpServer.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

CannedHttpServer::CannedHttpServer()
{
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays zero, so the kernel picks a free one; getsockname then reads it back for
    // port().
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(socket, 8) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "cannot listen on loopback";
    listening = ntohs(address.sin_port);
    // Started last, once the socket is listening and the port is known.
    thread = std::thread([this] { serve(); });
}

CannedHttpServer::~CannedHttpServer()
{
    // The flag must be set before the join, or serve() would never leave its loop; the socket is
    // closed only when no thread uses it.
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
        // Waits at most 20 milliseconds, so an idle server notices `stopping` soon.
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // Reads the head and a body of the length it names, then answers and closes.
        std::string request;
        char buffer[4096];
        // Unknown until the head is complete; the largest value keeps the loop reading.
        std::size_t expected = std::string::npos;
        while (request.size() < expected) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
            const std::size_t head = request.find("\r\n\r\n");
            if (head != std::string::npos && expected == std::string::npos) {
                // Without a Content-Length the body counts as empty. The header name with its
                // colon and space is 16 characters long. With the blank line found at 100 and a
                // length of 20, reading goes on to 100 + 4 + 20 = 124 bytes.
                std::size_t length = 0;
                if (const std::size_t at = request.find("Content-Length: "); at != std::string::npos)
                    length = std::stoul(request.substr(at + 16));
                expected = head + 4 + length;
            }
        }
        std::string reply;
        {
            // Held just while the reply is put together, so a slow client can't block answer().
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
