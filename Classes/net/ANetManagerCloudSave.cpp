/*
 * Packs the player's record files into a cloud-save object, puts such an object back on disk, and
 * builds the bodies of the automatic, exit and leave requests. Saving reads the maps held by
 * UserDataManager, prints them as record text and packs them, and saveBody embeds the result in
 * the request. Restoring runs the other way in strict order: unpack and check each selected file,
 * wait for queued saves, swap the files in, clear the maps in memory, then restart. Nothing on
 * disk changes until the checks have passed.
 */
#include "net/ANetManager.h"

#include "core/GameMaster.h"
#include "core/plain/Crypto.h"
#include "engine/base/Log.h"
#include "net/ValueJson.h"
#include "net/wire/CloudSave.h"
#include "state/DurableFile.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int autoSaveRequest = 33;
constexpr int exitSaveRequest = 38;
constexpr int leaveRequest = 39;
/// The mode in which the title logs in again only when the restored player differs.
constexpr int cloudLoadEnterMode = 2;

// Matches by logical name against six candidates; a key that matches none of them is taken as the
// simulation file, so that file needs no entry in the list.
SaveFile recordFileOf(const cloudsave::SaveFile& file)
{
    for (SaveFile candidate : {SaveFile::UserInfo, SaveFile::Areas, SaveFile::Gangsters, SaveFile::Quests,
                               SaveFile::Tools, SaveFile::Medals})
        if (AFileUtils::logicalName(candidate) == file.fileKey)
            return candidate;
    return SaveFile::Simulation;
}

// Returns a reference into the user object, not a copy, so it reflects the maps as they stand when
// read.
const engine::ValueMap& mapOf(const UserDataManager& user, SaveFile file)
{
    switch (file) {
    case SaveFile::UserInfo: return user.userInfoFile;
    case SaveFile::Areas: return user.areaFile;
    case SaveFile::Gangsters: return user.gangsterFile;
    case SaveFile::Quests: return user.questFile;
    case SaveFile::Tools: return user.toolFile;
    case SaveFile::Medals: return user.medalFile;
    case SaveFile::Simulation: break;
    }
    return user.simulFile;
}

