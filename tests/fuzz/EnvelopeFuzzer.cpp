// The envelopes of requests, replies and fight packets, opened from any text.
#include "Fuzzer.h"

#include "net/wire/Envelope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::bytesOf(data, size);
    if (const auto reply = wire::openReply(text); reply && !reply->is_object())
        fuzz::broken("an opened reply is not an object");
    if (const auto packet = wire::openPacket(text); packet && !packet->is_object())
        fuzz::broken("an opened packet is not an object");
    if (const auto request = wire::openRequest(text)) {
        // What was opened seals and opens again to the same request.
        const auto again =
            wire::openRequest(wire::requestEnvelope(request->number, request->session, request->payload).dump());
        if (!again || again->number != request->number)
            fuzz::broken("an opened request does not travel again");
    }
    // The same text as a payload, enciphered into a reply.
    if (const auto payload = Json::tryParse(text); payload && payload->is_object()) {
        const auto opened = wire::openReply(wire::replyText(*payload, true));
        if (!opened)
            fuzz::broken("an enciphered object does not open");
    }
    return 0;
}
