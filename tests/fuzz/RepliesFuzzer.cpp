// The readers of the server's replies and pushed packets, as the game reads them: any text that parses as an object
// goes through every reader, whose rows must come out whole whatever the members hold.
#include "Fuzzer.h"

#include "app/MainScene.h"
#include "app/kit/ChannelScreen.h"
#include "battle/FightTeams.h"
#include "battle/FightWaves.h"
#include "guild/BottomChatPopup.h"
#include "guild/GuildFeedPopup.h"
#include "guild/GuildUserRankPopup.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarSMainPopup.h"
#include "guildwar/TrainRecords.h"
#include "items/TopMedalDropHistoryPopup.h"
#include "league/BottomRealMainLayer.h"
#include "league/LeagueRecords.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "social/NoteRecords.h"
#include "state/GuildState.h"

#include <cmath>

namespace {

// Fewer rows than listed is fine, as a reader may drop entries it cannot use. More would mean rows
// made up from nothing.
template <typename Rows>
void readAtMost(const Rows& rows, std::size_t listed, const char* what)
{
    if (rows.size() > listed)
        fuzz::broken(what);
}

/// How many entries the reply's "list" holds, or 0 when it holds none.
std::size_t listed(const Json& reply)
{
    // A "list" of another type, such as a text or an object, counts as no rows, so the readers
    // must then return none.
    const Json& list = reply["list"];
    return list.is_array() ? list.size() : 0;
}

// Every reader gets the same map, although a real reply would suit just one of them. Each must
// therefore cope with rows meant for another.
void readLeagues(const engine::ValueMap& reply, std::size_t rows)
{
    readAtMost(readPvPPlayers(reply), rows, "more opponents than listed");
    readAtMost(readPvPRanks(reply), rows, "more ranks than listed");
    readAtMost(readRankRounds(reply), rows, "more round ranks than listed");
    readAtMost(readRankMarks(reply), rows, "more mark ranks than listed");
    readAtMost(readPvPLegends(reply), rows, "more legends than listed");
    readAtMost(readMyPvPLegends(reply), rows, "more seasons than listed");
    readAtMost(readPvPHistory(reply), rows, "more history rows than listed");
    // Kept in a variable because sortDefRanks orders it in place. Sorting rows of arbitrary
    // content also tries its comparison on equal and extreme values.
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
    // The type is checked first, since "list" may hold anything, and the same goes for each row
    // below.
    if (list != reply.end() && list->second.getType() == engine::Value::Type::Vector)
        for (const engine::Value& row : list->second.asValueVector())
            if (row.getType() == engine::Value::Type::Map) {
                // The row readers have no result to compare here: they only have to get through
                // any map without a crash.
                stMedalDropHistory drop;
                readMedalDrop(row.asValueMap(), drop);
                guildRowFrom(row.asValueMap());
            }
}

void readGuild(const engine::ValueMap& reply, std::size_t rows)
{
    // Both tabs rank the same members by a different figure, so each order is checked.
    for (const int tab : {GuildUserRankPopup::tabPower, GuildUserRankPopup::tabDonation}) {
        const std::vector<stGuildUserRank> members = GuildUserRankPopup::ranked(reply, tab);
        readAtMost(members, rows, "more guild members than listed");
        // At most index members stand before this one, so the rank can be index + 1 at the
        // highest. Ranks 1, 1, 3 pass, since equal members may share a place, but a 4 in the third
        // row fails. Rank 0 is allowed.
        for (std::size_t index = 0; index < members.size(); ++index)
            if (members[index].rank < 0 || members[index].rank > static_cast<int>(index) + 1)
                fuzz::broken("a member placed before the rows above him");
    }
    // One summary takes the entry reply and then the refresh, so the second reader works on what
    // the first left behind. Whatever the two hold, the guild must keep room for at least one
    // member.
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
            // Has to run before the check below, which expects both emblem indices to lie from 0
            // up to one less than their number of pictures.
            guild.clampEmblem();
            if (guild.maxCount < 1 || guild.markBack < 0 || guild.markBack >= stGuildInfo::markBacks ||
                guild.markIcon < 0 || guild.markIcon >= stGuildInfo::markIcons)
                fuzz::broken("a guild row whose emblem or size the screens cannot show");
        }
}

void holdsVital(double vital)
{
    // Written as a negated range so that NaN is caught too: every comparison with NaN is false,
    // which makes the whole condition true. With vital < 1 || vital > fullVital it would slip
    // through.
    if (!(vital >= 1 && vital <= GuildWarPopup::fullVital))
        fuzz::broken("a vital outside 1 to 100");
}

/// What the real-time lobby and the arena read of their channel's packets: the opponents of a list, the
/// opponent's tools of a granted fight and the log's line of a fight's end.
void readLeagueChannels(const Json& packet)
{
    for (const Json& row : packet["list"].array_items()) {
        if (BottomRealMainLayer::readOpponent(row).power < 0)
            fuzz::broken("a real-time opponent of negative power");
        // The same row goes through the arena's reader as well as the lobby's. The rarity picks
        // the frame, and mostRarity itself is still allowed.
        const stPvPPlayer rival = GuildWarSMainPopup::readOpponent(row);
        if (rival.power < 0 || rival.mainRarity < 0 || rival.mainRarity > GuildWarSMainPopup::mostRarity)
            fuzz::broken("an arena opponent whose power or frame the rows cannot show");
    }
    // These three take the packet as a whole. Their results are not compared, so this tests that
    // they get through any object.
    MainScene::setPvpTool(valuejson::toValueMap(packet));
    channelScreen::endedLine(packet, " >> ");
    channelScreen::nameIn(packet, "uid2");
}

