/*
 * Puts a filter in front of the HTTP client's replies and spoils a random share of them. Faults of
 * the connection replace, delay or cut the reply as it stands; faults of content open it, change
 * one member somewhere inside and seal it again. One mutex guards the generator and the counter,
 * which the filter shares with the count that tests read.
 */
#include "FaultyNetwork.h"

#include "engine/net/HttpClient.h"
#include "net/wire/Envelope.h"

#include <chrono>
#include <limits>
#include <thread>

namespace test {

namespace {

// The entries from memberMissing on need an opened reply and fall to the filter's default case.
// The last entry is the number of faults and bounds the draw, so new faults go before it.
enum class Fault { late, lost, refused, failedStatus, cutShort, memberMissing, wrongType, negative, huge, count };

/// A value of another type than `value`, or of the same type but out of all reason.
Json spoilt(const Json& value, Fault fault, std::mt19937_64& random)
{
    switch (fault) {
    case Fault::wrongType:
        if (value.is_string())
            return Json(static_cast<std::int64_t>(random() % 1000));
        if (value.is_number())
            return random() % 2 ? Json("12abc") : Json(Json::array{Json(1)});
        return Json("");
    case Fault::negative:
        // Strings stay strings, so numbers sent as text turn negative too; anything else becomes a
        // number from -1 to -100000.
        if (value.is_string())
            return Json("-" + std::to_string(random() % 100000));
        return Json(-static_cast<std::int64_t>(1 + random() % 100000));
    case Fault::huge:
        if (value.is_string())
            return Json(std::string(1 + random() % 4, '9') + "99999999999999999999999999999999");
        return random() % 2 ? Json(std::numeric_limits<std::int64_t>::max()) : Json(1e300);
    default: return value;
    }
}

/// Changes one member of the object, or of an object inside it.
void spoilMember(Json& object, Fault fault, std::mt19937_64& random, int depth = 0)
{
    if (!object.is_object() || object.size() == 0)
        return;
    const auto& members = object.object_items();
    auto member = members.begin();
    std::advance(member, static_cast<long>(random() % members.size()));
    // Key and value are copied because the erase or assignment below changes the object that
    // member points into.
    const std::string key = member->first;
    const Json inner = member->second;
    // Half the time a container is entered, at most three levels deep; otherwise it is spoiled
    // whole. In an array one element is drawn, and it changes only if it is an object with
    // members.
    if ((inner.is_object() || inner.is_array()) && depth < 3 && random() % 2) {
        Json changed = inner;
        if (changed.is_array() && changed.size() > 0)
            spoilMember(changed[random() % changed.size()], fault, random, depth + 1);
        else
            spoilMember(changed, fault, random, depth + 1);
        object[key] = changed;
        return;
    }
    if (fault == Fault::memberMissing)
        object.erase(key);
    else
        object[key] = spoilt(inner, fault, random);
}

} // namespace

FaultyNetwork::FaultyNetwork(std::uint64_t seed, int every) : random(seed), oneIn(every)
{
    engine::net::HttpClient::setReplyFilter([this](const engine::net::HttpRequest&, engine::net::HttpResponse& reply) {
        // Held until the filter returns, even through the sleep of a late reply, so replies pass
        // one at a time.
        const std::scoped_lock lock(mutex);
        if (static_cast<int>(random() % static_cast<std::uint64_t>(oneIn)) != 0)
            return;
        ++count;
        const auto fault = static_cast<Fault>(random() % static_cast<std::uint64_t>(Fault::count));
        switch (fault) {
        case Fault::late: std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300)); break;
        case Fault::lost: reply = {false, 0, {}, "no answer in time"}; break;
        case Fault::refused: reply = {false, 0, {}, "Connection refused"}; break;
        case Fault::failedStatus: reply = {false, 500 + static_cast<long>(random() % 4), "busy", {}}; break;
        // The added one lets the cut fall anywhere from 0 to the full length and avoids a
        // remainder by zero for an empty body.
        case Fault::cutShort: reply.body.resize(random() % (reply.body.size() + 1)); break;
        default: {
            std::optional<Json> opened = wire::openReply(reply.body);
            if (!opened)
                break;
            // Read before the body is overwritten. Sealing in the form it came in makes the game
            // meet the spoiled member, not a broken wrapping.
            const bool enciphered = Json::tryParse(reply.body).value_or(Json())["eData"].is_string();
            spoilMember(*opened, fault, random);
            reply.body = wire::replyText(*opened, enciphered);
            break;
        }
        }
    });
}

FaultyNetwork::~FaultyNetwork()
{
    // The filter holds this object's address, so it is taken out before the members go.
    engine::net::HttpClient::setReplyFilter({});
}

int FaultyNetwork::spoiled() const
{
    const std::scoped_lock lock(mutex);
    return count;
}

} // namespace test
