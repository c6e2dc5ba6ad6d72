/*
 * Drives a running server through a real socket.io client in a Node process and checks what that
 * client prints. askWithStandardClient blocks until its client exits, so tests with several
 * players online keep the others on threads and order them by wait times. The first printed line
 * is the entry reply, read with wire::openReply; the later ones are packets, read with
 * wire::openPacket and picked out by number. Tests that need time to pass move the fixture's
 * clock, and some check the lasting result through the history request or the database.
 */
#include "ServerFixture.h"
#include "server/Database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It hands the child the same environment as the
// test.
extern char** environ;

namespace test {
namespace {

/// Runs the standard socket.io client once: connect, send one event, print the first "handler" reply. With `listenMs`
/// it stays that long after the reply, sends `packets` on "packet" and prints every "packet" that arrives, a line each.
std::string askWithStandardClient(int port, const std::string& event, const std::string& text, int waitMs = 0,
                                  int listenMs = 0, const std::vector<std::string>& packets = {})
{
    // These texts need names of their own: argv below holds bare pointers into them, which must
    // stay valid until the spawn.
    const std::string wait = std::to_string(waitMs);
    const std::string listen = std::to_string(listenMs);
    const std::string script = (sourceFolder() / "tests" / "server" / "socketio-peer.js").string();
    const std::string url = "ws://127.0.0.1:" + std::to_string(port);
    int out[2];
    // Without a pipe the caller gets empty text, the same as from a client that printed nothing.
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and its copy of the read end is
    // closed. The folder change applies to the child alone.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, sourceFolder().c_str());
    std::vector<const char*> argv{"node",       script.c_str(), url.c_str(),   event.c_str(),
                                  text.c_str(), wait.c_str(),   listen.c_str()};
    // The packets follow the fixed arguments, one argument each, and the null pointer ends the
    // list as the spawn call requires.
    for (const std::string& packet : packets)
        argv.push_back(packet.c_str());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "node", &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end, or read would never report the end of the output
    // and the loop below would hang after the child exits.
    close(out[1]);
    std::string printed;
    char chunk[4096];
    // The output is drained before the wait, because a child that fills the pipe blocks until
    // someone reads and would never exit. The loop ends at 0, when the child's end is closed, or
    // on an error.
    for (ssize_t got; spawned == 0 && (got = read(out[0], chunk, sizeof chunk)) > 0;)
        printed.append(chunk, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    // A failed client marks the test as failed, yet the text printed so far is still returned.
    EXPECT_TRUE(spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client failed";
    // Without its line ends a single reply can be handed to the parser as it is.
    while (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    return printed;
}

TEST_F(ServerTest, TheStandardClientBindsASessionOnEveryChannel)
{
    const Account account = login(5);
    Json presence;
    presence["p"] = 8101;
    presence["name"] = "Boss";
    presence["id"] = 100010001;
    presence["power"] = 5500.0;
    presence["s"] = account.session;
    // The main channel takes and answers plain JSON, while the fight channels below go through the
    // wire helpers. A reply that cannot be parsed becomes an empty value, which fails the checks
    // instead of throwing.
    const Json main =
        Json::tryParse(askWithStandardClient(gameServer->port(server::Channel::main), "handler", presence.dump()))
            .value_or(Json());
    EXPECT_EQ(main["p"].int_value(), 8101);
    EXPECT_EQ(main["ret"].int_value(), 1);
    EXPECT_TRUE(main["arrTalk"].is_array());

    Json warEntry;
    warEntry["gem"] = 5;
    warEntry["region"] = 1;
    warEntry["league"] = 2;
    struct Case {
        server::Channel channel;
        int packet;
        Json payload;
    };
    const Case cases[] = {
        {server::Channel::war, 9005, warEntry},
        {server::Channel::war, 9301, warEntry},
        {server::Channel::realTime, 9205, Json()},
    };
    for (const Case& c : cases) {
        const std::string text = wire::fightPacket(c.packet, account.session, c.payload).dump();
        const std::optional<Json> reply =
            wire::openReply(askWithStandardClient(gameServer->port(c.channel, 5), "handler", text));
        // This one is fatal because the next line dereferences the reply.
        ASSERT_TRUE(reply) << c.packet;
        EXPECT_EQ((*reply)["ret"].int_value(), 1) << c.packet;
    }
}

TEST_F(ServerTest, ChannelsRefuseSessionsTheyDoNotServe)
{
    const Account elsewhere = login(3);
    Json presence;
    presence["p"] = 8101;
    presence["s"] = "forged";
    const Json main =
        Json::tryParse(askWithStandardClient(gameServer->port(server::Channel::main), "handler", presence.dump()))
            .value_or(Json());
    EXPECT_EQ(main["ret"].int_value(), 0);

    const std::string text = wire::fightPacket(9005, elsewhere.session, Json()).dump();
    const std::string raw = askWithStandardClient(gameServer->port(server::Channel::war, 5), "handler", text);
    // The packet number can be read from the reply as it arrived; the ret is inside and needs
    // openReply first.
    EXPECT_EQ(Json::tryParse(raw).value_or(Json())["p"].int_value(), 9005);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 0) << "a world 3 session on world 5's port";
}

TEST_F(ServerTest, AWarEntryWithoutSquadsKeepsTheLastOnes)
{
    const Account account = login(5);
    Json full;
    full["gster"] = Json(Json::array{Json(Json::object{{"id", Json(100010001)}})});
    full["power"] = 5500.0;
    full["gem"] = 1;
    Json bare;
    bare["gem"] = 2;
    // The full entry must go first. Each client has exited before the next one starts, so the bare
    // entry arrives second and is the last to be stored.
    for (const Json& entry : {full, bare}) {
        const std::string text = wire::fightPacket(9005, account.session, entry).dump();
        askWithStandardClient(gameServer->port(server::Channel::war, 5), "handler", text);
    }
    server::Database db(folder.path() / "server" / "server.sqlite");
    const Json kept = db.transaction([&] {
        auto row = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'war'", {account.uid});
        // A missing row yields an empty value, which the comparison with the squad below then
        // rejects.
        return row->next() ? Json::tryParse(row->text(0)).value_or(Json()) : Json();
    });
    EXPECT_EQ(kept["gster"], full["gster"]);
    EXPECT_EQ(kept["power"].number_value(), 5500.0);
    // The second entry's gem shows that it was stored and not ignored, while the squad and the
    // power remain from the first.
    EXPECT_EQ(kept["gem"].int_value(), 2);
}

TEST_F(ServerTest, UnitedFightsRunOnTheFirstServersPorts)
{
    server::ServerConfig config;
    config.unitedFights = true;
    start(config);
    const Account account = login(5);
    // A session of world 5 goes to the war port of number 2. Under the default settings such a
    // mismatch is refused, as the test of refused sessions shows for 3 and 5.
    const std::string text = wire::fightPacket(9005, account.session, Json()).dump();
    const std::string raw = askWithStandardClient(gameServer->port(server::Channel::war, 2), "handler", text);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 1);
}

TEST_F(ServerTest, PingsKeepTheStandardClientConnected)
{
    // The client drops a server whose pings stop, so a connection that outlives many intervals shows they flow.
    peers.clear();
    gameServer.reset();
    server::ServerOptions options;
    options.dataFolder = folder.path() / "server";
    options.anyFreePort = true;
    // The client waits 5000 ms before its event, about 16 intervals of 300 ms. That is also longer
    // than interval and timeout together, 3300 ms, after which a client without pings gives up the
    // connection.
    options.pingIntervalMs = 300;
    options.pingTimeoutMs = 3000;
    gameServer = std::make_unique<server::GameServer>(std::move(options));
    gameServer->start();
    const Account account = login(5);
    const std::string text = wire::fightPacket(9205, account.session, Json()).dump();
    const std::string raw =
        askWithStandardClient(gameServer->port(server::Channel::realTime, 5), "handler", text, 5000);
    EXPECT_EQ(wire::openReply(raw).value_or(Json())["ret"].int_value(), 1);
}

/// A league profile of one fighter as both squads, at `power`.
Json leagueProfile(double power)
{
    Json profile;
    profile["gster"] = Json(Json::array{Json(Json::object{{"id", Json("100010001")}, {"r", Json(4)}})});
    // Both squads are the same single fighter, so a test need not care which of them a fight uses.
    profile["elite"] = profile["gster"];
    profile["power"] = power;
    return profile;
}

/// Stands each of `players` in the league with one fighter at 10000 power.
void enterLeague(ServerTest& test, std::initializer_list<Account> players)
{
    const Json profile = leagueProfile(10000);
    // A fatal check ends only this function, which is why the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    for (const Account& account : players)
        ASSERT_EQ(test.request(1900, account, profile).status, 200);
}

/// The lines a lingering client printed: its entry reply first, then the packets that came.
std::vector<std::string> linesOf(const std::string& printed)
{
    // Empty output gives no lines at all, not one empty line.
    std::vector<std::string> lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// The uids of every opponent list among the packets, in arrival order.
std::vector<std::vector<std::int64_t>> opponentLists(const std::vector<std::string>& lines)
{
    std::vector<std::vector<std::int64_t>> lists;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const Json packet = wire::openPacket(lines[i]).value_or(Json());
        if (packet["p"].int_value() != 9206)
            continue;
        std::vector<std::int64_t> uids;
        for (const Json& row : packet["list"].array_items())
            uids.push_back(row["uid"].int64_value());
        lists.push_back(std::move(uids));
    }
    return lists;
}

/// The packets of one number among those a lingering client printed, in arrival order.
std::vector<Json> packetsOf(const std::vector<std::string>& lines, int number)
{
    std::vector<Json> found;
    // The packet is moved into the result only once its number has matched. No match gives an
    // empty list, which tests use to show that a packet never came.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (Json packet = wire::openPacket(lines[i]).value_or(Json()); packet["p"].int_value() == number)
            found.push_back(std::move(packet));
    return found;
}

/// A fight's end as the game reports it.
std::string fightEnd(int won)
{
    Json end;
    // For a win, 1 of 5 on the reporting side fell and all 5 on the other; for a loss, all 5 of
    // its own and 2 of the other. The session is left empty, since the connection was bound by its
    // entry packet.
    end["ret"] = won;
    end["death"] = won ? 1 : 5;
    end["total"] = 5;
    end["death2"] = won ? 5 : 2;
    end["total2"] = 5;
    end["type"] = 0;
    return wire::fightPacket(9011, "", end).dump();
}

// Builds the packet that opens a fight with a player or, for uids from 1 to 1000, a built-in
// rival. It names no session, so it works only on a connection that has already entered with
// packet 9205.
std::string attackOn(std::int64_t uid)
{
    Json attack;
    attack["uid2"] = uid;
    return wire::fightPacket(9010, "", attack).dump();
}

TEST_F(ServerTest, ALonePlayerEntersTheRealTimeWarAndMeetsBuiltInRivalsOnline)
{
    const Account account = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {account}));

