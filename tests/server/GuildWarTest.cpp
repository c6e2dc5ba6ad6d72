/*
 * Plays the guild war end to end: tests set up players and guilds by request, open socket clients
 * on the war channel, and compare answers, broadcasts and stored standings with worked numbers.
 * Each client files incoming packets in two lists that only grow, so a test notes a list's size
 * before an action and searches from there for what the action caused. The waiting helpers run the
 * game-thread queue while they wait, on real time with a limit. The game's own time is `clock`, in
 * seconds, which a test moves by hand to reach payouts, season ends and timeouts. Most steps build
 * on the state left by earlier ones, so their order within a test matters.
 */
#include "ServerFixture.h"
#include "engine/base/Tasks.h"
#include "engine/net/SocketIo.h"
#include "server/Database.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace test {
namespace {

// Numbers for `request`, as are 7711 and 7713 further down; the 9xxx numbers in the tests travel
// over the war socket instead.
constexpr int setNameRequest = 4002;
constexpr int guildEntryRequest = 7001;
constexpr int createGuildRequest = 7002;
constexpr int joinGuildRequest = 7006;
constexpr int homeRequest = 7700;
constexpr int infoRequest = 7704;
constexpr int holdersRequest = 7705;
constexpr int historyRequest = 7706;
constexpr int legendRequest = 7707;
constexpr int playerRankRequest = 7708;
constexpr int guildRankRequest = 7709;
constexpr int leagueRequest = 7710;
constexpr int postListRequest = 1001;

// Regions by the part they play: 2 starts without holders and 4 is the second home the tests move
// to or found, while 1 starts in the hands of built-in guilds. Region 3 is refused as a home with
// error 4.
constexpr int freeRegion = 2;
constexpr int otherFreeRegion = 4;
constexpr int builtInRegion = 1;
constexpr int notAHome = 3;
constexpr std::int64_t hour = 3600;

/// Runs passes of the game-thread queue until `done`, for at most ten seconds.
bool runUntil(const std::function<bool()>& done)
{
    // Measured on the steady clock, not on the tests' `clock`, so moving game time by days cannot
    // use up the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // `done` is asked before the queue runs, so a condition that already holds returns at once,
    // without a pass or a sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        engine::gameThread::runPosted();
        // Gives up the processor between passes instead of spinning; the price is up to about 5 ms
        // of delay in noticing that `done` holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

/// A war squad of `count` gangsters as the game's entry packet carries it, each with its key.
Json squad(int count, int enhance = 10)
{
    Json::array list;
    for (int i = 0; i < count; ++i) {
        Json gangster;
        // Keys are unique within a squad while ids repeat after 20: in a squad of 60, g1, g21 and
        // g41 share the id 100010001. Only the key tells one gangster from another.
        gangster["key"] = "g" + std::to_string(i + 1);
        gangster["id"] = 100010001 + i % 20;
        gangster["r"] = 5;
        // Cycles through three values. With the default of 10, g7 has i = 6 and 6 % 3 = 0, so its
        // `e` is 10; the captive test counts on that number.
        gangster["e"] = enhance + i % 3;
        gangster["p"] = i % 3;
        gangster["pi"] = 0;
        gangster["pv"] = 0;
        gangster["slot"] = Json(Json::array());
        gangster["bb"] = 0;
        list.push_back(std::move(gangster));
    }
    return Json(std::move(list));
}

/// One player's client on the war channel: the project's own socket.io client, speaking the game's envelope, and
/// every packet it hears opened as the game opens them.
class WarClient : public engine::net::SocketIoDelegate {
public:
    // The address is ready before the body calls `connect`, which needs it. The socket keeps
    // `this` as its delegate and in its handlers, so the object must stay where it was built:
    // never copy or move it while connected.
    WarClient(int port, const Account& account) : account(account), address("ws://127.0.0.1:" + std::to_string(port))
    {
        connect();
    }

    // The handlers write into this object's lists, so the connection has to end before those lists
    // are destroyed.
    ~WarClient() override { drop(); }

    void connect()
    {
        client = engine::net::SocketIoClient::connect(address, this);
        // Answers to an entry come on the `handler` event and go to `entries`; everything on
        // `packet` goes to `heard`. A text that cannot be opened is dropped without a word here,
        // and shows up only as a wait that times out.
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            if (std::optional<Json> packet = wire::openPacket(text))
                entries.push_back(std::move(*packet));
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            if (std::optional<Json> packet = wire::openPacket(text))
                heard.push_back(std::move(*packet));
        });
    }

    /// Enters the war (9005) standing in `region`, with a squad of `fighters`, and waits for the answer.
    Json enter(int region, int fighters = 10, double power = 50000)
    {
        // The same squad and power go out twice, under the plain names and under those ending in
        // E. The packet names league 2 whatever league the player's guild is in.
        Json body;
        body["gster"] = squad(fighters);
        body["power"] = power;
        body["gsterE"] = squad(fighters);
        body["powerE"] = power;
        body["gem"] = 10;
        body["tool"] = 3;
        body["gster_cnt"] = fighters;
        body["region"] = region;
        body["league"] = 2;
        // Counted before the emit, so the answer to an earlier entry on the same socket is not
        // taken for this one.
        const std::size_t before = entries.size();
        client->emit("handler", wire::fightPacket(9005, account.session, body).dump());
        EXPECT_TRUE(runUntil([&] { return entries.size() > before; })) << "no answer to the entry";
        // A failed expectation does not stop the test; after a timeout the caller gets an empty
        // Json and carries on.
        return entries.size() > before ? entries.back() : Json();
    }

    /// Enters the arena (9301) with a squad of `fighters`, and waits for the answer.
    Json enterArena(int fighters = 10, double power = 50000)
    {
        Json body;
        body["gster"] = squad(fighters);
        body["power"] = power;
        // 9999 stands for the arena where a map region's number would be; attacking it as a region
        // with 9010 is refused with error 2.
        body["region"] = 9999;
        body["league"] = 2;
        const std::size_t before = entries.size();
        client->emit("handler", wire::fightPacket(9301, account.session, body).dump());
        EXPECT_TRUE(runUntil([&] { return entries.size() > before; })) << "no answer to the arena's entry";
        return entries.size() > before ? entries.back() : Json();
    }

    /// Sends a packet and waits for the first packet of `answer` heard after it.
    Json ask(int number, const Json& body = Json(Json::object()), int answer = 0)
    {
        // Taken before sending, so an older packet with the same number cannot pass for the
        // answer. A broadcast with that number arriving first would still be returned.
        const std::size_t from = heard.size();
        send(number, body);
        // Zero means that the answer carries the request's own number, as 9010 is answered by
        // 9010.
        return waitFor(answer == 0 ? number : answer, from);
    }

