#include "server/features/Shared.h"

#include "server/Secrets.h"

#include <algorithm>

namespace server {

namespace {

constexpr int accountSaveRequest = 31;
constexpr int accountLoadRequest = 32;
constexpr int autoSaveListRequest = 34;
constexpr int socialSaveRequest = 36;
constexpr int socialLoadRequest = 37;
constexpr int wireOffset = 35007;
constexpr int loadLogRequest = 52 + wireOffset;
constexpr int countryRequest = 70 + wireOffset;
constexpr std::int64_t listedAutoSaves = 5;
constexpr std::size_t saveKeyBytes = 16;
constexpr std::int64_t secondsPerMinute = 60;
/// Folder names the game uses, one per server index.
constexpr std::array<std::string_view, 6> saveFolders{"value", "valuet", "valueg", "valuew", "valuex", "valuez"};
/// The longest social id accepted: the sign-in's ids are far shorter.
constexpr std::size_t maxSocialIdLength = 128;

/// A save folder is a name the game uses, never a path.
const std::string& requireFolder(const Json& payload)
{
    const std::string& folder = requireText(payload, "value");
    if (std::find(saveFolders.begin(), saveFolders.end(), folder) == saveFolders.end())
        throw Refusal(Refusal::malformed, "unknown save folder");
    return folder;
}

const std::string& requireSocialId(const Json& payload)
{
    const std::string& id = requireText(payload, "fid");
    if (id.empty() || id.size() > maxSocialIdLength)
        throw Refusal(Refusal::malformed, "bad social id");
    return id;
}

/// Keeps one save of a kind per owner and folder: the newest replaces the one before.
Json storeSave(RequestContext& context, int kind, const std::string& socialId)
{
    const Json& body = context.payload;
    const std::string& data = requireText(body, "data");
    const std::optional<Json> object = Json::tryParse(data);
    if (!object || !object->is_object())
        throw Refusal(Refusal::malformed, "the save is not an object");
    const std::string& folder = requireFolder(body);
    if (kind == socialSaveRequest)
        context.db.execute("DELETE FROM saves WHERE kind = ? AND social_id = ? AND folder = ?",
                           {std::int64_t{kind}, socialId, folder});
    else
        context.db.execute("DELETE FROM saves WHERE kind = ? AND uid = ? AND folder = ?",
                           {std::int64_t{kind}, context.player.uid, folder});
    context.db.execute("INSERT INTO saves (uid, kind, save_key, created, folder, data, social_id, gster, tool, gem, "
                       "gster_slot, tool_slot, power, round, save_user, save_gang, save_tool) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)",
                       {context.player.uid, std::int64_t{kind}, newSecret(saveKeyBytes), context.now, folder, data,
                        socialId, requireInteger(body, "gster"), requireInteger(body, "tool"),
                        requireInteger(body, "gem"), requireInteger(body, "gsterSlot"),
                        requireInteger(body, "toolSlot")});
    return accepted();
}

Json saveByAccount(RequestContext& context)
{
    return storeSave(context, accountSaveRequest, "");
}

/// The protocol carries no proof of the social login: whoever knows the id may read its save, so the ids that the
/// game makes are long random texts.
Json saveBySocialId(RequestContext& context)
{
    return storeSave(context, socialSaveRequest, requireSocialId(context.payload));
}

/// A preview of the stored save: no cool-down starts here, only the applied load starts one on the device.
Json describeSave(RequestContext& context, std::unique_ptr<Query> save, bool withUploader)
{
    if (!save->next())
        return emptySave();
    Json reply = accepted();
    reply["data"] = save->text(0);
    reply["min"] = std::max<std::int64_t>(0, (context.now - save->integer(1)) / secondsPerMinute);
    reply["tm"] = utcText(save->integer(1));
    reply["day"] = "";
    reply["gster"] = save->integer(2);
    reply["tool"] = save->integer(3);
    reply["gem"] = save->integer(4);
    if (withUploader)
        reply["uid2"] = save->integer(5);
    return reply;
}

Json loadByAccount(RequestContext& context)
{
    const std::string& folder = requireFolder(context.payload);
    optionalInteger(context.payload, "preLoad");
    return describeSave(context,
                        context.db.query("SELECT data, created, gster, tool, gem, uid FROM saves "
                                         "WHERE kind = ? AND uid = ? AND folder = ? ORDER BY id DESC LIMIT 1",
                                         {std::int64_t{accountSaveRequest}, context.player.uid, folder}),
                        false);
}

Json loadBySocialId(RequestContext& context)
{
    const std::string& folder = requireFolder(context.payload);
    const std::string& socialId = requireSocialId(context.payload);
    optionalInteger(context.payload, "preLoad");
    return describeSave(context,
                        context.db.query("SELECT data, created, gster, tool, gem, uid FROM saves "
                                         "WHERE kind = ? AND social_id = ? AND folder = ? ORDER BY id DESC LIMIT 1",
                                         {std::int64_t{socialSaveRequest}, socialId, folder}),
                        true);
}

/// Any answer lets the load go on; the log only checks its form.
Json logLoad(RequestContext& context)
{
    const std::int64_t type = requireInteger(context.payload, "type");
    if (type != accountLoadRequest && type != socialLoadRequest)
        throw Refusal(Refusal::malformed, "unknown load type");
    return accepted();
}

Json listAutoSaves(RequestContext& context)
{
    const std::string& folder = requireFolder(context.payload);
    auto saves = context.db.query("SELECT save_key, created, gster, tool FROM saves "
                                  "WHERE uid = ? AND kind IN (33, 38) AND folder = ? ORDER BY id DESC LIMIT ?",
                                  {context.player.uid, folder, listedAutoSaves});
    Json::array list;
    while (saves->next()) {
        Json entry;
        entry["key"] = saves->text(0);
        entry["tm"] = utcText(saves->integer(1));
        entry["gster"] = saves->integer(2);
        entry["tool"] = saves->integer(3);
        entry["min"] = std::max<std::int64_t>(0, (context.now - saves->integer(1)) / secondsPerMinute);
        list.push_back(std::move(entry));
    }
    Json reply = accepted();
    reply["list"] = Json(std::move(list));
    return reply;
}

/// Two lower-case letters, as the flags are named.
bool isCountryCode(const std::string& code)
{
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

Json setCountry(RequestContext& context)
{
    const std::string& country = requireText(context.payload, "country");
    if (!isCountryCode(country))
        throw Refusal(Refusal::malformed, "bad country code");
    context.db.execute("UPDATE players SET country = ? WHERE uid = ?", {country, context.player.uid});
    return accepted();
}

} // namespace

void addAccountSaveRequests(HandlerTable& table)
{
    table.add(accountSaveRequest, saveByAccount);
    table.add(accountLoadRequest, loadByAccount);
    table.add(autoSaveListRequest, listAutoSaves);
    table.add(socialSaveRequest, saveBySocialId);
    table.add(socialLoadRequest, loadBySocialId);
    table.add(loadLogRequest, logLoad);
    table.add(countryRequest, setCountry);
}

} // namespace server
