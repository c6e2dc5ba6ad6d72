#pragma once

#include <cstdint>
#include <string>
#include <vector>

class UserDataManager;

namespace test {

/// A player as a test describes it. The driver writes it through the game's own state and save code, then starts
/// the game on those files, so that a test begins where a real player would stand.
class Player {
public:
    /// Where a described gangster works.
    enum class Work { Idle, Business, Turf };

    /// One gangster of the table row `id`; a turf worker works on area `area`.
    struct Gangster {
        int id = 0;
        int level = 1;
        int rarity = 0;
        Work work = Work::Idle;
        int area = 0;
    };
    struct Tool {
        int id = 0;
        int count = 1;
    };
    struct Turf {
        int area = 0;
        int level = 1;
    };

    Player& round(int value);
    Player& gold(std::uint64_t value);
    Player& gems(int value);
    Player& marks(std::int64_t value);
    Player& tickets(int value);
    Player& rebirths(std::int64_t value);
    Player& name(std::string value);
    Player& gangster(int id, int level = 1, int rarity = 0, Work work = Work::Idle, int area = 0);
    /// Every gangster of the table at that level and rarity, idle.
    Player& everyGangster(int level, int rarity);
    Player& tool(int id, int count = 1);
    /// Every tool of the table, that many of each.
    Player& everyTool(int count);
    /// Business tables open, beyond the first.
    Player& businesses(int extraTables);
    Player& turf(int area, int level = 1);
    /// Every area of the table at that level.
    Player& everyTurf(int level);

    /// Puts the description into the running game's state and writes every save file at once.
    void writeInto(UserDataManager& user) const;

private:
    int roundValue = 0;
    std::uint64_t goldValue = 0;
    int gemValue = 0;
    std::int64_t markValue = 0;
    int ticketValue = 0;
    std::int64_t rebirthValue = 0;
    std::string nickName;
    std::vector<Gangster> gangsters;
    int everyGangsterLevel = 0;
    int everyGangsterRarity = 0;
    std::vector<Tool> tools;
    int everyToolCount = 0;
    int extraBusinesses = 0;
    std::vector<Turf> areas;
    int everyTurfLevel = 0;
};

/// A player who has just begun.
Player newPlayer();
/// A player some hours in: a few gangsters at work, tools, one area of turf.
Player middlePlayer();
/// A player with all there is: every gangster and tool, every table and area, currencies near their limits.
Player maxedPlayer();

} // namespace test