    const std::string entry = wire::fightPacket(9205, account.session, Json()).dump();
    Json refresh;
    refresh["myRank"] = 0;
    refresh["myPower"] = 10000.0;
    const std::vector<std::string> lines =
        linesOf(askWithStandardClient(gameServer->port(server::Channel::realTime, 5), "handler", entry, 0, 1500,
                                      {wire::fightPacket(9206, "", refresh).dump()}));
    ASSERT_FALSE(lines.empty());
    const Json reply = wire::openReply(lines[0]).value_or(Json());
    EXPECT_EQ(reply["ret"].int_value(), 1);
    EXPECT_EQ(reply["rank"].int_value(), 0) << "no fight yet";
    EXPECT_EQ(reply["win"].int_value(), 0);
    EXPECT_EQ(reply["lose"].int_value(), 0);
    EXPECT_EQ(reply["vital"].number_value(), 100.0);
    EXPECT_TRUE(reply["sube_list"].is_array());

    // The list is pushed after the entry, and sent again on request.
    ASSERT_EQ(opponentLists(lines).size(), 2u);
    // The pushed list is expected as the very first packet after the entry reply; the answer to
    // the refresh comes later.
    const Json pushed = wire::openPacket(lines[1]).value_or(Json());
    std::vector<double> powers;
    for (const Json& row : pushed["list"].array_items()) {
        EXPECT_GE(row["uid"].int64_value(), 1);
        EXPECT_LT(row["uid"].int64_value(), 1001) << "a built-in rival";
        EXPECT_FALSE(row["name"].string_value().empty());
        EXPECT_EQ(row["main"]["id"].int64_value(), 100010001);
        EXPECT_EQ(row["main"]["r"].int_value(), 4);
        powers.push_back(row["power"].number_value());
    }
    std::vector<double> steps;
    for (const server::LeagueStep& step : server::ServerConfig().leagues.steps)
        steps.insert(steps.begin(), 10000 * step.power);
    EXPECT_EQ(powers, steps) << "one per step, strongest first";
}

TEST_F(ServerTest, RealTimeFightsCountInThePvpLeagueAndTheAttackedPlayerHearsOfThem)
{
    const Account defender = login(5);
    const Account attacker = login(5);
    const Account absent = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {defender, attacker, absent}));
    const int port = gameServer->port(server::Channel::realTime, 5);
    std::string defenderPrinted;
    // The defender must be online during the attack. It enters at once and stays 6000 ms, while
    // the attacker enters after 2500 ms and is gone about 1500 ms later. The printed text belongs
    // to the thread until the join.
    std::thread lingering([&] {
        defenderPrinted =
            askWithStandardClient(port, "handler", wire::fightPacket(9205, defender.session, Json()).dump(), 0, 6000);
    });
    // A win on the defender, a result with no fight under way, an attack on a player who is not online, a built-in
    // rival beaten; each one is answered.
    const std::vector<std::string> lines = linesOf(askWithStandardClient(
        port, "handler", wire::fightPacket(9205, attacker.session, Json()).dump(), 2500, 1500,
        {attackOn(defender.uid), fightEnd(1), fightEnd(1), attackOn(absent.uid), attackOn(2), fightEnd(0)}));
    lingering.join();

    const std::vector<Json> attacks = packetsOf(lines, 9010);
    // Three attacks and three results were sent, so the replies line up by index: the attacks are
    // on the defender, the absent player and the rival, and the results are the win, the one
    // without a fight and the loss.
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_EQ(attacks[0]["ret"].int_value(), 1);
    EXPECT_EQ(attacks[0]["uid2"].int64_value(), defender.uid);
    EXPECT_EQ(attacks[0]["gster"].array_items().size(), 1u) << "the defender's stored squad";
    EXPECT_EQ(attacks[0]["vital2"].number_value(), 100.0);
    EXPECT_EQ(attacks[1]["ret"].int_value(), 0) << "not online";
    EXPECT_EQ(attacks[2]["ret"].int_value(), 1);
    EXPECT_EQ(attacks[2]["name"].string_value(), "Knuckles");

    const std::vector<Json> results = packetsOf(lines, 9011);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]["reset"].int_value(), 0);
    EXPECT_EQ(results[0]["ret"].int_value(), 1);
    EXPECT_EQ(results[0]["uid"].int64_value(), defender.uid);
    // A first fight ranks the player below the ladder's rivals.
    const int firstRank = server::LeagueSettings{}.ladderRivals + 1;
    EXPECT_EQ(results[0]["rank"].int_value(), firstRank);
    EXPECT_EQ(results[0]["win"].int_value(), 1);
    EXPECT_EQ(results[0]["vital"].number_value(), 100.0) << "the winner loses none";
    EXPECT_EQ(results[1]["reset"].int_value(), 1) << "no fight under way";
    EXPECT_EQ(results[2]["reset"].int_value(), 0);
    // The totals cover both fights: one win over the defender and one loss to the rival. The loss
    // takes 10 from a vital of 100.
    EXPECT_EQ(results[2]["win"].int_value(), 1);
    EXPECT_EQ(results[2]["lose"].int_value(), 1);
    EXPECT_EQ(results[2]["name"].string_value(), "Knuckles");
    EXPECT_EQ(results[2]["vital"].number_value(), 90.0);

    const std::vector<std::string> defenderLines = linesOf(defenderPrinted);
    const std::vector<Json> attacked = packetsOf(defenderLines, 9101);
    ASSERT_EQ(attacked.size(), 1u) << "the built-in rival's fight is nobody's business";
    EXPECT_EQ(attacked[0]["uid"].int64_value(), attacker.uid);
    const std::vector<Json> ended = packetsOf(defenderLines, 9102);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["attack_uid"].int64_value(), defender.uid);
    EXPECT_EQ(ended[0]["uid"].int64_value(), attacker.uid);
    EXPECT_EQ(ended[0]["ret"].int_value(), 1);
    EXPECT_EQ(ended[0]["vital"].number_value(), 90.0) << "the defender lost";
    // Both sides are in the list, and the attacked one is at index 1.
    ASSERT_EQ(ended[0]["vitalList"].array_items().size(), 2u);
    EXPECT_EQ(ended[0]["vitalList"][1]["uid"].int64_value(), defender.uid);
    EXPECT_EQ(ended[0]["vitalList"][1]["vitalD"].number_value(), 90.0);
    const std::vector<Json> underAttack = packetsOf(defenderLines, 9208);
    ASSERT_EQ(underAttack.size(), 1u);
    EXPECT_EQ(underAttack[0]["uid"].int64_value(), defender.uid);
    // The attacker's first fight gave it a rank: both clients hear it.
    for (const auto* printed : {&lines, &defenderLines}) {
        const std::vector<Json> ranks = packetsOf(*printed, 9207);
        // The attacker ends two fights, but only one rank packet is expected: the later loss to
        // the rival sends no second one.
        ASSERT_EQ(ranks.size(), 1u);
        EXPECT_EQ(ranks[0]["list"][0]["uid"].int64_value(), attacker.uid);
        EXPECT_EQ(ranks[0]["list"][0]["rank"].int_value(), firstRank);
    }

    const Json history = request(2005, defender).reply["list"];
    ASSERT_EQ(history.array_items().size(), 1u);
    EXPECT_EQ(history[0]["uid2"].int64_value(), attacker.uid);
    // The history tells the fight from the asking player's side, so the attacker's win is a 0
    // here.
    EXPECT_EQ(history[0]["ret"].int_value(), 0) << "the defender lost";
}

