#include "server/features/Shared.h"

#include "server/Secrets.h"

#include <openssl/crypto.h>

namespace server {

namespace {

constexpr int selectionRequest = 1;
constexpr int loginRequest = 1 + 35007;
/// The game reads these values as "on".
constexpr int autoSaveOn = 100;

/// The title screen of a new player asks which server to join.
Json selectServer(RequestContext& context)
{
    Json reply = accepted();
    reply["idx"] = context.config.suggestedServer;
    return reply;
}

bool sameHash(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

/// The account that uid and uuid prove in this world, if any.
std::optional<std::int64_t> provenAccount(RequestContext& context, std::int64_t uid, const std::string& uuid)
{
    if (uid <= 0 || uuid.empty())
        return std::nullopt;
    auto account = context.db.query("SELECT uuid_hash FROM players WHERE uid = ? AND world = ?",
                                    {uid, std::int64_t{context.portWorld}});
    if (!account->next() || !sameHash(account->text(0), secretHash(uuid)))
        return std::nullopt;
    return uid;
}

/// A fresh account with its own uuid and the welcome posts.
std::int64_t newAccount(RequestContext& context, const std::string& uuid)
{
    context.db.execute("INSERT INTO players (world, uuid_hash, created, last_seen) VALUES (?, ?, ?, ?)",
                       {std::int64_t{context.portWorld}, secretHash(uuid), context.now, context.now});
    const std::int64_t uid = context.db.lastInsertId();
    for (const WelcomePost& post : context.config.welcomePosts)
        context.db.execute("INSERT INTO posts (uid, created, title, body, gems) VALUES (?, ?, ?, ?, ?)",
                           {uid, context.now, post.title, post.text, post.gems});
    return uid;
}

/// Proves the player or makes a new account, replaces the session and hands back everything the game applies
/// at the start. A login that proves nothing never reaches another player's account.
Json login(RequestContext& context)
{
    if (!isWorld(context.portWorld))
        throw Refusal(Refusal::unknown, "no world on this port");
    const Json& body = context.payload;
    const std::int64_t claimedUid = optionalInteger(body, "uid").value_or(0);
    std::string uuid = body["uuid"].is_string() ? body["uuid"].string_value() : std::string();
    std::optional<std::int64_t> uid = provenAccount(context, claimedUid, uuid);
    if (!uid) {
        uuid = newSecret();
        uid = newAccount(context, uuid);
    }
    context.player = {*uid, context.portWorld};

    const std::string& country = body["country"].string_value();
    context.db.execute("UPDATE players SET gem = COALESCE(?, gem), round = COALESCE(?, round), "
                       "gster = COALESCE(?, gster), tool = COALESCE(?, tool), "
                       "country = CASE WHEN ? <> '' THEN ? ELSE country END, last_seen = ? WHERE uid = ?",
                       {body["gem"].is_integer() ? SqlValue(body["gem"].int64_value()) : SqlValue(nullptr),
                        body["r"].is_integer() ? SqlValue(body["r"].int64_value()) : SqlValue(nullptr),
                        body["gster"].is_integer() ? SqlValue(body["gster"].int64_value()) : SqlValue(nullptr),
                        body["tool"].is_integer() ? SqlValue(body["tool"].int64_value()) : SqlValue(nullptr), country,
                        country, context.now, *uid});

    const std::string sessionKey = newSecret();
    context.db.execute("DELETE FROM sessions WHERE uid = ?", {*uid});
    context.db.execute("INSERT INTO sessions (key_hash, uid, created) VALUES (?, ?, ?)",
                       {secretHash(sessionKey), *uid, context.now});

    Json reply = accepted();
    reply["err"] = 0;
    reply["uid"] = *uid;
    reply["uuid"] = uuid;
    reply["sskey"] = sessionKey;
    reply["united"] = context.config.unitedFights ? 1 : 0;
    reply["tm"] = utcText(context.now);
    reply["isAutoSave"] = context.config.autoSave ? autoSaveOn : 0;
    reply["offExit"] = context.config.offlineExit;

    auto player = context.db.query("SELECT name, country, created, ban, load_key, load_key_type FROM players "
                                   "WHERE uid = ?",
                                   {*uid});
    player->next();
    reply["name"] = player->text(0);
    reply["country"] = player->text(1);
    reply["createDate"] = utcText(player->integer(2));
    reply["ban"] = player->integer(3);
    const std::string loadKey = player->text(4);
    const std::int64_t loadKeyType = player->integer(5);
    player.reset();
    // A restore that the device will not remember must be served once only, or every start rolls the player back.
    reply["loadKey"] = loadKey;
    reply["loadKeyType"] = loadKeyType;
    if (!loadKey.empty() && loadKeyType != 0)
        context.db.execute("UPDATE players SET load_key = '', load_key_type = 0 WHERE uid = ?", {*uid});

    const Absence absence = consumeAbsence(context);
    reply["idle_min"] = absence.minutes;
    reply["idle_r"] = absence.round;
    reply["idle_mark"] = absence.marks;

    addStatus(context, reply);
    const auto& events = context.config.events;
    reply["event"] = events.event;
    reply["chusuk_gift"] = events.chusukGift;
    reply["chusukEvent"] = events.chusukEvent;
    reply["onest_gift"] = events.onestGift;
    reply["warshop_gift"] = events.warshopGift;
    reply["index"] = events.index;
    reply["noticsVersion"] = context.config.notice.version;
    reply["listTitle"] = context.config.notice.title;
    reply["listDesc"] = context.config.notice.text;
    reply["listHeight"] = context.config.notice.height;
    reply["version_c"] = 0;
    reply["msg"] = 0;
    return reply;
}

} // namespace

void addEntryRequests(HandlerTable& table)
{
    table.add(selectionRequest, selectServer, HandlerTable::Access::anyone);
    table.add(loginRequest, login, HandlerTable::Access::anyone);
}

} // namespace server
