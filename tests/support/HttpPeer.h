#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace test {

/// A plain HTTP/1.1 client on one kept-alive loopback connection, for talking to the game server from tests and
/// benchmarks. Not thread-safe: one per thread.
class HttpPeer {
public:
    explicit HttpPeer(int port);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    struct Reply {
        int status = 0;
        std::string body;
    };

    /// Posts a body to "/" and waits for the reply; reconnects once when the server closed the connection.
    Reply post(std::string_view body);
    /// Sends any method with an optional body.
    Reply send(std::string_view method, std::string_view target, std::string_view body);

private:
    class Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace test
