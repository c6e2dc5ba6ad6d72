/*
 * Checks how the server turns away requests it cannot accept and how it copes with clients that
 * stall. The first tests send wrong sessions, broken envelopes, bad payloads and oversized bodies,
 * then ask for the number of saves held to show that nothing was stored. The later ones open raw
 * sockets to control exactly which bytes are sent or left unread: half-sent requests, a websocket
 * client that does not read, and a body held back until the server asks for it.
 */
#include "ServerFixture.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/websocket.hpp>
#include <sys/socket.h>

namespace test {
namespace {

constexpr int timeRequest = 30;
constexpr int returnRequest = 40;
constexpr int statusRequest = 6103;
constexpr int enterRequest = 7100;
constexpr int countsRequest = 71;
constexpr int autoSaveRequest = 33;

Json countsBody()
{
    Json body;
    body["gster"] = 9;
    body["tool"] = 3;
    return body;
}

// Asks the server for its count, so a refused upload is judged by what the account can see and not
// just by the status code. It is a free function, hence the fixture passed in.
std::int64_t savesHeld(ServerTest& test, const Account& account)
{
    return test.request(countsRequest, account, countsBody()).reply["cnt"].int64_value();
}

TEST_F(ServerTest, RequestsWithoutAValidSessionAreRefused)
{
    const Account account = login(5);
    const Account elsewhere = login(3);
    const int numbers[] = {timeRequest, returnRequest, statusRequest, enterRequest, autoSaveRequest};
    for (const int number : numbers) {
        // The payload is empty, which for an upload would be a 400 with a valid session. Getting
        // 401 shows that the session is checked before the payload.
        EXPECT_EQ(request(number, "", Json(), 5).status, 401) << number;
        EXPECT_EQ(request(number, "not-a-session", Json(), 5).status, 401) << number;
        // This session is genuine but was issued in world 3, and the request goes to the port of
        // world 5.
        EXPECT_EQ(request(number, elsewhere.session, Json(), 5).status, 401) << number << " from another world";
    }
    // The refused upload stored nothing.
    EXPECT_EQ(request(autoSaveRequest, "", autoSaveBody(1), 5).status, 401);
    EXPECT_EQ(savesHeld(*this, account), 0);
}

TEST_F(ServerTest, MalformedAndUnknownRequestsAreRefusedAndChangeNothing)
{
    const Account account = login();
    const std::string session = account.session;
    // The same upload without any damage. It is sent last, to show that the cases fail for their
    // own defect and that the session still works after them.
    const std::string validUpload = wire::requestEnvelope(autoSaveRequest, session, autoSaveBody(1)).dump();
    Json missingMember = autoSaveBody(1);
    missingMember.erase("saveTool");
    Json wrongType = autoSaveBody(1);
    wrongType["gem"] = "many";
    Json notAnObject = autoSaveBody(1);
    notAnObject["data"] = "[1,2]";
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Bodies that requestEnvelope() would not produce are written by hand; the others go through
    // it so that just the number or the payload is wrong. Malformed input gives 400, while a
    // well-formed number that nothing handles gives 404.
    const Case cases[] = {
        {"not JSON", "<html>hello</html>", 400},
        {"an array", "[1,2,3]", 400},
        {"no number", R"({"s":")" + session + R"("})", 400},
        {"number as text", R"({"p":"35037","s":")" + session + R"(","eData":""})", 400},
        {"eData not Base64", R"({"p":35037,"s":")" + session + R"(","eData":"%%%"})", 400},
        {"eData not an object", R"({"p":35037,"s":")" + session + R"(","eData":")" + wire::encipher("[1]") + R"("})",
         400},
        {"session not text", R"({"p":35037,"s":5,"eData":""})", 400},
        {"enciphered number without handler", wire::requestEnvelope(9999, session, Json()).dump(), 404},
        {"plain number outside the family", R"({"p":30,"s":")" + session + R"("})", 400},
        {"plain number without handler", wire::requestEnvelope(3, session, Json()).dump(), 404},
        {"upload missing a member", wire::requestEnvelope(autoSaveRequest, session, missingMember).dump(), 400},
        {"upload with a wrong type", wire::requestEnvelope(autoSaveRequest, session, wrongType).dump(), 400},
        {"upload of a save that is no object", wire::requestEnvelope(autoSaveRequest, session, notAnObject).dump(),
         400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(postRaw(c.body).status, c.status) << c.what;
    EXPECT_EQ(savesHeld(*this, account), 0);
    EXPECT_EQ(postRaw(validUpload).status, 200);
    // Going from 0 to exactly 1 proves that the count does react to an upload, so the 0 before it
    // means something.
    EXPECT_EQ(savesHeld(*this, account), 1);
}

TEST_F(ServerTest, OversizedBodiesAndOtherMethodsAreRefused)
{
    server::ServerConfig config;
    config.maxRequestBytes = 4096;
    // Restarting replaces the server and drops the old connections, so the account is made
    // afterwards, on the server that has the small limit.
    start(config);
    const Account account = login();
    Json big = autoSaveBody(1);
    // 8000 characters of padding put the request well over the 4096 bytes allowed, while the save
    // itself remains valid JSON.
    big["data"] = R"({"pad":")" + std::string(8000, 'x') + R"("})";
    EXPECT_EQ(request(autoSaveRequest, account, big).status, 413);
    EXPECT_EQ(peer(5).send("GET", "/", "").status, 405);
    EXPECT_EQ(savesHeld(*this, account), 0);
}

TEST_F(ServerTest, RepliesToEncipheredRequestsAreEnciphered)
{
    const Account account = login();
    // Sent with postRaw() because request() would open the reply and hide the outer object this
    // test looks at.
    const HttpPeer::Reply raw = postRaw(wire::requestEnvelope(timeRequest, account.session, Json()).dump());
    const Json outer = Json::tryParse(raw.body).value();
    EXPECT_EQ(outer.size(), 1u);
    EXPECT_FALSE(outer["eData"].string_value().empty());
    // The clock has not been moved, so the time is the fixture's startTime.
    EXPECT_EQ(wire::openReply(raw.body).value()["tm"].string_value(), "2027-01-01T00:00:00");
}

TEST_F(ServerTest, AStalledConnectionHoldsNobodyUp)
{
    // More half-sent requests than the server has threads.
    boost::asio::io_context io;
    // Declared after `io` so that the sockets are destroyed before the context they belong to.
    std::vector<boost::asio::ip::tcp::socket> stalled;
    // The fixture starts the server with 2 threads, so eight waiting connections would use them up
    // if each one held a thread. The header block lacks its closing blank line, which leaves the
    // server waiting for more.
    for (int i = 0; i < 8; ++i) {
        auto& socket = stalled.emplace_back(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(httpPort(5))});
        boost::asio::write(socket, boost::asio::buffer(std::string_view("POST / HTTP/1.1\r\nContent-Length: 100\r\n")));
    }
    std::vector<std::unique_ptr<HttpPeer>> others;
    for (int i = 0; i < 4; ++i) {
        // Each HttpPeer is new, so these are further connections made while the stalled ones are
        // still open.
        others.push_back(std::make_unique<HttpPeer>(httpPort(5)));
        EXPECT_EQ(others.back()->post(R"({"p":1,"select":1})").status, 200);
    }
    EXPECT_GT(login().uid, 1000);
}

TEST_F(ServerTest, ASocketClientThatStopsReadingIsDropped)
{
    // Far more presence packets than the kernel's buffers hold answers for, never reading one of them. Pings are
    // put off, so that only the full queue can end the client.
    constexpr int patience = 150000;
    constexpr int pingsPutOffMs = 3600 * 1000;
    start({}, pingsPutOffMs);
    const Account account = login(5);
    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws(io);
    auto& socket = ws.next_layer();
    socket.open(boost::asio::ip::tcp::v4());
    // Set between open() and connect(), so that the small buffer already applies when the
    // connection is negotiated and the server's sends back up sooner.
    socket.set_option(boost::asio::socket_base::receive_buffer_size(4096));
    socket.connect({boost::asio::ip::make_address("127.0.0.1"),
                    static_cast<unsigned short>(gameServer->port(server::Channel::main))});
    ws.handshake("127.0.0.1", "/socket.io/?EIO=4&transport=websocket");
    ws.text(true);
    // In Socket.IO framing "40" joins the namespace and "42" marks an event, so the join has to
    // come before the frames below.
    ws.write(boost::asio::buffer(std::string_view("40")));
    Json presence;
    presence["p"] = 8101;
    presence["s"] = account.session;
    // The packet is dumped twice: its JSON text becomes a string argument of the "handler" event,
    // as in 42["handler","{...}"].
    const std::string frame = "42" + Json(Json::array{Json("handler"), Json(presence.dump())}).dump();
    boost::system::error_code error;
    // Ends at the first failed write, which is how the client notices it was dropped. Reaching the
    // cap leaves `error` unset and fails the test.
    for (int sent = 0; sent < patience && !error; ++sent)
        ws.write(boost::asio::buffer(frame), error);
    EXPECT_TRUE(error) << "the server kept queueing for a client that never reads";
    EXPECT_GT(login().uid, 1000);
}

/// Reads what has arrived, waiting at most a few seconds.
std::string readSome(boost::asio::ip::tcp::socket& socket)
{
    // Does a single read, so it returns at most 4096 bytes and may return less than the whole
    // reply. A failed or closed read gives an empty string, which the callers' prefix checks
    // reject.
    char bytes[4096];
    boost::system::error_code error;
    const std::size_t got = socket.read_some(boost::asio::buffer(bytes), error);
    return error ? std::string() : std::string(bytes, got);
}

TEST_F(ServerTest, AClientThatAsksBeforeSendingItsBodyIsToldToGoOn)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(httpPort(5))});
    const timeval patience{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const std::string body = R"({"p":1,"select":1})";
    const std::string head =
        "POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n";
    // Sends the head with its closing blank line and holds the body back; the interim answer must
    // arrive before the body is written.
    boost::asio::write(socket, boost::asio::buffer(head));
    // rfind() with position 0 looks at the start alone, so this is a test for a prefix.
    EXPECT_EQ(readSome(socket).rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
    boost::asio::write(socket, boost::asio::buffer(body));
    const std::string reply = readSome(socket);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(reply.find(R"("idx":2)"), std::string::npos);
}

} // namespace
} // namespace test