TEST_F(ServerTest, PlayersOfOneWorldSeeEachOtherComeAndGoInTheRealTimeWar)
{
    const Account first = login(5);
    const Account second = login(5);
    const Account elsewhere = login(3);
    const int port = gameServer->port(server::Channel::realTime, 5);
    std::string firstPrinted;
    std::thread lingering([&] {
        firstPrinted =
            askWithStandardClient(port, "handler", wire::fightPacket(9205, first.session, Json()).dump(), 0, 7000);
    });
    // The second comes well after the first has entered, and leaves well before the first does.
    const std::vector<std::string> secondLines = linesOf(
        askWithStandardClient(port, "handler", wire::fightPacket(9205, second.session, Json()).dump(), 2500, 500));
    const std::string otherWorld = askWithStandardClient(gameServer->port(server::Channel::realTime, 3), "handler",
                                                         wire::fightPacket(9205, elsewhere.session, Json()).dump());
    lingering.join();

    const auto has = [](const std::vector<std::int64_t>& uids, std::int64_t uid) {
        return std::find(uids.begin(), uids.end(), uid) != uids.end();
    };
    const auto secondLists = opponentLists(secondLines);
    ASSERT_FALSE(secondLists.empty());
    EXPECT_TRUE(has(secondLists.front(), first.uid)) << "the first is online";
    EXPECT_FALSE(has(secondLists.front(), second.uid)) << "never oneself";

    const auto firstLists = opponentLists(linesOf(firstPrinted));
    ASSERT_GE(firstLists.size(), 3u) << "entry, the second came, the second left";
    EXPECT_FALSE(has(firstLists.front(), second.uid));
    // The first list was sent before the second player came and the last one after it left, so it
    // has to appear somewhere between. The exact index is left open, as more than three lists are
    // allowed.
    EXPECT_TRUE(std::any_of(firstLists.begin(), firstLists.end(),
                            [&](const std::vector<std::int64_t>& uids) { return has(uids, second.uid); }));
    EXPECT_FALSE(has(firstLists.back(), second.uid)) << "gone once the second left";
    for (const auto& uids : firstLists)
        EXPECT_FALSE(has(uids, elsewhere.uid)) << "another world's player";
    EXPECT_EQ(wire::openReply(otherWorld).value_or(Json())["ret"].int_value(), 1);
}

