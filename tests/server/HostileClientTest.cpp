// A client of our own that does what the game never does: oversized and forbidden members, prices and rewards of
// its own making, a banned player who goes on talking, another account's social save, look-alike names and floods.
#include "ServerFixture.h"
#include "server/Database.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <cmath>
#include <fstream>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

// Runs GoogleTest cases that send hostile input to the real server, started by the fixture in the
// same process, and then check what it answered and what it stored. Plain requests go through the
// fixture's request(), while RawSocket speaks to the chat and war channels. Effects are read back
// from the server's own SQLite file, so a refusal counts as kept when the reply and the tables
// agree. Socket packets such as say() bring no answer, so a test follows them with presence() on
// the same socket before it looks at the room. Time moves when a test adds seconds to the
// fixture's clock, and limits are changed by calling start(config) before any account logs in.
constexpr int timeRequest = 30;
constexpr int socialSaveRequest = 36;
constexpr int socialLoadRequest = 37;
constexpr int leaveRequest = 39;
constexpr int returnRequest = 40;
constexpr int skullVideoRequest = 59;
constexpr int rerollRequest = 60;
constexpr int countryRequest = 70;
constexpr int skullSpendRequest = 72;
constexpr int boxShownRequest = 94;
constexpr int fameBoxRequest = 93;
constexpr int nameRequest = 4002;
constexpr int medalDropRequest = 6202;
constexpr int statusRequest = 6103;
constexpr int rebirthRequest = 7028;
constexpr int refoundRequest = 7401;
constexpr int memberRankingRequest = 7010;
constexpr int guildCreateRequest = 7002;
constexpr int warShopRequest = 7701;
constexpr int likeRequest = 7505;
constexpr int pageRequest = 7506;
constexpr int writeRequest = 7507;
constexpr int guildJoinRequest = 7006;
constexpr int trainEntryRequest = 7300;
constexpr int trainOpponentsRequest = 7302;
constexpr int trainFightRequest = 7307;
constexpr int trainResultRequest = 7308;
constexpr int gangster = 100010001;
// A balance far above the prices asked, so that a refused purchase in these tests cannot be put
// down to a lack of skulls.
constexpr std::int64_t manySkulls = 1'000'000;

