/*
 * Tests server::RealTimeRoom directly, with counting clients in place of sockets and no server
 * running. Crowd fills a room from a map of powers and keeps that map, so the room's answers can
 * be compared with a slow, plain calculation over the same players. One test does this for the
 * nearest lists and for the players whose lists a move touches, on small cases and on a random
 * crowd. The others build rooms by hand to check players with two clients and the reporting of
 * changed ranks.
 */
#include "server/Sockets.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace test {
namespace {

// The peers and the room calls have to name the same world, since the room is asked for its
// players by world.
constexpr int world = 5;

/// A client that only counts what it is sent.
struct CountingPeer : server::SocketPeer {
    CountingPeer() : SocketPeer(server::Channel::realTime, world) {}
    void emit(std::string_view, const std::string&) override { ++heard; }
    int heard = 0;
};

// Rank starts at 0, the value the rank test relies on when it expects unranked players to count as
// unchanged.
Json rowOf(std::int64_t uid, double power)
{
    Json row;
    row["uid"] = uid;
    row["power"] = power;
    row["rank"] = 0;
    return row;
}

/// A room of players by power, one client each.
struct Crowd {
    explicit Crowd(const std::map<std::int64_t, double>& powers) : powers(powers)
    {
        for (const auto& [uid, power] : powers) {
            peers[uid] = std::make_unique<CountingPeer>();
            room.add(peers[uid].get(), world, uid, rowOf(uid, power));
        }
    }

    /// The distances from `uid`'s power to those of the others that the room lists for it, in order.
    std::vector<double> listedDistances(std::int64_t uid, std::size_t most) const
    {
        // A player who is not in the crowd is measured from 0, so the nearest to them are those
        // with the lowest powers.
        const double power = powers.contains(uid) ? powers.at(uid) : 0;
        std::vector<double> distances;
        for (const Json& row : room.nearest(world, uid, most)) {
            EXPECT_NE(row["uid"].int64_value(), uid) << "never oneself";
            distances.push_back(std::abs(row["power"].number_value() - power));
        }
        // Sorted so that the comparison depends on which distances were listed and not on the
        // order of the rows.
        std::sort(distances.begin(), distances.end());
        return distances;
    }

    /// The same by the plain rule: every other's distance, the nearest `most`. Ties make the players chosen open,
    /// never their distances.
    std::vector<double> nearestDistances(std::int64_t uid, std::size_t most) const
    {
        const double power = powers.contains(uid) ? powers.at(uid) : 0;
        std::vector<double> distances;
        for (const auto& [other, otherPower] : powers)
            if (other != uid)
                distances.push_back(std::abs(otherPower - power));
        std::sort(distances.begin(), distances.end());
        // Taking the smaller size matters: resize() to a larger `most` would pad the list with
        // zero distances. For three players and a `most` of 30 it keeps 2.
        distances.resize(std::min(distances.size(), most));
        return distances;
    }

    // Asks the room and also checks that the peer it names is the one that entered for that
    // player. The lookup in `peers` works after a removal too, because leaving the room does not
    // erase the peer here.
    std::set<std::int64_t> concerned(std::int64_t moved, double power, std::size_t most) const
    {
        std::set<std::int64_t> uids;
        for (const server::RealTimeRoom::Client& client : room.concerned(world, moved, power, most)) {
            EXPECT_EQ(client.peer, peers.at(client.uid).get());
            uids.insert(client.uid);
        }
        return uids;
    }

    /// Those whose nearest `most` hold the player at `power`: fewer than `most` others, but the one who moved, are
    /// strictly nearer to them.
    std::set<std::int64_t> concernedByRule(std::int64_t moved, double power, std::size_t most) const
    {
        std::set<std::int64_t> uids;
        for (const auto& [uid, mine] : powers) {
            // A player's own move does not make them one of those to be told.
            if (uid == moved)
                continue;
            const double distance = std::abs(mine - power);
            std::size_t nearer = 0;
            // Strictly nearer, so a tie still counts as being on the list. With powers 100, 300,
            // 300, 500, 500, 700, a move by 12 at 300 and `most` 2, player 14 at 500 is 200 away
            // and has one nearer, 15, so is concerned. Player 16 at 700 is 400 away with two
            // nearer, 14 and 15, and is not.
            for (const auto& [other, theirs] : powers)
                nearer += other != uid && other != moved && std::abs(theirs - mine) < distance ? 1 : 0;
            if (nearer < most)
                uids.insert(uid);
        }
        return uids;
    }

