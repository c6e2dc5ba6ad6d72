#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine::net {

/// One HTTP request as the game describes it.
struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Post;
    std::string address;
    std::string body;
    /// Each "Name: value".
    std::vector<std::string> headers;
};

/// What came back. A transport failure has status 0 and says why in `error`.
struct HttpResponse {
    /// The request reached the server and its status lies between 200 and 299.
    bool succeeded = false;
    long status = 0;
    std::string body;
    std::string error;
};

using HttpCallback = std::function<void(const HttpResponse& response)>;

/// Sends requests on threads of its own, so that they leave whether or not frames run. Every request completes
/// exactly once: its callback runs on the game thread, on a pass of the game-thread queue after the reply.
class HttpClient {
public:
    static HttpClient& getInstance();

    /// Queued requests leave one at a time, in the order in which they were sent.
    void send(HttpRequest request, HttpCallback callback = {});
    /// Leaves at once on a thread of its own, overtaking the queue.
    void sendImmediate(HttpRequest request, HttpCallback callback = {});

    /// Milliseconds allowed to reach the server, for requests sent from now on.
    void setTimeoutForConnect(int milliseconds);
    /// Milliseconds that a connected request may go without a byte, for requests sent from now on.
    void setTimeoutForRead(int milliseconds);
    int getTimeoutForRead() const;

    /// Tests stand in for a faulty network here: the filter sees each reply on the transfer's own thread before the
    /// game does, and may change it or take its time. Empty for none.
    using ReplyFilter = std::function<void(const HttpRequest& request, HttpResponse& response)>;
    static void setReplyFilter(ReplyFilter filter);

    /// Requests queued or under way.
    int getPendingCount() const;
    /// Waits until nothing is pending or `limit` has passed; true when nothing is. For the host at exit.
    bool waitForPending(std::chrono::milliseconds limit);

private:
    HttpClient() = default;
};

} // namespace engine::net
