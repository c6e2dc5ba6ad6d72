#pragma once

#include <string_view>

/// The packet numbers and event names of the socket channels, which the game and the server speak alike.
namespace wire::channel {

inline constexpr int presence = 8101;
inline constexpr int worldMessage = 8102;
inline constexpr int guildMessage = 8103;
inline constexpr int worldJoined = 8104;
inline constexpr int guildJoined = 8105;
inline constexpr int worldLeft = 8106;
inline constexpr int guildLeft = 8107;
inline constexpr int heartbeat = 9002;
inline constexpr int realTimeRecover = 9008;
inline constexpr int realTimeAttack = 9010;
inline constexpr int realTimeResult = 9011;
inline constexpr int realTimeAttacked = 9101;
inline constexpr int realTimeAttackEnded = 9102;
inline constexpr int warEntry = 9005;
inline constexpr int realTimeEntry = 9205;
inline constexpr int realTimeList = 9206;
inline constexpr int realTimeRanks = 9207;
inline constexpr int realTimeUnderAttack = 9208;
inline constexpr int warSEntry = 9301;
inline constexpr int warSFight = 9302;
inline constexpr int warSResult = 9303;
inline constexpr int warSList = 9304;
inline constexpr int warSRanks = 9305;
inline constexpr int warSUnderAttack = 9306;
/// The arena tells a player of a fight against it as the real-time war does, in a room of its own.
inline constexpr int warSAttacked = 9101;
inline constexpr int warSAttackEnded = 9102;
inline constexpr int warRejoin = 9307;

inline constexpr std::string_view handlerEvent = "handler";
inline constexpr std::string_view packetEvent = "packet";
inline constexpr std::string_view heartbeatEvent = "heartbeat";

} // namespace wire::channel
