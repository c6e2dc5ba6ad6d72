#include "server/Members.h"
#include "server/features/Shared.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace server {

namespace {

constexpr int offset = 35007;
constexpr int inboxRequest = 7601 + offset;
constexpr int inboxDeleteRequest = 7602 + offset;
constexpr int sentRequest = 7603 + offset;
constexpr int sentDeleteRequest = 7604 + offset;
constexpr int sendRequest = 7605 + offset;
constexpr int favouritesRequest = 7606 + offset;
constexpr int addFavouriteRequest = 7607 + offset;
constexpr int removeFavouriteRequest = 7608 + offset;
constexpr int searchRequest = 7609 + offset;
constexpr int blocksRequest = 7610 + offset;
constexpr int blockRequest = 7611 + offset;
constexpr int unblockRequest = 7612 + offset;

/// The answers of a send and of adding a favourite, as the game reads them.
constexpr int blockedAnswer = -1;
constexpr int refusedAnswer = 0;
constexpr int fullAnswer = 0;
constexpr int failedAnswer = -1;
/// The leader a player shows before the server has heard of any.
constexpr std::int64_t defaultLeader = 100010001;
/// The widest members the game sends: a page start, a player or gangster id, a note's id as text, and a text far
/// beyond any note setting (the setting itself answers a longer note with a refusal).
constexpr std::int64_t lastSkip = 1'000'000;
constexpr std::int64_t lastId = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t longestNoteId = 20;
constexpr std::size_t longestText = 4096;
constexpr std::size_t longestName = 64;

Json answer(int ret)
{
    Json reply;
    reply["ret"] = ret;
    return reply;
}

/// Text a note or search may carry: not empty and at most `limit` bytes; its letters are checked on arrival.
bool acceptableText(const std::string& text, int limit)
{
    return !text.empty() && text.size() <= static_cast<std::size_t>(limit);
}

/// Whether `uid` is another named player of the caller's world.
bool isOtherPlayer(RequestContext& context, std::int64_t uid)
{
    return uid != context.player.uid &&
           context.db
                   .integer("SELECT COUNT(*) FROM players WHERE uid = ? AND world = ? AND name <> ''",
                            {uid, std::int64_t{context.player.world}})
                   .value_or(0) > 0;
}

/// One page of the inbox or the sent box, newest first, with the box's count. `mine` names the column that holds
/// the player, `kept` the flag of the box, and the other side is read from `other` with its gangster `gangster`.
Json box(RequestContext& context, const char* mine, const char* kept, const char* other, const char* gangster)
{
    const std::string where = std::string(" WHERE notes.") + mine + " = ? AND notes." + kept + " = 1";
    Json reply = accepted();
    reply["count"] = context.db.integer("SELECT COUNT(*) FROM notes" + where, {context.player.uid}).value_or(0);
    auto rows = context.db.query(std::string("SELECT notes.id, notes.") + other + ", players.name, notes." + gangster +
                                     ", notes.body, notes.created FROM notes JOIN players ON players.uid = "
                                     "notes." +
                                     other + where + " ORDER BY notes.id DESC LIMIT ? OFFSET ?",
                                 {context.player.uid, std::int64_t{context.config.notes.pageSize},
                                  context.body.optionalInteger("skip").value_or(0)});
    Json::array list;
    while (rows->next()) {
        Json note;
        note["fuid"] = std::to_string(rows->integer(0));
        note["suid"] = rows->integer(1);
        note["sname"] = rows->text(2);
        note["maingster"] = rows->integer(3);
        note["text"] = rows->text(4);
        note["noteTmIdx"] = rows->integer(0);
        note["tm"] = utcText(rows->integer(5));
        note["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(5)) / 60);
        list.push_back(std::move(note));
    }
    reply["list"] = Json(std::move(list));
    return reply;
}

Json inbox(RequestContext& context)
{
    return box(context, "recipient", "in_inbox", "sender", "sender_gangster");
}

Json sentBox(RequestContext& context)
{
    return box(context, "sender", "in_sent", "recipient", "recipient_gangster");
}

/// Takes notes out of the player's own box: the one that "fuid" names, or all of them when the body names none.
/// A note that both sides have taken out is gone for good.
void deleteFrom(RequestContext& context, const char* mine, const char* kept)
{
    const std::string column = kept;
    const std::string owner = std::string(mine) + " = ?";
    if (!context.body.has("fuid")) {
        context.db.execute("UPDATE notes SET " + column + " = 0 WHERE " + owner, {context.player.uid});
    } else {
        const std::string& fuid = context.body.text("fuid");
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(fuid.data(), fuid.data() + fuid.size(), id);
        if (fuid.empty() || error != std::errc() || end != fuid.data() + fuid.size())
            return;
        context.db.execute("UPDATE notes SET " + column + " = 0 WHERE id = ? AND " + owner, {id, context.player.uid});
    }
    context.db.execute("DELETE FROM notes WHERE in_inbox = 0 AND in_sent = 0 AND " + owner, {context.player.uid});
}

Json deleteFromInbox(RequestContext& context)
{
    deleteFrom(context, "recipient", "in_inbox");
    return accepted();
}

Json deleteFromSent(RequestContext& context)
{
    deleteFrom(context, "sender", "in_sent");
    return accepted();
}

/// The leader a player's league profile names, or the default.
std::int64_t leaderOf(RequestContext& context, std::int64_t uid)
{
    return context.db
        .integer("SELECT json_extract(body, '$.main.id') FROM profiles WHERE uid = ? AND kind = 'league' "
                 "AND json_type(body, '$.main.id') = 'integer'",
                 {uid})
        .value_or(defaultLeader);
}

/// Sends a note from the session's player to "suid". The sender and its name are the session's; the body only
/// chooses the recipient, the text and the sender's shown leader.
Json send(RequestContext& context)
{
    const std::int64_t recipient = context.body.integer("suid");
    const std::string& text = context.body.text("text");
    const std::int64_t senderGangster = context.body.optionalInteger("maingster").value_or(defaultLeader);
    if (!acceptableText(text, context.config.notes.maxTextBytes) || !isOtherPlayer(context, recipient))
        return answer(refusedAnswer);
    if (context.db.integer("SELECT COUNT(*) FROM blocks WHERE uid = ? AND blocked = ?", {recipient, context.player.uid})
            .value_or(0) > 0)
        return answer(blockedAnswer);
    context.db.execute(
        "INSERT INTO notes (sender, recipient, created, body, sender_gangster, recipient_gangster) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {context.player.uid, recipient, context.now, text, senderGangster, leaderOf(context, recipient)});
    return accepted();
}

/// A player as the search and the favourites list them: guild, grade, power and counts.
Json playerRow(RequestContext& context, std::int64_t uid)
{
    auto row = context.db.query("SELECT p.name, COALESCE(m.guid, 0), p.gster, p.tool, g.gname, COALESCE(m.grade, 0) "
                                "FROM players p LEFT JOIN guild_members m ON m.uid = p.uid "
                                "LEFT JOIN guilds g ON g.guid = m.guid WHERE p.uid = ?",
                                {uid});
    Json player;
    if (!row->next())
        return player;
    player["uid"] = uid;
    player["name"] = row->text(0);
    player["guid"] = row->integer(1);
    // Without a guild the list shows a dash and no grade.
    const std::string guildName = row->text(4);
    player["gname"] = guildName.empty() ? std::string("-") : guildName;
    player["grade"] = row->integer(5);
    player["gster"] = row->integer(2);
    player["tool"] = row->integer(3);
    row.reset();
    player["maingster"] = leaderOf(context, uid);
    auto power = context.db.query("SELECT json_extract(body, '$.power') FROM profiles WHERE uid = ? AND kind = "
                                  "'league' AND json_type(body, '$.power') IN ('integer', 'real')",
                                  {uid});
    player["power"] = power->next() ? static_cast<std::int64_t>(std::max(0.0, power->real(0))) : std::int64_t{0};
    return player;
}

Json favourites(RequestContext& context)
{
    std::vector<std::int64_t> uids;
    auto rows = context.db.query("SELECT favourite FROM favourites WHERE uid = ? ORDER BY favourite LIMIT ?",
                                 {context.player.uid, std::int64_t{context.config.notes.maxFavourites}});
    while (rows->next())
        uids.push_back(rows->integer(0));
    rows.reset();
    Json::array list;
    for (const std::int64_t uid : uids)
        if (Json player = playerRow(context, uid); player.is_object())
            list.push_back(std::move(player));
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

Json addFavourite(RequestContext& context)
{
    const std::int64_t uid = context.body.integer("zuid");
    if (!isOtherPlayer(context, uid))
        return answer(failedAnswer);
    if (context.db.integer("SELECT COUNT(*) FROM favourites WHERE uid = ? AND favourite = ?", {context.player.uid, uid})
            .value_or(0) > 0)
        return answer(failedAnswer);
    if (context.db.integer("SELECT COUNT(*) FROM favourites WHERE uid = ?", {context.player.uid}).value_or(0) >=
        context.config.notes.maxFavourites)
        return answer(fullAnswer);
    context.db.execute("INSERT INTO favourites (uid, favourite, created) VALUES (?, ?, ?)",
                       {context.player.uid, uid, context.now});
    return accepted();
}

Json removeFavourite(RequestContext& context)
{
    context.db.execute("DELETE FROM favourites WHERE uid = ? AND favourite = ?",
                       {context.player.uid, context.body.integer("zuid")});
    return accepted();
}

/// A LIKE pattern that matches `text` literally anywhere in a name.
std::string containsPattern(const std::string& text)
{
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

/// The named players of the world whose nickname holds the keyword, whatever the case of its letters.
Json search(RequestContext& context)
{
    const std::string& keyword = context.body.text("keyword");
    Json::array list;
    if (acceptableText(keyword, context.config.notes.maxTextBytes)) {
        std::vector<std::int64_t> uids;
        auto rows = context.db.query("SELECT uid FROM players WHERE world = ? AND name <> '' AND name LIKE ? "
                                     "ESCAPE '\\' ORDER BY name COLLATE NOCASE, uid LIMIT ?",
                                     {std::int64_t{context.player.world}, containsPattern(keyword),
                                      std::int64_t{context.config.notes.searchResults}});
        while (rows->next())
            uids.push_back(rows->integer(0));
        rows.reset();
        for (const std::int64_t uid : uids)
            list.push_back(playerRow(context, uid));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

Json blocks(RequestContext& context)
{
    auto rows = context.db.query("SELECT blocks.blocked, players.name, blocks.created FROM blocks JOIN players ON "
                                 "players.uid = blocks.blocked WHERE blocks.uid = ? ORDER BY blocks.blocked LIMIT ?",
                                 {context.player.uid, std::int64_t{context.config.notes.maxBlocks}});
    Json::array list;
    while (rows->next()) {
        Json block;
        block["buid"] = rows->integer(0);
        block["bname"] = rows->text(1);
        block["tm"] = utcText(rows->integer(2));
        block["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(2)) / 60);
        list.push_back(std::move(block));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Blocks "buid"; "bname" is only what the game showed, and the server keeps the player's own name.
Json block(RequestContext& context)
{
    const std::int64_t uid = context.body.integer("buid");
    if (!isOtherPlayer(context, uid))
        return answer(refusedAnswer);
    context.db.execute("INSERT INTO blocks (uid, blocked, created) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
                       {context.player.uid, uid, context.now});
    return answer(context.db.changes() == 1 ? 1 : refusedAnswer);
}

Json unblock(RequestContext& context)
{
    context.db.execute("DELETE FROM blocks WHERE uid = ? AND blocked = ?",
                       {context.player.uid, context.body.integer("buid")});
    return accepted();
}

} // namespace

std::int64_t newestNote(RequestContext& context)
{
    return context.db
        .integer("SELECT COALESCE(MAX(id), 0) FROM notes WHERE recipient = ? AND in_inbox = 1", {context.player.uid})
        .value_or(0);
}

void addNoteRequests(HandlerTable& table)
{
    const Member skip = optional(integer("skip", 0, lastSkip));
    const Member noteId = optional(text("fuid", longestNoteId));
    table.add(inboxRequest, inbox, {skip});
    table.add(inboxDeleteRequest, deleteFromInbox, {noteId});
    table.add(sentRequest, sentBox, {skip});
    table.add(sentDeleteRequest, deleteFromSent, {noteId});
    table.add(sendRequest, send,
              {integer("suid", 0, lastId), text("text", longestText), optional(integer("maingster", 0, lastId)),
               optional(text("name", longestName)), optional(text("sname", longestName)),
               optional(integer("smaingster", 0, lastId))});
    table.add(favouritesRequest, favourites, {});
    table.add(addFavouriteRequest, addFavourite, {integer("zuid", 0, lastId)});
    table.add(removeFavouriteRequest, removeFavourite, {integer("zuid", 0, lastId)});
    table.add(searchRequest, search, {text("keyword", longestText)});
    table.add(blocksRequest, blocks, {});
    table.add(blockRequest, block, {integer("buid", 0, lastId), optional(text("bname", longestName))});
    table.add(unblockRequest, unblock, {integer("buid", 0, lastId)});
}

} // namespace server
