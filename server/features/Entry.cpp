#include "server/features/Shared.h"

#include "server/Allowance.h"
#include "server/Secrets.h"
#include "server/features/Posts.h"

#include <openssl/crypto.h>

namespace server {

namespace {

constexpr int selectionRequest = 1;
constexpr int loginRequest = 1 + 35007;
/// The game reads these values as "on".
constexpr int autoSaveOn = 100;
/// Far past what the game holds: its uuid is 36 characters, its counts and rounds far smaller.
constexpr std::size_t longestUuid = 128;
constexpr std::int64_t lastUid = std::int64_t{1} << 53;
constexpr std::int64_t mostCount = 1'000'000'000;
/// A country as the flags name it, or a longer locale text that the server does not keep.
constexpr std::size_t longestCountry = 16;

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

/// A fresh account with its own uuid and the welcome posts; one address makes only so many in an hour.
std::int64_t newAccount(RequestContext& context, const std::string& uuid)
{
    if (!allowOnce(context.db, addressSubject(context.address), "account", context.now,
                   context.config.limits.accountsPerAddressPerHour, secondsPerHour))
        throw Refusal(Refusal::refused, "too many new accounts from this address");
    context.db.execute("INSERT INTO players (world, uuid_hash, created, last_seen) VALUES (?, ?, ?, ?)",
                       {std::int64_t{context.portWorld}, secretHash(uuid), context.now, context.now});
    const std::int64_t uid = context.db.lastInsertId();
    for (const WelcomePost& post : context.config.welcomePosts)
        seedPost(context.db, uid,
                 {.kind = post.kind,
                  .value = post.value,
                  .title = post.title,
                  .text = post.text,
                  .icon = post.icon,
                  .lifetime = post.days * 86400},
                 context.now);
    return uid;
}

/// An integer member of the login body, or SQL null to keep the stored value.
SqlValue integerOrKeep(const Body& body, const char* key)
{
    const std::optional<std::int64_t> value = body.optionalInteger(key);
    return value ? SqlValue(*value) : SqlValue(nullptr);
}

/// Keeps what the device reports at the start; a country that is not a flag's code keeps the stored one.
void keepDeviceFigures(RequestContext& context)
{
    const Body& body = context.body;
    const std::string sent = body.optionalText("country").value_or("");
    const std::string country = isCountryCode(sent) ? sent : "";
    if (const std::optional<std::int64_t> round = body.optionalInteger("r")) {
        const std::int64_t before =
            context.db.integer("SELECT round FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
        addEventStanding(context, "rounds", *round - before);
    }
    context.db.execute("UPDATE players SET gem = COALESCE(?, gem), round = COALESCE(?, round), "
                       "gster = COALESCE(?, gster), tool = COALESCE(?, tool), "
                       "country = CASE WHEN ? <> '' THEN ? ELSE country END, last_seen = ? WHERE uid = ?",
                       {integerOrKeep(body, "gem"), integerOrKeep(body, "r"), integerOrKeep(body, "gster"),
                        integerOrKeep(body, "tool"), country, country, context.now, context.player.uid});
}

/// A new session key; the player's earlier sessions end with it.
std::string replaceSession(RequestContext& context)
{
    std::string key = newSecret();
    context.db.execute("DELETE FROM sessions WHERE uid = ?", {context.player.uid});
    context.db.execute("INSERT INTO sessions (key_hash, uid, created) VALUES (?, ?, ?)",
                       {secretHash(key), context.player.uid, context.now});
    return key;
}

/// The account's own values, and a forced restore when one is waiting.
void addAccount(RequestContext& context, Json& reply)
{
    auto player = context.db.query("SELECT name, country, created, load_key, load_key_type, face_off, be_boss, "
                                   "change_gem_tool, change_all_tool FROM players WHERE uid = ?",
                                   {context.player.uid});
    player->next();
    reply["name"] = player->text(0);
    reply["country"] = player->text(1);
    reply["createDate"] = utcText(player->integer(2));
    reply["faceOff"] = player->integer(5);
    reply["beBoss"] = player->integer(6);
    reply["changeGemTool"] = player->integer(7);
    reply["changeAllTool"] = player->integer(8);
    const std::string loadKey = player->text(3);
    const std::int64_t loadKeyType = player->integer(4);
    player.reset();
    reply["loadKey"] = loadKey;
    reply["loadKeyType"] = loadKeyType;
    // A restore that the device will not remember must be served once only, or every start rolls the player back.
    if (!loadKey.empty() && loadKeyType != 0)
        context.db.execute("UPDATE players SET load_key = '', load_key_type = 0 WHERE uid = ?", {context.player.uid});
}

/// What the operator set for everyone: events and the notice.
void addOperatorValues(const ServerConfig& config, Json& reply)
{
    reply["united"] = config.unitedFights ? 1 : 0;
    reply["isAutoSave"] = config.autoSave ? autoSaveOn : 0;
    reply["offExit"] = config.offlineExit;
    reply["event"] = config.events.event;
    reply["index"] = config.events.index;
    reply["noticsVersion"] = config.notice.version;
    reply["listTitle"] = config.notice.title;
    reply["listDesc"] = config.notice.text;
    reply["listHeight"] = config.notice.height;
}

/// Proves the player or makes a new account, replaces the session and hands back everything the game applies
/// at the start. A login that proves nothing never reaches another player's account.
Json login(RequestContext& context)
{
    if (!isWorld(context.portWorld))
        throw Refusal(Refusal::unknown, "no world on this port");
    std::string uuid = context.body.optionalText("uuid").value_or("");
    std::optional<std::int64_t> uid = provenAccount(context, context.body.optionalInteger("uid").value_or(0), uuid);
    if (!uid) {
        uuid = newSecret();
        uid = newAccount(context, uuid);
    }
    context.player = {*uid, context.portWorld};
    keepDeviceFigures(context);

    Json reply = accepted();
    reply["err"] = 0;
    reply["version_c"] = 0;
    reply["msg"] = 0;
    reply["uid"] = *uid;
    reply["uuid"] = uuid;
    reply["sskey"] = replaceSession(context);
    reply["tm"] = utcText(context.now);
    addAccount(context, reply);
    const Absence absence = consumeAbsence(context);
    reply["idle_min"] = absence.minutes;
    reply["idle_r"] = absence.round;
    reply["idle_mark"] = absence.marks;
    addStatus(context, reply);
    addOperatorValues(context.config, reply);
    reply["chusukEvent"] = shownEventKind(context.config, context.now);
    reply["chusuk_gift"] = giftState(context, context.config.events.chusukGift, "holiday_gift_taken");
    reply["onest_gift"] = giftState(context, context.config.events.onestGift, "first_stage_gift_taken");
    reply["warshop_gift"] = giftState(context, context.config.events.warshopGift, "warshop_gift_taken");
    return reply;
}

} // namespace

void addEntryRequests(HandlerTable& table)
{
    table.add(selectionRequest, selectServer, {}, HandlerTable::Access::anyone);
    table.add(loginRequest, login,
              {optional(integer("uid", 0, lastUid)), optional(text("uuid", longestUuid)),
               optional(integer("gem", 0, mostCount)), optional(integer("r", 0, mostCount)),
               optional(integer("gster", 0, mostCount)), optional(integer("tool", 0, mostCount)),
               optional(text("country", longestCountry))},
              HandlerTable::Access::anyone);
}

} // namespace server
