// The server's request entry: any body on any world's port, and, for every handler the server has, a signed-in
// player's payload built from the handler's own members, each left out, at a bound, past it, of another type or
// anywhere between. No input may make a handler fail (500) or answer what the game cannot open.
#include "Fuzzer.h"

#include "net/wire/Envelope.h"
#include "server/GameServer.h"
#include "server/Requests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int worlds[] = {2, 3, 5};
/// Texts and lists the fuzzer builds stay this short, so that one input stays quick; the bounds beyond are the
/// members' own and are tried by their lengths.
constexpr std::size_t longestBuilt = 4096;

struct Served {
    fuzz::ScratchFolder folder{"ck-fuzz-server"};
    std::unique_ptr<server::GameServer> game;
    server::HandlerTable table = server::allHandlers();
    std::vector<server::HandlerTable::Listed> routes = table.all();

    /// A player just logged in, and one named, with a league profile and a guild of its own.
    std::string session;
    std::string memberSession;

    Served()
    {
        server::ServerOptions options;
        options.dataFolder = folder.path();
        options.clock = [] { return std::int64_t{1'798'761'600}; };
        game = std::make_unique<server::GameServer>(std::move(options));
        session = login();
        memberSession = login();
        Json name;
        name["name"] = "Fuzzer";
        ask(nameRequest, memberSession, name);
        ask(profileRequest, memberSession,
            *Json::tryParse(R"({"gster":[{"id":"100010001","r":4}],"elite":[{"id":"100010001","r":4}],"power":9000})"));
        ask(foundRequest, memberSession,
            *Json::tryParse(R"({"gname":"Fuzzers","gdesc":"","joinType":0,"markBack":1,"markIcon":2,"power":9000,)"
                            R"("gster":3,"tool":1,"maingster":100010001,"maingster_r":4})"));
    }

private:
    static constexpr int nameRequest = 4002;
    static constexpr int profileRequest = 1900;
    static constexpr int foundRequest = 7002;

    std::optional<Json> ask(int number, const std::string& key, const Json& payload)
    {
        const auto answer = game->answer(5, wire::requestEnvelope(number, key, payload).dump());
        return wire::openReply(answer.body);
    }

    std::string login()
    {
        Json login;
        login["uid"] = 0;
        login["uuid"] = "";
        login["gem"] = 10;
        login["r"] = 1;
        const std::optional<Json> reply = ask(wire::loginRequest, "", login);
        return reply ? (*reply)["sskey"].string_value() : std::string();
    }
};

/// The input, read a byte or a number at a time; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : at(data), left(size) {}

    std::uint8_t next()
    {
        if (left == 0)
            return 0;
        --left;
        return *at++;
    }

    std::uint64_t wide()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | next();
        return value;
    }

    std::string text(std::size_t length)
    {
        std::string out;
        for (std::size_t i = 0; i < length; ++i)
            out.push_back(static_cast<char>(left > 0 ? next() : 'a' + i % 26));
        return out;
    }

private:
    const std::uint8_t* at;
    std::size_t left;
};

std::size_t builtLength(std::size_t longest, Bytes& in)
{
    switch (in.next() % 4) {
    case 0: return 0;
    case 1: return std::min(longest, longestBuilt);
    case 2: return longest < longestBuilt ? longest + 1 : longestBuilt;
    default: return in.next() % (std::min(longest, longestBuilt) + 1);
    }
}

/// A value for a member: within its bounds, at them, past them, or of another type.
Json valueFor(const server::Member& member, Bytes& in)
{
    using Type = server::Member::Type;
    const std::uint8_t choice = in.next();
    if (choice % 8 == 0)
        return Json();
    if (choice % 8 == 1)
        return member.type == Type::text ? Json(1.5) : Json("text");
    switch (member.type) {
    case Type::integer: {
        const std::int64_t span = std::max<std::int64_t>(1, member.most / 2 - member.least / 2);
        switch (choice % 8) {
        case 2: return Json(member.least);
        case 3: return Json(member.most);
        case 4: return Json(member.least == std::numeric_limits<std::int64_t>::min() ? member.least : member.least - 1);
        case 5: return Json(member.most == std::numeric_limits<std::int64_t>::max() ? member.most : member.most + 1);
        default: return Json(member.least + static_cast<std::int64_t>(in.wide() % static_cast<std::uint64_t>(span)));
        }
    }
    case Type::number: {
        switch (choice % 8) {
        case 2: return Json(member.lowest);
        case 3: return Json(member.highest);
        case 4: return Json(member.lowest - std::abs(member.lowest) - 1);
        case 5: return Json(member.highest * 2 + 1);
        default: return Json(member.lowest + (member.highest - member.lowest) * (in.next() / 255.0));
        }
    }
    case Type::text: return Json(in.text(builtLength(member.longest, in)));
    case Type::list: {
        Json::array items;
        const std::size_t count = builtLength(std::min(member.items, std::size_t{64}), in);
        for (std::size_t i = 0; i < count; ++i)
            items.emplace_back(static_cast<std::int64_t>(in.next()));
        return Json(std::move(items));
    }
    case Type::object: {
        Json object{Json::object()};
        const std::size_t count = in.next() % 8;
        for (std::size_t i = 0; i < count; ++i)
            object[in.text(1 + in.next() % 8)] = Json(static_cast<std::int64_t>(in.next()));
        return object;
    }
    }
    return Json();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Served served;
    if (size < 3)
        return 0;
    const int world = worlds[data[0] % std::size(worlds)];
    if (data[1] % 2 == 0) {
        served.game->answer(world, fuzz::bytesOf(data + 3, size - 3));
        return 0;
    }
    const server::HandlerTable::Listed& listed = served.routes[data[2] % served.routes.size()];
    Bytes in(data + 3, size - 3);
    Json payload{Json::object()};
    if (!listed.chooser.empty())
        payload[listed.chooser] = Json(std::string(listed.value));
    for (const server::Member& member : listed.route->members)
        if (in.next() % 4 != 0 && (member.key != listed.chooser || listed.value.empty()))
            payload[member.key] = valueFor(member, in);
    const int number =
        listed.wireNumber >= wire::requestOffset ? listed.wireNumber - wire::requestOffset : listed.wireNumber;
    // The second byte: even sends the rest as a body; 1 and 5 as the new player, 3 as the guild's master, 7 with a
    // session of the input's own.
    const std::string session = data[1] % 8 == 1 || data[1] % 8 == 5 ? served.session
                                : data[1] % 8 == 3                   ? served.memberSession
                                                                     : in.text(in.next() % 40);
    const auto answer = served.game->answer(world, wire::requestEnvelope(number, session, payload).dump());
    if (answer.status == 500)
        fuzz::broken("a handler failed");
    if (answer.status == 200 && !wire::openReply(answer.body))
        fuzz::broken("a reply that the game cannot open");
    return 0;
}
