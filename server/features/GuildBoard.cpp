/*
 * Serves the guild's message board: paging, writing, editing, deleting and liking posts. Every
 * handler looks up the session's membership first and answers "ret" 0 without one; those that act
 * on a single post then go through postOf, which finds it only within the member's own guild. The
 * order of the board rests on tm_idx, drawn from a counter on the guild's row that each new post
 * steps. Likes are held twice: the rows of guild_post_likes tell who has liked, and the likes
 * column of guild_posts is the number shown.
 */
#include "server/features/Guilds.h"

#include <algorithm>

namespace server {

namespace {

constexpr int wireOffset = 35007;
constexpr int listRequest = 7030 + wireOffset;
constexpr int writeRequest = 7031 + wireOffset;
constexpr int editRequest = 7032 + wireOffset;
constexpr int deleteRequest = 7033 + wireOffset;
constexpr int likeRequest = 7034 + wireOffset;
constexpr int translateRequest = 7035 + wireOffset;

/// Grades that may delete anyone's post: the master and the deputy.
constexpr int moderatorGrade = guildGrade::second;
constexpr std::int64_t lastSkip = 1000000;
// Bounds the text in the request table only; postable then applies the configured longestPost, so
// a text has to meet both.
constexpr std::int64_t wireTextLimit = 4096;
constexpr std::int64_t anyUid = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t langCodeLimit = 16;

Json answer(bool done)
{
    Json reply;
    reply["ret"] = done ? 1 : 0;
    return reply;
}

/// A post of the player's guild, with its author and language.
struct Post {
    std::int64_t fuid = 0;
    std::int64_t uid = 0;
    // What edit keeps when the request names no language, and what translate reports.
    std::string lang;
};

// The fuid travels as text, so it is parsed here. Only plain digits pass: a sign, a space or an
// empty text gives nullopt. The cap of 18 digits keeps the greatest value, 999999999999999999,
// within 64 bits, so stoll cannot throw; "007" gives 7.
std::optional<std::int64_t> postId(const std::string& fuid)
{
    if (fuid.empty() || fuid.size() > 18 ||
        !std::all_of(fuid.begin(), fuid.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(fuid);
}

std::optional<Post> postOf(RequestContext& context, const Membership& member)
{
    const std::optional<std::int64_t> fuid = postId(context.body.text("fuid"));
    if (!fuid)
        return std::nullopt;
    // The guid in the condition makes a post of another guild look the same as one that does not
    // exist.
    auto row = context.db.query("SELECT uid, lang FROM guild_posts WHERE fuid = ? AND guid = ?", {*fuid, member.guid});
    if (!row->next())
        return std::nullopt;
    return Post{*fuid, row->integer(0), row->text(1)};
}

/// The time of a post as the game shows it to readers who take the server's own text: date, hours and minutes.
std::string postTime(std::int64_t seconds)
{
    std::string text = utcText(seconds).substr(0, 16);
    std::replace(text.begin(), text.end(), 'T', ' ');
    return text;
}

// The length is counted in bytes, so a letter that takes three bytes in UTF-8 counts as three.
bool postable(RequestContext& context, const std::string& text)
{
    return !text.empty() && text.size() <= context.config.guildActivities.longestPost;
}

/// Request 7030: a page of the board, newest first, of every author or of "uid2" alone.
Json list(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    const std::int64_t author = context.body.optionalInteger("uid2").value_or(0);
    const std::int64_t limit =
        std::min<std::int64_t>(context.body.integer("limit"), context.config.guildActivities.boardPageMost);
    // Both forms mention ?2, so the same values can be bound with or without an author. For the
    // bound integer ?2 = ?2 is true of every row and filters nothing.
    const std::string filter = author != 0 ? " AND p.uid = ?2" : " AND ?2 = ?2";
    Json reply = accepted();
    // Counts all the posts that match, not just this page, so a reader can tell how many pages
    // there are.
    reply["count"] =
        context.db.integer("SELECT COUNT(*) FROM guild_posts p WHERE p.guid = ?1" + filter, {member->guid, author})
            .value_or(0);
    // The join takes the author's present grade while he is in this guild; once he has left, no
    // member row matches and COALESCE falls back on the grade stored with the post.
    auto rows = context.db.query(
        "SELECT p.fuid, p.uid, p.name, p.main_gangster, p.main_rarity, COALESCE(m.grade, p.grade), p.text, "
        "p.created, p.tm_idx, p.country, p.likes, p.lang FROM guild_posts p "
        "LEFT JOIN guild_members m ON m.uid = p.uid AND m.guid = p.guid WHERE p.guid = ?1" +
            filter + " ORDER BY p.tm_idx DESC LIMIT ?3 OFFSET ?4",
        {member->guid, author, limit, context.body.integer("skip")});
    Json::array posts;
    while (rows->next()) {
        Json post;
        post["fuid"] = std::to_string(rows->integer(0));
        post["uid"] = rows->integer(1);
        post["name"] = rows->text(2);
        post["maingster"] = rows->integer(3);
        post["maingster_r"] = rows->integer(4);
        post["grade"] = rows->integer(5);
        post["text"] = rows->text(6);
        post["tm"] = postTime(rows->integer(7));
        post["tmIdx"] = rows->integer(8);
        post["country"] = rows->text(9);
        // Whole minutes since the post was written, 150 seconds giving 2; a time of writing ahead
        // of the clock gives 0.
        post["min"] = std::max<std::int64_t>(0, (context.now - rows->integer(7)) / 60);
        post["like"] = rows->integer(10);
        // No translation service stands behind this server: the post is known to be in its own language, which
        // tells the game to offer no translation.
        post["trans"] = "";
        post["det"] = rows->text(11);
        post["code"] = "";
        posts.push_back(std::move(post));
    }
    reply["list"] = Json(std::move(posts));
    return reply;
}

/// Request 7031: a new post under the member's own name and grade; its index follows the guild's newest.
Json write(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    const std::string& text = context.body.text("text");
    if (!member || !postable(context, text))
        return answer(false);
    auto row = context.db.query("SELECT name, country FROM guild_members WHERE uid = ?", {context.player.uid});
    row->next();
    // The texts are copied out before the reset below ends the read, which happens ahead of the
    // writes.
    const std::string name = row->text(0);
    const std::string country = row->text(1);
    row.reset();
    // The counter is stepped before the insert, whose subselect reads it back as the new post's
    // index: from 41 the post gets 42. Deleting a post does not lower it, so an index is not
    // handed out again.
    context.db.execute("UPDATE guilds SET tm_idx_max = tm_idx_max + 1 WHERE guid = ?", {member->guid});
    context.db.execute(
        "INSERT INTO guild_posts (guid, uid, name, grade, text, lang, created, tm_idx, country, main_gangster, "
        "main_rarity) VALUES (?, ?, ?, ?, ?, ?, ?, (SELECT tm_idx_max FROM guilds WHERE guid = ?), ?, ?, ?)",
        {member->guid, context.player.uid, name, std::int64_t{member->grade}, text,
         context.body.optionalText("langCode").value_or(""), context.now, member->guid, country,
         context.body.optionalInteger("maingster").value_or(0),
         context.body.optionalInteger("maingster_r").value_or(0)});
    return answer(true);
}

/// Request 7032: the author's new text of a post.
Json edit(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    const std::optional<Post> post = postOf(context, *member);
    const std::string& text = context.body.text("text");
    if (!post || post->uid != context.player.uid || !postable(context, text))
        return answer(false);
    // Only the text and the language change; the index, the time and the likes stay, so an edited
    // post keeps its place on the board.
    context.db.execute("UPDATE guild_posts SET text = ?, lang = ? WHERE fuid = ?",
                       {text, context.body.optionalText("langCode").value_or(post->lang), post->fuid});
    return answer(true);
}

/// Request 7033: the author deletes a post, or the master or the deputy any post.
Json remove(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    const std::optional<Post> post = postOf(context, *member);
    // A lower grade number is a higher rank, so only a grade above moderatorGrade is barred from
    // deleting another's post.
    if (!post || (post->uid != context.player.uid && member->grade > moderatorGrade))
        return answer(false);
    // The likes are deleted along with the post, so that none remain for a fuid without one.
    context.db.execute("DELETE FROM guild_post_likes WHERE fuid = ?", {post->fuid});
    context.db.execute("DELETE FROM guild_posts WHERE fuid = ?", {post->fuid});
    return answer(true);
}

/// Request 7034: a member likes a post once; the reply tells the post's likes.
Json like(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    if (!member)
        return answer(false);
    const std::optional<Post> post = postOf(context, *member);
    if (!post)
        return answer(false);
    context.db.execute("INSERT INTO guild_post_likes (fuid, uid) VALUES (?, ?) ON CONFLICT DO NOTHING",
                       {post->fuid, context.player.uid});
    // A repeated like inserts nothing and leaves this at 0. It has to be read before the next
    // statement that writes, and it keeps the likes column in step with the rows.
    const bool first = context.db.changes() > 0;
    if (first)
        context.db.execute("UPDATE guild_posts SET likes = likes + 1 WHERE fuid = ?", {post->fuid});
    // A second like is answered with "ret" 0, yet still carries the current number.
    Json reply = answer(first);
    reply["like"] = context.db.integer("SELECT likes FROM guild_posts WHERE fuid = ?", {post->fuid}).value_or(0);
    return reply;
}

/// Request 7035: no translation service stands behind this server, so none is made; the post's language is told.
Json translate(RequestContext& context)
{
    const std::optional<Membership> member = membershipOf(context);
    const std::optional<Post> post = member ? postOf(context, *member) : std::nullopt;
    // "ret" is 0 even when the post is found; "det" is empty when it is not.
    Json reply = answer(false);
    reply["trans"] = "";
    reply["det"] = post ? post->lang : std::string();
    return reply;
}

} // namespace

void addGuildBoardRequests(HandlerTable& table)
{
    // Wider than postId takes: a number of 19 to 32 digits passes the table and is then answered
    // as a post that was not found.
    const Member fuid = text("fuid", 32);
    const Member langCode = optional(text("langCode", langCodeLimit));
    const Member postText = text("text", wireTextLimit, Letters::lines);
    table.add(listRequest, list,
              {integer("skip", 0, lastSkip), integer("limit", 1, 1000), optional(integer("uid2", -anyUid, anyUid)),
               langCode});
    // The name and the grade may be sent, but write does not read them: it stores those the server
    // holds for the member.
    table.add(writeRequest, write,
              {optional(text("name", 512)), postText, optional(integer("maingster_r", 0, 99)),
               optional(integer("maingster", 0, 999999999)), optional(integer("grade", 0, 99)), langCode});
    table.add(editRequest, edit, {fuid, postText, langCode});
    table.add(deleteRequest, remove, {fuid});
    table.add(likeRequest, like, {fuid});
    // The language code is accepted here and for the list, though neither handler reads it.
    table.add(translateRequest, translate, {fuid, langCode});
}

} // namespace server
