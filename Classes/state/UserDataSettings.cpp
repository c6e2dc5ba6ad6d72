/*
 * Loads the device settings into settingsMap, fills in missing defaults and brings the session
 * fields to their starting state. initValue lets queued saves finish, reads the file or its
 * previous version, and then copies some settings into plain members for quick use.
 * saveSettingFile writes the map back, either at once or through the background queue.
 */
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/files/PropertyList.h"
#include "engine/scene/Director.h"
#include "state/DurableFile.h"
#include "state/Tables.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <cstdlib>

namespace {

constexpr std::string_view settingsFileName = "Setting.plist";
constexpr int highFrameRate = 60;
constexpr int lowFrameRate = 30;
/// "PlayLogin": never asked, and the answer "no sign-in at start".
constexpr int loginNeverAsked = 0;
constexpr int loginDeclined = 1;

/// The settings file, else the version before it; a copy that cannot be read is moved aside.
std::optional<engine::ValueMap> readSettings(const std::filesystem::path& path)
{
    // A missing file is skipped without being set aside, as on a first start. If neither copy can
    // be used, the caller gets nullopt and goes on with the map it has.
    for (const auto& candidate : {path, durable::previousPath(path)}) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error))
            continue;
        const auto bytes = durable::read(candidate);
        if (bytes)
            if (auto map = engine::parsePropertyList(*bytes))
                return map;
        durable::setAside(candidate);
    }
    return std::nullopt;
}

// Handed to durable::replace as its test of settings bytes: they count as whole only if they parse
// as a property list.
bool isWholeSettings(std::string_view bytes)
{
    return engine::parsePropertyList(bytes).has_value();
}

} // namespace

void UserDataManager::waitForSaves()
{
    engine::backgroundQueue::drain();
}

// Depends on highAnimationInterval, which initValue must have read from the settings first.
int UserDataManager::framesPerSecond() const
{
    return highAnimationInterval ? highFrameRate : lowFrameRate;
}

void UserDataManager::initValue()
{
    // A language change queues saves and comes straight back here; read nothing half-written.
    waitForSaves();
    const auto path = getSavePath() / settingsFileName;
    if (auto read = readSettings(path)) {
        settingsMap = std::move(*read);
        serverIndex.set(-1);
        serverIndexPlain = -1;
    }

    bool changed = false;
    for (const auto& key : settings::keysOf(settings::Store::Device)) {
        // Only an absent key gets its default, so a stored choice is kept. This comes before the
        // branches below, which read the same key.
        if (key.hasDefault && !settingsMap.contains(key.name)) {
            settingsMap.emplace(std::string(key.name), settings::defaultValue(key));
            changed = true;
        }
        if (key.name == "PlayLogin") {
            // The local keeps the old answer. On the first start login is 0, the stored value
            // becomes 1, and signInAtStart is still true; on the next start login is 1 and
            // signInAtStart is false.
            const int login = getPlayLogin();
            if (login == loginNeverAsked) {
                setPlayLogin(loginDeclined);
                changed = true;
            }
            signInAtStart = login != loginDeclined;
        } else if (key.name == "BanChat") {
            // Replaced, not appended to: the title runs this once per visit.
            banChat.clear();
            for (const auto& id : engine::valueAt(settingsMap, "BanChat").asValueVector())
                banChat.push_back(id.asInt());
            gameState::setSoundSwitches(getIsBgmSound(), getIsSfxSound());
        } else if (key.name == "HighAnimationInterval") {
            showDamageLabel = getShowDamageLabel() == 1;
            showGoldDrop = getShowGoldDrop() == 1;
            showEffectAnimation = getShowEffectAnimation() == 1;
            highAnimationInterval = getHighAnimationInterval() == 1;
            engine::Director::getInstance()->setFramesPerSecond(framesPerSecond());
        }
    }

    // The cloud-save time is left alone: it must outlive a return to the title.
    reflashHireTime = reflashToolTime = 0;
    heartTime.fill(0);
    globalBuffTime.fill(0);
    videoTime.fill(0);
    idleMinutes.set(0);
    idleRound.set(0);
    roundsGained = 0;
    resetBuffRates();
    TimeManager::idleTotalTime = TimeManager::idleBattleGold = TimeManager::idleAreaGold = 0;
    gangsterDirty = true;

    // Written only if a value was filled in or changed, and at once rather than through the queue.
    if (changed)
        saveSettingFile(false);
}

// When queued, true means only that the job was posted; a failed write is just logged. Otherwise
// the result tells whether the file was replaced.
bool UserDataManager::saveSettingFile(bool queued)
{
    const auto path = getSavePath() / settingsFileName;
    if (queued) {
        // The map is printed here, on the calling side, so the job owns its text and later changes
        // to settingsMap cannot disturb it.
        engine::backgroundQueue::post([text = engine::printPropertyList(settingsMap), path] {
            if (!durable::replace(path, text, isWholeSettings))
                engine::log("The settings could not be saved");
        });
        return true;
    }
    // An older queued text must not land after this newer one and overwrite it.
    waitForSaves();
    return durable::replace(path, engine::printPropertyList(settingsMap), isWholeSettings);
}
