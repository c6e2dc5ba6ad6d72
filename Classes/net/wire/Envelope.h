#pragma once

#include "net/wire/Json.h"

#include <optional>
#include <string>
#include <string_view>

/// The envelope that carries a numbered request to the game server and a packet on the fight channels. Most requests
/// travel enciphered: {"p": number + requestOffset, "s": session, "eData": Base64 of the enciphered payload text}. The
/// cloud-save family travels in clear, its payload members beside "p" and "s".
namespace wire {

/// Added to a request or fight packet number on the wire when its payload is enciphered.
inline constexpr int requestOffset = 35007;

/// Server selection and login share this number; selection goes in clear, login enciphered.
inline constexpr int loginRequest = 1;

/// The cloud-save family (3, 4 and 31 to 38), whose members travel in clear.
bool isPlainRequest(int number);

/// The number as it appears in "p": with the offset unless the request travels in clear.
int wireNumber(int number);

/// Enciphers a payload's text with the traffic key; empty text stays empty.
std::string encipher(std::string_view plain);
/// The reverse; nothing when the text is not Base64.
std::optional<std::string> decipher(std::string_view text);

/// The envelope of request `number` with `payload` and the session key.
Json requestEnvelope(int number, std::string_view session, const Json& payload);

/// A fight-channel packet: "p" with the offset, "eData" enciphered and "s" only when `session` is not empty.
Json fightPacket(int number, std::string_view session, const Json& payload);

/// What arrived in an envelope.
struct Request {
    /// The request's own number, without the offset.
    int number = 0;
    /// Whether the payload came in "eData".
    bool enciphered = false;
    std::string session;
    /// An object, or null for an empty "eData".
    Json payload;
};

/// Opens an envelope: the body must be a JSON object with an integer "p"; numbers above the offset carry their
/// payload in "eData", which must decipher to an object or be empty; the others are the plain family, whose payload
/// is the envelope without "p" and "s". Nothing for anything else, and nothing for a text with a raw NUL, past which
/// the parser would not read.
std::optional<Request> openRequest(std::string_view body);

/// A reply as the client takes it: a JSON object, deciphered when it holds a non-empty "eData". Nothing unless the
/// final value is an object.
std::optional<Json> openReply(std::string_view body);

/// A packet from a fight channel as the client takes it: the deciphered "eData" object when there is one, with the
/// outer number written back into its "p". Nothing unless the final value is an object.
std::optional<Json> openPacket(std::string_view text);

/// A reply as the server writes it: the value itself, or {"eData": its enciphered text}.
std::string replyText(const Json& reply, bool enciphered);

} // namespace wire