    // Sends without waiting. Only the 9307 re-join passes a session; other packets go out with an
    // empty one and rely on the entry or re-join made earlier on the socket.
    void send(int number, const Json& body = Json(Json::object()), const std::string& session = {})
    {
        client->emit("packet", wire::fightPacket(number, session, body).dump());
    }

    // Goes out on an event of its own as plain JSON, without the envelope that `fightPacket`
    // builds, and waits for nothing.
    void heartbeat(int deaths)
    {
        Json beat;
        beat["p"] = 9002;
        beat["deathcount"] = deaths;
        client->emit("heartbeat", beat.dump());
    }

    /// The first packet numbered `number` heard from index `from` on, waiting for it.
    Json waitFor(int number, std::size_t from = 0)
    {
        std::optional<Json> found;
        const bool came = runUntil([&] {
            // Rescanned on every pass by index, because `heard` grows while the queue runs and
            // iterators could be invalidated. With `from` at 0 a packet that came long ago is
            // found too, which suits lists sent along with an entry.
            for (std::size_t i = from; i < heard.size(); ++i)
                if (heard[i]["p"].int_value() == number) {
                    // Copied out of the list, so the result stays valid when later packets make
                    // the vector reallocate.
                    found = heard[i];
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(came) << "packet " << number << " never came";
        return found.value_or(Json());
    }

    // Looks only at what has already arrived and never runs the queue. To prove that a packet did
    // not come, first make some round trip on the same client, so that a packet sent earlier has
    // had its chance to arrive.
    bool heardAny(int number, std::size_t from = 0) const
    {
        // The start is clamped to the list's size, so an index past the end searches an empty
        // range instead of forming an invalid iterator.
        return std::any_of(heard.begin() + static_cast<std::ptrdiff_t>(std::min(from, heard.size())), heard.end(),
                           [&](const Json& packet) { return packet["p"].int_value() == number; });
    }

    void drop()
    {
        if (client) {
            // The delegate goes first, so the disconnect cannot call back into this object.
            // Clearing `client` afterwards makes a second call harmless: a test may drop the
            // socket by hand and the destructor still runs this again.
            client->setDelegate(nullptr);
            client->disconnect();
            client = nullptr;
        }
    }

    Account account;
    std::string address;
    // Null after `drop`; `send`, `heartbeat` and the entries use it unchecked, so `connect` must
    // come before them.
    engine::Ref<engine::net::SocketIoClient> client;
    // Entry answers in order of arrival. Nothing is removed from this list or from `heard`, so an
    // index noted earlier stays valid.
    std::vector<Json> entries;
    std::vector<Json> heard;
};

/// The fight result (9011) as the game's overlay builds it.
Json resultBody(bool won, int death, int total, const std::vector<std::pair<std::int64_t, int>>& waves = {},
                const std::string& captive = {}, int type = 0)
{
    // `death` and `total` are the attacking side's fallen and its squad, while each pair in
    // `waves` names a defender by uid and how many of its gangsters fell.
    Json body;
    body["ret"] = won ? 1 : 0;
    Json::array list;
    for (const auto& [uid, deaths] : waves) {
        Json wave;
        wave["uid"] = uid;
        wave["name"] = "someone";
        wave["death"] = deaths;
        // Every defender is reported with a squad of 10, the default of `squad`, so deaths in
        // `waves` belong between 0 and 10: a 4 there means 0.4 of the defender's squad.
        wave["total"] = 10;
        list.push_back(std::move(wave));
    }
    body["list"] = Json(std::move(list));
    body["death"] = death;
    body["total"] = total;
    // A stake is sent only when a key is given. Its `e` of 12 differs from the 10 that `squad`
    // gives g7, which lets a test tell the stored gangster from the one in the packet.
    if (!captive.empty()) {
        Json stake;
        stake["key"] = captive;
        stake["e"] = 12;
        stake["id"] = 100010001;
        body["captive"] = std::move(stake);
    }
    body["type"] = type;
    body["v2"] = 1;
    return body;
}

// Serves both for looking at a region (9006) and for attacking it (9010).
Json attackBody(int region)
{
    Json body;
    body["league"] = 2;
    body["region"] = region;
    return body;
}

// Adds the set-up steps the war tests share. They check themselves with non-fatal expectations, so
// a failed step is reported where it happens and the test goes on; the request helpers hand back
// the whole reply for the test to judge.
class GuildWarTest : public ServerTest {
protected:
    Account player(const std::string& name)
    {
        const Account account = login();
        Json body;
        body["name"] = name;
        EXPECT_EQ(request(setNameRequest, account, body).reply["ret"].int_value(), 1);
        return account;
    }

    /// Founds a guild and answers its guid.
    std::int64_t found(const Account& account, const std::string& name)
    {
        Json body;
        body["gname"] = name;
        body["gdesc"] = "";
        body["joinType"] = 0;
        body["markBack"] = 0;
        body["markIcon"] = 0;
        body["power"] = 1000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 5;
        EXPECT_EQ(request(createGuildRequest, account, body).reply["ret"].int_value(), 1);
        // The founding reply is only checked for success; the guid is read from a guild entry
        // request, which takes the same body.
        return request(guildEntryRequest, account, body).reply["guid"].int64_value();
    }

    void joinGuild(const Account& account, std::int64_t guid)
    {
        Json body;
        body["guid"] = guid;
        body["power"] = 1000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 5;
        // Success is a `ret` of 0 here, unlike naming and founding, which answer 1.
        EXPECT_EQ(request(joinGuildRequest, account, body).reply["ret"].int_value(), 0);
    }

    Json home(const Account& account, int region)
    {
        Json body;
        body["home"] = region;
        return request(homeRequest, account, body).reply;
    }

    Json info(const Account& account)
    {
        Json body;
        body["league"] = 0;
        return request(infoRequest, account, body).reply;
    }

    Json moveLeague(const Account& account, int league)
    {
        Json body;
        body["league"] = league;
        return request(leagueRequest, account, body).reply;
    }

    // One body serves the player ranking, the guild ranking and the legends; `number` picks which
    // of them is asked.
    Json ranked(int number, const Account& account, int type, int league = 2)
    {
        Json body;
        body["type"] = type;
        body["league"] = league;
        return request(number, account, body).reply;
    }

    void setSkulls(const Account& account, std::int64_t skulls)
    {
        // Writes straight into the server's database file through a second connection, closed
        // again when the helper returns. The amount replaces the player's skulls rather than
        // adding to them, and the tests count on the server's next request seeing it.
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] { db.execute("UPDATE players SET skull = ? WHERE uid = ?", {skulls, account.uid}); });
    }

    // Reads the fame through a guild entry, so after a move of `clock` it is expected to include
    // the payouts due by then.
    std::int64_t guildFame(const Account& account)
    {
        Json body;
        body["power"] = 1000.0;
        body["maingster"] = 100010001;
        body["maingster_r"] = 5;
        return request(guildEntryRequest, account, body).reply["fame"].int64_value();
    }

    // Asked of the running server on each call, since a test may call `start` with other settings
    // before it opens its clients.
    int warPort() const { return gameServer->port(server::Channel::war, 5); }

    /// A player of a guild of its own with its home in `homeRegion`, on the war channel standing there.
    struct Fighter {
        Account account;
        std::int64_t guid;
        // Held by pointer because the socket keeps the client's address: a `Fighter` can then be
        // returned and moved while the `WarClient` stays in place.
        std::unique_ptr<WarClient> client;
    };
    Fighter fighter(const std::string& name, const std::string& guild, int homeRegion, int squadSize = 10)
    {
        Fighter made{player(name), 0, nullptr};
        // The order matters: a home is refused without a guild (error 2), and the client then
        // enters standing in that home.
        made.guid = found(made.account, guild);
        EXPECT_EQ(home(made.account, homeRegion)["ret"].int_value(), 1);
        made.client = std::make_unique<WarClient>(warPort(), made.account);
        EXPECT_EQ(made.client->enter(homeRegion, squadSize)["ret"].int_value(), 1);
        return made;
    }

    /// Attacks a region whose defenders are gone or absent, and wins it.
    Json conquer(WarClient& client, int region)
    {
        // A result counts only for a fight that was granted, so 9010 comes first; a 9011 with no
        // fight running is answered with `ret` 0. The result lists no defenders, so nobody on the
        // other side loses vital through it.
        EXPECT_EQ(client.ask(9010, attackBody(region))["ret"].int_value(), 1);
        return client.ask(9011, resultBody(true, 0, 10));
    }
};

// Collected as a set, so the order of holders does not matter. It expects a reply whose `conqure`
// is a list, such as 9012's; in a fight's result the same name holds a number.
std::set<std::int64_t> holderUids(const Json& holders)
{
    std::set<std::int64_t> uids;
    for (const Json& holder : holders["conqure"].array_items())
        uids.insert(holder["uid"].int64_value());
    return uids;
}

} // namespace

