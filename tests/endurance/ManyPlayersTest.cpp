#include "Monkey.h"

#include "engine/net/SocketIo.h"
#include "net/ANetManager.h"
#include "net/wire/Channels.h"
#include "net/wire/Envelope.h"
#include "server/Database.h"
#include "state/UserDataManager.h"
#include "tests/driver/GameDriver.h"
#include "tests/support/ChatPeer.h"
#include "tests/support/HttpPeer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using test::GameDriver;

namespace {

namespace channel = wire::channel;
namespace warPacket = wire::channel::warPacket;
using Clock = std::chrono::steady_clock;

constexpr int crowdSize = 50;
/// Two guilds to each war league, so that each has a rival to take regions from.
constexpr int warLeagues = 3;
constexpr int guilds = 2 * warLeagues;
/// The homes that the two guilds of a league choose.
constexpr int homes[] = {2, 4};
/// The war map's regions; the arena has a key of its own.
constexpr int firstRegion = 1;
constexpr int lastRegion = 8;
constexpr int arenaRegion = 9999;
constexpr std::int64_t builtInRival = 1;
/// Game seconds that pass between two turns of the crowd.
constexpr float turnSeconds = 0.5f;
/// How many of the crowd act in one turn.
constexpr int actsPerTurn = 5;
/// Turns that a fight lasts, its heart beating each turn.
constexpr int fightTurns = 2;

constexpr int leagueProfileRequest = 1900;
constexpr int pvpLobbyRequest = 2002;
constexpr int pvpFightRequest = 2006;
constexpr int pvpResultRequest = 2007;
constexpr int guildRequest = 7001;
constexpr int createGuildRequest = 7002;
constexpr int joinGuildRequest = 7006;
constexpr int writePostRequest = 7031;
constexpr int sendNoteRequest = 7605;
constexpr int warHomeRequest = 7700;
constexpr int warLeagueRequest = 7710;

Json members(std::initializer_list<std::pair<const char*, Json>> list)
{
    Json body{Json::object()};
    for (const auto& [key, value] : list)
        body[key] = value;
    return body;
}

Json squad()
{
    return Json(Json::array{members({{"id", "100010001"}, {"r", 3}, {"e", 5}, {"key", "g1"}})});
}

/// A socket.io client on one of the fight channels: it enters with the session and keeps what it hears of the
/// numbers it waits for.
struct FightClient : engine::net::SocketIoDelegate {
    explicit FightClient(std::vector<int> awaited) : awaited(std::move(awaited)) {}
    ~FightClient() override { leave(); }

    void enter(const std::string& address, int entry, const std::string& bound, const Json& payload)
    {
        session = bound;
        client = engine::net::SocketIoClient::connect(address, this);
        client->on("connect", [this, entry, payload](engine::net::SocketIoClient&, const std::string&) {
            reenter(entry, payload);
        });
        client->on("handler", [this](engine::net::SocketIoClient&, const std::string& text) {
            Json answer = wire::openPacket(text).value_or(Json());
            if (answer["ret"].int_value() == 1)
                entered = true;
            entries.push_back(std::move(answer));
        });
        client->on("packet", [this](engine::net::SocketIoClient&, const std::string& text) {
            Json packet = wire::openPacket(text).value_or(Json());
            if (std::find(awaited.begin(), awaited.end(), packet["p"].int_value()) != awaited.end())
                heard.push_back(std::move(packet));
        });
    }

    void send(int number, const Json& payload)
    {
        client->emit("packet", wire::fightPacket(number, "", payload).dump());
    }

    /// An entry packet on the open channel, with the session as every entry carries it: the war channel's client
    /// walks between the map and the arena so.
    void reenter(int entry, const Json& payload)
    {
        client->emit("handler", wire::fightPacket(entry, session, payload).dump());
    }

    /// The heartbeat of a fight under way, in clear as the game sends it.
    void beat()
    {
        client->emit(std::string(channel::heartbeatEvent),
                     members({{"p", channel::heartbeat}, {"deathcount", 0}}).dump());
    }

    /// Takes what was heard of that number, oldest first.
    std::vector<Json> take(int number)
    {
        std::vector<Json> found;
        std::erase_if(heard, [&](const Json& packet) {
            if (packet["p"].int_value() != number)
                return false;
            found.push_back(packet);
            return true;
        });
        return found;
    }

    /// Takes everything heard, oldest first.
    std::vector<Json> takeAll() { return std::exchange(heard, {}); }

