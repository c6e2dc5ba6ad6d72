/*
 * Runs the comment boards, one per gangster: reading a page, writing, editing, deleting and
 * liking. Each handler takes the acting player from the session and answers declined() when a rule
 * is not met, so a bad id or text is an ordinary reply. The comments table holds the text together
 * with a running like count, while comment_likes records who liked what, and the two must change
 * together. A player's first counted like of a day also pays skulls, remembered in a profiles row.
 */
#include "core/plain/Utf.h"
#include "server/Allowance.h"
#include "server/features/Shared.h"

#include <algorithm>

namespace server {

namespace {

// Added to each request's base number, so deleting, for example, is 7504 + 35007 = 42511.
constexpr int wireOffset = 35007;
constexpr int deleteRequest = 7504 + wireOffset;
constexpr int likeRequest = 7505 + wireOffset;
constexpr int pageRequest = 7506 + wireOffset;
constexpr int writeRequest = 7507 + wireOffset;
constexpr int editRequest = 7508 + wireOffset;

constexpr std::int64_t pageSize = 10;
/// Longest comment, in characters, and in bytes of UTF-8 (four bytes a character at most).
constexpr std::size_t longestComment = 200;
// A looser first bound, checked on the raw bytes; commentText applies the real limit of 200 after
// conversion.
constexpr std::size_t longestCommentBytes = longestComment * 4;
/// The cast's ids: a board stands only for a gangster of the table.
constexpr std::int64_t firstGangster = 100010001;
constexpr std::int64_t lastGangster = 100010999;
/// A language code as the game sends it ("en", "zh-Hans", ...).
constexpr std::size_t longestLanguage = 16;
constexpr std::size_t longestName = 64;
// Eighteen digits stay below the 64-bit maximum of about 9.2 * 10^18, so commentId can convert any
// id it lets through without overflow.
constexpr std::size_t longestId = 18;
constexpr std::int64_t lastRarity = 9;
constexpr std::int64_t lastGrade = 100;
/// Pages past this are empty; it keeps the offset small.
constexpr std::int64_t lastSkip = 100000;

const Member gangsterId = integer("gsterid", firstGangster, lastGangster);
const Member commentKey = text("fuid", longestId);
// Unlike gangsterId, this starts at 0, so a writer may send no main gangster.
const Member mainGangster = integer("maingster", 0, lastGangster);
const Member mainRarity = integer("maingster_r", 0, lastRarity);
const Member commentBody = text("text", longestCommentBytes, Letters::lines);

/// The comment's id as the game sends it back, or nothing when it is not one.
std::optional<std::int64_t> commentId(const Body& body)
{
    const std::string& text = body.text("fuid");
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Allowing digits alone rules out signs and spaces, and the empty check matters because all_of
    // is true for an empty text and stoll would then throw.
    if (text.empty() || text.size() > longestId || !std::all_of(text.begin(), text.end(), digit))
        return std::nullopt;
    return std::stoll(text);
}

/// "YYYY-MM-DD HH:MM" of a time.
std::string shortTime(std::int64_t seconds)
{
    // The first 16 characters end at the minutes; the seconds are cut off, not rounded.
    std::string text = utcText(seconds).substr(0, 16);
    std::replace(text.begin(), text.end(), 'T', ' ');
    return text;
}

Json page(RequestContext& context)
{
    const std::int64_t gangster = context.body.integer("gsterid");
    const std::int64_t skip = context.body.integer("skip");
    Json reply = accepted();
    // The total for the whole board, not the number of entries on this page.
    reply["count"] = context.db.integer("SELECT COUNT(*) FROM comments WHERE gangster = ?", {gangster}).value_or(0);
    Json list = Json::array();
    // Newest first. "skip" counts comments, not pages: 20 gives the 21st to 30th newest. The name
    // is the one stored with the comment, while the country is read from the author's current
    // player row.
    auto rows = context.db.query(
        "SELECT c.id, c.uid, c.name, c.main_gangster, c.main_rarity, c.body, c.created, p.country, c.lang, c.likes "
        "FROM comments c JOIN players p ON p.uid = c.uid WHERE c.gangster = ? ORDER BY c.id DESC LIMIT ? OFFSET ?",
        {gangster, pageSize, skip});
    while (rows->next()) {
        Json entry;
        entry["fuid"] = std::to_string(rows->integer(0));
        entry["uid"] = rows->integer(1);
        entry["uidx"] = rows->integer(1);
        entry["index"] = context.config.events.index;
        entry["name"] = rows->text(2);
        entry["maingster"] = rows->integer(3);
        entry["maingster_r"] = rows->integer(4);
        entry["text"] = rows->text(5);
        entry["tm"] = shortTime(rows->integer(6));
        entry["tmIdx"] = static_cast<double>(rows->integer(6));
        entry["country"] = rows->text(7);
        // Whole minutes, rounded down: a comment 150 seconds old shows 2. The lower bound of 0
        // covers a creation time ahead of this request's clock.
        entry["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(6)) / secondsPerMinute);
        // No translation service stands behind this server: the comment is shown as written.
        entry["trans"] = "";
        entry["det"] = rows->text(8);
        entry["code"] = rows->text(8);
        entry["like"] = rows->integer(9);
        list.push_back(std::move(entry));
    }
    reply["list"] = std::move(list);
    return reply;
}

/// The text of a new or edited comment, or nothing when it is empty or too long.
std::optional<std::string> commentText(const Body& body)
{
    const std::string& text = body.text("text");
    // Length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two: 100 of them fill the limit.
    const std::size_t length = utf8ToUtf16(text).size();
    if (length == 0 || length > longestComment)
        return std::nullopt;
    return text;
}

Json write(RequestContext& context)
{
    const std::int64_t gangster = context.body.integer("gsterid");
    const std::int64_t mainGangster = context.body.integer("maingster");
    const std::int64_t mainRarity = context.body.integer("maingster_r");
    const std::int64_t grade = context.body.integer("grade");
    const std::string& lang = context.body.text("langCode");
    const auto text = commentText(context.body);
    // The author is the session's player, under the name the server holds for it.
    auto name = context.db.query("SELECT name FROM players WHERE uid = ?", {context.player.uid});
    if (!text || !name->next() || name->text(0).empty())
        return declined();
    // Copied out before the query is released, because the insert below still needs the name.
    const std::string author = name->text(0);
    name.reset();
    // Asked last, so that a comment declined for its text or for a nameless author never reaches
    // the daily allowance.
    if (!allowOnce(context.db, accountSubject(context.player.uid), "comment", context.now,
                   context.config.limits.commentsPerDay, secondsPerDay))
        return declined();
    context.db.execute(
        "INSERT INTO comments (gangster, uid, created, name, main_gangster, main_rarity, grade, lang, "
        "body) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {gangster, context.player.uid, context.now, author, mainGangster, mainRarity, grade, lang, *text});
    return accepted();
}

Json edit(RequestContext& context)
{
    const auto id = commentId(context.body);
    const auto text = commentText(context.body);
    if (!id || !text)
        return declined();
    // The uid in the condition is the ownership check: someone else's comment, or a missing one,
    // changes no row and is declined. The creation time, likes and board stay as they were.
    context.db.execute(
        "UPDATE comments SET body = ?, main_gangster = ?, main_rarity = ? WHERE id = ? AND uid = ?",
        {*text, context.body.integer("maingster"), context.body.integer("maingster_r"), *id, context.player.uid});
    return context.db.changes() > 0 ? accepted() : declined();
}

Json remove(RequestContext& context)
{
    const auto id = commentId(context.body);
    if (!id)
        return declined();
    // Ownership must be settled before the first delete, since comment_likes is cleared by comment
    // id alone and would otherwise lose the likes of another player's comment.
    const bool own =
        context.db.integer("SELECT COUNT(*) FROM comments WHERE id = ? AND uid = ?", {*id, context.player.uid})
            .value_or(0) > 0;
    if (!own)
        return declined();
    context.db.execute("DELETE FROM comment_likes WHERE comment = ?", {*id});
    context.db.execute("DELETE FROM comments WHERE id = ?", {*id});
    return accepted();
}

Json like(RequestContext& context)
{
    const auto id = commentId(context.body);
    // One's own comment takes no like: the like would pay its giver.
    if (!id || context.db.integer("SELECT COUNT(*) FROM comments WHERE id = ? AND uid <> ?", {*id, context.player.uid})
                       .value_or(0) == 0)
        return declined();
    context.db.execute("INSERT OR IGNORE INTO comment_likes (comment, uid) VALUES (?, ?)", {*id, context.player.uid});
    // A repeated like is ignored by the insert and changes no row. This must be read before the
    // next statement, which would replace the change count.
    const bool counted = context.db.changes() > 0;
    if (counted)
        context.db.execute("UPDATE comments SET likes = likes + 1 WHERE id = ?", {*id});
    // A repeated like is declined but still carries the current count, so the game can show the
    // right number.
    Json reply = counted ? accepted() : declined();
    reply["like"] = context.db.integer("SELECT likes FROM comments WHERE id = ?", {*id}).value_or(0);
    if (!counted)
        return reply;

    // A whole day number, so the reward returns when the day turns over, not 24 hours after the
    // last one.
    const std::int64_t today = context.now / secondsPerDay;
    auto last = context.db.query("SELECT body FROM profiles WHERE uid = ? AND kind = 'likeDay'", {context.player.uid});
    const bool rewarded = last->next() && last->text(0) == std::to_string(today);
    last.reset();
    if (!rewarded) {
        // One row per player is overwritten with each new day, so the marks do not pile up. The
        // skull members appear in the reply only when the reward is paid.
        context.db.execute("INSERT INTO profiles (uid, kind, body) VALUES (?, 'likeDay', ?) "
                           "ON CONFLICT (uid, kind) DO UPDATE SET body = excluded.body",
                           {context.player.uid, std::to_string(today)});
        const std::int64_t reward = context.config.prices.likeRewardSkulls;
        context.db.execute("UPDATE players SET skull = skull + ? WHERE uid = ?", {reward, context.player.uid});
        reply["skullValue"] = reward;
        reply["skull"] =
            context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    }
    return reply;
}

} // namespace

void addCommentRequests(HandlerTable& table)
{
    // The handlers for deleting, liking and editing find the comment by "fuid" alone; "gsterid" is
    // checked for range but not compared with the comment's board.
    table.add(deleteRequest, remove, {gangsterId, commentKey});
    table.add(likeRequest, like, {gangsterId, commentKey});
    table.add(pageRequest, page, {gangsterId, integer("skip", 0, lastSkip), text("langCode", longestLanguage)});
    table.add(writeRequest, write,
              {gangsterId, mainGangster, mainRarity, integer("grade", 0, lastGrade), text("langCode", longestLanguage),
               text("name", longestName), commentBody});
    table.add(editRequest, edit, {commentKey, gangsterId, mainGangster, mainRarity, commentBody});
}

} // namespace server
