#include "tests/support/HttpPeer.h"

#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace test {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

class HttpPeer::Impl {
public:
    explicit Impl(int port) : port(port), stream(io) {}

    Reply exchange(http::verb method, std::string_view target, std::string_view body)
    {
        // A server may drop an idle connection, which shows only when it is next used. So the
        // first failure closes the socket and goes round again on a new connection; a second
        // failure reaches the caller.
        for (int attempt = 0;; ++attempt) {
            try {
                if (!stream.socket().is_open())
                    stream.connect(
                        tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
                http::request<http::string_body> request(method, std::string(target), 11);
                request.set(http::field::host, "127.0.0.1");
                request.keep_alive(true);
                request.body() = std::string(body);
                // Sets Content-Length from the body, so the body has to be in place first.
                request.prepare_payload();
                http::write(stream, request);
                beast::flat_buffer buffer;
                http::response_parser<http::string_body> parser;
                // Allows replies up to 67,108,864 bytes; a longer one makes the read throw.
                parser.body_limit(std::uint64_t{64} * 1024 * 1024);
                http::read(stream, buffer, parser);
                http::response<http::string_body> response = parser.release();
                // Without keep-alive the socket is closed here, so that the next exchange connects
                // anew.
                if (!response.keep_alive()) {
                    beast::error_code ignored;
                    stream.socket().close(ignored);
                }
                return {static_cast<int>(response.result_int()), std::move(response.body())};
            } catch (const beast::system_error&) {
                beast::error_code ignored;
                stream.socket().close(ignored);
                if (attempt > 0)
                    throw;
            }
        }
    }

    int port;
    // Declared before the stream, which is built on it and must be destroyed first.
    boost::asio::io_context io;
    beast::tcp_stream stream;
};

HttpPeer::HttpPeer(int port) : impl(std::make_unique<Impl>(port)) {}

HttpPeer::~HttpPeer() = default;

HttpPeer::Reply HttpPeer::post(std::string_view body)
{
    return impl->exchange(http::verb::post, "/", body);
}

HttpPeer::Reply HttpPeer::send(std::string_view method, std::string_view target, std::string_view body)
{
    return impl->exchange(http::string_to_verb(beast::string_view(method.data(), method.size())), target, body);
}

} // namespace test
