/*
 * Keeps the user's record in memory and on disk. A load reads the main file or its backup, fills
 * in missing keys, copies values into the manager's holders and queues a save if anything
 * differed. userMap points into userInfoFile, so edits made through it are what a save writes.
 * Saving does nothing until a load has set userMap. A save goes through one writer, which either
 * queues a copy or writes at once.
 */
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "state/Tables.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The file's top map holds the user's keys in a nested map under this name.
constexpr std::string_view userInfoKey = "valueUserInfo";
// Upper limit for bussSlot, applied in both branches of loadUserInfo.
constexpr int maxBusinessSlots = 80;
// Limit for hireList and for toolList, each counted on its own.
constexpr std::size_t maxListRows = 10;
/// A save counter read below zero restarts here.
constexpr int restartedCounter = 2;

// Adds the key or overwrites its value, unlike the emplace used for defaults, which leaves an
// existing value alone.
void put(engine::ValueMap& map, std::string_view key, engine::Value value)
{
    map.insert_or_assign(std::string(key), std::move(value));
}

// Times are stored as decimal text, not as numbers.
std::int64_t timeOf(const engine::ValueMap& map, std::string_view key)
{
    std::uint64_t value = 0;
    // A time that is not a decimal number reads as 0.
    if (!avalue::fromText(engine::valueAt(map, key).asString(), value))
        return 0;
    // Clamped before the cast, so that a huge number does not turn negative: 9223372036854775808
    // reads as 9223372036854775807.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(value, INT64_MAX));
}

/// Restores a holder from its key, or, when the key is empty, from `fallback`, and writes its text back.
template <class Holder, class T>
bool restoreHeld(engine::ValueMap& map, std::string_view key, Holder& holder, T fallback)
{
    const std::string text = engine::valueAt(map, key).asString();
    // Text that the holder refuses is treated like an empty key. False tells the caller that the
    // map was left untouched, true that it needs saving.
    if (!text.empty() && holder.setText(text))
        return false;
    holder.set(fallback);
    put(map, key, holder.getText());
    return true;
}

} // namespace

std::string UserDataManager::getValueDir() const
{
    return std::string(AFileUtils::serverFolder(serverIndex.get()));
}

std::string UserDataManager::getValueDirSlash() const
{
    // An empty folder stays empty; adding the slash would turn it into the root of the file
    // system.
    const auto folder = getValueDir();
    return folder.empty() ? folder : folder + "/";
}

std::string UserDataManager::getValueBackDirSlash() const
{
    // Unlike getValueDirSlash, the result starts with the save path. Without a folder it is empty
    // rather than the bare save path.
    const auto folder = AFileUtils::backupFolder(serverIndex.get());
    return folder.empty() ? std::string() : (getSavePath() / folder).string() + "/";
}

std::filesystem::path UserDataManager::filePath(SaveFile file) const
{
    return AFileUtils::recordPath(getSavePath(), serverIndex.get(), file);
}

// An empty path for the user file blocks the writes of every other record file too, since
// writeFile asks here first.
bool UserDataManager::recordSavesAllowed() const
{
    return recordFilesLive && !filePath(SaveFile::UserInfo).empty();
}

// The result means different things: for a direct write it tells whether the file was written, for
// a queued one only that the write was accepted.
bool UserDataManager::writeFile(SaveFile file, const engine::ValueMap& map, bool queued)
{
    if (!recordSavesAllowed())
        return false;
    const auto path = filePath(file);
    const bool big = AFileUtils::isBigFile(file);
    if (queued) {
        // The copy and the path are taken now, so a later change or a server move cannot reach this write.
        engine::backgroundQueue::post([copy = map, path, big] {
            if (!AFileUtils::writeToFile(copy, path, big))
                engine::log("A queued save of {} failed; the previous version stays", path.string());
        });
        // A later failure of the queued write reaches the log, not the caller.
        return true;
    }
    // Queued writes have to finish first, or an older one could land after this one and replace
    // newer data.
    waitForSaves();
    return AFileUtils::writeToFile(map, path, big);
}

void UserDataManager::raiseCounter(engine::ValueMap& map, std::string_view key)
{
    // A stored 7 becomes 8 and a stored -5 becomes 2. INT32_MAX stays as it is, because adding one
    // would overflow a signed int.
    const int stored = engine::valueAt(map, key).asInt();
    put(map, key, stored < 0 ? restartedCounter : stored == INT32_MAX ? stored : stored + 1);
}

bool UserDataManager::saveUserInfo(bool, bool count, bool queued)
{
    if (!userMap || !recordSavesAllowed())
        return false;
    // Raised in the live map before writeFile takes it, so the file holds the new count. With
    // rebirth below 1 the counter does not move.
    if (count && rebirth.get() >= 1)
        raiseCounter(*userMap, "SaveUser");
    // The whole file map is written, not just the nested part that userMap points to.
    return writeFile(SaveFile::UserInfo, userInfoFile, queued);
}