    std::map<std::int64_t, double> powers;
    // Declared before the room so that it is destroyed after it: the room holds plain pointers to
    // these peers and does not own them.
    std::map<std::int64_t, std::unique_ptr<CountingPeer>> peers;
    server::RealTimeRoom room;
};

TEST(RealTimeRoom, ListsTheNearestInPowerAndTellsThoseWhoseListsAComerChanges)
{
    struct Case {
        const char* what;
        std::map<std::int64_t, double> powers;
        std::int64_t moved;
        std::size_t most;
    };
    // The last two members are the player who moves and the list length. In the first case 13
    // moves with a length of 1: players 12 and 14 are concerned, while 11 has 12 nearer and is
    // not.
    const std::vector<Case> cases{
        {"a row of players", {{11, 100}, {12, 200}, {13, 300}, {14, 400}, {15, 500}}, 13, 1},
        {"at the top", {{11, 100}, {12, 200}, {13, 300}, {14, 400}, {15, 500}}, 15, 2},
        {"ties on both sides", {{11, 100}, {12, 300}, {13, 300}, {14, 500}, {15, 500}, {16, 700}}, 12, 2},
        {"an equal power", {{11, 100}, {12, 300}, {13, 300}, {14, 300}, {15, 900}}, 13, 1},
        {"everyone nearer than the list is long", {{11, 100}, {12, 150}, {13, 190}}, 12, 30},
        {"all at one power", {{11, 5}, {12, 5}, {13, 5}, {14, 5}}, 11, 1},
        {"a lone player", {{11, 100}}, 11, 3},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.what);
        const Crowd crowd(tried.powers);
        for (const auto& [uid, power] : tried.powers)
            EXPECT_EQ(crowd.listedDistances(uid, tried.most), crowd.nearestDistances(uid, tried.most)) << uid;
        // No case contains 99, so both sides fall back to a power of 0.
        EXPECT_EQ(crowd.listedDistances(99, tried.most), crowd.nearestDistances(99, tried.most))
            << "one who is not in is measured from nothing";
        const double power = tried.powers.at(tried.moved);
        EXPECT_EQ(crowd.concerned(tried.moved, power, tried.most),
                  crowd.concernedByRule(tried.moved, power, tried.most));
        // A second crowd, because removing the player would spoil the first. The expected set
        // still comes from the full crowd: the rule leaves the mover out of its counts, so the
        // answer is the same before and after they go.
        Crowd left(tried.powers);
        left.room.remove(left.peers.at(tried.moved).get());
        EXPECT_EQ(left.concerned(tried.moved, power, tried.most), crowd.concernedByRule(tried.moved, power, tried.most))
            << "as the player leaves";
    }

    // A crowd with many ties, the walks against the plain rule for every player.
    std::mt19937 random(7);
    // 300 players share 61 possible powers, 0 to 600 in steps of 10, so ties are certain. The
    // fixed seed keeps a failure repeatable.
    std::map<std::int64_t, double> powers;
    for (std::int64_t uid = 1001; uid <= 1300; ++uid)
        powers[uid] = 10.0 * std::uniform_int_distribution<int>(0, 60)(random);
    const Crowd crowd(powers);
    for (const std::size_t most : {std::size_t{1}, std::size_t{4}, std::size_t{30}})
        for (const auto& [uid, power] : powers) {
            // ASSERT stops at the first mismatch, which keeps one fault from printing hundreds of
            // failures.
            ASSERT_EQ(crowd.listedDistances(uid, most), crowd.nearestDistances(uid, most)) << uid << " of " << most;
            ASSERT_EQ(crowd.concerned(uid, power, most), crowd.concernedByRule(uid, power, most))
                << uid << " of " << most;
        }
}

