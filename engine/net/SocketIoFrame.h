#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace engine::net {

/// One WebSocket message from a socket.io server, as the client reads it: the Engine.IO type and, inside a message,
/// the socket.io packet of the default namespace. Anything it does not follow reads as `ignored`.
struct SocketIoFrame {
    enum class Kind { ignored, open, ping, close, joined, disconnected, event, refused };

    Kind kind = Kind::ignored;
    /// For `open`: the server's ping interval and time-out, each between one second and a day.
    std::chrono::milliseconds pingInterval{25000};
    std::chrono::milliseconds pingTimeout{20000};
    /// For `event`: its name and its one argument, a text as it stands and anything else as its JSON.
    std::string event;
    std::string text;
    /// For `refused`: why, as the server put it.
    std::string reason;
};

SocketIoFrame readSocketIoFrame(std::string_view message);

} // namespace engine::net