TEST_F(GuildWarTest, HomesAndLeagueMovesCostWhatTheRulesSay)
{
    const Account loner = player("Loner");
    EXPECT_EQ(home(loner, freeRegion)["err_code"].int_value(), 2) << "no guild";
    EXPECT_EQ(moveLeague(loner, 1)["err_code"].int_value(), 3) << "no guild";

    const Account boss = player("Boss");
    found(boss, "Home Guild");
    struct HomeCase {
        int region;
        std::int64_t skulls;
        int ret;
        int errCode;
        std::int64_t skullsAfter;
    };
    // The cases run in order on one guild. The first home costs nothing, even with 0 skulls, and a
    // later move costs 1,000: 999 is refused with error 1, and 1,500 leaves 500. The refused
    // region 3 comes first, which also shows that a refusal does not use up the free choice.
    for (const HomeCase& c : std::vector<HomeCase>{{notAHome, 0, 0, 4, 0},
                                                   {freeRegion, 0, 1, 0, 0},
                                                   {otherFreeRegion, 999, 0, 1, 999},
                                                   {otherFreeRegion, 1500, 1, 0, 500}}) {
        SCOPED_TRACE(c.region);
        setSkulls(boss, c.skulls);
        const Json reply = home(boss, c.region);
        EXPECT_EQ(reply["ret"].int_value(), c.ret);
        EXPECT_EQ(reply["err_code"].int_value(), c.errCode);
        if (c.ret == 1) {
            EXPECT_EQ(reply["skull"].int64_value(), c.skullsAfter);
        }
    }
    EXPECT_EQ(info(boss)["home"].int_value(), otherFreeRegion);

    struct LeagueCase {
        std::int64_t days;
        int league;
        std::int64_t skulls;
        int ret;
        int errCode;
    };
    // The days add up, so the cases fall on days 0, 1, 92, 183 and 274. The first move is free,
    // the next is too soon (error 1) though 5,000 skulls are there, 999 skulls are too few (error
    // 2), and 1,000 pay for the move. The last case is long past the wait and rich enough, so
    // error 5 can only come from asking for the league the guild is already in.
    for (const LeagueCase& c : std::vector<LeagueCase>{
             {0, 3, 0, 1, 0}, {1, 1, 5000, 0, 1}, {91, 1, 999, 0, 2}, {91, 1, 1000, 1, 0}, {91, 1, 5000, 0, 5}}) {
        SCOPED_TRACE(c.league);
        clock += c.days * 86400;
        setSkulls(boss, c.skulls);
        const Json reply = moveLeague(boss, c.league);
        EXPECT_EQ(reply["ret"].int_value(), c.ret);
        EXPECT_EQ(reply["err_code"].int_value(), c.errCode);
        if (c.ret == 1) {
            EXPECT_EQ(reply["league"].int_value(), c.league);
            // Zero after both successes: the free move starts with 0 skulls, and the paid one
            // spends exactly the 1,000 it has.
            EXPECT_EQ(reply["skull"].int64_value(), 0);
        }
    }
    Json body;
    body["power"] = 1000.0;
    body["maingster"] = 100010001;
    body["maingster_r"] = 5;
    EXPECT_EQ(request(guildEntryRequest, boss, body).reply["league"].int_value(), 1) << "the league is the guild's";
}

