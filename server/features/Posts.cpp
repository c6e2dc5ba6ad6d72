/*
 * Keeps each player's post box in the posts table and pays out rewards from it. seedPost inserts a
 * row, listPosts shows those still open, and claimPost marks one as claimed before
 * grantServerTotal changes the player's totals and copies the new figures into the reply. Here
 * claimed rows are flagged rather than deleted, and expiry is tested against the request's time
 * when a post is listed or claimed.
 */
#include "server/features/Posts.h"

#include "server/features/Fame.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace server {

namespace {

constexpr int listRequest = 1001 + 35007;
constexpr int claimRequest = 1002 + 35007;
constexpr int updateNoticeMark = 100;
// Room for any signed 64-bit id in decimal: 19 digits and a minus sign.
constexpr std::size_t longestId = 20;

/// The kinds whose totals the server keeps, and the reply member that brings each back.
enum Kind : std::int64_t {
    skullKind = 7,
    fameKind = 14,
    faceOffKind = 16,
    beBossKind = 17,
    changeAllToolKind = 18,
    changeGemToolKind = 19,
    monthPackageKind = 20,
};

// A total that is a plain number in one column of players, so a reward is a simple addition. Fame
// and the month package have no entry because grantServerTotal gives them steps of their own.
struct Stock {
    std::int64_t kind;
    const char* column;
    const char* member;
};
constexpr Stock stocks[] = {
    {skullKind, "skull", "skull"},
    {faceOffKind, "face_off", "faceOff"},
    {beBossKind, "be_boss", "beBoss"},
    {changeAllToolKind, "change_all_tool", "changeAllTool"},
    {changeGemToolKind, "change_gem_tool", "changeGemTool"},
};

/// The player's unclaimed posts that have not expired, oldest first.
Json listPosts(RequestContext& context)
{
    Json list = Json::array{};
    auto posts = context.db.query("SELECT id, sender, title, body, kind, value, expires, league_rank, update_notice, "
                                  "icon FROM posts WHERE uid = ? AND claimed = 0 AND (expires = 0 OR expires > ?) "
                                  "ORDER BY id",
                                  {context.player.uid, context.now});
    while (posts->next()) {
        Json post;
        // The id travels as text, and claimPost parses it back from the same member.
        post["pid"] = std::to_string(posts->integer(0));
        post["sender"] = posts->text(1);
        post["title"] = posts->text(2);
        post["desc"] = posts->text(3);
        post["type"] = posts->integer(4);
        post["value"] = posts->integer(5);
        const std::int64_t expires = posts->integer(6);
        // Whole minutes, rounded down: 59 seconds left gives 0. An expiry of 0 means the post
        // never runs out, which is sent as the largest int.
        post["min"] = expires == 0 ? std::numeric_limits<int>::max() : (expires - context.now) / 60;
        post["leagueRank"] = posts->integer(7);
        post["update"] = posts->integer(8) != 0 ? updateNoticeMark : 0;
        post["icon"] = posts->integer(9);
        list.push_back(std::move(post));
    }
    Json reply = accepted();
    reply["list"] = std::move(list);
    return reply;
}

Json refused()
{
    Json reply;
    reply["ret"] = 0;
    return reply;
}

/// Adds to a total that the server keeps and returns the new total.
std::int64_t addToTotal(RequestContext& context, const char* column, std::int64_t amount)
{
    // A placeholder cannot stand for a column name, so it is joined into the SQL. It must come
    // from the constants in stocks, never from a request.
    const std::string column_ = column;
    context.db.execute("UPDATE players SET " + column_ + " = MAX(0, " + column_ + " + ?) WHERE uid = ?",
                       {amount, context.player.uid});
    // Read back rather than computed, because the floor at 0 can absorb part of a negative amount:
    // 5 with -8 added becomes 0.
    return context.db.integer("SELECT " + column_ + " FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
}

/// Gives up one post for good and hands back the totals that it changed on the server. A post that is not the
/// player's, is gone, has expired or is the update notice is refused and stays as it was.
Json claimPost(RequestContext& context)
{
    const std::string& pid = context.body.text("pid");
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), id);
    // The whole text must be a number: "12x" stops at the x and is refused, as are an empty text
    // and an id too large for 64 bits.
    if (error != std::errc() || end != pid.data() + pid.size())
        return refused();
    auto post = context.db.query("SELECT kind, value FROM posts WHERE id = ? AND uid = ? AND claimed = 0 "
                                 "AND update_notice = 0 AND (expires = 0 OR expires > ?)",
                                 {id, context.player.uid, context.now});
    if (!post->next())
        return refused();
    const std::int64_t kind = post->integer(0);
    // A negative value counts as 0, so claiming a post never lowers a total.
    const std::int64_t value = std::max<std::int64_t>(post->integer(1), 0);
    post.reset();
    context.db.execute("UPDATE posts SET claimed = 1 WHERE id = ? AND claimed = 0", {id});
    // The reward is granted only if this update flipped the flag, so one post cannot pay twice.
    if (context.db.changes() != 1)
        return refused();

