#include "engine/net/SocketIoFrame.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine::net {

namespace {

using Json = nlohmann::json;

/// Engine.IO packet types, the first character of each WebSocket message.
constexpr char engineOpen = '0';
constexpr char engineClose = '1';
constexpr char enginePing = '2';
constexpr char engineMessage = '4';

/// Socket.IO packet types, the character after the Engine.IO message type.
constexpr char socketConnect = '0';
constexpr char socketDisconnect = '1';
constexpr char socketEvent = '2';
constexpr char socketConnectError = '4';

/// A server's time can be anything on the wire; the client keeps it to what its timers can add up.
constexpr std::int64_t shortestWait = 1;
constexpr std::int64_t longestWait = std::int64_t{24} * 3600 * 1000;

std::chrono::milliseconds waitIn(const Json& handshake, const char* key, std::chrono::milliseconds fallback)
{
    const auto found = handshake.find(key);
    if (found == handshake.end() || !found->is_number())
        return fallback;
    const double given = found->get<double>();
    if (!(given >= shortestWait))
        return std::chrono::milliseconds(shortestWait);
    return std::chrono::milliseconds(given > longestWait ? longestWait : static_cast<std::int64_t>(given));
}

void readPacket(std::string_view packet, SocketIoFrame& frame)
{
    if (packet.empty())
        return;
    const char type = packet.front();
    packet.remove_prefix(1);
    // Only the default namespace is joined; a packet for another one is not ours.
    if (packet.starts_with('/'))
        return;
    switch (type) {
    case socketConnect: frame.kind = SocketIoFrame::Kind::joined; break;
    case socketDisconnect: frame.kind = SocketIoFrame::Kind::disconnected; break;
    case socketEvent: {
        // An acknowledgement id may stand before the arguments; no acknowledgement is sent.
        packet.remove_prefix(std::min(packet.find_first_not_of("0123456789"), packet.size()));
        const Json arguments = Json::parse(packet, nullptr, false);
        if (!arguments.is_array() || arguments.empty() || !arguments[0].is_string())
            return;
        frame.kind = SocketIoFrame::Kind::event;
        frame.event = arguments[0].get<std::string>();
        if (arguments.size() > 1)
            frame.text = arguments[1].is_string() ? arguments[1].get<std::string>()
                                                  : arguments[1].dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    }
    case socketConnectError: {
        const Json detail = Json::parse(packet, nullptr, false);
        frame.kind = SocketIoFrame::Kind::refused;
        const auto message = detail.is_object() ? detail.find("message") : detail.end();
        frame.reason = detail.is_object() && message != detail.end() && message->is_string()
                           ? message->get<std::string>()
                           : std::string(packet);
        break;
    }
    default: break;
    }
}

} // namespace

SocketIoFrame readSocketIoFrame(std::string_view message)
{
    SocketIoFrame frame;
    if (message.empty())
        return frame;
    switch (message.front()) {
    case engineOpen: {
        frame.kind = SocketIoFrame::Kind::open;
        const Json handshake = Json::parse(message.substr(1), nullptr, false);
        if (handshake.is_object()) {
            frame.pingInterval = waitIn(handshake, "pingInterval", frame.pingInterval);
            frame.pingTimeout = waitIn(handshake, "pingTimeout", frame.pingTimeout);
        }
        break;
    }
    case enginePing: frame.kind = SocketIoFrame::Kind::ping; break;
    case engineClose: frame.kind = SocketIoFrame::Kind::close; break;
    case engineMessage: readPacket(message.substr(1), frame); break;
    default: break;
    }
    return frame;
}

} // namespace engine::net