TEST_F(GuildWarTest, ALoneGuildConquersAFreeRegionAndEarnsFameAtThePayoutHours)
{
    Fighter lone = fighter("Lone", "Lone Wolves", freeRegion);
    // A reference into `entries`, valid until another entry answer is stored and the vector may
    // reallocate; this client enters only once.
    const Json& entered = lone.client->entries.back();
    EXPECT_EQ(entered["guid"].int_value(), 0) << "the region is free";
    EXPECT_TRUE(entered["conqure"].array_items().empty());

    const Json builtIn = lone.client->ask(9006, attackBody(builtInRegion));
    ASSERT_FALSE(builtIn["conqure"].array_items().empty()) << "built-in guilds hold regions";
    // Built-in members carry negative uids on the map, which keeps them apart from players. In the
    // arena the built-in opponents are told by uids of at most 1000 instead.
    EXPECT_LT(builtIn["conqure"][0]["uid"].int64_value(), 0);
    EXPECT_GT(builtIn["conqure"][0]["power"].number_value(), 0) << "their strength follows the player's";

    lone.client->ask(9006, attackBody(freeRegion));
    // Noted before the attack, because the 9106 broadcast may arrive on either side of the 9011
    // answer; searching from here finds it in both cases.
    const std::size_t from = lone.client->heard.size();
    const Json granted = lone.client->ask(9010, attackBody(freeRegion));
    EXPECT_EQ(granted["ret"].int_value(), 1);
    EXPECT_TRUE(granted["conqure"].array_items().empty()) << "a free region has no defenders";
    const Json result = lone.client->ask(9011, resultBody(true, 0, 10));
    EXPECT_EQ(result["ret"].int_value(), 1);
    EXPECT_EQ(result["succ"].int_value(), 1);
    EXPECT_EQ(result["conqure"].int_value(), 1);
    EXPECT_EQ(result["fameValue"].int_value(), 10);
    const Json conquest = lone.client->waitFor(9106, from);
    EXPECT_EQ(conquest["region"].int_value(), freeRegion);
    EXPECT_EQ(conquest["uid"].int64_value(), lone.account.uid);
    EXPECT_EQ(holderUids(lone.client->ask(9012)), std::set<std::int64_t>{lone.account.uid});
    EXPECT_EQ(info(lone.account)["region"].int_value(), freeRegion);

    // 2027-01-01 is a Friday: the region pays 12 at 03, 06, 09 and 12 UTC, and 12 + 60 at 15.
    EXPECT_EQ(guildFame(lone.account), 10);
    clock += 3 * hour;
    // The 10 for the conquest plus one payout of 12.
    EXPECT_EQ(guildFame(lone.account), 22);
    clock += 12 * hour;
    // Twelve hours more bring 12 at 06, 09 and 12 and then 72 at 15: 22 + 36 + 72 = 130.
    EXPECT_EQ(guildFame(lone.account), 130);
    const Json ranking = ranked(playerRankRequest, lone.account, 0);
    EXPECT_GT(ranking["userRank"].int_value(), 0);
    EXPECT_EQ(ranking["userValue"].int_value(), 130);
    ASSERT_FALSE(ranking["list"].array_items().empty());
    // Copied now, to be held against the legends once the season is over.
    const Json best = ranking["list"][0];
    EXPECT_GT(ranked(guildRankRequest, lone.account, 1)["guildValue"].int_value(), 0);

    // Sunday 00:00 UTC ends the season: the holders go and the season's best become its legends.
    const std::int64_t season = info(lone.account)["leagueNo"].int64_value();
    // Friday 15:00 plus 33 hours is Sunday 00:00.
    clock += 33 * hour;
    const Json after = info(lone.account);
    EXPECT_EQ(after["leagueNo"].int64_value(), season + 1);
    EXPECT_EQ(after["region"].int_value(), 0);
    // Saturday pays one full day, 4 x 12 + 72 = 120, on top of Friday's 130. Nothing is paid
    // between 15 and the next 03.
    EXPECT_EQ(guildFame(lone.account), 250) << "the fame stays with the guild";
    const Json legends = ranked(legendRequest, lone.account, 0);
    ASSERT_EQ(legends["list"].size(), 1U);
    EXPECT_EQ(legends["list"][0]["leaqueNo"].int64_value(), season);
    // At least, not equal: `best` was read on Friday afternoon, and Saturday's payouts could still
    // raise the value.
    EXPECT_GE(legends["list"][0]["value"].int64_value(), best["value"].int64_value());
    EXPECT_EQ(ranked(legendRequest, lone.account, 1)["list"].size(), 1U);
    // The season's final ranks pay by post, as the rules show: the player's own rank twice the row's gems and 2,000
    // more, the guild's rank each member the row's gems and 2,000 more.
    std::size_t paid = 0;
    const Json posts = request(postListRequest, lone.account).reply["list"];
    for (const Json& post : posts.array_items())
        if (post["title"].string_value() == "Guild war season " + std::to_string(season)) {
            // Strictly more than 2,000, since the row's gems come on top of that sum.
            EXPECT_GT(post["value"].int64_value(), 2000);
            ++paid;
        }
    EXPECT_EQ(paid, 2U) << "one for the player's rank, one for the guild's";
    Json holders;
    holders["league"] = 2;
    holders["silmido"] = 1;
    holders["vitalRegion"] = 1;
    const Json map = request(holdersRequest, lone.account, holders).reply;
    std::set<int> held;
    for (const Json& row : map["list"].array_items())
        held.insert(row["region"].int_value());
    EXPECT_FALSE(held.contains(freeRegion));
    EXPECT_TRUE(held.contains(builtInRegion)) << "the built-in guilds start the season in their regions";
}

