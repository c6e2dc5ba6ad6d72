/*
 * Collects a player's description through chained setters and turns it into game state in one
 * pass. The setters only store values, so nothing reaches the game until writeInto runs. It then
 * writes the counters, areas, gangsters and tools in that order, raises the slot counts to fit
 * what is held, and saves last. Rows are looked up in the game's tables, and an id they lack is
 * reported as a test failure while the rest is still written. The ready-made players at the end
 * are such descriptions, still unwritten.
 */
#include "tests/driver/Player.h"

#include "core/plain/Records.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {

Player& Player::round(int value)
{
    roundValue = value;
    return *this;
}

Player& Player::gold(std::uint64_t value)
{
    goldValue = value;
    return *this;
}

Player& Player::gems(int value)
{
    gemValue = value;
    return *this;
}

Player& Player::marks(std::int64_t value)
{
    markValue = value;
    return *this;
}

Player& Player::tickets(int value)
{
    ticketValue = value;
    return *this;
}

Player& Player::rebirths(std::int64_t value)
{
    rebirthValue = value;
    return *this;
}

Player& Player::name(std::string value)
{
    nickName = std::move(value);
    return *this;
}

// Repeated calls add up, while a second call to a setter of a single value replaces the first.
Player& Player::gangster(int id, int level, int rarity, Work work, int area)
{
    gangsters.push_back({id, level, rarity, work, area});
    return *this;
}

// Keeps just the two numbers; writeInto reads the table later. Level 0 counts as not asked for,
// and the gangsters named one by one are still hired as well.
Player& Player::everyGangster(int level, int rarity)
{
    everyGangsterLevel = level;
    everyGangsterRarity = rarity;
    return *this;
}

Player& Player::tool(int id, int count)
{
    tools.push_back({id, count});
    return *this;
}

Player& Player::everyTool(int count)
{
    everyToolCount = count;
    return *this;
}

Player& Player::businesses(int extraTables)
{
    extraBusinesses = extraTables;
    return *this;
}

Player& Player::turf(int area, int level)
{
    areas.push_back({area, level});
    return *this;
}

Player& Player::everyTurf(int level)
{
    everyTurfLevel = level;
    return *this;
}

void Player::writeInto(UserDataManager& user) const
{
    // Round 0 leaves the user's round alone, whereas zero gold, gems or marks are written as zero.
    if (roundValue > 0) {
        user.setRoundValue(roundValue);
        // The best round is never lowered: a best of 200 stays when round 120 is described.
        user.setRoundMax(std::max<std::int64_t>(user.getRoundMax(), roundValue));
    }
    user.setGoldV2(bingint::uint128_t(goldValue));
    user.setGem(gemValue);
    user.setMarkValue(markValue);
    // This call takes a change, not a total: with 5 tickets held and 3 described it gets -2.
    user.addTicketCount(ticketValue - user.ticketCount.get());
    user.setRebirth(rebirthValue);
    if (!nickName.empty())
        user.setNickName(nickName);
    user.addBussSlotValue(extraBusinesses);

    // Works on a copy, since this method is const and the whole table's rows are appended to the
    // named ones.
    std::vector<Turf> owned = areas;
    if (everyTurfLevel > 0)
        for (const auto& [key, row] : tables::areas())
            owned.push_back({key, everyTurfLevel});
    for (const Turf& turf : owned) {
        stAreaData* area = user.addAreaData(tables::area(turf.area));
        if (!area) {
            ADD_FAILURE() << "the described player owns area " << turf.area << ", which the tables lack";
            continue;
        }
        area->setLevel(turf.level);
    }

    std::vector<Gangster> hired = gangsters;
    if (everyGangsterLevel > 0)
        for (const auto& [id, row] : tables::gangsters())
            hired.push_back({id, everyGangsterLevel, everyGangsterRarity, Work::Idle, 0});
    // Counts business workers only, so each gets the next table from 0: of the middle player's six
    // gangsters the first two take tables 0 and 1. An id that is not found uses up no table.
    int table = 0;
    for (const Gangster& described : hired) {
        const stGangster* row = tables::gangster(described.id);
        stGangsterData* gangster = row ? user.addGangsterData(row) : nullptr;
        if (!gangster) {
            ADD_FAILURE() << "the described player owns gangster " << described.id << ", which the tables lack";
            continue;
        }
        gangster->setLevel(described.level);
        // Rarity 0 keeps the one the gangster was added with.
        if (described.rarity > 0)
            gangster->setRarity(described.rarity);
        if (described.work == Work::Business)
            gangster->setAssignment(assignment::business, table++);
        else if (described.work == Work::Turf)
            gangster->setAssignment(assignment::area, described.area);
    }
    // Must follow the hiring, as it counts all gangsters now held: six of them raise 4 slots to 6,
    // but leave 10 as they are.
    user.setGsterSlotValue(std::max(user.gsterSlot.get(), static_cast<int>(UserDataManager::mapGangsterData.size())));

    std::vector<Tool> kept = tools;
    if (everyToolCount > 0)
        for (const auto& [id, row] : tables::tools())
            kept.push_back({id, everyToolCount});
    for (const Tool& described : kept)
        if (!user.addToolCountData(tables::tool(described.id), described.count))
            ADD_FAILURE() << "the described player owns tool " << described.id << ", which the tables lack";
    user.setToolSlotValue(std::max(user.toolSlot.get(), user.getToolCount()));
    user.setToolBuffRate();

    // A failed save is recorded without stopping the others.
    EXPECT_TRUE(user.saveUserInfo(false, false, false));
    EXPECT_TRUE(user.saveGangsterInfo(false, false, false));
    EXPECT_TRUE(user.saveToolInfo(false, false));
    for (auto& [key, area] : UserDataManager::mapAreaData)
        EXPECT_TRUE(user.saveAreaInfo(&area, false, false));
    // Has to stay behind the last save call, so that the wait covers them all.
    UserDataManager::waitForSaves();
}

Player newPlayer()
{
    return {};
}

// Two gangsters run businesses, three work area 1 and one is idle, while area 2 is owned but
// unworked. The order of the calls for turf and gangsters is free, because writeInto adds areas
// first.
Player middlePlayer()
{
    using enum Player::Work;
    return Player()
        .round(120)
        .gold(25'000'000)
        .gems(800)
        .marks(40'000)
        .tickets(3)
        .rebirths(2)
        .name("Vito")
        .businesses(2)
        .turf(1, 12)
        .turf(2, 4)
        .gangster(100010001, 60, 4, Business)
        .gangster(100010002, 55, 3, Business)
        .gangster(100010003, 50, 3, Turf, 1)
        .gangster(100010004, 50, 3, Turf, 1)
        .gangster(100010005, 45, 3, Turf, 1)
        .gangster(100010006, 40, 2)
        .tool(100020001, 3)
        .tool(100020002, 2)
        .tool(100020005, 1);
}

// The amounts stay inside their types: 9'000'000'000'000'000'000 marks are just under the signed
// 64-bit limit of about 9.22e18, and the gems are below 2'147'483'647. All gangsters are idle, so
// the 80 tables, the first and 79 more, stand without workers.
Player maxedPlayer()
{
    return Player()
        .round(5000)
        .gold(4'000'000'000'000'000'000ULL)
        .gems(1'999'999'999)
        .marks(9'000'000'000'000'000'000LL)
        .tickets(999)
        .rebirths(999)
        .name("Don")
        .businesses(79)
        .everyGangster(3000, 9)
        .everyTool(99)
        .everyTurf(500);
}

} // namespace test
