/*
 * Builds and opens the JSON envelopes of requests, replies and fight packets. The request number
 * decides the form: plain requests keep their payload members beside "p" and "s", the others put
 * the enciphered payload text in "eData" and add the offset to "p". `openRequest` reverses
 * `requestEnvelope` by the same rule, and `openPacket` builds on `openReply`. The openers return
 * nothing when a step fails, so a caller never sees a half-read envelope.
 */
#include "net/wire/Envelope.h"

#include "core/plain/Crypto.h"

#include <limits>
#include <utility>

namespace wire {

namespace {

constexpr int firstPlainFamily = 31;
constexpr int lastPlainFamily = 38;

} // namespace

bool isPlainRequest(int number)
{
    return number == 3 || number == 4 || (number >= firstPlainFamily && number <= lastPlainFamily);
}

int wireNumber(int number)
{
    // Request 31 stays 31, while request 100 becomes 35107.
    return isPlainRequest(number) ? number : number + requestOffset;
}

std::string encipher(std::string_view plain)
{
    return plain.empty() ? std::string() : Crypto::encipherTraffic(plain);
}

std::optional<std::string> decipher(std::string_view text)
{
    if (text.empty())
        return std::string();
    return Crypto::decipherTraffic(text);
}

Json requestEnvelope(int number, std::string_view session, const Json& payload)
{
    Json envelope;
    if (isPlainRequest(number)) {
        // The header is written into the payload object itself, so a payload member named "p" or
        // "s" is overwritten.
        envelope = payload.is_object() ? payload : Json(Json::object());
        envelope["p"] = number;
    } else {
        envelope["p"] = number + requestOffset;
        envelope["eData"] = encipher(payload.dump());
    }
    envelope["s"] = session;
    return envelope;
}

Json fightPacket(int number, std::string_view session, const Json& payload)
{
    Json packet;
    // Fight packets take the offset whatever their number; `isPlainRequest` is not asked.
    packet["p"] = number + requestOffset;
    if (!session.empty())
        packet["s"] = session;
    packet["eData"] = encipher(payload.dump());
    return packet;
}

std::optional<Request> openRequest(std::string_view body)
{
    // JSON text never holds a raw NUL, and the parser would read no further than one.
    if (body.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::optional<Json> envelope = Json::tryParse(body);
    if (!envelope || !envelope->is_object())
        return std::nullopt;
    const Json& members = *envelope;
    if (!members["p"].is_integer())
        return std::nullopt;
    const std::int64_t wire = members["p"].int64_value();
    const Json& session = members["s"];
    // A missing session is accepted, one of another type is refused.
    if (!session.is_null() && !session.is_string())
        return std::nullopt;

    Request request;
    request.session = session.string_value();
    // The lowest enciphered number is 35008, which is request 1, the login. 35007 itself falls
    // through to the plain test below and is refused.
    if (wire > requestOffset && wire <= std::numeric_limits<int>::max()) {
        request.number = static_cast<int>(wire - requestOffset);
        request.enciphered = true;
        const Json& data = members["eData"];
        if (!data.is_string())
            return std::nullopt;
        std::optional<std::string> plain = decipher(data.string_value());
        if (!plain)
            return std::nullopt;
        if (plain->find('\0') != std::string::npos)
            return std::nullopt;
        // An empty "eData" is valid and leaves the payload null.
        if (!plain->empty()) {
            std::optional<Json> payload = Json::tryParse(*plain);
            if (!payload || !payload->is_object())
                return std::nullopt;
            request.payload = std::move(*payload);
        }
        return request;
    }
    // Number 1 in clear is server selection, which `isPlainRequest` does not cover, so it is let
    // through by name.
    if (wire != loginRequest && !(wire > 0 && isPlainRequest(static_cast<int>(wire))))
        return std::nullopt;
    request.number = static_cast<int>(wire);
    // `members` and `session` refer into the envelope and must not be read after this move; the
    // session text was copied above.
    request.payload = std::move(*envelope);
    request.payload.erase("p");
    request.payload.erase("s");
    return request;
}

std::optional<Json> openReply(std::string_view body)
{
    std::optional<Json> reply = Json::tryParse(body);
    if (!reply || !reply->is_object())
        return std::nullopt;
    const std::string& data = std::as_const(*reply)["eData"].string_value();
    // A reply without "eData" came in clear and is handed back whole.
    if (data.empty())
        return reply;
    std::optional<std::string> plain = decipher(data);
    if (!plain)
        return std::nullopt;
    std::optional<Json> inner = Json::tryParse(*plain);
    if (!inner || !inner->is_object())
        return std::nullopt;
    return inner;
}

std::optional<Json> openPacket(std::string_view text)
{
    std::optional<Json> packet = openReply(text);
    // A "p" inside the payload wins. Otherwise the text is parsed a second time, because
    // `openReply` returns the inner object without its envelope.
    if (packet && !packet->has("p"))
        if (const std::optional<Json> outer = Json::tryParse(text))
            (*packet)["p"] = (*outer)["p"];
    return packet;
}

std::string replyText(const Json& reply, bool enciphered)
{
    if (!enciphered)
        return reply.dump();
    Json wrapped;
    // The wrapper carries neither number nor session, just the enciphered text.
    wrapped["eData"] = encipher(reply.dump());
    return wrapped.dump();
}

} // namespace wire