TEST_F(GuildWarTest, TwoGuildsFightOverARegionLiveTakingAndFreeingCaptives)
{
    Fighter alpha = fighter("Alfa", "Alpha Crew", freeRegion);
    // Large enough for the 51 deaths reported below, and it holds the g7 put at stake.
    Fighter beta = fighter("Bravo", "Beta Crew", otherFreeRegion, 60);
    conquer(*alpha.client, freeRegion);
    beta.client->ask(9006, attackBody(freeRegion));

    // Beta attacks and loses with 51 of its 60 fighters: the defenders take the one it put at stake.
    std::size_t alphaFrom = alpha.client->heard.size();
    // The index above is shared by the waits for 9101, 9105 and 9102, so the order in which those
    // three reach Alpha does not matter.
    const Json granted = beta.client->ask(9010, attackBody(freeRegion));
    ASSERT_EQ(granted["ret"].int_value(), 1);
    EXPECT_EQ(granted["guid"].int64_value(), alpha.guid);
    ASSERT_EQ(granted["conqure"].size(), 1U);
    EXPECT_EQ(granted["conqure"][0]["uid"].int64_value(), alpha.account.uid);
    EXPECT_EQ(granted["conqure"][0]["gster"].size(), 10U) << "the defender fights with its stored squad";
    EXPECT_EQ(alpha.client->waitFor(9101, alphaFrom)["name"].string_value(), "Bravo") << "the defender sees it";
    // The lock holds for everybody while a fight runs, including the player who is fighting it.
    EXPECT_EQ(beta.client->ask(9010, attackBody(freeRegion))["err_code"].int_value(), 1) << "the region is locked";

    const Json lost = beta.client->ask(9011, resultBody(false, 51, 51, {{alpha.account.uid, 4}}, "g7"));
    EXPECT_EQ(lost["succ"].int_value(), 0);
    ASSERT_EQ(lost["cap"].size(), 1U);
    EXPECT_EQ(lost["cap"][0]["key"].string_value(), "g7");
    const Json captured = alpha.client->waitFor(9105, alphaFrom);
    EXPECT_EQ(captured["key"].string_value(), "g7");
    EXPECT_EQ(captured["e"].int_value(), 10) << "the stake is the stored gangster, not what the packet says";
    const Json ended = alpha.client->waitFor(9102, alphaFrom);
    ASSERT_EQ(ended["vitalList"].size(), 2U);
    // The second entry is the defender's. A squad that falls entirely costs a defender 20 vital,
    // so 4 of 10 cost 8; the tolerance allows for floating-point rounding.
    EXPECT_NEAR(ended["vitalList"][1]["vitalD"].number_value(), 8.0, 0.01) << "4 of 10 fell: 0.4 of 20";
    const Json betaInfo = info(beta.account);
    ASSERT_EQ(betaInfo["captive"].size(), 1U);
    EXPECT_EQ(betaInfo["captive"][0]["region"].int_value(), freeRegion);
    // Attacking costs less than defending: 51 of 51 fallen takes 10 from the full 100.
    EXPECT_EQ(betaInfo["vital"].number_value(), 90) << "all its fighters fell";

    // A later conquest of the region frees the captive: both hear it, and the holders change for both.
    alphaFrom = alpha.client->heard.size();
    const std::size_t betaFrom = beta.client->heard.size();
    // The first fight ended with its result, so the region is no longer locked and can be attacked
    // again at once.
    const Json won = conquer(*beta.client, freeRegion);
    EXPECT_EQ(won["conqure"].int_value(), 1);
    EXPECT_EQ(alpha.client->waitFor(9104, alphaFrom)["cap"][0]["key"].string_value(), "g7");
    EXPECT_EQ(beta.client->waitFor(9104, betaFrom)["cap"][0]["uid"].int64_value(), beta.account.uid);
    EXPECT_EQ(alpha.client->waitFor(9106, alphaFrom)["uid"].int64_value(), beta.account.uid);
    EXPECT_TRUE(info(beta.account)["captive"].array_items().empty());
    EXPECT_EQ(holderUids(alpha.client->ask(9012)), std::set<std::int64_t>{beta.account.uid});
    // Zero means that the player holds no region.
    EXPECT_EQ(info(alpha.account)["region"].int_value(), 0);

    // What happened stays in the region's log for those who come later.
    Json history;
    history["league"] = 2;
    history["skip"] = 0;
    history["region"] = freeRegion;
    const Json page = request(historyRequest, alpha.account, history).reply;
    // A multiset, because a kind can occur more than once: this region has seen two conquests,
    // each with its 9106.
    std::multiset<int> kinds;
    for (const Json& line : page["list"].array_items())
        kinds.insert(line["p"].int_value());
    for (const int kind : {9101, 9102, 9104, 9105, 9106})
        EXPECT_TRUE(kinds.contains(kind)) << kind;
    // Looking at a region replays its past packets under `message`. The league-wide power notice
    // 9100 and the recovery notice 9108 lie outside the allowed range and must not be replayed.
    const Json replay = alpha.client->ask(9006, attackBody(freeRegion));
    for (const Json& packet : replay["message"].array_items())
        EXPECT_TRUE(packet["p"].int_value() >= 9101 && packet["p"].int_value() <= 9107 &&
                    packet["p"].int_value() != 9103)
            << packet.dump();
}

