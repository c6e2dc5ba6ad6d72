/*
 * Turns the JSON replies of guild training into plain records: the opponents, the fight history
 * and a stored team. The readers keep the order of the reply and share two helpers, one that
 * settles which form of a name is shown and one that brings a number into 64-bit range. They store
 * nothing themselves; the caller owns what is returned.
 */
#include "guildwar/TrainRecords.h"

#include "core/DataLoader.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <limits>

namespace training {

std::int64_t wholeFigure(const Json& value)
{
    const double figure = value.number_value();
    // As a double this limit rounds up to 2^63, so the test with >= below catches the first value
    // whose cast would overflow.
    constexpr double limit = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(figure > 0))
        return 0;
    return figure >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(figure);
}

std::string shownName(const std::string& name, int uid)
{
    return uid > stTrainPlayer::lastBuiltIn ? name : DataLoader::getInstance()->getLocalizedString(name, false);
}

std::vector<stTrainPlayer> readPlayers(const Json& reply)
{
    std::vector<stTrainPlayer> players;
    for (const Json& row : reply["list"].array_items()) {
        stTrainPlayer player;
        player.guid = row["guid"].int_value();
        player.gname = row["gname"].string_value();
        player.grade = row["grade"].int_value();
        if (player.grade < 1 || player.grade > stTrainPlayer::lowestGrade)
            player.grade = stTrainPlayer::lowestGrade;
        player.uid = row["uid"].int_value();
        player.rank = row["rank"].int_value();
        // Needs the uid read above, because shownName decides by it.
        player.name = shownName(row["name"].string_value(), player.uid);
        player.power = wholeFigure(row["power"]);
        player.mainId = row["main"]["id"].int_value();
        player.mainR = row["main"]["r"].int_value();
        player.country = row["country"].string_value();
        players.push_back(std::move(player));
    }
    return players;
}

std::vector<stGuildTrainHistory> readHistory(const Json& reply)
{
    std::vector<stGuildTrainHistory> rows;
    // The values fill the struct by position, so this order must match the order of its fields.
    for (const Json& row : reply["list"].array_items())
        rows.push_back({row["index2"].int_value(), row["guid2"].int_value(), row["gname"].string_value(),
                        row["uid2"].int_value(), row["name"].string_value(), row["min"].int_value(),
                        row["ret"].int_value(), row["camp"].int_value(), row["rev"].int_value(),
                        row["country"].string_value()});
    return rows;
}

stMatchTrain readTeam(const Json& squad, int id, std::string name, double power)
{
    stMatchTrain team;
    team.id = id;
    team.name = std::move(name);
    // Wrapped as Json to pass the same limits as a reply's number: 12.9 gives 12 and -3 gives 0.
    team.value = wholeFigure(Json(power));
    const UserDataManager* user = UserDataManager::getInstance();
    for (const Json& entry : squad.array_items()) {
        stMatchPlayer player = readMatchPlayer(entry);
        // A skipped gangster leaves no gap, so the team can be shorter than the squad, while its
        // value stays the power passed in.
        if (!user->isSubeGangster(player.id))
            team.players.push_back(std::move(player));
    }
    return team;
}

} // namespace training