TEST_F(ServerTest, AnAttackerWhoGoesAwayMidFightLosesIt)
{
    const Account defender = login(5);
    const Account attacker = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {defender, attacker}));
    const int port = gameServer->port(server::Channel::realTime, 5);
    std::string defenderPrinted;
    std::thread lingering([&] {
        defenderPrinted =
            askWithStandardClient(port, "handler", wire::fightPacket(9205, defender.session, Json()).dump(), 0, 5000);
    });
    // No fight end is sent: the client attacks, listens for 300 ms and exits with the fight still
    // open. The defender stays online for 5000 ms, long enough to hear how the server closes it.
    askWithStandardClient(port, "handler", wire::fightPacket(9205, attacker.session, Json()).dump(), 2500, 300,
                          {attackOn(defender.uid)});
    lingering.join();

    const std::vector<Json> ended = packetsOf(linesOf(defenderPrinted), 9102);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["ret"].int_value(), 0);
    // The clients here report their own ends with type 0. Type 2 comes with an end the server
    // decided itself, here and in the heartbeat test.
    EXPECT_EQ(ended[0]["type"].int_value(), 2);
    EXPECT_EQ(ended[0]["vital"].number_value(), 100.0) << "the defender won";
    const Json history = request(2005, attacker).reply["list"];
    ASSERT_EQ(history.array_items().size(), 1u);
    EXPECT_EQ(history[0]["ret"].int_value(), 0);
}