TEST_F(GuildWarTest, AFightOutlivesItsSocketUntilTheHeartbeatFallsSilent)
{
    Fighter alpha = fighter("Alfa", "Alpha Crew", freeRegion);
    Fighter beta = fighter("Bravo", "Beta Crew", otherFreeRegion);
    conquer(*alpha.client, freeRegion);
    ASSERT_EQ(beta.client->ask(9010, attackBody(freeRegion))["ret"].int_value(), 1);

    // Beta's socket drops; a new one re-joins by Beta's session and the fight goes on. Someone else's session with
    // Beta's uid re-joins nobody.
    beta.client->drop();
    WarClient impostor(warPort(), alpha.account);
    Json rejoin;
    rejoin["league"] = 2;
    rejoin["region"] = freeRegion;
    rejoin["uid"] = beta.account.uid;
    impostor.send(9307, rejoin, alpha.account.session);
    EXPECT_EQ(impostor.waitFor(9307)["ret"].int_value(), 0);
    // This client never enters the war: the re-join alone ties the new socket to Beta and its
    // fight, and the later 9010 and 9011 go through on the strength of it.
    WarClient back(warPort(), beta.account);
    back.send(9307, rejoin, beta.account.session);
    EXPECT_EQ(back.waitFor(9307)["ret"].int_value(), 1);
    // Each step of 10 seconds stays below the 16 that end a silent fight further down, but the
    // four add up to 40, so the fight survives only if every beat restarts the count.
    for (int beat = 0; beat < 4; ++beat) {
        clock += 10;
        back.heartbeat(beat);
        // Moving `clock` takes no real time, so this pause gives the server over a second per beat
        // to act on the new time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    EXPECT_EQ(back.ask(9011, resultBody(false, 3, 10))["ret"].int_value(), 1) << "heartbeats kept the fight";

    // Without heartbeats the fight ends as lost to the connection.
    ASSERT_EQ(back.ask(9010, attackBody(freeRegion))["ret"].int_value(), 1);
    // Skips what Alpha has already heard, as the previous fight ended with a 9102 too.
    const std::size_t from = alpha.client->heard.size();
    clock += 16;
    const Json ended = alpha.client->waitFor(9102, from);
    EXPECT_EQ(ended["type"].int_value(), 2);
    EXPECT_EQ(ended["uid"].int64_value(), beta.account.uid);
    // Even a reported win is refused once the silence has closed the fight.
    EXPECT_EQ(back.ask(9011, resultBody(true, 0, 10))["ret"].int_value(), 0) << "the fight is over";
}

TEST_F(GuildWarTest, VitalGrowsByTheMinuteAndIsBoughtBackThreeTimesADay)
{
    Fighter alpha = fighter("Alfa", "Alpha Crew", freeRegion);
    conquer(*alpha.client, freeRegion);
    Fighter beta = fighter("Bravo", "Beta Crew", otherFreeRegion);
    beta.client->ask(9006, attackBody(freeRegion));
    // Beta has no skulls yet either, so the answer 3 shows that full vital is checked before the
    // price.
    EXPECT_EQ(beta.client->ask(9008)["err_code"].int_value(), 3) << "the vital is full";

    ASSERT_EQ(beta.client->ask(9010, attackBody(freeRegion))["ret"].int_value(), 1);
    beta.client->ask(9011, resultBody(false, 10, 10, {{alpha.account.uid, 10}}));
    EXPECT_EQ(beta.client->ask(9013)["vital"].number_value(), 90);
    // 330 seconds are five whole minutes and a half: five points are added, 90 to 95, and the odd
    // 30 seconds give nothing.
    clock += 5 * 60 + 30;
    EXPECT_EQ(beta.client->ask(9013)["vital"].number_value(), 95) << "whole minutes only";

    EXPECT_EQ(beta.client->ask(9008)["err_code"].int_value(), 2) << "no skulls";
    setSkulls(beta.account, 1000);
    for (int bought = 1; bought <= 3; ++bought) {
        // Every round loses a fight first, since full vital cannot be bought. `clock` stands
        // still, so no vital grows back in between, and the three purchases leave 900, 800 and 700
        // skulls.
        beta.client->ask(9010, attackBody(freeRegion));
        beta.client->ask(9011, resultBody(false, 10, 10));
        const Json recovered = beta.client->ask(9008);
        EXPECT_EQ(recovered["ret"].int_value(), 1);
        EXPECT_EQ(recovered["vitalCount"].int_value(), bought);
        EXPECT_EQ(recovered["skull"].int64_value(), 1000 - 100 * bought);
    }
    beta.client->ask(9010, attackBody(freeRegion));
    beta.client->ask(9011, resultBody(false, 10, 10));
    // 700 skulls are left and vital has just been lost, so only the day's limit can refuse this
    // one.
    EXPECT_EQ(beta.client->ask(9008)["err_code"].int_value(), 1) << "three a day";
    // Its loss comes from the first result, the only one here that lists Alpha among the fallen.
    EXPECT_LT(info(alpha.account)["vital"].number_value(), 100) << "the defender lost vital too";
    setSkulls(alpha.account, 1000);
    EXPECT_EQ(alpha.client->ask(9008)["ret"].int_value(), 1);
    // Searched from the start of everything Beta heard, so it also shows that Beta's own three
    // purchases, made without holding a region, sent it no 9108.
    EXPECT_EQ(beta.client->waitFor(9108)["uid"].int64_value(), alpha.account.uid) << "a holder's recovery is heard";
}

TEST_F(GuildWarTest, GuildmatesJoinTheirRegionAndOthersAreTurnedAway)
{
    Fighter alpha = fighter("Alfa", "Alpha Crew", freeRegion);
    conquer(*alpha.client, freeRegion);
    const Account mate = player("Mate");
    joinGuild(mate, alpha.guid);
    WarClient mateClient(warPort(), mate);
    ASSERT_EQ(mateClient.enter(freeRegion)["ret"].int_value(), 1);
    Fighter beta = fighter("Bravo", "Beta Crew", otherFreeRegion);
    beta.client->ask(9006, attackBody(freeRegion));

    // 9009 carries no region and works on the one the player is looking at. That is why Beta
    // looked at Alpha's region just before.
    EXPECT_EQ(alpha.client->ask(9009)["err_code"].int_value(), 3) << "holds a region";
    EXPECT_EQ(beta.client->ask(9009)["err_code"].int_value(), 1) << "another guild's region";
    EXPECT_EQ(beta.client->ask(9010, attackBody(otherFreeRegion))["ret"].int_value(), 1);
    beta.client->ask(9011, resultBody(true, 0, 10));
    EXPECT_EQ(beta.client->ask(9010, attackBody(otherFreeRegion))["err_code"].int_value(), 2) << "its own region";
    Json arena;
    arena["league"] = 2;
    arena["region"] = 9999;
    EXPECT_EQ(beta.client->ask(9010, arena)["err_code"].int_value(), 2) << "the arena is not attacked here";

    // Beta turns away from Alpha's region, which takes it out of that region's viewers; without
    // this the check below that it hears no 9107 would not hold.
    beta.client->ask(9006, attackBody(otherFreeRegion));
    const std::size_t from = alpha.client->heard.size();
    const std::size_t betaFrom = beta.client->heard.size();
    EXPECT_EQ(mateClient.ask(9009)["ret"].int_value(), 1);
    const Json joined = alpha.client->waitFor(9107, from);
    EXPECT_EQ(joined["uid"].int64_value(), mate.uid);
    EXPECT_EQ(holderUids(alpha.client->ask(9012)), (std::set<std::int64_t>{alpha.account.uid, mate.uid}));
    EXPECT_FALSE(beta.client->heardAny(9107, betaFrom)) << "only the region's viewers hear a join";
    // Entering again on a live socket with a stronger squad: the league hears the holder's new power.
    const std::size_t beforePower = beta.client->heard.size();
    EXPECT_EQ(alpha.client->enter(freeRegion, 10, 80000)["ret"].int_value(), 1);
    const Json power = beta.client->waitFor(9100, beforePower);
    // This packet names the player in `uidx`, where the others here use `uid`.
    EXPECT_EQ(power["uidx"].int64_value(), alpha.account.uid);
    EXPECT_EQ(power["power"].number_value(), 80000);

    const Account third = player("Third");
    joinGuild(third, alpha.guid);
    WarClient thirdClient(warPort(), third);
    ASSERT_EQ(thirdClient.enter(freeRegion)["ret"].int_value(), 1);
    // Alpha and its mate already fill both places, so a third member of the same guild is turned
    // away.
    EXPECT_EQ(thirdClient.ask(9009)["err_code"].int_value(), 2) << "two places";
}

TEST_F(GuildWarTest, EachLeagueFightsOnItsOwnMapAndBuiltInGuildsAttackOnTheServersSchedule)
{
    // Built step by step rather than with `fighter`, because the guild has to change league before
    // it picks a home and enters the war.
    const Account elite = player("Elite");
    found(elite, "Elite Crew");
    EXPECT_EQ(moveLeague(elite, 3)["ret"].int_value(), 1);
    EXPECT_EQ(home(elite, freeRegion)["ret"].int_value(), 1);
    WarClient eliteClient(warPort(), elite);
    ASSERT_EQ(eliteClient.enter(freeRegion)["ret"].int_value(), 1);

    Fighter alpha = fighter("Alfa", "Alpha Crew", freeRegion);
    conquer(*alpha.client, freeRegion);
    // The packet names league 2, where Alpha now holds this region. The empty answer shows that
    // the server goes by the league of the player's guild and not by the one in the packet. The
    // round trip also gives a stray 9106 time to arrive before the next check.
    EXPECT_TRUE(eliteClient.ask(9006, attackBody(freeRegion))["conqure"].array_items().empty())
        << "league 3's region is still free";
    EXPECT_FALSE(eliteClient.heardAny(9106)) << "another league's conquest is not heard";

    const std::size_t from = alpha.client->heard.size();
    // Enough game time for a built-in guild's next attack to fall due; nobody sends anything to
    // start it.
    clock += 61 * 60;
    const Json started = alpha.client->waitFor(9101, from);
    EXPECT_EQ(started["region"].int_value(), freeRegion);
    const Json ended = alpha.client->waitFor(9102, from);
    EXPECT_LT(ended["uid"].int64_value(), 0) << "a built-in member attacked";
    EXPECT_EQ(ended["vitalList"].size(), 2U);
    // `clock` does not move after the attack, so vital growing back by the minute cannot hide the
    // loss.
    EXPECT_LT(alpha.client->ask(9013)["vital"].number_value(), 100) << "the defender lost vital";
}

TEST_F(GuildWarTest, TheArenaKeepsItsOwnRoomRanksByPointsAndFillsItsListWithBuiltInOpponents)
{
    // The players' own standing: the built-in opponents stay out of the ranking here.
    server::ServerConfig config;
    config.guildWar.arenaRivalFights = 0;
    // Started with the changed settings before any client connects, because the clients take their
    // port from the server running at that moment.
    start(config);
    Fighter alpha = fighter("Alpha", "Owls", 1);
    // Stays on the map throughout, as the witness that the arena's packets do not leak there.
    Fighter onMap = fighter("Delta", "Rats", 2);
    const Account beta = player("Beta");
    WarClient arena(warPort(), beta);

    // Alone in the arena: unranked, and the built-in opponents of other guilds fill the list.
    const Json entered = arena.enterArena();
    EXPECT_EQ(entered["ret"].int_value(), 1);
    EXPECT_EQ(entered["rank"].int_value(), 0);
    EXPECT_EQ(entered["enable"].int_value(), 1);
    const Json first = arena.waitFor(9304);
    ASSERT_FALSE(first["list"].array_items().empty());
    for (const Json& rival : first["list"].array_items()) {
        EXPECT_LE(rival["uid"].int_value(), 1000);
        EXPECT_FALSE(rival["gname"].string_value().empty());
    }
    // A result without a granted fight is answered with `reset` 1 and earns no rank; after a real
    // fight `reset` is 0.
    EXPECT_EQ(arena.ask(9303, Json::object{{"ret", 1}, {"type", 0}})["reset"].int_value(), 1) << "no fight, no result";

    // Alpha walks from the map into the arena on its socket: the arena's others hear their new list.
    const std::size_t heardBefore = arena.heard.size();
    EXPECT_EQ(alpha.client->enterArena()["ret"].int_value(), 1);
    const Json withAlpha = arena.waitFor(9304, heardBefore);
    EXPECT_TRUE(std::any_of(withAlpha["list"].array_items().begin(), withAlpha["list"].array_items().end(),
                            [&](const Json& row) { return row["uid"].int64_value() == alpha.account.uid; }));

    // Beta attacks Alpha: Alpha hears of it, the arena sees Alpha under attack, the map hears nothing of it.
    const std::size_t mapBefore = onMap.client->heard.size();
    const std::size_t alphaBefore = alpha.client->heard.size();
    EXPECT_EQ(arena.ask(9302, Json::object{{"uid2", Json(alpha.account.uid)}})["ret"].int_value(), 1);
    EXPECT_EQ(alpha.client->waitFor(9101, alphaBefore)["uid"].int64_value(), beta.uid);
    // 9101 tells Alpha who attacks, while 9306 tells the room who is being attacked, so the two
    // carry different uids.
    EXPECT_EQ(arena.waitFor(9306, heardBefore)["uid"].int64_value(), alpha.account.uid);
    const Json won = arena.ask(9303, Json::object{{"ret", 1}, {"type", 0}, {"death", 0}, {"total", 5}});
    EXPECT_EQ(won["reset"].int_value(), 0);
    EXPECT_EQ(won["rank"].int_value(), 1);
    EXPECT_EQ(won["win"].int_value(), 1);
    const Json ended = alpha.client->waitFor(9102, alphaBefore);
    // In the arena's 9102 `attack_uid` holds the player who was attacked, here Alpha, and `lose`
    // and `rank` are that player's.
    EXPECT_EQ(ended["attack_uid"].int64_value(), alpha.account.uid);
    EXPECT_EQ(ended["lose"].int_value(), 1);
    EXPECT_EQ(ended["rank"].int_value(), 2);
    EXPECT_EQ(arena.waitFor(9305, heardBefore)["list"].array_items().size(), 2U);
    // `heardAny` does not wait, so this round trip lets a leaked packet arrive before its absence
    // is checked.
    onMap.client->ask(9013);
    for (int number : {9101, 9102, 9305, 9306})
        EXPECT_FALSE(onMap.client->heardAny(number, mapBefore)) << number << " reached the map";

    // The ranking and the war's figures tell the same standing; Alpha's fellows are never its opponents.
    const Json ranking = request(7711, beta, Json::object()).reply;
    ASSERT_EQ(ranking["list"].array_items().size(), 2U);
    EXPECT_EQ(ranking["list"][0]["uid"].int64_value(), beta.uid);
    EXPECT_EQ(ranking["myRank"].int_value(), 1);
    const Json figures = info(beta);
    EXPECT_EQ(figures["rank"].int_value(), 1);
    EXPECT_EQ(figures["win"].int_value(), 1);
    const Account mate = player("Mate");
    joinGuild(mate, alpha.guid);
    WarClient mateClient(warPort(), mate);
    EXPECT_EQ(mateClient.enterArena()["ret"].int_value(), 1);
    const Json mateList = request(7713, mate, Json::object()).reply;
    for (const Json& row : mateList["list"].array_items())
        EXPECT_NE(row["uid"].int64_value(), alpha.account.uid);
    // Being left out of the list is not the only bar: an attack naming a guildmate directly is
    // refused as well.
    EXPECT_EQ(mateClient.ask(9302, Json::object{{"uid2", Json(alpha.account.uid)}})["ret"].int_value(), 0);
}

namespace {

/// A ranking's rows by uid.
std::map<std::int64_t, Json> byUid(const Json& list)
{
    // Keyed by uid, so rows can be compared across rankings whatever their order; if a uid came
    // twice, the later row would stay.
    std::map<std::int64_t, Json> rows;
    for (const Json& row : list.array_items())
        rows[row["uid"].int64_value()] = row;
    return rows;
}

} // namespace

TEST_F(GuildWarTest, TheArenaRanksItsBuiltInOpponentsAmongThePlayersWithRecordsThatStay)
{
    constexpr int rankingRequest = 7711;
    server::ServerConfig config;
    config.guildWar.arenaRivalFights = 30;
    start(config);
    // A reference, so it follows the change made to `config` near the end. The start, win and loss
    // points it is read for are not touched there.
    const server::ServerConfig::GuildWar& rule = config.guildWar;
    const Account beta = player("Beta");
    WarClient arena(warPort(), beta);
    ASSERT_EQ(arena.enterArena()["rank"].int_value(), 0) << "unranked before a fight";
    const Json listed = arena.waitFor(9304)["list"];

    // A lone player's ranking holds the built-in opponents, each of a guild, with a record of the settings' fights
    // in points as the arena counts a player's: the stronger ranks higher, and they straddle the starting points.
    const Json alone = request(rankingRequest, beta, Json::object()).reply;
    EXPECT_EQ(alone["myRank"].int_value(), 0);
    const Json::array& rivals = alone["list"].array_items();
    // The opponents' list shows all built-in opponents, so both lists must have the same length.
    ASSERT_EQ(rivals.size(), listed.array_items().size());
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        const Json& row = rivals[i];
        SCOPED_TRACE(row["name"].string_value());
        EXPECT_EQ(row["rank"].int_value(), static_cast<int>(i + 1));
        EXPECT_LE(row["uid"].int_value(), 1000);
        EXPECT_FALSE(row["gname"].string_value().empty());
        const std::int64_t win = row["win"].int64_value();
        const std::int64_t lose = row["lose"].int64_value();
        EXPECT_EQ(win + lose, rule.arenaRivalFights);
        // With 30 fights, 18 wins mean 12 losses, so the points are the start plus 18 times the
        // win points minus 12 times the loss points.
        EXPECT_EQ(row["point"].int64_value(),
                  rule.arenaStartPoints + win * rule.arenaWinPoints - lose * rule.arenaLosePoints);
        if (i > 0) {
            // Strictly fewer, so no two built-in opponents tie under these settings and each rank
            // has one owner.
            EXPECT_LT(row["point"].int64_value(), rivals[i - 1]["point"].int64_value());
        }
    }
    EXPECT_GT(rivals.front()["point"].int64_value(), rule.arenaStartPoints);
    EXPECT_LT(rivals.back()["point"].int64_value(), rule.arenaStartPoints);
    // The opponents' list, strongest first, shows the ranking's ranks.
    const std::map<std::int64_t, Json> ranked = byUid(alone["list"]);
    for (std::size_t i = 0; i < listed.array_items().size(); ++i) {
        const Json& row = listed[i];
        EXPECT_EQ(row["rank"].int_value(), static_cast<int>(i + 1)) << row["name"].string_value();
        EXPECT_EQ(row["rank"], ranked.at(row["uid"].int64_value())["rank"]);
    }

    // A win over the weakest puts the player among them, above every one with fewer points; the ranks below move
    // and the arena hears it.
    const Json weakest = rivals.back();
    const std::int64_t points = rule.arenaStartPoints + rule.arenaWinPoints;
    // One more than the number of opponents with strictly more points; those with equal points
    // land below the player. With three above, the player is fourth.
    const int expected = 1 + static_cast<int>(std::count_if(rivals.begin(), rivals.end(), [&](const Json& row) {
                             return row["point"].int64_value() > points;
                         }));
    // These two make sure the player lands among the opponents, with at least one above and one
    // below. Otherwise the check of moved and unmoved rows would cover only one side.
    ASSERT_GT(expected, 1);
    ASSERT_LE(expected, static_cast<int>(rivals.size()));
    const std::size_t from = arena.heard.size();
    ASSERT_EQ(arena.ask(9302, Json::object{{"uid2", weakest["uid"]}})["rank"], weakest["rank"]);
    const Json won = arena.ask(9303, Json::object{{"ret", 1}, {"type", 0}, {"death", 0}, {"total", 5}});
    EXPECT_EQ(won["rank"].int_value(), expected);
    // 9305 is expected to carry just the rows whose rank changed: the player and everyone it
    // pushed down. Opponents with more points keep their rank and stay out.
    const std::map<std::int64_t, Json> moved = byUid(arena.waitFor(9305, from)["list"]);
    ASSERT_TRUE(moved.contains(beta.uid));
    EXPECT_EQ(moved.at(beta.uid)["rank"].int_value(), expected);
    for (const Json& row : rivals) {
        const bool below = row["point"].int64_value() <= points;
        EXPECT_EQ(moved.contains(row["uid"].int64_value()), below) << row["name"].string_value();
    }

    // The ranking, the around-me tab and the war's figures agree; the beaten opponent's record stands as it was.
    const Json after = request(rankingRequest, beta, Json::object()).reply;
    ASSERT_EQ(after["list"].array_items().size(), rivals.size() + 1);
    EXPECT_EQ(after["myRank"].int_value(), expected);
    EXPECT_EQ(after["list"][static_cast<std::size_t>(expected - 1)]["uid"].int64_value(), beta.uid);
    const Json beaten = byUid(after["list"]).at(weakest["uid"].int64_value());
    EXPECT_EQ(beaten["win"], weakest["win"]);
    EXPECT_EQ(beaten["lose"], weakest["lose"]);
    // The beaten opponent moves down one place only because the player was put in above it; its
    // wins and losses are unchanged.
    EXPECT_EQ(beaten["rank"].int_value(), weakest["rank"].int_value() + 1);
    // A `top` of 0 asks for the ranks around the player instead of those from the first place
    // down.
    const Json around = request(rankingRequest, beta, Json::object{{"top", 0}}).reply;
    EXPECT_EQ(around["myRank"].int_value(), expected);
    EXPECT_TRUE(byUid(around["list"]).contains(beta.uid));
    EXPECT_GT(around["list"].array_items().size(), 1U);
    EXPECT_EQ(info(beta)["rank"].int_value(), expected);

    // Settings under which two opponents hold exactly the player's points: a record of one fight, which the two
    // strongest steps win. The player stands above both.
    config.guildWar.arenaRivalFights = 1;
    config.leagues.steps = {{0.3, 0.2, -30}, {0.7, 0.6, -8}, {0.9, 1, -2}, {1.1, 1, 2}, {1.4, 1, 10}};
    // The player's one win outlives the restart. An opponent that won its single fight has the
    // start plus one win, exactly `points`, so the rows behind the player show the tie being
    // settled in the player's favour.
    start(config);
    const Json tied = request(rankingRequest, beta, Json::object()).reply;
    EXPECT_EQ(tied["myRank"].int_value(), 1);
    ASSERT_GE(tied["list"].array_items().size(), 3U);
    EXPECT_EQ(tied["list"][1]["point"].int64_value(), points);
    EXPECT_EQ(tied["list"][2]["point"].int64_value(), points);
}

} // namespace test
