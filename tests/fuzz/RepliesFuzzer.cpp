// The readers of the server's replies and pushed packets, as the game reads them: any text that parses as an object
// goes through every reader, whose rows must come out whole whatever the members hold.
#include "Fuzzer.h"

#include "battle/FightWaves.h"
#include "guild/BottomChatPopup.h"
#include "guild/GuildFeedPopup.h"
#include "guild/GuildUserRankPopup.h"
#include "guildwar/TrainRecords.h"
#include "items/TopMedalDropHistoryPopup.h"
#include "league/LeagueRecords.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "social/NoteRecords.h"
#include "state/GuildState.h"

namespace {

template <typename Rows>
void readAtMost(const Rows& rows, std::size_t listed, const char* what)
{
    if (rows.size() > listed)
        fuzz::broken(what);
}

/// How many entries the reply's "list" holds, or 0 when it holds none.
std::size_t listed(const Json& reply)
{
    const Json& list = reply["list"];
    return list.is_array() ? list.size() : 0;
}

void readLeagues(const engine::ValueMap& reply, std::size_t rows)
{
    readAtMost(readPvPPlayers(reply), rows, "more opponents than listed");
    readAtMost(readPvPRanks(reply), rows, "more ranks than listed");
    readAtMost(readRankRounds(reply), rows, "more round ranks than listed");
    readAtMost(readRankMarks(reply), rows, "more mark ranks than listed");
    readAtMost(readPvPLegends(reply), rows, "more legends than listed");
    readAtMost(readMyPvPLegends(reply), rows, "more seasons than listed");
    readAtMost(readPvPHistory(reply), rows, "more history rows than listed");
    std::vector<stDefRank> ranks = readDefRanks(reply);
    readAtMost(ranks, rows, "more defence ranks than listed");
    sortDefRanks(ranks);
    readAtMost(readDefLegends(reply), rows, "more defence legends than listed");
    readAtMost(readMyDefLegends(reply), rows, "more defence seasons than listed");
    for (const stPvPPlayer& player : readPvPPlayers(reply))
        if (player.power < 0)
            fuzz::broken("an opponent of negative power");
}

void readSocial(const engine::ValueMap& reply, std::size_t rows)
{
    readAtMost(notesIn(reply), rows, "more notes than listed");
    readAtMost(playersIn(reply), rows, "more players than listed");
    readAtMost(favouritesIn(reply), rows, "more favourites than listed");
    readAtMost(blocksIn(reply), rows, "more blocks than listed");
    const auto list = reply.find("list");
    if (list != reply.end() && list->second.getType() == engine::Value::Type::Vector)
        for (const engine::Value& row : list->second.asValueVector())
            if (row.getType() == engine::Value::Type::Map) {
                stMedalDropHistory drop;
                readMedalDrop(row.asValueMap(), drop);
                guildRowFrom(row.asValueMap());
            }
}

void readGuild(const engine::ValueMap& reply, std::size_t rows)
{
    for (const int tab : {GuildUserRankPopup::tabPower, GuildUserRankPopup::tabDonation}) {
        const std::vector<stGuildUserRank> members = GuildUserRankPopup::ranked(reply, tab);
        readAtMost(members, rows, "more guild members than listed");
        for (std::size_t index = 0; index < members.size(); ++index)
            if (members[index].rank < 0 || members[index].rank > static_cast<int>(index) + 1)
                fuzz::broken("a member placed before the rows above him");
    }
    GuildSummary summary;
    summary.readEntry(reply);
    summary.readRefresh(reply);
    if (summary.info.maxCount < 1)
        fuzz::broken("a guild that holds nobody");
    const auto list = reply.find("list");
    if (list == reply.end() || list->second.getType() != engine::Value::Type::Vector)
        return;
    for (const engine::Value& row : list->second.asValueVector())
        if (row.getType() == engine::Value::Type::Map) {
            stFeedData::fromReply(row.asValueMap());
            stGuildInfo guild = guildRowFrom(row.asValueMap());
            guild.clampEmblem();
            if (guild.maxCount < 1 || guild.markBack < 0 || guild.markBack >= stGuildInfo::markBacks ||
                guild.markIcon < 0 || guild.markIcon >= stGuildInfo::markIcons)
                fuzz::broken("a guild row whose emblem or size the screens cannot show");
        }
}

/// The packets that the socket channels push, as the client opens them before a screen takes them.
void readPushed(const Json& reply)
{
    Json packet = reply;
    const Json opened = ANetManager::decodeEmiteData(packet);
    if (!opened.is_object())
        fuzz::broken("a pushed packet that opens to something other than an object");
    stMessage::fromPacket(opened);
    // The real-time lobby's and the war map's packet readers belong here, beside the chat's.
}

void readTraining(const Json& reply, std::size_t rows)
{
    readAtMost(training::readPlayers(reply), rows, "more training rivals than listed");
    readAtMost(training::readHistory(reply), rows, "more training history than listed");
    for (const char* key : {"gster", "squad", "team"})
        if (reply.has(key))
            training::readTeam(reply[key], 1, "rival", 1.0);
    for (const char* key : {"power", "powerE", "point"})
        if (training::wholeFigure(reply[key]) < 0)
            fuzz::broken("a whole figure below 0");
}

void readFights(const Json& reply)
{
    const Json& list = reply["list"];
    const std::size_t count = list.is_array() ? list.size() : 0;
    for (std::size_t index = 0; index < count; ++index) {
        const Json& entry = list[index];
        idOf(entry);
        readMatchPlayer(entry);
        readOutgoingWave(entry, static_cast<int>(index), index + 1 == count);
        readOutgoingLevel(entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parsed = Json::tryParse(fuzz::bytesOf(data, size));
    if (!parsed || !parsed->is_object())
        return 0;
    const Json& reply = *parsed;
    const engine::ValueMap map = valuejson::toValueMap(reply);
    const std::size_t rows = listed(reply);
    readLeagues(map, rows);
    readSocial(map, rows);
    readGuild(map, rows);
    readPushed(reply);
    readTraining(reply, rows);
    readFights(reply);
    return 0;
}