/// A plain socket.io client over a WebSocket, read synchronously: what a script on the player's machine would use.
class RawSocket {
public:
    // Returns once the socket can carry events: the WebSocket handshake is done and the server has
    // confirmed the Socket.IO connection. Connection errors up to the handshake throw and fail the
    // test.
    explicit RawSocket(int port)
    {
        ws.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        const timeval patience{10, 0};
        setsockopt(ws.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ws.handshake("127.0.0.1", "/socket.io/?EIO=4&transport=websocket");
        ws.text(true);
        // Engine.IO's open packet arrives first and is read away here. "40" then asks to join the
        // default namespace, and the loop below reads on until the server's own "40" confirms it.
        frame();
        ws.write(boost::asio::buffer(std::string_view("40")));
        while (!frame().starts_with("40")) {
        }
    }

    // The argument travels as a string that itself holds JSON, so it is encoded twice: an event
    // "handler" with {"p":8101} leaves as 42["handler","{\"p\":8101}"]. next() undoes the same two
    // layers.
    void emit(std::string_view event, const std::string& text)
    {
        // The temporary string lives until the end of this full expression, which is long enough
        // because the write is synchronous.
        ws.write(boost::asio::buffer("42" + Json(Json::array{Json(event), Json(text)}).dump()));
    }

    /// The next event's argument on `event`, answering pings on the way; null when the connection ends.
    Json next(std::string_view event)
    {
        // Events under other names are dropped, not queued: a "packet" that arrives while a caller
        // waits for "handler" is lost to later calls. An argument that does not parse also comes
        // back as null, just like a closed connection.
        for (;;) {
            const std::string got = frame();
            if (got.empty())
                return Json();
            // "2" is Engine.IO's ping and "3" its pong; a client that leaves pings unanswered is
            // disconnected after a while. The ping then falls through to the check below, which
            // goes on to the next frame.
            if (got == "2")
                ws.write(boost::asio::buffer(std::string_view("3")));
            if (!got.starts_with("42"))
                continue;
            const Json items = Json::tryParse(got.substr(2)).value_or(Json());
            if (items[0].string_value() == event)
                return Json::tryParse(items[1].string_value()).value_or(Json());
        }
    }

    /// Sends presence with the session and waits for its answer: everything sent before it has been handled.
    Json presence(const std::string& session)
    {
        Json packet;
        packet["p"] = 8101;
        packet["s"] = session;
        emit("handler", packet.dump());
        // Answers on "handler" with another number are skipped. Null has to end the loop as well,
        // or a closed connection would be asked for frames for ever.
        for (Json reply = next("handler");; reply = next("handler"))
            if (reply.is_null() || reply["p"].int_value() == 8101)
                return reply;
    }

    // Returns as soon as the line is written and learns nothing of its fate. Call presence() on
    // this socket before checking the room, or the check may run ahead of the server.
    void say(const std::string& session, const std::string& text)
    {
        Json message;
        message["p"] = 8102;
        message["s"] = session;
        message["msg"] = text;
        emit("packet", message.dump());
    }

private:
    // Reads one whole message, and turns a read error into an empty string instead of an
    // exception. next() relies on that: empty means the connection is over.
    std::string frame()
    {
        boost::beast::flat_buffer buffer;
        boost::system::error_code error;
        ws.read(buffer, error);
        return error ? std::string() : boost::beast::buffers_to_string(buffer.data());
    }

    // Declared before the stream because the stream is built on it; members are destroyed in
    // reverse order, so the stream goes first.
    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws{io};
};

/// The messages of a presence answer's world room that carry `text`.
std::size_t heardInRoom(const Json& presence, const std::string& prefix)
{
    std::size_t count = 0;
    // Matches the start of a line and not the whole of it, so "spam" counts "spam 0" and "spam
    // 299" alike.
    for (const Json& message : presence["arrCountryTalk"].array_items())
        count += message["msg"].string_value().starts_with(prefix) ? 1 : 0;
    return count;
}

/// Resident memory of this process, in bytes: the server runs in it.
std::int64_t residentBytes()
{
    // The first two fields of statm are the total size and the resident size, both in pages, hence
    // the multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Adds direct access to the running server's database and ready-made valid bodies. The tests spoil
// a single member of such a body, so that a refusal can be traced to that member.
class HostileClient : public ServerTest {
protected:
    // Opens a second connection to the file the server is using, for the length of one statement.
    // The change goes past the server's own checks, which is how tests set balances, names and
    // bans.
    void execute(const std::string& sql, const std::vector<server::SqlValue>& values = {})
    {
        server::Database database(folder.path() / "server" / "server.sqlite");
        database.execute(sql, values);
    }

    // Gives -1 where the query yields no value, so a missing row is not mistaken for a count or
    // balance of 0.
    std::int64_t column(const std::string& sql, const std::vector<server::SqlValue>& values = {})
    {
        server::Database database(folder.path() / "server" / "server.sqlite");
        return database.integer(sql, values).value_or(-1);
    }

    std::int64_t skulls(const Account& account)
    {
        return column("SELECT skull FROM players WHERE uid = ?", {account.uid});
    }

    // A comment the server accepts as it stands; the tests then vary the text, the language or the
    // gangster.
    Json comment(const std::string& text, const std::string& lang = "en") const
    {
        Json body;
        body["gsterid"] = gangster;
        body["name"] = "x";
        body["text"] = text;
        body["maingster"] = gangster;
        body["maingster_r"] = 3;
        body["grade"] = 0;
        body["langCode"] = lang;
        return body;
    }

    Json page() const
    {
        Json body;
        body["gsterid"] = gangster;
        body["skip"] = 0;
        body["langCode"] = "en";
        return body;
    }

    // Writes the name and its lower-case key together and skips the name request with its rules.
    // SQLite's built-in lower() folds ASCII letters only, which is enough for the plain names used
    // here.
    Account named(const std::string& name)
    {
        const Account account = login();
        execute("UPDATE players SET name = ?, name_key = lower(?) WHERE uid = ?", {name, name, account.uid});
        return account;
    }
};

// Builds a request body in one expression. Without members the result stays null and is not an
// empty object, so an empty payload has to be written as Json(Json::object()).
Json with(std::initializer_list<std::pair<const char*, Json>> members)
{
    Json body;
    for (const auto& [key, value] : members)
        body[key] = value;
    return body;
}

// Sends bodies with one bad member each, expects 400 for them, and then checks in the tables that
// nothing from them was stored. Malformed bytes and an oversized header follow at the end.
TEST_F(HostileClient, MembersOutOfTypeOrBoundsAreRefusedBeforeAnythingIsKept)
{
    const Account account = named("Boss");
    const std::string big(100'000, 'x');
    const auto onGangster = [this](std::int64_t id) {
        Json body = comment("hello");
        body["gsterid"] = id;
        return body;
    };
    struct Case {
        const char* what;
        int number;
        Json body;
    };
    // The text with a NUL is built with an explicit length, since a string made from the bare
    // literal would end at "he". The reroll count of 4e18 still fits a signed 64-bit integer,
    // whose limit is about 9.22e18, but tripling it would not. The two war shop cases differ in
    // kind: -1 is a number out of range, while "6" has the wrong type, although the number 6 names
    // a real good.
    const Case cases[] = {
        {"a login's country of 100 kB", wire::loginRequest, with({{"uid", 0}, {"uuid", ""}, {"country", big}})},
        {"a comment's language of 100 kB", writeRequest, comment("hello", big)},
        {"a comment with a NUL", writeRequest, comment(std::string("he\0llo", 6))},
        {"a comment with a control character", writeRequest, comment("bell\x07")},
        {"a comment on no gangster of the cast", writeRequest, onGangster(7)},
        {"a negative gem total", statusRequest, with({{"gem", -5}})},
        {"marks past what the game counts", statusRequest, with({{"gem", 10}, {"mark", 1e300}})},
        {"a rebirth of 1e300 marks", rebirthRequest, with({{"mr", 60}, {"mark", 1e300}, {"ms", 0.0}})},
        {"an absence earning 1e300 a payout", leaveRequest, with({{"r", 5}, {"bz_mark", 1e300}})},
        {"a reroll count that overflows the price", rerollRequest,
         with({{"uidStr", "g1"}, {"pr7Count", Json(std::int64_t{4'000'000'000'000'000'000})}, {"ten", 1}})},
        {"a country that is no flag's", countryRequest, with({{"country", big}})},
        {"a re-founded guild's emblem past its icons", refoundRequest,
         with({{"gname", "Reborn"}, {"gdesc", ""}, {"joinType", 0}, {"markBack", 0}, {"markIcon", 45}})},
        {"a re-founded guild's name of 100 kB", refoundRequest,
         with({{"gname", big}, {"gdesc", ""}, {"joinType", 0}, {"markBack", 0}, {"markIcon", 0}})},
        {"a member ranking of no order", memberRankingRequest, with({{"type", 2}})},
        {"a training squad that is no list", trainEntryRequest, with({{"gster", "x"}, {"elite", Json::array()}})},
        {"a training fight against a guild id below 1", trainFightRequest,
         with({{"guid2", 0}, {"uid2", 5}, {"rev", 0}})},
        {"a war shop good of no key", warShopRequest, with({{"key", -1}})},
        {"a war shop good named by its text", warShopRequest, with({{"key", "6"}})},
    };
    for (const Case& c : cases) {
        // A login is sent without a session, the others with a live one, so that the 400 comes
        // from the body and not from a missing session.
        const int status = request(c.number, c.number == wire::loginRequest ? "" : account.session, c.body).status;
        EXPECT_EQ(status, 400) << c.what;
    }
    EXPECT_EQ(column("SELECT COUNT(*) FROM comments"), 0);
    // 10 is what the fresh account started with, so neither the report of -5 nor the one with the
    // huge mark count went through in part.
    EXPECT_EQ(column("SELECT gem FROM players WHERE uid = ?", {account.uid}), 10);
    EXPECT_EQ(column("SELECT MAX(length(country)) FROM players"), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM players WHERE leave_time IS NOT NULL"), 0);

    // A login's country that is no flag's is not kept; the rest of the login is.
    const Answer relogged =
        request(wire::loginRequest, "",
                with({{"uid", account.uid}, {"uuid", account.uuid}, {"gem", 77}, {"country", "Germany"}}));
    // The unknown country is dropped while the same request's gem total of 77 is stored, unlike
    // the 100 kB country above, which has the whole login refused.
    EXPECT_EQ(relogged.reply["country"].string_value(), "");
    EXPECT_EQ(column("SELECT gem FROM players WHERE uid = ?", {account.uid}), 77);

    // Bytes after a NUL, and a header past its limit, are answered with a status.
    const std::string session = relogged.reply["sskey"].string_value();
    // A complete, valid envelope, so the eight bytes added on the next line, a NUL and a second
    // small object, are the sole reason for the 400.
    const std::string time = wire::requestEnvelope(timeRequest, session, Json()).dump();
    EXPECT_EQ(postRaw(time + std::string("\0{\"p\":1}", 8)).status, 400);
    // The same trick one layer deeper: the NUL and the second object sit inside the enciphered
    // body and show up after deciphering. The length of 12 is 2 for {}, 1 for the NUL and 9 for
    // {"gem":5}.
    const std::string hidden = wire::encipher(std::string("{}\0{\"gem\":5}", 12));
    EXPECT_EQ(postRaw(R"({"p":35037,"s":")" + session + R"(","eData":")" + hidden + R"("})").status, 400);
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(httpPort(5))});
    boost::asio::write(socket,
                       boost::asio::buffer("POST / HTTP/1.1\r\nX-Pad: " + std::string(20000, 'a') + "\r\n\r\n"));
    // Twelve bytes hold just "HTTP/1.1 431", which is 8 for the version, a space and 3 for the
    // status. The read takes an error code, so a connection closed early shows as a failed
    // comparison and not as an exception.
    std::string answer(12, '\0');
    boost::system::error_code error;
    boost::asio::read(socket, boost::asio::buffer(answer), error);
    EXPECT_EQ(answer, "HTTP/1.1 431");
}

// Sends amounts that are acceptable one by one but too large once added or multiplied, and checks
// that the results stay finite and within 64 bits.
TEST_F(HostileClient, TotalsStayWithinWhatTheGameHolds)
{
    const Account account = login();
    // Just under the signed 64-bit limit of about 9.22e18: a single report fits, but two together
    // make 1.8e19 and would not.
    constexpr double mostAReport = 9e18;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(request(statusRequest, account, with({{"gem", 10}, {"mark", mostAReport}})).status, 200);
    const Answer reborn = request(rebirthRequest, account, with({{"mr", 60}, {"mark", mostAReport}, {"ms", 1e29}}));
    ASSERT_EQ(reborn.status, 200);
    // JSON has no way to write infinity or NaN, so the type is checked first and the value after
    // it.
    EXPECT_TRUE(reborn.reply["ms"].is_number());
    EXPECT_TRUE(std::isfinite(reborn.reply["ms"].number_value()));
    EXPECT_LE(reborn.reply["ms"].number_value(), 1e27 / 100);

    EXPECT_EQ(request(leaveRequest, account, with({{"r", 5}, {"bz_mark", mostAReport}})).status, 200);
    // Ten hours away, with a claimed 9e18 a payout: from the second payout on, the plain product
    // would no longer fit 64 bits.
    clock += 10 * 3600;
    const Answer back = request(returnRequest, account);
    EXPECT_LE(back.reply["idle_mark"].number_value(), 9.2e18) << "the game counts marks in 64 bits";
}

// Names prices, counts and amounts in the bodies and compares them with what really left the
// balance.
TEST_F(HostileClient, PricesAreTheServersWhateverTheBodySays)
{
    const Account account = login();
    execute("UPDATE players SET skull = ? WHERE uid = ?", {manySkulls, account.uid});
    struct Case {
        const char* text;
        std::int64_t price;
        int ret;
    };
    // The accepted cases take 600, 300 and 1000, so the balance goes from 1,000,000 to 998,100 by
    // the end of the loop; that is why it is read anew for each case.
    for (const Case& c : {Case{"OutgoingHeartV", 1, 0}, Case{"OutgoingHeartV", 299, 0}, Case{"OutgoingHeartV", 450, 0},
                          Case{"OutgoingHeartV", 600, 1}, Case{"SimulHeartV", 300, 1}, Case{"Evolution", 20, 0},
                          Case{"Evolution", 1000, 1}}) {
        // The checks in the loop carry no text of their own, so this trace tells which purchase
        // failed.
        SCOPED_TRACE(std::string(c.text) + " for " + std::to_string(c.price));
        const std::int64_t before = skulls(account);
        const Answer answer = request(skullSpendRequest, account, with({{"text", c.text}, {"skull", c.price}}));
        EXPECT_EQ(answer.reply["ret"].int_value(), c.ret);
        EXPECT_EQ(before - skulls(account), c.ret == 1 ? c.price : 0);
        // Holds for refusals too: the answer reports the stored balance whether or not anything
        // was charged.
        EXPECT_EQ(answer.reply["skull"].int64_value(), skulls(account));
    }

    // A tenfold reroll is priced by the rerolls the server charged for, whatever count the body gives.
    const auto reroll = [&] {
        // The body claims pr7Count 0 on both calls. If the server believed it, the second call
        // would cost 300 again instead of 330.
        const std::int64_t before = skulls(account);
        request(rerollRequest, account, with({{"uidStr", "g1"}, {"pr7Count", 0}, {"ten", 1}}));
        return before - skulls(account);
    };
    EXPECT_EQ(reroll(), 300);
    EXPECT_EQ(reroll(), 330) << "the server counts the ten rerolls it charged for";

    // The war shop charges its own price in the guild's fame for a good, whatever price or amount the body names.
    execute("UPDATE players SET name = 'Buyer' WHERE uid = ?", {account.uid});
    ASSERT_EQ(request(guildCreateRequest, account,
                      with({{"gname", "Buyers"}, {"gdesc", ""}, {"joinType", 0}, {"markBack", 0}, {"markIcon", 0}}))
                  .reply["ret"]
                  .int_value(),
              1);
    // Makes sure that the guild has a war row, since the UPDATE below would silently change
    // nothing without one. An existing row is left as it is.
    execute("INSERT OR IGNORE INTO war_guilds (guid) SELECT guid FROM players WHERE uid = ?", {account.uid});
    execute("UPDATE war_guilds SET fame = 1000 WHERE guid = (SELECT guid FROM players WHERE uid = ?)", {account.uid});
    // The body offers to pay 1 fame for 1,000,000 gems. The server takes 200, from 1000 to 800,
    // and answers with 100 gems.
    const Answer gems = request(warShopRequest, account, with({{"key", 6}, {"fame", 1}, {"gem", 1000000}}));
    EXPECT_EQ(gems.reply["fame"].int_value(), 800);
    EXPECT_EQ(gems.reply["gem"].int_value(), 100);
}

// Claims rewards that were never offered, or offered too often, and checks that they are not paid.
TEST_F(HostileClient, RewardsPayOnlyForWhatTheServerHandedOut)
{
    server::ServerConfig config;
    config.limits.strongBoxesPerHour = 3;
    start(config);
    const Account account = login();
    const Json touch = with({{"get", "touch"}, {"boxSkull", 50}});
    // The claim comes before any boxShownRequest, so there is nothing to pay for, and the server
    // answers 409.
    EXPECT_EQ(request(skullVideoRequest, account, touch).status, 409) << "no box was shown";
    int paid = 0;
    // Ten boxes are shown within 40 seconds of the fixture's clock. Even turns claim through the
    // skull request and odd ones through the fame request, so a total of 3 shows that both kinds
    // share the hourly limit.
    for (int box = 0; box < 10; ++box) {
        clock += 4;
        request(boxShownRequest, account);
        paid += request(box % 2 == 0 ? skullVideoRequest : fameBoxRequest, account,
                        box % 2 == 0 ? touch : with({{"get", "touch"}}))
                            .status == 200
                    ? 1
                    : 0;
    }
    EXPECT_EQ(paid, 3) << "boxes paid in an hour";
    EXPECT_EQ(skulls(account), 200);
    // With a full hour added, the boxes paid above no longer count against the limit.
    clock += 3600;
    request(boxShownRequest, account);
    EXPECT_EQ(request(skullVideoRequest, account, touch).status, 200) << "an hour later";

    // Liking one's own comment pays nothing.
    execute("UPDATE players SET name = 'Author' WHERE uid = ?", {account.uid});
    ASSERT_EQ(request(writeRequest, account, comment("mine")).reply["ret"].int_value(), 1);
    // The like has to name the comment by its fuid, and the page is where a client learns it.
    const std::string fuid = request(pageRequest, account, page()).reply["list"][0]["fuid"].string_value();
    const std::int64_t before = skulls(account);
    const Answer liked = request(likeRequest, account, with({{"gsterid", gangster}, {"fuid", fuid}}));
    EXPECT_EQ(liked.reply["ret"].int_value(), 0);
    EXPECT_FALSE(liked.reply.has("skullValue"));
    EXPECT_EQ(skulls(account), before);

    // A training result counts only a fight that the server handed out.
    request(trainOpponentsRequest, account);
    ASSERT_EQ(request(guildJoinRequest, account,
                      with({{"guid", 1}, {"power", 7000.0}, {"maingster", gangster}, {"maingster_r", 1}}))
                  .reply["ret"]
                  .int_value(),
              0);
    // Claims a win, although trainFightRequest was never sent: asking for opponents and joining a
    // guild do not count as a fight.
    const Json won = with({{"ret", 1}, {"guid2", 2}, {"uid2", -2000}, {"v3", 1}});
    EXPECT_EQ(request(trainResultRequest, account, won).reply["ret"].int_value(), 0);
    EXPECT_EQ(column("SELECT COUNT(*) FROM train_standings"), 0);
}

// Bans an account that is logged in and has a bound socket, then tries requests, a new login and
// the old socket.
TEST_F(HostileClient, ABanHoldsForEveryRequestAndPacket)
{
    const Account banned = named("Banned");
    const Account other = named("Other");
    RawSocket bannedSocket(gameServer->port(server::Channel::main));
    RawSocket listener(gameServer->port(server::Channel::main));
    ASSERT_EQ(bannedSocket.presence(banned.session)["ret"].int_value(), 1);
    ASSERT_EQ(listener.presence(other.session)["ret"].int_value(), 1);
    // Set straight in the table while the server runs, so the checks below also show that a ban
    // works without a restart or a new login.
    execute("UPDATE players SET ban = 1 WHERE uid = ?", {banned.uid});

    EXPECT_EQ(request(timeRequest, banned).status, 403);
    EXPECT_EQ(request(likeRequest, banned, with({{"gsterid", gangster}, {"fuid", "1"}})).status, 403);
    EXPECT_EQ(request(trainFightRequest, banned, with({{"guid2", 1}, {"uid2", -1000}, {"rev", 0}})).status, 403);
    EXPECT_EQ(request(warShopRequest, banned, with({{"key", 6}})).status, 403);
    // Unlike the requests above, this one gets a proper reply, but its gem total of 999 is not
    // stored: the column still holds 10.
    const Answer status = request(statusRequest, banned, with({{"gem", 999}}));
    EXPECT_EQ(status.reply["ban"].int_value(), 1) << "the status report still tells the game of the ban";
    EXPECT_EQ(column("SELECT gem FROM players WHERE uid = ?", {banned.uid}), 10);
    const Account relogged = relogin(banned);
    EXPECT_EQ(relogged.uid, banned.uid);

    // The socket bound before the ban speaks no more; its presence afterwards hears of the ban.
    bannedSocket.say(relogged.session, "still here");
    // Serves two ends: it reports the ban, and its answer shows that the line sent just before has
    // been dealt with, so the room can be checked.
    const Json again = bannedSocket.presence(relogged.session);
    EXPECT_EQ(again["ban"].int_value(), 1);
    RawSocket late(gameServer->port(server::Channel::main));
    const Account third = login();
    EXPECT_EQ(heardInRoom(late.presence(third.session), "still here"), 0u);
}

// Logs the same player in twice and checks that the socket bound to the first session can neither
// speak nor bind with it, until it binds with the second.
TEST_F(HostileClient, ALoginElsewhereEndsTheSocketsOfTheSessionItReplaces)
{
    const Account player = named("Moved");
    RawSocket old(gameServer->port(server::Channel::main));
    ASSERT_EQ(old.presence(player.session)["ret"].int_value(), 1);
    const Account elsewhere = relogin(player);
    ASSERT_NE(elsewhere.session, player.session);

    // The old socket's session is gone: even with the new one in hand it speaks for nobody until it binds again.
    // A socket's packets are handled in order, so the presence answered after a line says that the line was handled.
    old.say(elsewhere.session, "from the old phone");
    EXPECT_EQ(old.presence(player.session)["ret"].int_value(), 0) << "the ended session binds nothing";
    RawSocket late(gameServer->port(server::Channel::main));
    const Account other = login();
    EXPECT_EQ(heardInRoom(late.presence(other.session), "from the old phone"), 0u);
    ASSERT_EQ(old.presence(elsewhere.session)["ret"].int_value(), 1);
    old.say(elsewhere.session, "bound again");
    // This second presence waits for "bound again" to be handled. Without it, the other socket
    // could read the room too early.
    ASSERT_EQ(old.presence(elsewhere.session)["ret"].int_value(), 1);
    RawSocket later(gameServer->port(server::Channel::main));
    EXPECT_EQ(heardInRoom(later.presence(other.session), "bound again"), 1u);
}

// Shows that a social save belongs to its first writer, that others may still load it, and that
// one account can hold a limited number of them.
TEST_F(HostileClient, OnlyTheAccountThatMadeASocialSaveReplacesIt)
{
    server::ServerConfig config;
    config.limits.socialSavesPerAccount = 2;
    start(config);
    const Account owner = login();
    const Account stranger = login();
    const auto save = [&](const Account& account, const std::string& id, const std::string& marker) {
        Json body = autoSaveBody(1, marker);
        body["value"] = "value";
        body["fid"] = id;
        return request(socialSaveRequest, account, body).reply["ret"].int_value();
    };
    EXPECT_EQ(save(owner, "social-1", "mine"), 1);
    EXPECT_EQ(save(stranger, "social-1", "forged"), 0);
    // Replacing a save takes up no new place: with a limit of 2, social-2 still fits after two
    // writes to social-1, and social-3 is the first to be refused.
    EXPECT_EQ(save(owner, "social-1", "mine again"), 1);
    const Json loaded = request(socialLoadRequest, stranger, with({{"value", "value"}, {"fid", "social-1"}})).reply;
    EXPECT_NE(loaded["data"].string_value().find("mine again"), std::string::npos);
    // The stranger may read the save, and the answer names the owner's uid and not the reader's.
    EXPECT_EQ(loaded["uid2"].int64_value(), owner.uid);

    EXPECT_EQ(save(owner, "social-2", "second"), 1);
    EXPECT_EQ(save(owner, "social-3", "third"), 0) << "one account keeps saves under so many ids";
}

// Tries names that look like "Tony" or "Tiny", or contain characters that do not show, and expects
// one plain name to be accepted.
TEST_F(HostileClient, LookAlikeNamesAreOneNameAndInvisibleOnesNone)
{
    named("Tony");
    named("Tiny");
    const Account player = login();
    struct Case {
        const char* name;
        int ret;
    };
    // Take care when adding a case: a \x escape swallows all the hex digits that follow it, so a
    // letter from a to f right after one has to go into a separate literal.
    const Case cases[] = {
        {"Tony ", 0},
        {"TONY", 0},
        {"\xef\xbc\xb4\xef\xbd\x8f\xef\xbd\x8e\xef\xbd\x99", 0},
        {"To\xe2\x80\x8bny", 0},
        {"T\xc4\xb1ny", 0},
        {"T\xc4\xb0NY", 0},
        {" ", 0},
        {"\xe2\x80\x8fVito", 0},
        {"Vi\xe2\x80\xaeto", 0},
        {"  Vito  ", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(request(nameRequest, player, with({{"name", c.name}})).reply["ret"].int_value(), c.ret)
            << "\"" << c.name << "\"";
    // Logs in again to read the name as it was stored: the spaces around "Vito" are gone.
    Json body;
    body["uid"] = player.uid;
    body["uuid"] = player.uuid;
    EXPECT_EQ(request(wire::loginRequest, "", body).reply["name"].string_value(), "Vito") << "kept trimmed";
}

// Sets small limits, goes past each of them, and counts how many attempts the server lets through.
TEST_F(HostileClient, WhatOneClientMakesTheServerKeepIsBounded)
{
    server::ServerConfig config;
    config.limits.accountsPerAddressPerHour = 4;
    config.limits.commentsPerDay = 2;
    config.limits.medalDropsPerHour = 2;
    config.limits.saveBytes = 4096;
    start(config);
    const Account account = named("Flooder");
    struct Case {
        const char* what;
        std::function<bool()> tryOnce;
        int allowed;
    };
    const Json drop = with({{"where", 1}, {"id", 3}, {"r", 2}, {"value", 7}, {"whereStr", "#PvPElite"}});
    // The limit on new accounts is 4 but 3 are expected, because the login that made "Flooder" has
    // already used one. The clock is not moved, so the ten attempts fall within the same hour and
    // day.
    const Case cases[] = {
        {"new accounts from one address",
         [&] {
             return request(wire::loginRequest, "", with({{"uid", 0}, {"uuid", ""}})).status == 200;
         },
         3},
        {"comments a day", [&] { return request(writeRequest, account, comment("again")).reply["ret"] == Json(1); }, 2},
        {"medal drops an hour", [&] { return request(medalDropRequest, account, drop).status == 200; }, 2},
    };
    for (const Case& c : cases) {
        int done = 0;
        for (int i = 0; i < 10; ++i)
            done += c.tryOnce() ? 1 : 0;
        EXPECT_EQ(done, c.allowed) << c.what;
    }
    Json big = autoSaveBody(1);
    // The padding is wrapped in valid JSON and passes the 4096 bytes allowed, so the answer is 413
    // for its size and not a refusal of its form.
    big["data"] = R"({"pad":")" + std::string(8000, 'x') + R"("})";
    big["value"] = "value";
    EXPECT_EQ(request(31, account, big).status, 413) << "a save past its size";
    EXPECT_EQ(request(33, account, big).status, 413);
}

// One account floods the room with 300 lines after another has said a single one, which must still
// be there.
TEST_F(HostileClient, OneSpeakerCannotPushTheOthersOutOfTheRoom)
{
    const Account quiet = named("Quiet");
    const Account loud = named("Loud");
    RawSocket quietSocket(gameServer->port(server::Channel::main));
    RawSocket loudSocket(gameServer->port(server::Channel::main));
    quietSocket.presence(quiet.session);
    quietSocket.say(quiet.session, "hello all");
    quietSocket.presence(quiet.session);
    loudSocket.presence(loud.session);
    for (int i = 0; i < 300; ++i)
        loudSocket.say(loud.session, "spam " + std::to_string(i));
    // Sent on the loud socket on purpose: its answer comes after the 300 lines ahead of it have
    // been handled, so the counts below are final.
    const Json room = loudSocket.presence(loud.session);
    EXPECT_EQ(heardInRoom(room, "hello all"), 1u);
    EXPECT_EQ(heardInRoom(room, "spam"), 20u) << "lines one account says in a minute";
}

// Enters the war five times, with 50 invented members in each entry, and checks the size of the
// stored profile.
TEST_F(HostileClient, TheWarChannelKeepsOnlyTheProfilesOwnMembers)
{
    const Account account = login();
    RawSocket war(gameServer->port(server::Channel::war, 5));
    for (int entry = 0; entry < 5; ++entry) {
        Json payload;
        payload["gem"] = 5;
        payload["power"] = 1000.0 + entry;
        // The names differ from entry to entry, k0_0 to k4_49, so 250 members of 1000 characters
        // would pile up if entries were merged. A body below 1000 has no room for even one of
        // them.
        for (int key = 0; key < 50; ++key)
            payload["k" + std::to_string(entry) + "_" + std::to_string(key)] = std::string(1000, 'x');
        war.emit("handler", wire::fightPacket(9005, account.session, payload).dump());
        ASSERT_EQ(wire::openPacket(war.next("handler").dump()).value_or(Json())["ret"].int_value(), 1);
    }
    EXPECT_LT(column("SELECT length(body) FROM profiles WHERE uid = ? AND kind = 'war'", {account.uid}), 1000);
}

/// The next packet numbered `number` on the "packet" event, opened; null when the connection ends first.
Json nextPacket(RawSocket& socket, int number)
{
    // Packets with other numbers, and those that cannot be opened, are thrown away. Use next()
    // where the very first packet matters, because this would hide an unexpected one.
    for (Json raw = socket.next("packet"); !raw.is_null(); raw = socket.next("packet"))
        if (const std::optional<Json> packet = wire::openPacket(raw.dump()); packet && (*packet)["p"] == number)
            return *packet;
    return Json();
}

// Plays a guild war dishonestly over HTTP and the war socket: made-up prices, results without
// fights, impossible losses and a borrowed uid. The steps build on each other and share one
// socket, so their order matters.
TEST_F(HostileClient, TheGuildWarPaysAndChargesOnlyByItsOwnRules)
{
    constexpr int homeRequest = 7700;
    constexpr int leagueRequest = 7710;
    constexpr int freeRegion = 2;
    server::ServerConfig config;
    config.guildWar.famedAttacksPerDay = 2;
    start(config);
    const Account liar = login();
    foundGuild(liar, "Liars");
    execute("UPDATE players SET skull = ? WHERE uid = ?", {manySkulls, liar.uid});
    // Homes and league moves cost the settings' prices, whatever else the body carries.
    for (const auto& [region, price] : {std::pair{freeRegion, 0}, std::pair{4, 1000}}) {
        // Region 2 is free and region 4 costs 1000; the skull and price members in the body change
        // neither.
        const std::int64_t before = skulls(liar);
        EXPECT_EQ(
            request(homeRequest, liar, with({{"home", region}, {"skull", 0}, {"price", -5}})).reply["ret"].int_value(),
            1);
        EXPECT_EQ(before - skulls(liar), price);
    }
    EXPECT_EQ(request(homeRequest, liar, with({{"home", 1e12}})).status, 400);
    EXPECT_EQ(request(leagueRequest, liar, with({{"league", 9}})).status, 400);

    RawSocket war(gameServer->port(server::Channel::war, 5));
    // Nothing is answered before the entry: an unbound client speaks for nobody.
    war.emit("packet", wire::fightPacket(9013, "", Json(Json::object())).dump());
    Json squad;
    squad["key"] = "real";
    squad["id"] = gangster;
    squad["e"] = 3;
    Json entry;
    entry["gster"] = Json(Json::array{squad});
    entry["power"] = 1000.0;
    entry["region"] = freeRegion;
    // The entry carries the session and binds the socket; the later packets on it leave the
    // session empty.
    war.emit("handler", wire::fightPacket(9005, liar.session, entry).dump());
    ASSERT_EQ(wire::openPacket(war.next("handler").dump()).value_or(Json())["ret"].int_value(), 1);

    // The packet sent before the entry went unanswered; a result without a fight pays nothing; a region out of
    // bounds is dropped.
    war.emit("packet",
             wire::fightPacket(9011, "", with({{"ret", 1}, {"death", 0}, {"total", 10}, {"type", 0}})).dump());
    // Takes whatever comes first and does not search for 9011: an answer to the early 9013 would
    // turn up here and fail the check.
    const Json first = wire::openPacket(war.next("packet").dump()).value_or(Json());
    EXPECT_EQ(first["p"].int_value(), 9011);
    EXPECT_EQ(first["ret"].int_value(), 0);
    war.emit("packet", wire::fightPacket(9010, "", with({{"league", 2}, {"region", 1e9}})).dump());
    // A dropped packet gives no sign, so this harmless one follows it. When the next answer is
    // numbered 9013, the 9010 with region 1e9 was not answered.
    war.emit("packet", wire::fightPacket(9013, "", Json(Json::object())).dump());
    EXPECT_EQ(wire::openPacket(war.next("packet").dump()).value_or(Json())["p"].int_value(), 9013);

    // A lost fight with made-up counts and a made-up stake: the loss is bounded and nothing is taken captive.
    const Account holder = login();
    foundGuild(holder, "Holders");
    // Gives the attack below a target, region 7 of league 2, held by the other guild. The values
    // go by position and must follow the order of the table's columns.
    execute("INSERT INTO war_holders VALUES (5, 2, 7, ?, (SELECT guid FROM guild_members WHERE uid = ?), 0)",
            {holder.uid, holder.uid});
    war.emit("packet", wire::fightPacket(9010, "", with({{"league", 2}, {"region", 7}})).dump());
    ASSERT_EQ(nextPacket(war, 9010)["ret"].int_value(), 1);
    // Claims a million dead out of 900, a captive nobody staked and a million losses for the
    // holder, all in one result. The fight itself is real, so it is accepted with ret 1 and its
    // numbers have to be bounded.
    Json lie = with({{"ret", 0}, {"death", 1'000'000}, {"total", 900}, {"type", 0}});
    lie["captive"] = with({{"key", "made-up"}, {"id", 1}, {"e", 99}});
    lie["list"] = Json(Json::array{with({{"uid", holder.uid}, {"death", 1'000'000}})});
    war.emit("packet", wire::fightPacket(9011, "", lie).dump());
    const Json result = nextPacket(war, 9011);
    EXPECT_EQ(result["ret"].int_value(), 1);
    EXPECT_TRUE(result["cap"].array_items().empty());
    EXPECT_EQ(column("SELECT COUNT(*) FROM war_captives"), 0);
    for (const Json& line : result["vitalList"].array_items())
        EXPECT_LE(line["vitalD"].number_value(), 20) << line.dump();
    // Fame pays a few attacks a day, however fast a client fights them.
    for (int again = 0; again < 3; ++again) {
        war.emit("packet", wire::fightPacket(9010, "", with({{"league", 2}, {"region", 7}})).dump());
        ASSERT_EQ(nextPacket(war, 9010)["ret"].int_value(), 1);
        war.emit("packet",
                 wire::fightPacket(9011, "", with({{"ret", 0}, {"death", 0}, {"total", 1}, {"type", 0}})).dump());
        // Waits for the result to be answered before the next attack starts, so the fights run one
        // after another.
        nextPacket(war, 9011);
    }
    // Four attacks have been fought by now, the first with the made-up counts, and with two famed
    // attacks a day the fame stays at 20. The cast drops any fraction, as column() reads whole
    // numbers.
    EXPECT_EQ(column("SELECT CAST(fame AS INTEGER) FROM war_guilds WHERE guid = "
                     "(SELECT guid FROM guild_members WHERE uid = ?)",
                     {liar.uid}),
              20)
        << "the fame of two attacks";

    // A re-join names its player by the session it carries, not by the uid it claims.
    RawSocket other(gameServer->port(server::Channel::war, 5));
    other.emit("packet",
               wire::fightPacket(9307, holder.session, with({{"league", 2}, {"region", 1}, {"uid", liar.uid}})).dump());
    EXPECT_EQ(nextPacket(other, 9307)["ret"].int_value(), 0);
}

// Floods a board with long texts and broken bodies, then checks that the server still takes a
// login and that memory has not grown past the bound.
TEST_F(HostileClient, AfterAFloodALoginAnswersAndMemoryStaysWithinItsBound)
{
    // What once took the server to gigabytes: long texts stored once and served to every reader of a board.
    constexpr std::int64_t memoryBound = std::int64_t{256} * 1024 * 1024;
    // Taken before any account exists, so the growth measured at the end covers the whole flood.
    // It includes the test's own strings, because the server shares this process.
    const std::int64_t before = residentBytes();
    const Account author = named("Author");
    const std::string big(200'000, 'x');
    // The answers are ignored here, since this test is about memory. Were the texts kept, ten of
    // them would add 2 MB to a page, and the loops below ask for 20 pages.
    for (int i = 0; i < 10; ++i)
        request(writeRequest, author, comment("flood", big));
    std::vector<Account> readers;
    for (int i = 0; i < 4; ++i)
        readers.push_back(login());
    for (int round = 0; round < 5; ++round)
        for (const Account& reader : readers)
            request(pageRequest, reader, page());
    // Uses a live session, so the body behind it is what has to be turned down. Its length runs
    // from 0 to 49 and repeats four times.
    for (int i = 0; i < 200; ++i)
        postRaw("{\"p\":35037,\"s\":\"" + author.session + "\",\"eData\":\"" + std::string(i % 50, '%') + "\"}");
    EXPECT_GT(login().uid, 0) << "a normal login still answers";
    EXPECT_LT(residentBytes() - before, memoryBound);
}

} // namespace
} // namespace test