TEST_F(ServerTest, TheVitalComesBackAMinuteAtATimeAndIsBoughtBackForSkullsAFewTimesADay)
{
    server::ServerConfig config;
    // A loss of 30 makes each fight easy to see in the sums below, and a single recovery a day
    // lets the second one on the same day be refused.
    config.leagues.vitalLoss = 30;
    config.leagues.vitalRecoversPerDay = 1;
    config.leagues.vitalRecoverSkulls = 50;
    start(config);
    const Account account = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {account}));
    const int port = gameServer->port(server::Channel::realTime, 5);
    const std::string entry = wire::fightPacket(9205, account.session, Json()).dump();
    const std::string recover = wire::fightPacket(9008, "", Json(Json::object())).dump();
    // Each call is a new connection that enters again, so a vital that carries over from one call
    // to the next was kept by the server and not by the connection.
    const auto session = [&](const std::vector<std::string>& packets) {
        return linesOf(askWithStandardClient(port, "handler", entry, 0, 1000, packets));
    };
    // Sets the balance directly in the server's file, over a connection that is closed again when
    // the call returns.
    const auto skulls = [&](std::int64_t count) {
        server::Database db(folder.path() / "server" / "server.sqlite");
        db.transaction([&] { db.execute("UPDATE players SET skull = ? WHERE uid = ?", {count, account.uid}); });
    };

    // The first recovery is refused as full although the account has no skulls either, so fullness
    // is checked first. Two losses then take the vital from 100 to 70 and 40, and the last
    // recovery fails for want of skulls.
    std::vector<std::string> lines = session({recover, attackOn(1), fightEnd(0), attackOn(1), fightEnd(0), recover});
    std::vector<Json> recovers = packetsOf(lines, 9008);
    ASSERT_EQ(recovers.size(), 2u);
    EXPECT_EQ(recovers[0]["err_code"].int_value(), 3) << "already full";
    EXPECT_EQ(recovers[1]["err_code"].int_value(), 2) << "no skulls";
    EXPECT_EQ(packetsOf(lines, 9011).back()["vital"].number_value(), 40.0);

    // 359 seconds hold five whole minutes, and the 59 left over give nothing yet: 40 + 5 = 45.
    clock = clock.load() + 5 * 60 + 59;
    lines = session({});
    EXPECT_EQ(wire::openReply(lines[0]).value_or(Json())["vital"].number_value(), 45.0) << "whole minutes";

    skulls(120);
    // The recovery costs 50 of the 120 skulls and fills the vital from 45 to 100, so the loss
    // after it leaves 70. Without the refill it would be 15.
    lines = session({recover, attackOn(1), fightEnd(0), recover});
    recovers = packetsOf(lines, 9008);
    ASSERT_EQ(recovers.size(), 2u);
    EXPECT_EQ(recovers[0]["ret"].int_value(), 1);
    EXPECT_EQ(recovers[0]["skull"].int_value(), 70);
    EXPECT_EQ(recovers[1]["err_code"].int_value(), 1) << "today's one is used";
    EXPECT_EQ(packetsOf(lines, 9011).back()["vital"].number_value(), 70.0) << "from full";

    clock = clock.load() + 86400;
    // A day brings far more than the 30 missing points, but the vital stops at 100, so the first
    // recovery is refused as full. That refusal does not use up the day's one: after the next loss
    // the second recovery succeeds and takes the 70 skulls down to 20.
    recovers = packetsOf(session({recover, attackOn(1), fightEnd(0), recover}), 9008);
    ASSERT_EQ(recovers.size(), 2u);
    EXPECT_EQ(recovers[0]["err_code"].int_value(), 3) << "full again after a day";
    // With the refusal removed, index 0 is the recovery made after the loss.
    recovers.erase(recovers.begin());
    EXPECT_EQ(recovers[0]["ret"].int_value(), 1) << "a new day";
    EXPECT_EQ(recovers[0]["skull"].int_value(), 20);
}

