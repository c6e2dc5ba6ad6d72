/*
 * Reads the command line into one set of options, starts the game server with them and blocks
 * until its wait returns. Options are taken left to right, so a repeated one overwrites the
 * earlier value. Wrong usage prints the usage text and exits with 2, while a config file that
 * fails to load or an exception from the server exits with 1.
 */
#include "server/GameServer.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace {

constexpr char usage[] = R"(Usage: corner-kings-server --data DIR [--listen ADDRESS] [--port-offset N] [--config FILE]

Runs the game server for Corner Kings: the HTTP requests and socket channels of the three worlds.

  --data DIR         where the server keeps its database (created when missing)
  --listen ADDRESS   the address to listen on (default 127.0.0.1)
  --port-offset N    added to every port (default 0)
  --config FILE      the operator's settings; without one, the defaults suit a single player
  --help             shows this text
)";

int fail(const char* message)
{
    std::fprintf(stderr, "corner-kings-server: %s\n\n%s", message, usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    server::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        // Checked before the value is looked for, so a mistyped last option is reported as unknown
        // rather than as lacking its value.
        if (option != "--data" && option != "--listen" && option != "--port-offset" && option != "--config")
            return fail("unknown option");
        if (i + 1 >= argc)
            return fail("an option lacks its value");
        const char* value = argv[++i];
        if (option == "--data") {
            options.dataFolder = value;
        } else if (option == "--listen") {
            options.listenAddress = value;
        } else if (option == "--port-offset") {
            const std::string_view text = value;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), options.portOffset);
            // The whole text has to be the number: 12x stops before the x and is refused, as is an
            // empty value, which sets the error.
            if (error != std::errc() || end != text.data() + text.size() || options.portOffset < 0 ||
                options.portOffset > 50000)
                return fail("--port-offset needs a number from 0 to 50000");
        } else {
            try {
                options.config = server::loadConfig(value);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "corner-kings-server: %s\n", error.what());
                return 1;
            }
        }
    }
    // An empty folder stands for an option never given, so --data with an empty value ends here
    // too.
    if (options.dataFolder.empty())
        return fail("--data is required");
    try {
        // Both are copied first because the options are moved into the server below, and the
        // message after the start still needs them.
        const std::string where = options.listenAddress;
        const std::string data = options.dataFolder.string();
        server::GameServer gameServer(std::move(options));
        gameServer.start();
        std::fprintf(stderr, "corner-kings-server: serving %s on port %d and its neighbours, data in %s\n",
                     where.c_str(), gameServer.port(server::Channel::http, 5), data.c_str());
        gameServer.wait();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corner-kings-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