TEST(RealTimeRoom, APlayerOnTwoClientsIsListedOnceUntilBothHaveGone)
{
    server::RealTimeRoom room;
    // `first` and `second` enter for the same player, 2001, with different powers.
    CountingPeer first, second, other, moved;
    room.add(&first, world, 2001, rowOf(2001, 100));
    room.add(&second, world, 2001, rowOf(2001, 400));
    room.add(&other, world, 2002, rowOf(2002, 350));
    room.add(&moved, world, 2003, rowOf(2003, 10));
    // A client that enters again for another player leaves the first one's place.
    room.add(&moved, world, 2004, rowOf(2004, 20));
    EXPECT_TRUE(room.clientsOf(world, 2003).empty());

    // Seen from 350, player 2001 at 400 is 50 away and 2004 at 20 is 330 away, which fixes the
    // order of the two rows.
    const std::vector<Json> listed = room.nearest(world, 2002, 30);
    ASSERT_EQ(listed.size(), 2u) << "the player of two clients, once, and the one who came again";
    EXPECT_EQ(listed[0]["uid"].int64_value(), 2001);
    EXPECT_EQ(listed[0]["power"].number_value(), 400) << "by the newer entry";
    EXPECT_EQ(room.clientsOf(world, 2001).size(), 2u);

    room.broadcast(world, "packet", "{}");
    // A broadcast goes to clients, not players: 2001 hears it twice, once on each client, and
    // `moved` once although it entered twice.
    EXPECT_EQ(first.heard + second.heard + other.heard + moved.heard, 4);

    const std::optional<server::RealTimeRoom::Left> left = room.remove(&first);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->uid, 2001);
    // The client leaving entered with 100, but the power reported is the player's current one, set
    // by the later entry.
    EXPECT_EQ(left->power, 400);
    EXPECT_EQ(room.nearest(world, 2002, 30).size(), 2u) << "still in on the second client";
    room.remove(&second);
    EXPECT_EQ(room.nearest(world, 2002, 30).size(), 1u);
    EXPECT_FALSE(room.remove(&second)) << "gone already";
    room.emit(&second, "packet", "{}");
    // The one message is the earlier broadcast; the emit after removal must not add to it.
    EXPECT_EQ(second.heard, 1) << "nothing reaches a client that left";
}

TEST(RealTimeRoom, RanksWrittenIntoTheRowsAreThoseThatChanged)
{
    server::RealTimeRoom room;
    CountingPeer a, b, c;
    room.add(&a, world, 3001, rowOf(3001, 1));
    room.add(&b, world, 3002, rowOf(3002, 2));
    room.add(&c, world, 3003, rowOf(3003, 10));
    // Player 3003 has no standing and was at 0 already, so is left out of the result.
    EXPECT_EQ(room.updateRanks(world, {{3001, 2}, {3002, 1}}),
              (std::map<std::int64_t, std::int64_t>{{3001, 2}, {3002, 1}}));
    // The same ranks again yield nothing, and a standing of 0 given outright equals having none.
    EXPECT_EQ(room.updateRanks(world, {{3001, 2}, {3002, 1}, {3003, 0}}), (std::map<std::int64_t, std::int64_t>{}));
    EXPECT_EQ(room.updateRanks(world, {{3001, 3}}), (std::map<std::int64_t, std::int64_t>{{3001, 3}, {3002, 0}}))
        << "one without a standing has rank 0";
    // The nearest to 3003 at power 10 is 3002 at 2, whose row must show the reset to 0. On the
    // next line the nearest to 3002 is 3001, now ranked 3.
    EXPECT_EQ(room.nearest(world, 3003, 1)[0]["rank"].int64_value(), 0);
    EXPECT_EQ(room.nearest(world, 3002, 1)[0]["rank"].int64_value(), 3);
}

} // namespace
} // namespace test