TEST_F(ServerTest, ABuiltInRivalsVitalFallsAndComesBackAsAPlayersDoes)
{
    const Account attacker = login(5);
    const Account other = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {attacker, other}));
    const int port = gameServer->port(server::Channel::realTime, 5);
    // Runs one client for the account and keeps only the answers to its attacks, whose vital2 is
    // the opponent's vital as the fight begins.
    const auto fights = [&](const Account& account, std::vector<std::string> packets) {
        return packetsOf(
            linesOf(askWithStandardClient(port, "handler", wire::fightPacket(9205, account.session, Json()).dump(), 0,
                                          1500, std::move(packets))),
            9010);
    };
    // The win between the two attacks costs the rival 10. The second attack gets no end before the
    // client leaves, and that costs the rival nothing, as the later 95 shows.
    const std::vector<Json> beaten = fights(attacker, {attackOn(2), fightEnd(1), attackOn(2)});
    ASSERT_EQ(beaten.size(), 2u);
    EXPECT_EQ(beaten[0]["vital2"].number_value(), 100.0);
    EXPECT_EQ(beaten[1]["vital2"].number_value(), 90.0) << "the rival lost a fight";
    // Each player meets the rivals at a strength of its own, and so at a vital of its own.
    const std::vector<Json> fresh = fights(other, {attackOn(2)});
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0]["vital2"].number_value(), 100.0);
    clock = clock.load() + 5 * 60;
    const std::vector<Json> later = fights(attacker, {attackOn(2)});
    ASSERT_EQ(later.size(), 1u);
    // Five minutes bring 5 points back: 90 + 5 = 95, counted for this attacker's own meeting with
    // the rival.
    EXPECT_EQ(later[0]["vital2"].number_value(), 95.0) << "a point back a minute";
}

