#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace test {

/// Answers every HTTP request with the same status and body, for replies that no real server would give.
class CannedHttpServer {
public:
    CannedHttpServer();
    ~CannedHttpServer();
    int port() const { return listening; }
    void answer(int status, std::string body);

private:
    void serve();

    int socket = -1;
    int listening = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    int status = 200;
    std::string body;
    std::thread thread;
};

} // namespace test
