#pragma once

#include "battle/FightTeams.h"
#include "net/wire/Json.h"

#include <cstdint>
#include <string>
#include <vector>

/// An opponent of the training ladder: a member of another guild, with the figures the list shows. Uids of 1000 or
/// less are the server's built-in members, whose names go through the text table.
struct stTrainPlayer {
    static constexpr int lastBuiltIn = 1000;
    static constexpr int lowestGrade = 5;

    int guid = 0;
    std::string gname;
    int grade = lowestGrade;
    int uid = 0;
    int rank = 0;
    std::string name;
    std::int64_t power = 0;
    int mainId = 0;
    int mainR = 0;
    std::string country;
};

/// One fight of the training history, from the player's side: `camp` 1 when the player attacked, `ret` 1 when the
/// player won, `rev` 1 once a defence has been answered; `min` minutes ago.
struct stGuildTrainHistory {
    int index2 = 0;
    int guid2 = 0;
    std::string gname;
    int uid2 = 0;
    std::string name;
    int min = 0;
    int ret = 0;
    int camp = 0;
    int rev = 0;
    std::string country;
};

namespace training {

/// The opponents of a reply's "list"; a grade outside 1 to 5 reads as 5.
std::vector<stTrainPlayer> readPlayers(const Json& reply);
std::vector<stGuildTrainHistory> readHistory(const Json& reply);
/// One stored team of a reply: the gangsters of `squad` that are not wanted this week, under `id` and `name`.
stMatchTrain readTeam(const Json& squad, int id, std::string name, double power);
/// A name as a list shows it: a built-in member's through the text table, a player's as it came.
std::string shownName(const std::string& name, int uid);
/// A 64-bit figure from a reply's number, the fraction dropped; 0 for anything not above 0.
std::int64_t wholeFigure(const Json& value);

} // namespace training