TEST_F(ServerTest, AnAttackerWhoseHeartStopsBeatingLosesTheFightAsOneWhoWentAway)
{
    server::ServerConfig config;
    config.leagues.heartbeatSilenceSeconds = 15;
    start(config, 200);
    const Account defender = login(5);
    const Account attacker = login(5);
    ASSERT_NO_FATAL_FAILURE(enterLeague(*this, {defender, attacker}));
    const int port = gameServer->port(server::Channel::realTime, 5);
    std::string defenderPrinted;
    std::thread lingering([&] {
        defenderPrinted =
            askWithStandardClient(port, "handler", wire::fightPacket(9205, defender.session, Json()).dump(), 0, 4000);
    });
    // The attacker enters after 1000 ms, attacks and then sends nothing more for 3500 ms, so it is
    // connected until about 4500 ms. The defender listens until about 4000 ms, so an end it hears
    // cannot come from the attacker's client leaving.
    std::string attackerPrinted;
    std::thread silent([&] {
        attackerPrinted =
            askWithStandardClient(port, "handler", wire::fightPacket(9205, attacker.session, Json()).dump(), 1000, 3500,
                                  {attackOn(defender.uid)});
    });
    // The attack stands for a while; then the clock moves past the silence while the client is still there, and the
    // defender hears the end before the attacker's client leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    // 16 seconds is just past the 15 allowed. Only the clock jumps; the connection stays open, so
    // the silence alone ends the fight. The server then has about a second of real time to tell
    // the defender before that client stops listening.
    clock = clock.load() + 16;
    lingering.join();
    silent.join();
    ASSERT_EQ(packetsOf(linesOf(attackerPrinted), 9010).size(), 1u);
    const std::vector<Json> ended = packetsOf(linesOf(defenderPrinted), 9102);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["type"].int_value(), 2);
    EXPECT_EQ(ended[0]["ret"].int_value(), 0) << "the attacker lost";
    EXPECT_TRUE(packetsOf(linesOf(attackerPrinted), 9011).empty()) << "a silent client is told nothing";
    const Json history = request(2005, defender).reply["list"];
    ASSERT_EQ(history.array_items().size(), 1u);
    EXPECT_EQ(history[0]["ret"].int_value(), 1) << "the defender won";
}

