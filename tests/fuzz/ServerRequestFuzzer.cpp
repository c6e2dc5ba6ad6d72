// The server's request entry: any body on any world's port, and any payload of a signed-in player's request.
#include "Fuzzer.h"

#include "net/wire/Envelope.h"
#include "server/GameServer.h"

#include <memory>

namespace {

constexpr int worlds[] = {2, 3, 5};

struct Served {
    fuzz::ScratchFolder folder{"ck-fuzz-server"};
    std::unique_ptr<server::GameServer> game;
    std::string session;

    Served()
    {
        server::ServerOptions options;
        options.dataFolder = folder.path();
        options.clock = [] { return std::int64_t{1'798'761'600}; };
        game = std::make_unique<server::GameServer>(std::move(options));
        Json login;
        login["uid"] = 0;
        login["uuid"] = "";
        login["gem"] = 10;
        login["r"] = 1;
        const auto answer = game->answer(5, wire::requestEnvelope(wire::loginRequest, "", login).dump());
        if (const auto reply = wire::openReply(answer.body))
            session = (*reply)["sskey"].string_value();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Served served;
    if (size < 3)
        return 0;
    const int world = worlds[data[0] % std::size(worlds)];
    const std::string_view rest = fuzz::bytesOf(data + 3, size - 3);
    if (data[1] % 2 == 0) {
        served.game->answer(world, rest);
        return 0;
    }
    // A signed-in player's request of a number from the input, with the rest as its payload.
    const auto payload = Json::tryParse(rest);
    if (!payload)
        return 0;
    const int number = data[2] + (data[1] / 2) * 256 % 8192;
    served.game->answer(world, wire::requestEnvelope(number, served.session, *payload).dump());
    return 0;
}
