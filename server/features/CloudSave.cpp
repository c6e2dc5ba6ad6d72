/*
 * Stores a player's uploaded game saves and hands one back by its key. Automatic and exit uploads
 * both pass through storeAutoSave, which checks the text, inserts a row under a fresh key, trims
 * the player's older rows and copies the main figures to the player's own row. The reply carries
 * the key, and a later load must present it from the same account. addCloudSaveRequests ties the
 * request numbers to the handlers and bounds what each may carry.
 */
#include "server/features/Shared.h"

#include "server/Secrets.h"

#include <algorithm>

namespace server {

namespace {

// The SQL below spells out 33 and 38 as literals, so a change to either save request number must
// be made in those statements too.
constexpr int autoSaveRequest = 33;
constexpr int loadByKeyRequest = 35;
constexpr int exitSaveRequest = 38;
/// Automatic saves kept per player, beside the best one.
constexpr int keptAutoSaves = 5;
constexpr std::size_t saveKeyBytes = 16;
constexpr std::size_t longestFolder = 16;
constexpr std::size_t longestKey = 64;
/// The request's own bound on a save; the settings' `saveBytes` is the one that holds.
constexpr std::size_t longestSave = std::size_t{64} * 1024 * 1024;
constexpr std::int64_t mostCount = 1'000'000'000;
// The ranking of saves adds three such counters; their sum, at most 3 * 2^53, stays well inside 64
// bits.
constexpr std::int64_t mostCounter = std::int64_t{1} << 53;
constexpr double mostPower = 1e300;

/// Stores the uploaded save, then drops the oldest automatic saves beyond the kept number. The best save, the one
/// with the highest save counters, always stays: a wiped device uploads too, and its fresh counters are low.
Json storeAutoSave(RequestContext& context, int kind)
{
    const Body& body = context.body;
    const std::string& data = body.text("data");
    // The size is checked first so that an oversized text is never parsed. Parsing only proves
    // that the text is a JSON object; the row keeps the text as sent.
    if (data.size() > context.config.limits.saveBytes)
        throw Refusal(Refusal::tooLarge, "the save is too large");
    const std::optional<Json> object = Json::tryParse(data);
    if (!object || !object->is_object())
        throw Refusal(Refusal::malformed, "the save is not an object");
    const std::string key = newSecret(saveKeyBytes);
    // Only the exit save reads a round; an automatic save stores 0.
    const std::int64_t round = kind == exitSaveRequest ? body.integer("r") : 0;
    context.db.execute("INSERT INTO saves (uid, kind, save_key, created, folder, data, gster, tool, gem, gster_slot, "
                       "tool_slot, power, round, save_user, save_gang, save_tool) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {context.player.uid, std::int64_t{kind}, key, context.now, body.text("value"), data,
                        body.integer("gster"), body.integer("tool"), body.integer("gem"), body.integer("gsterSlot"),
                        body.integer("toolSlot"), body.number("power"), round, body.integer("saveUser"),
                        body.integer("saveGang"), body.integer("saveTool")});
    // Runs after the insert, so the new save counts among the newest five. With ids 1 to 7 and the
    // highest counter sum on id 1, ids 3 to 7 stay as the newest, 1 stays as the best and 2 goes.
    // On equal sums the higher id is the best.
    context.db.execute(
        "DELETE FROM saves WHERE uid = ?1 AND kind IN (33, 38) "
        "AND id NOT IN (SELECT id FROM saves WHERE uid = ?1 AND kind IN (33, 38) ORDER BY id DESC LIMIT ?2) "
        "AND id <> (SELECT id FROM saves WHERE uid = ?1 AND kind IN (33, 38) "
        "           ORDER BY save_user + save_gang + save_tool DESC, id DESC LIMIT 1)",
        {context.player.uid, std::int64_t{keptAutoSaves}});
    // The gem cap applies to the player's row alone; the saves row above keeps the figure as sent.
    context.db.execute("UPDATE players SET gem = ?, gster = ?, tool = ?, last_seen = ? WHERE uid = ?",
                       {std::min(body.integer("gem"), context.config.limits.mostGems), body.integer("gster"),
                        body.integer("tool"), context.now, context.player.uid});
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
    // A refusal thrown while storing skips the leave as well.
    Json reply = storeAutoSave(context, exitSaveRequest);
    recordLeave(context);
    return reply;
}

Json loadByKey(RequestContext& context)
{
    const std::string& key = context.body.text("key");
    // Matching the uid too means that another account's key gets the same empty answer as an
    // unknown one.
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
    Members autoSaveMembers{text("data", longestSave, Letters::anything),
                            text("value", longestFolder),
                            integer("gster", 0, mostCount),
                            integer("tool", 0, mostCount),
                            integer("gem", 0, mostCount),
                            integer("gsterSlot", 0, mostCount),
                            integer("toolSlot", 0, mostCount),
                            number("power", 0, mostPower),
                            integer("saveUser", 0, mostCounter),
                            integer("saveGang", 0, mostCounter),
                            integer("saveTool", 0, mostCounter)};
    table.add(autoSaveRequest, autoSave, autoSaveMembers);
    table.add(loadByKeyRequest, loadByKey, {text("key", longestKey), optional(integer("force", 0, mostCount))});
    // The exit save also carries the leave's round and business report.
    for (const Member& member : leaveMembers())
        autoSaveMembers.push_back(member);
    table.add(exitSaveRequest, exitSave, autoSaveMembers);
}

} // namespace server