TEST_F(ServerTest, ACrowdedWorldListsTheOtherPlayersNearestInPowerAndTellsOnlyThoseAComerConcerns)
{
    server::ServerConfig config;
    // One row for other players makes the choice visible: every entry in a list means that someone
    // else was left out.
    config.leagues.realTimeListRows = 1;
    start(config);
    // Logs in a player of world 5 and enters it in the league at the given power. The check is not
    // fatal because a fatal one cannot be used in a function that returns a value.
    const auto withPower = [this](double power) {
        const Account account = login(5);
        EXPECT_EQ(request(1900, account, leagueProfile(power)).status, 200);
        return account;
    };
    const Account far = withPower(20000);
    const Account weak = withPower(4000);
    const Account strong = withPower(9000);
    const Account asker = withPower(5000);
    const int port = gameServer->port(server::Channel::realTime, 5);
    const auto enter = [port](const Account& account, int waitMs, int listenMs) {
        return linesOf(askWithStandardClient(port, "handler", wire::fightPacket(9205, account.session, Json()).dump(),
                                             waitMs, listenMs));
    };
    std::vector<std::string> farLines;
    // All clients start at about the same time and the waits set the order: far at once, weak
    // after 500 ms, strong after 1200 ms, asker after 2000 ms. Weak and strong stay until about
    // 4500 ms, past the 3000 ms of far, so their leaving sends it no further list.
    std::thread first([&] { farLines = enter(far, 0, 3000); });
    // The weaker comes first and the stronger, nearer to the far player, after it, so that both change its list.
    std::vector<std::thread> lingering;
    lingering.emplace_back([&enter, &weak] { enter(weak, 500, 4000); });
    lingering.emplace_back([&enter, &strong] { enter(strong, 1200, 3300); });
    const auto lists = opponentLists(enter(asker, 2000, 500));
    first.join();
    for (std::thread& thread : lingering)
        thread.join();
    ASSERT_FALSE(lists.empty());
    std::vector<std::int64_t> players;
    // Uids up to 1000 belong to the built-in rivals, so what remains are real players. Seen from
    // the asker's 5000, weak is 1000 away, strong 4000 and far 15000, which leaves weak for the
    // single row.
    std::copy_if(lists.front().begin(), lists.front().end(), std::back_inserter(players),
                 [](std::int64_t uid) { return uid > 1000; });
    EXPECT_EQ(players, std::vector<std::int64_t>{weak.uid}) << "one other player, the nearest in power";
    EXPECT_GT(lists.front().size(), players.size()) << "beside the built-in rivals";
    // The far player's list changed as the two nearer came, and not for the asker, who is no nearer than them.
    EXPECT_EQ(opponentLists(farLines).size(), 3u);
}

} // namespace
} // namespace test
