#include "server/features/GuildGifts.h"

#include "server/features/Guilds.h"
#include "server/features/Posts.h"

#include <algorithm>
#include <charconv>

namespace server {

namespace {

constexpr int listRequest = 7020 + 35007;
constexpr int takeRequest = 7021 + 35007;

/// Keeps the count of waiting gifts on the member's row, which the guild's entry tells the lobby.
void countGifts(RequestContext& context, std::int64_t uid)
{
    context.db.execute("UPDATE guild_members SET gift = (SELECT COUNT(*) FROM guild_gifts WHERE uid = ?1 AND "
                       "taken = 0 AND expires > ?2) WHERE uid = ?1",
                       {uid, context.now});
}

/// The totals that a gift may change, as the server keeps them.
void addTotals(RequestContext& context, Json& reply)
{
    auto row = context.db.query("SELECT skull, fame, face_off, be_boss, change_all_tool, change_gem_tool, "
                                "month_package_until FROM players WHERE uid = ?",
                                {context.player.uid});
    if (!row->next())
        return;
    reply["skull"] = row->integer(0);
    reply["fame"] = static_cast<std::int64_t>(row->real(1));
    reply["faceOff"] = row->integer(2);
    reply["beBoss"] = row->integer(3);
    reply["changeAllTool"] = row->integer(4);
    reply["changeGemTool"] = row->integer(5);
    reply["monthPackage"] = std::max<std::int64_t>(0, row->integer(6) - context.now);
}

/// Request 7020: the player's waiting gifts, oldest first, with the totals; the count forgets expired ones.
Json list(RequestContext& context)
{
    countGifts(context, context.player.uid);
    Json::array gifts;
    auto rows = context.db.query("SELECT pid, sender, sender_uid, title, desc, type, value, expires, icon, "
                                 "league_rank, level FROM guild_gifts WHERE uid = ? AND taken = 0 AND expires > ? "
                                 "ORDER BY pid",
                                 {context.player.uid, context.now});
    while (rows->next()) {
        Json gift;
        gift["pid"] = std::to_string(rows->integer(0));
        gift["sender"] = rows->text(1);
        gift["senderuid"] = rows->integer(2);
        gift["title"] = rows->text(3);
        gift["desc"] = rows->text(4);
        gift["type"] = rows->integer(5);
        gift["value"] = rows->integer(6);
        gift["min"] = (rows->integer(7) - context.now) / 60;
        gift["icon"] = rows->integer(8);
        gift["key"] = "";
        gift["leagueRank"] = rows->integer(9);
        gift["level"] = rows->integer(10);
        gifts.push_back(std::move(gift));
    }
    rows.reset();
    Json reply = accepted();
    reply["list"] = Json(std::move(gifts));
    addTotals(context, reply);
    return reply;
}

/// Request 7021: hands one waiting gift over, once; what the server keeps of it is granted here.
Json take(RequestContext& context)
{
    Json reply;
    reply["ret"] = 0;
    const std::string& pid = context.body.text("pid");
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), id);
    if (error != std::errc() || end != pid.data() + pid.size())
        return reply;
    auto gift = context.db.query("SELECT type, value FROM guild_gifts WHERE pid = ? AND uid = ? AND taken = 0 AND "
                                 "expires > ?",
                                 {id, context.player.uid, context.now});
    if (!gift->next())
        return reply;
    const std::int64_t kind = gift->integer(0);
    const std::int64_t value = std::max<std::int64_t>(gift->integer(1), 0);
    gift.reset();
    context.db.execute("UPDATE guild_gifts SET taken = 1 WHERE pid = ? AND taken = 0", {id});
    if (context.db.changes() != 1)
        return reply;
    grantServerTotal(context, kind, value, reply);
    countGifts(context, context.player.uid);
    reply["ret"] = 1;
    addTotals(context, reply);
    return reply;
}

} // namespace

namespace {

void leaveGift(RequestContext& context, std::int64_t uid, std::int64_t guid, const GuildGift& gift)
{
    context.db.execute("INSERT INTO guild_gifts (uid, guid, sender, sender_uid, title, desc, type, value, icon, "
                       "league_rank, level, created, expires) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {uid, guid, gift.sender, gift.senderUid, gift.title, gift.desc, gift.kind, gift.value, gift.kind,
                        gift.leagueRank, gift.level, context.now,
                        context.now + context.config.guildActivities.giftSeconds});
    countGifts(context, uid);
}

} // namespace

void giveGuildGift(RequestContext& context, std::int64_t guid, const GuildGift& gift, std::int64_t except)
{
    auto members =
        context.db.query("SELECT uid FROM guild_members WHERE guid = ? AND uid > 0 AND uid <> ?", {guid, except});
    std::vector<std::int64_t> uids;
    while (members->next())
        uids.push_back(members->integer(0));
    members.reset();
    for (const std::int64_t uid : uids)
        leaveGift(context, uid, guid, gift);
}

void giveMemberGift(RequestContext& context, std::int64_t uid, const GuildGift& gift)
{
    const std::optional<std::int64_t> guid =
        context.db.integer("SELECT guid FROM guild_members WHERE uid = ? AND uid > 0", {uid});
    if (guid)
        leaveGift(context, uid, *guid, gift);
}

bool raisesDonationIndex(RequestContext& context, std::optional<std::int64_t> index)
{
    return index &&
           *index >
               context.db.integer("SELECT gibu_index FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

void donateToGuild(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return;
    const ServerConfig::GuildActivities& settings = context.config.guildActivities;
    context.db.execute("UPDATE guilds SET stock = stock + ? WHERE guid = ?",
                       {static_cast<double>(settings.donationStock), member->guid});
    context.db.execute("UPDATE guild_members SET donate = donate + ? WHERE uid = ?",
                       {static_cast<double>(settings.donationStock), context.player.uid});
    auto row = context.db.query("SELECT name FROM guild_members WHERE uid = ?", {context.player.uid});
    const std::string name = row->next() ? row->text(0) : std::string();
    row.reset();
    giveGuildGift(context, member->guid,
                  {settings.donationGiftKind, settings.donationGiftValue, "Rebirth donation",
                   name + " was reborn and gave to the guild.", name, context.player.uid},
                  context.player.uid);
}

void addGuildGiftRequests(HandlerTable& table)
{
    table.add(listRequest, list, Members{});
    table.add(takeRequest, take, {text("pid", 32)});
}

} // namespace server