    Json reply = accepted();
    grantServerTotal(context, kind, value, reply);
    return reply;
}

} // namespace

void grantServerTotal(RequestContext& context, std::int64_t kind, std::int64_t value, Json& reply)
{
    for (const Stock& stock : stocks)
        if (stock.kind == kind)
            reply[stock.member] = addToTotal(context, stock.column, value);
    // The reply carries what grantFame returns, cut to a whole number.
    if (kind == fameKind) {
        reply["fame"] = static_cast<std::int64_t>(grantFame(context, static_cast<double>(value)));
    }
    if (kind == monthPackageKind) {
        const std::int64_t until =
            context.db.integer("SELECT month_package_until FROM players WHERE uid = ?", {context.player.uid})
                .value_or(0);
        // Time is added to whatever is still running, or starts now if the package has lapsed.
        // With now 1000 and value 500, an end of 1600 becomes 2100 and the reply says 1100
        // seconds; an end of 400 becomes 1500 and the reply says 500.
        const std::int64_t newUntil = std::max(until, context.now) + value;
        context.db.execute("UPDATE players SET month_package_until = ? WHERE uid = ?", {newUntil, context.player.uid});
        reply["monthPackage"] = newUntil - context.now;
    }
}

std::int64_t seedPost(Database& db, std::int64_t uid, const PostSeed& post, std::int64_t now)
{
    // A lifetime of 0 or less is stored as 0, which the list and claim queries read as no expiry.
    const std::int64_t expires = post.lifetime > 0 ? now + post.lifetime : 0;
    const std::int64_t icon = post.icon > 0 ? post.icon : post.kind;
    db.execute("INSERT INTO posts (uid, created, title, body, gems, kind, value, sender, expires, league_rank, "
               "update_notice, icon) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
               {uid, now, post.title, post.text, post.kind, post.value, post.sender, expires, post.leagueRank,
                std::int64_t{post.updateNotice ? 1 : 0}, icon});
    // Must directly follow the insert, since another insert on this connection would replace the
    // id.
    return db.lastInsertId();
}

void addPostRequests(HandlerTable& table)
{
    table.add(listRequest, listPosts, {});
    table.add(claimRequest, claimPost, {text("pid", longestId)});
}

void postSeasonGems(RequestContext& context, std::int64_t uid, std::int64_t gems, const std::string& season,
                    std::int64_t rank, const std::string& place)
{
    constexpr std::int64_t gemsKind = 1;
    if (gems <= 0)
        return;
    PostSeed post;
    post.kind = gemsKind;
    post.value = gems;
    post.title = season;
    post.text = "Your reward for finishing " + place + " at rank " + std::to_string(rank) + ".";
    post.leagueRank = rank;
    // The lifetime is left at PostSeed's default, so the reward can be claimed for 30 days from
    // now.
    seedPost(context.db, uid, post, context.now);
}

} // namespace server