    void leave()
    {
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
            client = nullptr;
        }
    }

    engine::Ref<engine::net::SocketIoClient> client;
    std::string session;
    std::vector<int> awaited;
    bool entered = false;
    /// The answers to the entry packets, oldest first.
    std::vector<Json> entries;
    std::vector<Json> heard;
};

/// An arena fight that the server booked: whom the player attacked, and whether it won.
struct ArenaFight {
    std::int64_t opponent = 0;
    bool won = false;
};

/// What the server acknowledged to one scripted player, to be found in its database afterwards.
struct Acknowledged {
    int notes = 0;
    int posts = 0;
    /// PvP fights counted, over HTTP and in the real-time war.
    int fights = 0;
    /// Guild-war attacks whose results the server answered.
    int warFights = 0;
    /// The guild war's refused attacks, by the server's reason.
    std::map<int, int> warRefusals;
    std::vector<ArenaFight> arenaFights;
};

/// One scripted player of the game's world: an account with a league profile and a guild, on the main channel,
/// the real-time war and the guild war, acting a step at a time.
class ScriptedPlayer {
public:
    ScriptedPlayer(int httpPort, int index) : chat(httpPort, fmt::format("Crowd {}", index)), http(httpPort)
    {
        ask(leagueProfileRequest, members({{"gster", squad()}, {"elite", squad()}, {"power", 1000.0 + 37 * index}}));
    }

    Json ask(int number, const Json& body)
    {
        return wire::openReply(http.post(wire::requestEnvelope(number, chat.session, body).dump()).body)
            .value_or(Json());
    }

    /// Founds a guild in a war league, with its home region.
    std::int64_t found(int number, int league, int homeRegion)
    {
        Json create = members({{"power", 1000.0}, {"maingster", 100010001}, {"maingster_r", 3}});
        create["gname"] = fmt::format("Crowd Crew {}", number);
        create["gdesc"] = "";
        create["joinType"] = 0;
        create["markBack"] = 0;
        create["markIcon"] = 0;
        ask(createGuildRequest, create);
        guid = ask(guildRequest, members({{"power", 1000.0}}))["guid"].int64_value();
        ask(warLeagueRequest, members({{"league", league}}));
        ask(warHomeRequest, members({{"home", homeRegion}}));
        warLeague = league;
        home = homeRegion;
        return guid;
    }

    void join(std::int64_t guild, int league, int homeRegion)
    {
        ask(joinGuildRequest,
            members({{"guid", guild}, {"power", 1000.0}, {"maingster", 100010001}, {"maingster_r", 3}}));
        guid = guild;
        warLeague = league;
        home = homeRegion;
    }

    void connect(const std::string& mainAddress, const std::string& realTimeAddress, const std::string& warAddress)
    {
        chat.join(mainAddress);
        realTime.enter(realTimeAddress, channel::realTimeEntry, chat.session, Json(Json::object()));
        war.enter(warAddress, channel::warEntry, chat.session, homeEntry());
    }

    /// The war entry into the guild's home region of the map.
    Json homeEntry() const
    {
        return members({{"gster", squad()}, {"power", 1000.0}, {"region", home}, {"league", warLeague}});
    }

    /// One thing a player does, chosen by the crowd's dice.
    void act(std::mt19937& dice, const std::vector<std::int64_t>& others)
    {
        switch (std::uniform_int_distribution<int>(0, 6)(dice)) {
        case 0: chat.say(fmt::format("turn {}", ++said)); break;
        case 1:
            if (ask(writePostRequest,
                    members({{"text", fmt::format("Meet at the docks, {}.", said)}, {"name", "x"}}))["ret"]
                    .int_value() == 1)
                ++acknowledged.posts;
            break;
        case 2: {
            const std::int64_t to = others[std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(dice)];
            if (to != chat.uid &&
                ask(sendNoteRequest, members({{"suid", to}, {"text", "See you at the docks."}}))["ret"].int_value() ==
                    1)
                ++acknowledged.notes;
            break;
        }
        case 3: fightTheLeague(dice); break;
        case 4:
            if (realTime.entered && !realTimeFight) {
                realTime.send(channel::realTimeAttack, members({{"uid2", builtInRival}}));
                realTimeFight = true;
            }
            break;
        case 5: lookForARegion(dice); break;
        case 6:
            if (war.entered && step == WarStep::idle) {
                war.reenter(channel::warSEntry, members({{"region", arenaRegion}, {"league", warLeague}}));
                step = WarStep::enteringTheArena;
            }
            break;
        }
    }