// The staged file sits in the target's own directory, which keeps the later rename within one file
// system.
std::filesystem::path stagedPath(const std::filesystem::path& target)
{
    return target.string() + ".cloud";
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

/// One restored file on its way in.
struct Staged {
    std::filesystem::path target;
    std::string bytes;
    // Set only after the rename has succeeded; the rollback copies back just the files marked
    // here.
    bool replaced = false;
};

/// Writes every file beside its target first and only then renames them in, so that a failure at any point leaves
/// the whole old set: a save made of two saves would be worse than either.
bool replaceAll(std::vector<Staged>& files)
{
    for (Staged& file : files) {
        removeQuietly(stagedPath(file.target));
        if (!durable::replace(stagedPath(file.target), file.bytes)) {
            // The targets are still untouched at this point, so dropping the staged files is
            // enough to undo the work.
            for (Staged& written : files)
                removeQuietly(stagedPath(written.target));
            return false;
        }
        removeQuietly(durable::previousPath(stagedPath(file.target)));
    }
    // Second phase: each present target is first copied to its previous path, then overwritten by
    // the rename. If the second of three files fails here, the first is copied back from its
    // previous path, the third was never touched, and the staged files are removed.
    for (Staged& file : files) {
        std::error_code error;
        if (std::filesystem::exists(file.target, error))
            std::filesystem::copy_file(file.target, durable::previousPath(file.target),
                                       std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::rename(stagedPath(file.target), file.target, error);
        if (error) {
            // Logged before the rollback, because the copies below reuse the same error variable.
            engine::log("Cannot restore {}: {}", file.target.string(), error.message());
            for (Staged& done : files) {
                if (done.replaced)
                    std::filesystem::copy_file(durable::previousPath(done.target), done.target,
                                               std::filesystem::copy_options::overwrite_existing, error);
                removeQuietly(stagedPath(done.target));
            }
            return false;
        }
        file.replaced = true;
    }
    return true;
}

} // namespace

std::function<void()> ANetManager::restartAfterLoad;

bool ANetManager::saveJson(Json& object)
{
    const auto& user = *UserDataManager::getInstance();
    // Works on a copy, so a return halfway leaves the caller's object alone. Anything that is not
    // an object, such as a fresh null Json, starts as an empty object.
    Json packed = object.is_object() ? object : Json(Json::object());
    for (const cloudsave::SaveFile& file : cloudsave::saveFiles) {
        const engine::ValueMap& map = mapOf(user, recordFileOf(file));
        // An unloaded file would go up empty and, restored, wipe the player's records.
        if (map.empty())
            return false;
        cloudsave::packFile(packed, file, AFileUtils::printRecordText(map));
    }
    cloudsave::markFormat(packed);
    object = std::move(packed);
    return true;
}

bool ANetManager::loadJson(const std::string& text, int parts)
{
    if (text.empty())
        return false;
    std::optional<std::vector<cloudsave::Restored>> restored = cloudsave::unpackObject(text, parts);
    if (!restored) {
        engine::log("A cloud save was refused: it does not decode");
        return false;
    }
    auto& user = *UserDataManager::getInstance();
    // The text is parsed again because the unpacked list carries only files. In the compressed
    // format the bytes go through RC4 with the data key first; otherwise they are taken as they
    // came.
    const bool compressed = cloudsave::isCompressedFormat(Json::tryParse(text).value_or(Json()));
    std::vector<Staged> files;
    for (cloudsave::Restored& file : *restored) {
        const std::filesystem::path target = user.filePath(recordFileOf(*file.file));
        if (target.empty())
            return false;
        std::string bytes = compressed ? Crypto::RC4(file.bytes, Crypto::dataKey()) : std::move(file.bytes);
        // The decoded map serves only as a check that the file is readable and not empty; what
        // gets written is the bytes themselves.
        const std::optional<engine::ValueMap> decoded = AFileUtils::decodeRecordFile(bytes);
        if (!decoded || decoded->empty()) {
            engine::log("A cloud save was refused: {} is not a save file", file.file->fileKey);
            return false;
        }
        files.push_back({target, std::move(bytes)});
    }

    // A queued save of the old maps must land before the restored files, never after them.
    UserDataManager::waitForSaves();
    if (!replaceAll(files))
        return false;
    // From here the maps in memory are the old player's: no save may write them until the next load.
    user.clearUserData();
    // Set before either restart path, since both lead back to the title, which reads the mode.
    GameMaster::gameEnterMode = cloudLoadEnterMode;
    // When the hook is set it replaces both the game reset and the listener call below.
    if (restartAfterLoad) {
        restartAfterLoad();
        return true;
    }
    GameMaster::getInstance()->resetGame();
    if (listener)
        listener->restartFromTitle();
    return true;
}

// Request 33 carries only the save block, 39 only the round value and business report, and 38
// carries both.
Json ANetManager::saveBody(int number)
{
    auto& user = *UserDataManager::getInstance();
    Json body;
    if (number != leaveRequest) {
        Json object;
        if (!saveJson(object))
            return Json();
        // Zero marks a figure not yet computed, so the sum over the gangsters runs only then and
        // is kept for later saves.
        if (PowerFigures::myTotalPower.get() == 0)
            PowerFigures::myTotalPower.set(getGangsterTotalPower());
        body["gster"] = static_cast<std::int64_t>(UserDataManager::mapGangsterData.size());
        body["tool"] = user.getToolCount();
        // The save object travels as a string member holding its JSON text, not as a nested
        // object.
        body["data"] = object.dump();
        body["value"] = user.getValueDir();
        body["gem"] = user.getGem();
        body["gsterSlot"] = user.gsterSlot.get();
        body["toolSlot"] = user.toolSlot.get();
        body["power"] = static_cast<double>(PowerFigures::myTotalPower.get());
        body["saveUser"] = user.getSaveUser();
        body["saveGang"] = user.getSaveGang();
        body["saveTool"] = user.getSaveTool();
    }
    if (number != autoSaveRequest) {
        body["r"] = user.getRoundValue();
        engine::ValueMap report;
        TimeManager::getInstance()->addBusinessReport(report);
        // Report entries are written last, so one with the same key as an earlier member replaces
        // it.
        for (const auto& [key, value] : report)
            body[key] = valuejson::toJson(value);
    }
    return body;
}

// Only the immediate flag has an effect. Nothing is sent offline, with automatic saving off, or
// while the rebirth count is zero.
void ANetManager::autoSave(bool, bool immediate, bool)
{
    auto& user = *UserDataManager::getInstance();
    if (!isEnableNet() || !user.isAutoSaveUser || user.getRebirth() == 0)
        return;
    Json body = saveBody(autoSaveRequest);
    if (body.is_null())
        return;
    postHttpRequest(
        autoSaveRequest, body, [](int, bool, const Json&) {}, immediate);
}

// Falls back in steps: the full exit save if automatic saving is on and the object can be made,
// otherwise the leave report, which needs no save files. An unloaded file therefore still lets the
// leave report go out.
void ANetManager::autoExitSave(bool immediate)
{
    if (!isEnableNet())
        return;
    if (UserDataManager::getInstance()->isAutoSaveUser) {
        Json body = saveBody(exitSaveRequest);
        if (!body.is_null()) {
            postHttpRequest(
                exitSaveRequest, body, [](int, bool, const Json&) {}, immediate);
            return;
        }
    }
    Json body = saveBody(leaveRequest);
    postHttpRequest(leaveRequest, body, HttpCallback(), immediate);
}