void UserDataManager::loadUserInfo()
{
    const auto loaded = AFileUtils::loadRecordFile(
        filePath(SaveFile::UserInfo), AFileUtils::backupPath(getSavePath(), serverIndex.get(), SaveFile::UserInfo),
        userInfoKey);
    userInfoFile = loaded.map;
    // Anything not read from the main file counts as a change, so the save at the end writes the
    // main file anew.
    bool changed = loaded.source != AFileUtils::Source::Main;

    auto& user = userInfoFile[std::string(userInfoKey)].asValueMap();
    // A pointer into userInfoFile, not a copy. Assigning that map again leaves the old pointer
    // dangling, so it is set anew on each load.
    userMap = &user;

    // Stays 1, the branch that trusts the holders' texts, unless the key list contains
    // ProtectUserInfo.
    int protect = 1;
    // The order of the keys matters: defaults are added as the loop goes, so a branch that reads
    // another key sees its default only if that key came earlier.
    for (const auto& key : settings::keysOf(settings::Store::User)) {
        const std::string name(key.name);
        if (key.hasDefault && !user.contains(name)) {
            // Two defaults depend on the moment: SaveUser starts at 1 with a uid and at 0 without
            // one, and NickName comes from the text table.
            engine::Value fallback = settings::defaultValue(key);
            if (name == "SaveUser")
                fallback = getUid() != 0 ? 1 : 0;
            else if (name == "NickName")
                fallback = tables::text("#DefaultNick");
            user.emplace(name, std::move(fallback));
            changed = true;
        }
        if (name == "ProtectUserInfo") {
            protect = getProtectUserInfo();
        } else if (name == "Uid") {
            userId.set(getUid());
        } else if (name == "RoundSumP") {
            // Fallbacks from the plain twins of the keys: with RebirthP empty and Rebirth at 3,
            // rebirth becomes 3 and its text is stored under RebirthP.
            const auto plainOf = [&](std::string_view plain) {
                return static_cast<std::int64_t>(engine::valueAt(user, plain).asInt());
            };
            // The |= runs each restore even when changed is already true; a short-circuiting ||
            // would skip the rest.
            changed |= restoreHeld(user, "RebirthP", rebirth, plainOf("Rebirth"));
            changed |= restoreHeld(user, "MarkSumP", markSum, plainOf("MarkSum"));
            changed |= restoreHeld(user, "MarkHighSumP", markHighSum, plainOf("MarkHighSum"));
            changed |= restoreHeld(user, "RoundMaxP", roundMax, plainOf("RoundMax"));
            changed |= restoreHeld(user, "RoundSumP", roundSum, plainOf("RoundSum"));
        } else if (name == "LoadKey") {
            // A key that was waiting for a loaded map is applied once, then cleared so that the
            // next load does not apply it again.
            if (!pendingLoadKey.empty()) {
                setLoadKey(pendingLoadKey);
                pendingLoadKey.clear();
                changed = true;
            }
        } else if (name == "ReflashHire") {
            // Ids without a row are skipped, and rows after the tenth are dropped.
            hireList.clear();
            for (const auto& id : engine::valueAt(user, name).asValueVector())
                if (const auto* row = tables::gangster(id.asInt()); row && hireList.size() < maxListRows)
                    hireList.push_back(row);
            // Highest rarity first, equal ones in stored order. The cut to ten comes before the
            // sort, so a rare eleventh row does not get in.
            std::ranges::stable_sort(hireList, std::greater<>(), &stGangster::startRarity);
        } else if (name == "ReflashTool") {
            toolList.clear();
            for (const auto& id : engine::valueAt(user, name).asValueVector())
                if (const auto* row = tables::tool(id.asInt()); row && toolList.size() < maxListRows)
                    toolList.push_back(row);
            std::ranges::stable_sort(toolList, std::greater<>(), &stTool::rarity);
        } else if (name == "CloudSaveTime") {
            // A time already in memory wins: 500 held against 300 stored writes 500 back. With 0
            // held, the stored time is taken.
            if (cloudSaveTime != 0 && timeOf(user, name) != cloudSaveTime) {
                setCloudSaveTime(std::to_string(cloudSaveTime));
                // Kept only in memory, a quit before the next save would end the cool-down of a load.
                changed = true;
            } else
                cloudSaveTime = timeOf(user, name);
        } else if (name == "RebirthGibuIndexP") {
            changed |= restoreHeld(user, name, rebirthGibuIndex, 1);
        } else if (name == "FacebookBonus") {
            changed |= restoreHeld(user, name, facebookBonus, 0);
        } else if (name == "ShareBonus") {
            changed |= restoreHeld(user, name, shareBonus, 0);
        } else if (name == "Evolution7Free") {
            changed |= restoreHeld(user, name, evolution7Free, 50);
        } else if (name == "Evolution8Free") {
            changed |= restoreHeld(user, name, evolution8Free, 50);
        } else if (name == "Evolution9Free") {
            changed |= restoreHeld(user, name, evolution9Free, 50);
        }
    }

    // The in-memory copies of the time keys.
    reflashHireTime = timeOf(user, "ReflashHireTime");
    reflashToolTime = timeOf(user, "ReflashToolTime");
    for (std::size_t mode = 0; mode < heartTime.size(); ++mode)
        heartTime[mode] = timeOf(user, heartTimeKey(static_cast<HeartMode>(mode)));
    for (int buff = 0; buff < globalBuffCount; ++buff)
        globalBuffTime[static_cast<std::size_t>(buff)] = timeOf(user, globalBuffKey(static_cast<GlobalBuff>(buff)));
    // The position here is the index into videoTime, so reordering the names would mix up the
    // times.
    constexpr std::array<std::string_view, 4> videoKeys{"TimeVideoGem", "TimeVideoGold", "TimeVideoMark",
                                                        "TimeVideoSkull"};
    for (std::size_t kind = 0; kind < videoKeys.size(); ++kind)
        videoTime[kind] = timeOf(user, videoKeys[kind]);
    noteTmIdx = timeOf(user, "NoteTmIdx");

    if (protect != 0) {
        bingint::uint128_t none;
        changed |= restoreHeld(user, "GoldP", gold, none);
        goldPlain = gold.get();
        changed |= restoreHeld(user, "GemP", gem, 0);
        // The holder accepts a negative text, so the amount is raised to 0 here and stored again.
        if (gem.get() < 0) {
            gem.set(0);
            put(user, "GemP", gem.getText());
            changed = true;
        }
        // MarkPP is tried first, then the text in MarkP, then 0. The result goes under MarkPP, so
        // the next load finds it there.
        const std::string markText = engine::valueAt(user, "MarkPP").asString();
        if (markText.empty() || !mark.setText(markText)) {
            AValue<int> older;
            const std::string olderText = engine::valueAt(user, "MarkP").asString();
            mark.set(!olderText.empty() && older.setText(olderText) ? older.get() : 0);
            put(user, "MarkPP", mark.getText());
            changed = true;
        }
        changed |= restoreHeld(user, "RoundP", round, 1);
        changed |= restoreHeld(user, "GsterSlotP", gsterSlot, 16);
        changed |= restoreHeld(user, "BussSlotP", bussSlot, 1);
        if (bussSlot.get() > maxBusinessSlots)
            bussSlot.set(maxBusinessSlots);
        changed |= restoreHeld(user, "BusinessGirlP", businessGirl, 1);
        changed |= restoreHeld(user, "TicketCountP", ticketCount, 0);
        changed |= restoreHeld(user, "ToolSlotP", toolSlot, 6);
    } else {
        AValueS older;
        older.setText(engine::valueAt(user, "Gold").asString());
        setGoldV2(older.get());
        // The plain values fill the holders in this branch; a negative Gem becomes 0.
        gem.set(std::max(0, integerAt(settings::Store::User, "Gem")));
        mark.set(integerAt(settings::Store::User, "Mark"));
        round.set(integerAt(settings::Store::User, "Round"));
        toolSlot.set(integerAt(settings::Store::User, "ToolSlot"));
        gsterSlot.set(integerAt(settings::Store::User, "GsterSlot"));
        ticketCount.set(integerAt(settings::Store::User, "TicketCount"));
        bussSlot.set(std::min(integerAt(settings::Store::User, "BussSlot"), maxBusinessSlots));
        businessGirl.set(integerAt(settings::Store::User, "BusinessGirl"));
        put(user, "GemP", gem.getText());
        put(user, "MarkPP", mark.getText());
        put(user, "RoundP", round.getText());
        put(user, "GsterSlotP", gsterSlot.getText());
        put(user, "BussSlotP", bussSlot.getText());
        put(user, "BusinessGirlP", businessGirl.getText());
        put(user, "TicketCountP", ticketCount.getText());
        put(user, "ToolSlotP", toolSlot.getText());
        // The next load takes the branch above and reads the texts just stored; left at 0, it
        // would start from the plain values again.
        setProtectUserInfo(1);
        changed = true;
    }
    // One queued save covers all changes above. It counts as a save only if the rebirth restored
    // in the loop is at least 1.
    if (changed)
        saveUserInfo(true, true, true);
}