    bool fighting() const { return realTimeFight || step != WarStep::idle; }

    /// As a member on the war map does: looks at a region that its guild does not hold and that nobody is
    /// attacking, as far as the league's news tell, to attack it if the region's own answer agrees.
    void lookForARegion(std::mt19937& dice)
    {
        if (!war.entered || step != WarStep::idle)
            return;
        std::vector<int> open;
        for (int region = firstRegion; region <= lastRegion; ++region)
            if (held[region] != guid && !attacked.contains(region))
                open.push_back(region);
        if (open.empty())
            return;
        target = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(dice)];
        war.send(warPacket::changeRegion, members({{"league", warLeague}, {"region", target}}));
        step = WarStep::looking;
    }

    /// Sends the heartbeats of its fights under way, and the results of those whose start was answered; counts
    /// those that the server counted.
    void finishFights(std::mt19937& dice)
    {
        if (realTimeFight)
            realTime.beat();
        playTheWar(dice);
        const Json won = members({{"ret", 1}, {"death", 0}, {"total", 1}, {"death2", 1}, {"total2", 1}, {"type", 0}});
        for (const Json& answer : realTime.take(channel::realTimeAttack)) {
            if (answer["ret"].int_value() == 1)
                realTime.send(channel::realTimeResult, won);
            else
                realTimeFight = false;
        }
        for (const Json& result : realTime.take(channel::realTimeResult)) {
            acknowledged.fights += result["reset"].int_value() == 0 ? 1 : 0;
            realTimeFight = false;
        }
    }

    /// Takes the next step on the war channel from what it heard: the league's news of the map, the answers to its
    /// region, its attack and its result, and in the arena the opponents, the fight and its booking.
    void playTheWar(std::mt19937& dice)
    {
        for (const Json& entry : std::exchange(war.entries, {})) {
            const int number = entry["p"].int_value();
            if (number == channel::warSEntry && step == WarStep::enteringTheArena)
                step = entry["ret"].int_value() == 1 ? WarStep::choosing : WarStep::idle;
            if (number == channel::warEntry && step == WarStep::goingHome) {
                held[home] = entry["guid"].int64_value();
                step = WarStep::idle;
            }
        }
        for (const Json& packet : war.takeAll())
            hear(packet, dice);
        if (step == WarStep::fighting || step == WarStep::fightingInTheArena) {
            war.beat();
            if (--turnsLeft > 0)
                return;
            fightWon = dice() % 2 == 0;
            const int won = fightWon ? 1 : 0;
            if (step == WarStep::fighting) {
                war.send(warPacket::result,
                         members({{"ret", won}, {"death", 1 - won}, {"total", 1}, {"type", 0}, {"v2", 1}}));
                step = WarStep::reporting;
            } else {
                war.send(
                    channel::warSResult,
                    members(
                        {{"ret", won}, {"death", 1 - won}, {"total", 1}, {"death2", won}, {"total2", 1}, {"type", 0}}));
                step = WarStep::reportingInTheArena;
            }
        }
    }

    void hear(const Json& packet, std::mt19937& dice)
    {
        const int number = packet["p"].int_value();
        // The map's news name their league and region; the arena's packets of the same numbers do not.
        if (packet.has("region") && packet["league"].int_value() == warLeague) {
            const int region = packet["region"].int_value();
            if (number == warPacket::attackStarted)
                attacked.insert(region);
            if (number == warPacket::attackEnded)
                attacked.erase(region);
            if (number == warPacket::conquered)
                held[region] = packet["guid"].int64_value();
        }
        if (number == warPacket::changeRegion && step == WarStep::looking) {
            held[target] = packet["guid"].int64_value();
            if (held[target] != guid && !attacked.contains(target)) {
                war.send(warPacket::attack, members({{"league", warLeague}, {"region", target}}));
                step = WarStep::attacking;
            } else {
                step = WarStep::idle;
            }
        } else if (number == warPacket::attack && step == WarStep::attacking) {
            if (packet["ret"].int_value() == 1) {
                step = WarStep::fighting;
                turnsLeft = fightTurns;
            } else {
                ++acknowledged.warRefusals[packet["err_code"].int_value()];
                step = WarStep::idle;
            }
        } else if (number == warPacket::result && step == WarStep::reporting) {
            if (packet["ret"].int_value() == 1)
                ++acknowledged.warFights;
            step = WarStep::idle;
        } else if (number == channel::warSList && step == WarStep::choosing) {
            const auto& list = packet["list"].array_items();
            if (list.empty()) {
                goHome();
                return;
            }
            opponent = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(dice)]["uid"].int64_value();
            war.send(channel::warSFight, members({{"uid2", opponent}}));
            step = WarStep::askingInTheArena;
        } else if (number == channel::warSFight && step == WarStep::askingInTheArena) {
            if (packet["ret"].int_value() == 1) {
                step = WarStep::fightingInTheArena;
                turnsLeft = fightTurns;
            } else {
                goHome();
            }
        } else if (number == channel::warSResult && step == WarStep::reportingInTheArena) {
            if (packet["reset"].int_value() == 0)
                acknowledged.arenaFights.push_back({opponent, fightWon});
            goHome();
        }
    }

    /// Back from the arena to the guild's home on the map, on the same channel.
    void goHome()
    {
        war.reenter(channel::warEntry, homeEntry());
        step = WarStep::goingHome;
    }

    void fightTheLeague(std::mt19937& dice)
    {
        const Json lobby = ask(pvpLobbyRequest, Json(Json::object()));
        const auto& list = lobby["list"].array_items();
        if (list.empty())
            return;
        const std::int64_t opponent =
            list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(dice)]["uid"].int64_value();
        if (ask(pvpFightRequest, members({{"uid2", opponent}, {"rev", 0}}))["ret"].int_value() != 1)
            return;
        const Json result =
            members({{"ret", static_cast<int>(dice() % 2)}, {"uid2", opponent}, {"pvpCounting", ++pvpCounting}});
        if (ask(pvpResultRequest, result)["ret"].int_value() == 1)
            ++acknowledged.fights;
    }

    void leave()
    {
        realTime.leave();
        war.leave();
        if (chat.client) {
            chat.client->setDelegate(nullptr);
            chat.client->disconnect();
            chat.client = nullptr;
        }
    }

    test::ChatPeer chat;
    test::HttpPeer http;
    FightClient realTime{{channel::realTimeAttack, channel::realTimeResult}};
    FightClient war{{warPacket::changeRegion, warPacket::attack, warPacket::result, warPacket::attackStarted,
                     warPacket::attackEnded, warPacket::conquered, channel::warSList, channel::warSFight,
                     channel::warSResult}};
    std::int64_t guid = 0;
    int warLeague = 1;
    int home = homes[0];
    Acknowledged acknowledged;

