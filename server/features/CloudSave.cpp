#include "server/features/Shared.h"

#include "server/Secrets.h"

namespace server {

namespace {

constexpr int autoSaveRequest = 33;
constexpr int loadByKeyRequest = 35;
constexpr int exitSaveRequest = 38;
/// Automatic saves kept per player, beside the best one.
constexpr int keptAutoSaves = 5;
constexpr std::size_t saveKeyBytes = 16;

/// Stores the uploaded save, then drops the oldest automatic saves beyond the kept number. The best save, the one
/// with the highest save counters, always stays: a wiped device uploads too, and its fresh counters are low.
Json storeAutoSave(RequestContext& context, int kind)
{
    const Json& body = context.payload;
    const std::string& data = requireText(body, "data");
    const std::optional<Json> object = Json::tryParse(data);
    if (!object || !object->is_object())
        throw Refusal(Refusal::malformed, "the save is not an object");
    const std::string key = newSecret(saveKeyBytes);
    const std::int64_t round = kind == exitSaveRequest ? requireInteger(body, "r") : 0;
    context.db.execute("INSERT INTO saves (uid, kind, save_key, created, folder, data, gster, tool, gem, gster_slot, "
                       "tool_slot, power, round, save_user, save_gang, save_tool) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {context.player.uid, std::int64_t{kind}, key, context.now, requireText(body, "value"), data,
                        requireInteger(body, "gster"), requireInteger(body, "tool"), requireInteger(body, "gem"),
                        requireInteger(body, "gsterSlot"), requireInteger(body, "toolSlot"),
                        requireNumber(body, "power"), round, requireInteger(body, "saveUser"),
                        requireInteger(body, "saveGang"), requireInteger(body, "saveTool")});
    context.db.execute(
        "DELETE FROM saves WHERE uid = ?1 AND kind IN (33, 38) "
        "AND id NOT IN (SELECT id FROM saves WHERE uid = ?1 AND kind IN (33, 38) ORDER BY id DESC LIMIT ?2) "
        "AND id <> (SELECT id FROM saves WHERE uid = ?1 AND kind IN (33, 38) "
        "           ORDER BY save_user + save_gang + save_tool DESC, id DESC LIMIT 1)",
        {context.player.uid, std::int64_t{keptAutoSaves}});
    context.db.execute("UPDATE players SET gem = ?, gster = ?, tool = ?, last_seen = ? WHERE uid = ?",
                       {requireInteger(body, "gem"), requireInteger(body, "gster"), requireInteger(body, "tool"),
                        context.now, context.player.uid});
    Json reply = accepted();
    reply["key"] = key;
    return reply;
}

Json autoSave(RequestContext& context)
{
    return storeAutoSave(context, autoSaveRequest);
}

/// The exit save also records the leave, as request 39 would.
Json exitSave(RequestContext& context)
{
    Json reply = storeAutoSave(context, exitSaveRequest);
    recordLeave(context);
    return reply;
}

Json loadByKey(RequestContext& context)
{
    const std::string& key = requireText(context.payload, "key");
    optionalInteger(context.payload, "force");
    auto save = context.db.query("SELECT data FROM saves WHERE save_key = ? AND uid = ?", {key, context.player.uid});
    if (!save->next())
        return emptySave();
    Json reply = accepted();
    reply["data"] = save->text(0);
    return reply;
}

} // namespace

std::int64_t autoSaveCount(RequestContext& context)
{
    return context.db.integer("SELECT COUNT(*) FROM saves WHERE uid = ? AND kind IN (33, 38)", {context.player.uid})
        .value_or(0);
}

void addCloudSaveRequests(HandlerTable& table)
{
    table.add(autoSaveRequest, autoSave);
    table.add(loadByKeyRequest, loadByKey);
    table.add(exitSaveRequest, exitSave);
}

} // namespace server
