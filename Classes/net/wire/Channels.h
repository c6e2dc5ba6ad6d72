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

/// The guild war's packets on the war channel; the answers and broadcasts that share a number with the real-time war's
/// mean there what the guild war's map reads.
namespace warPacket {
inline constexpr int changeRegion = 9006;
inline constexpr int recover = 9008;
inline constexpr int join = 9009;
inline constexpr int attack = 9010;
inline constexpr int result = 9011;
inline constexpr int holders = 9012;
inline constexpr int vital = 9013;
inline constexpr int power = 9100;
inline constexpr int attackStarted = 9101;
inline constexpr int attackEnded = 9102;
inline constexpr int freed = 9104;
inline constexpr int captured = 9105;
inline constexpr int conquered = 9106;
inline constexpr int joined = 9107;
inline constexpr int restored = 9108;
inline constexpr int rejoin = 9307;
} // namespace warPacket

inline constexpr std::string_view handlerEvent = "handler";
inline constexpr std::string_view packetEvent = "packet";
inline constexpr std::string_view heartbeatEvent = "heartbeat";

} // namespace wire::channel