/// What the war map and its result read: the defenders of an attack, the holders of a region and their sums, the
/// captives and the vital lines of a fight's end.
void readWarMap(const Json& packet)
{
    std::vector<stConqureInfo> holders;
    for (const Json& row : packet["conqure"].array_items()) {
        const stWarWave wave = GuildWarPopup::setWarWaveElement(row);
        holdsVital(wave.vital);
        // A reader may leave gangsters out, but not add any to those the row lists.
        if (wave.gster.size() > row["gster"].array_items().size())
            fuzz::broken("a defender with more gangsters than listed");
        // Infinity and NaN would spread through every later calculation with these figures, so a
        // reader has to turn them into ordinary numbers.
        for (const float figure : {wave.figures.ta, wave.figures.tcd, wave.figures.acd, wave.figures.knockR})
            if (!std::isfinite(figure))
                fuzz::broken("a defender's figure that is no number");
        // No more than mostHolders rows are kept as holders, but the rows after that still go
        // through the wave reader above.
        if (holders.size() < GuildWarPopup::mostHolders)
            holders.push_back(GuildWarPopup::readHolder(row, true));
        holdsVital(holders.back().vital);
    }
    // The packet itself is read as one more holder, so the sum below has at least one even when no
    // row is listed.
    holders.push_back(GuildWarPopup::readHolder(packet, false));
    const GuildWarPopup::HolderSums sums = GuildWarPopup::sumOf(holders, packet["uid"].int_value());
    // Each holder can add at most fullVital. Two rows and the packet itself make three holders, so
    // their sum may reach 3 * fullVital and no more.
    if (sums.vital < 0 || sums.vital > static_cast<int>(holders.size()) * GuildWarPopup::fullVital)
        fuzz::broken("holders whose vital sums to more than their vitals");
    GuildWarPopup::readCaptive(packet);
    for (const Json& row : packet["vitalList"].array_items()) {
        // The loss comes straight from the packet and may be any number, yet the figure shown must
        // not pass 99.
        if (!(GuildWarPopup::shownVitalLoss(row["vitalD"].number_value()) <= 99))
            fuzz::broken("a vital loss shown above 99");
        GuildWarPopup::vitalLossLine(row);
    }
}

/// The packets that the socket channels push, as the client opens them before a screen takes them.
void readPushed(const Json& reply)
{
    // Decoding works on a copy, so whatever it does to its argument, the readers that run after
    // this one still see the reply as it was parsed.
    Json packet = reply;
    const Json opened = ANetManager::decodeEmiteData(packet);
    if (!opened.is_object())
        fuzz::broken("a pushed packet that opens to something other than an object");
    stMessage::fromPacket(opened);
    readLeagueChannels(opened);
    readWarMap(opened);
}

void readTraining(const Json& reply, std::size_t rows)
{
    readAtMost(training::readPlayers(reply), rows, "more training rivals than listed");
    readAtMost(training::readHistory(reply), rows, "more training history than listed");
    // A team may arrive under any of three keys. Only those present are read, with whatever type
    // they hold.
    for (const char* key : {"gster", "squad", "team"})
        if (reply.has(key))
            training::readTeam(reply[key], 1, "rival", 1.0);
    // Asked without checking that the member exists, so a missing figure must come out as 0 or
    // more, just like a negative one.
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
        // The last argument marks the final wave: of three entries, only index 2 passes true.
        const stFightFigures f = readOutgoingWave(entry, static_cast<int>(index), index + 1 == count).figures;
        // Lists the figures one by one, so a figure added to stFightFigures is checked only once
        // it is named here too.
        for (const float figure :
             {f.ta,   f.th,  f.ts, f.tct, f.tcd, f.spd, f.sad, f.lad, f.shd,   f.lhd, f.ssd,    f.lsd, f.tctd,
              f.spdd, f.cdd, f.ad, f.add, f.rd,  f.bup, f.fd,  f.lr,  f.knock, f.fr,  f.knockR, f.br,  f.acd})
            if (!std::isfinite(figure))
                fuzz::broken("a wave's figure that is no number");
        readOutgoingLevel(entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Text that does not parse, or parses to something other than an object, is passed over, as
    // the readers below all expect an object.
    const auto parsed = Json::tryParse(fuzz::bytesOf(data, size));
    if (!parsed || !parsed->is_object())
        return 0;
    const Json& reply = *parsed;
    // Some readers take the engine's map and others the Json itself. The row count comes from the
    // Json, so a conversion that added rows would be noticed as well.
    const engine::ValueMap map = valuejson::toValueMap(reply);
    const std::size_t rows = listed(reply);
    readLeagues(map, rows);
    readSocial(map, rows);
    readGuild(map, rows);
    // Opens the reply as a pushed packet first, so the channel and war map readers see the opened
    // form, while the two calls after it read the reply itself.
    readPushed(reply);
    readTraining(reply, rows);
    readFights(reply);
    return 0;
}