private:
    /// Where the player stands on the war channel: each step waits for the server's answer to the last.
    enum class WarStep {
        idle,
        looking,
        attacking,
        fighting,
        reporting,
        enteringTheArena,
        choosing,
        askingInTheArena,
        fightingInTheArena,
        reportingInTheArena,
        goingHome
    };

    int said = 0;
    int pvpCounting = 0;
    bool realTimeFight = false;
    WarStep step = WarStep::idle;
    int turnsLeft = 0;
    bool fightWon = false;
    /// The region looked at or attacked, and the arena's opponent.
    int target = 0;
    std::int64_t opponent = 0;
    /// What the league's news told of the map: the guild holding each region (0 for none), those under attack.
    std::map<int, std::int64_t> held;
    std::set<int> attacked;
};

/// Steps the game until `done`, for at most `limit` of real time: the crowd's sockets answer in real time, whatever
/// the game's clock does meanwhile.
bool advanceUntil(GameDriver& game, const std::function<bool()>& done, std::chrono::seconds limit)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        game.advance(0.1f);
    }
    return true;
}

/// The addresses of the game's world, as the game itself was pointed at them.
std::string address(int entry)
{
    return ANetManager::getInstance()->serverUrl(entry + UserDataManager::getInstance()->serverIndex.get());
}

/// How many clients the world's main channel holds, as a newcomer is told.
int presentOnTheMainChannel(GameDriver& game)
{
    test::ChatPeer probe(game.httpPort(), "Probe");
    probe.join(address(ANetManager::mainAddresses));
    EXPECT_TRUE(advanceUntil(
        game, [&] { return probe.entry.is_object(); }, std::chrono::seconds(20)));
    return probe.entry["count"].int_value();
}

