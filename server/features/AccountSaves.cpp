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
constexpr std::size_t longestFolder = 16;
/// The request's own bound on a save; the settings' `saveBytes` is the one that holds.
constexpr std::size_t longestSave = std::size_t{64} * 1024 * 1024;
constexpr std::int64_t mostCount = 1'000'000'000;
constexpr std::size_t longestCountry = 16;

const Member folderMember = text("value", longestFolder);
const Member socialIdMember = text("fid", maxSocialIdLength, Letters::line, 1);
const Members saveMembers{text("data", longestSave, Letters::anything),
                          folderMember,
                          integer("gster", 0, mostCount),
                          integer("tool", 0, mostCount),
                          integer("gem", 0, mostCount),
                          integer("gsterSlot", 0, mostCount),
                          integer("toolSlot", 0, mostCount)};

/// A save folder is a name the game uses, never a path.
const std::string& requireFolder(const Body& body)
{
    const std::string& folder = body.text("value");
    if (std::find(saveFolders.begin(), saveFolders.end(), folder) == saveFolders.end())
        throw Refusal(Refusal::malformed, "unknown save folder");
    return folder;
}

/// Whether the player may keep a save under the social id: the first account to save under an id owns it, and one
/// account keeps saves under only so many ids.
bool maySaveUnder(RequestContext& context, const std::string& socialId)
{
    const std::int64_t kind = socialSaveRequest;
    const bool another = context.db
                             .integer("SELECT COUNT(*) FROM saves WHERE kind = ? AND social_id = ? AND uid <> ?",
                                      {kind, socialId, context.player.uid})
                             .value_or(0) > 0;
    if (another)
        return false;
    const bool known = context.db
                           .integer("SELECT COUNT(*) FROM saves WHERE kind = ? AND social_id = ? AND uid = ?",
                                    {kind, socialId, context.player.uid})
                           .value_or(0) > 0;
    const std::int64_t ids = context.db
                                 .integer("SELECT COUNT(DISTINCT social_id) FROM saves WHERE kind = ? AND uid = ?",
                                          {kind, context.player.uid})
                                 .value_or(0);
    return known || ids < context.config.limits.socialSavesPerAccount;
}

/// Keeps one save of a kind per owner and folder: the newest replaces the one before.
Json storeSave(RequestContext& context, int kind, const std::string& socialId)
{
    const Body& body = context.body;
    const std::string& data = body.text("data");
    if (data.size() > context.config.limits.saveBytes)
        throw Refusal(Refusal::tooLarge, "the save is too large");
    const std::optional<Json> object = Json::tryParse(data);
    if (!object || !object->is_object())
        throw Refusal(Refusal::malformed, "the save is not an object");
    const std::string& folder = requireFolder(body);
    if (kind == socialSaveRequest && !maySaveUnder(context, socialId))
        return declined();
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
                        socialId, body.integer("gster"), body.integer("tool"), body.integer("gem"),
                        body.integer("gsterSlot"), body.integer("toolSlot")});
    return accepted();
}

Json saveByAccount(RequestContext& context)
{
    return storeSave(context, accountSaveRequest, "");
}

/// The protocol carries no proof of the social login: whoever knows the id may read its save, so the ids that the
/// game makes are long random texts. Only the account that first saved under an id replaces its save.
Json saveBySocialId(RequestContext& context)
{
    return storeSave(context, socialSaveRequest, context.body.text("fid"));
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
    const std::string& folder = requireFolder(context.body);
    return describeSave(context,
                        context.db.query("SELECT data, created, gster, tool, gem, uid FROM saves "
                                         "WHERE kind = ? AND uid = ? AND folder = ? ORDER BY id DESC LIMIT 1",
                                         {std::int64_t{accountSaveRequest}, context.player.uid, folder}),
                        false);
}

Json loadBySocialId(RequestContext& context)
{
    const std::string& folder = requireFolder(context.body);
    const std::string& socialId = context.body.text("fid");
    return describeSave(context,
                        context.db.query("SELECT data, created, gster, tool, gem, uid FROM saves "
                                         "WHERE kind = ? AND social_id = ? AND folder = ? ORDER BY id DESC LIMIT 1",
                                         {std::int64_t{socialSaveRequest}, socialId, folder}),
                        true);
}

/// Any answer lets the load go on; the log only checks its form.
Json logLoad(RequestContext& context)
{
    const std::int64_t type = context.body.integer("type");
    if (type != accountLoadRequest && type != socialLoadRequest)
        throw Refusal(Refusal::malformed, "unknown load type");
    return accepted();
}

Json listAutoSaves(RequestContext& context)
{
    const std::string& folder = requireFolder(context.body);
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

Json setCountry(RequestContext& context)
{
    const std::string& country = context.body.text("country");
    if (!isCountryCode(country))
        throw Refusal(Refusal::malformed, "bad country code");
    context.db.execute("UPDATE players SET country = ? WHERE uid = ?", {country, context.player.uid});
    return accepted();
}

} // namespace

bool isCountryCode(std::string_view code)
{
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void addAccountSaveRequests(HandlerTable& table)
{
    const Member preLoad = optional(integer("preLoad", 0, mostCount));
    Members socialSave = saveMembers;
    socialSave.push_back(socialIdMember);
    table.add(accountSaveRequest, saveByAccount, saveMembers);
    table.add(accountLoadRequest, loadByAccount, {folderMember, preLoad});
    table.add(autoSaveListRequest, listAutoSaves, {folderMember});
    table.add(socialSaveRequest, saveBySocialId, socialSave);
    table.add(socialLoadRequest, loadBySocialId, {folderMember, socialIdMember, preLoad});
    table.add(loadLogRequest, logLoad, {integer("type", 0, mostCount)});
    table.add(countryRequest, setCountry, {text("country", longestCountry)});
}

} // namespace server