/// The players that a newcomer to the real-time war finds online there.
std::vector<std::int64_t> onlineInTheRealTimeWar(GameDriver& game)
{
    test::ChatPeer probe(game.httpPort(), "Onlooker");
    FightClient client({channel::realTimeList});
    client.enter(address(ANetManager::realTimeAddresses), channel::realTimeEntry, probe.session, Json(Json::object()));
    std::vector<Json> lists;
    EXPECT_TRUE(advanceUntil(
        game,
        [&] {
            lists = client.take(channel::realTimeList);
            return !lists.empty();
        },
        std::chrono::seconds(20)));
    std::vector<std::int64_t> uids;
    for (const Json& row : lists.empty() ? Json::array() : lists.front()["list"].array_items())
        if (row["uid"].int64_value() > 1000)
            uids.push_back(row["uid"].int64_value());
    return uids;
}

/// Fifty scripted players and the real game share one server for `wall` of real time. The heap is read every
/// `sample`; after `settled` it must stay within a margin of where it stood then.
void playWithACrowd(std::chrono::seconds wall, std::chrono::seconds settled, std::chrono::seconds sample)
{
    server::ServerConfig settings;
    settings.limits.accountsPerAddressPerHour = crowdSize + 10;
    GameDriver game(test::middlePlayer(), settings);
    const int uid = UserDataManager::getInstance()->getUid();
    const std::string name = UserDataManager::getInstance()->getNickName();
    const int presentBefore = presentOnTheMainChannel(game);

    std::vector<std::unique_ptr<ScriptedPlayer>> crowd;
    std::vector<std::int64_t> uids;
    for (int index = 0; index < crowdSize; ++index) {
        crowd.push_back(std::make_unique<ScriptedPlayer>(game.httpPort(), index));
        uids.push_back(crowd.back()->chat.uid);
    }
    std::vector<std::int64_t> guids;
    const auto leagueOf = [](int guild) { return guild % warLeagues + 1; };
    const auto homeOf = [](int guild) { return homes[guild / warLeagues]; };
    for (int guild = 0; guild < guilds; ++guild)
        guids.push_back(crowd[static_cast<std::size_t>(guild)]->found(guild + 1, leagueOf(guild), homeOf(guild)));
    for (int index = guilds; index < crowdSize; ++index)
        crowd[static_cast<std::size_t>(index)]->join(guids[static_cast<std::size_t>(index % guilds)],
                                                     leagueOf(index % guilds), homeOf(index % guilds));
    for (const auto& player : crowd)
        player->connect(address(ANetManager::mainAddresses), address(ANetManager::realTimeAddresses),
                        address(ANetManager::warAddresses));
    EXPECT_TRUE(advanceUntil(
        game,
        [&] {
            return std::all_of(crowd.begin(), crowd.end(), [](const auto& player) {
                return player->chat.entry.is_object() && player->realTime.entered && player->war.entered;
            });
        },
        std::chrono::seconds(60)))
        << std::count_if(crowd.begin(), crowd.end(), [](const auto& player) { return player->chat.entry.is_object(); })
        << " on the main channel, "
        << std::count_if(crowd.begin(), crowd.end(), [](const auto& player) { return player->realTime.entered; })
        << " in the real-time war, "
        << std::count_if(crowd.begin(), crowd.end(), [](const auto& player) { return player->war.entered; })
        << " in the guild war, of " << crowd.size();

    std::mt19937 dice(static_cast<std::mt19937::result_type>(test::runSeed(5)));
    const Clock::time_point begun = Clock::now();
    Clock::time_point nextSample = begun;
    std::vector<std::size_t> heap;
    std::printf("%8s %12s %8s\n", "real s", "heap bytes", "turns");
    for (int turn = 0; Clock::now() - begun < wall; ++turn) {
        for (int act = 0; act < actsPerTurn; ++act)
            crowd[std::uniform_int_distribution<std::size_t>(0, crowd.size() - 1)(dice)]->act(dice, uids);
        game.advance(turnSeconds);
        for (const auto& player : crowd)
            player->finishFights(dice);
        if (Clock::now() >= nextSample) {
            nextSample += sample;
            // Only the chat's messages are kept by the crowd's clients.
            for (const auto& player : crowd)
                player->chat.heard.clear();
            if (Clock::now() - begun >= settled)
                heap.push_back(GameDriver::memoryInUse());
            std::printf("%8.0f %12zu %8d\n", std::chrono::duration<double>(Clock::now() - begun).count(),
                        GameDriver::memoryInUse(), turn);
            std::fflush(stdout);
        }
    }
    // The fights under way end, and no new one begins.
    EXPECT_TRUE(advanceUntil(
        game,
        [&] {
            for (const auto& player : crowd)
                player->finishFights(dice);
            return std::none_of(crowd.begin(), crowd.end(), [](const auto& player) { return player->fighting(); });
        },
        std::chrono::seconds(30)));

    ASSERT_GE(heap.size(), 2u);
    // Rooms, recent talk and statement caches fill as the crowd plays; a leak grows without end.
    const std::size_t margin = heap.front() / 10 + (4u << 20);
    for (std::size_t index = 1; index < heap.size(); ++index)
        EXPECT_LE(heap[index], heap.front() + margin) << "the heap grew by sample " << index + 1;

    Acknowledged all;
    // The arena's record that each player's booked fights make, as attacker and as the attacked.
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> arenaRecords;
    for (const auto& player : crowd) {
        all.notes += player->acknowledged.notes;
        all.posts += player->acknowledged.posts;
        all.fights += player->acknowledged.fights;
        all.warFights += player->acknowledged.warFights;
        for (const auto& [reason, count] : player->acknowledged.warRefusals)
            all.warRefusals[reason] += count;
        for (const ArenaFight& fight : player->acknowledged.arenaFights) {
            all.arenaFights.push_back(fight);
            auto& [win, lose] = arenaRecords[player->chat.uid];
            ++(fight.won ? win : lose);
            if (std::find(uids.begin(), uids.end(), fight.opponent) != uids.end()) {
                auto& [theirWin, theirLose] = arenaRecords[fight.opponent];
                ++(fight.won ? theirLose : theirWin);
            }
        }
    }
    std::string refusals;
    for (const auto& [reason, count] : all.warRefusals)
        refusals += fmt::format(" {} for reason {},", count, reason);
    std::printf("%d notes, %d posts, %d league fights, %d guild-war fights (refused:%s), %zu arena fights\n", all.notes,
                all.posts, all.fights, all.warFights, refusals.empty() ? " none," : refusals.c_str(),
                all.arenaFights.size());
    EXPECT_TRUE(all.notes > 0 && all.posts > 0 && all.fights > 0 && all.warFights > 0 && !all.arenaFights.empty())
        << "the crowd was refused";

    // What the server acknowledged stands in its database.
    {
        server::Database db(game.folder() / "server" / "server.sqlite");
        db.transaction([&] {
            for (const auto& player : crowd) {
                const std::int64_t who = player->chat.uid;
                SCOPED_TRACE(fmt::format("player {}", who));
                EXPECT_EQ(db.integer("SELECT COUNT(*) FROM notes WHERE sender = ?", {who}), player->acknowledged.notes);
                EXPECT_EQ(db.integer("SELECT COUNT(*) FROM guild_posts WHERE uid = ?", {who}),
                          player->acknowledged.posts);
                EXPECT_EQ(
                    db.integer("SELECT COALESCE(SUM(win + lose), 0) FROM league_standings WHERE uid = ? AND league = 0",
                               {who}),
                    player->acknowledged.fights);
                const auto kept = db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'arena'", {who});
                const Json arena = kept->next() ? Json::tryParse(kept->text(0)).value_or(Json()) : Json();
                const auto [win, lose] = arenaRecords[who];
                EXPECT_EQ(arena["win"].int64_value(), win) << "arena wins";
                EXPECT_EQ(arena["lose"].int64_value(), lose) << "arena losses";
            }
        });
    }

    // Once the crowd has gone, no client of theirs is still bound on the server.
    for (const auto& player : crowd)
        player->leave();
    const Clock::time_point calm = Clock::now() + std::chrono::seconds(2);
    advanceUntil(
        game, [calm] { return Clock::now() > calm; }, std::chrono::seconds(3));
    EXPECT_EQ(presentOnTheMainChannel(game), presentBefore);
    for (const std::int64_t online : onlineInTheRealTimeWar(game))
        EXPECT_EQ(std::find(uids.begin(), uids.end(), online), uids.end()) << online << " is still online";
    crowd.clear();

    game.restart();
    ASSERT_TRUE(game.waitForMainScene());
    EXPECT_EQ(UserDataManager::getInstance()->getUid(), uid);
    EXPECT_EQ(UserDataManager::getInstance()->getNickName(), name);
}

} // namespace

TEST(ManyPlayers, FiftyScriptedPlayersShareTheServerWithTheGameForTwoMinutes)
{
    playWithACrowd(std::chrono::seconds(105), std::chrono::seconds(40), std::chrono::seconds(10));
}

TEST(ManyPlayersSoak, FiftyScriptedPlayersShareTheServerWithTheGameForHalfAnHour)
{
    playWithACrowd(std::chrono::minutes(30), std::chrono::minutes(5), std::chrono::minutes(1));
}
