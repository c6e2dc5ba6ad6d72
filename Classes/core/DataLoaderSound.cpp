/*
 * Loads the sound table, then starts, replaces and fades sounds through engine audio ids, where -1
 * stands for nothing playing. A key leads to its record, and the overload that takes the record
 * starts it, notes the id there and, for music, in curBgmId, and registers a finish callback that
 * clears both. Stopping is either immediate or a scheduled fade under a key of its own, and asking
 * again while that key is scheduled cuts the sound at once. Keys are found only after
 * loadSoundData has run.
 */
#include "core/DataLoader.h"

#include "core/GameMaster.h"
#include "core/plain/RecordReader.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/scene/Director.h"

#include <memory>

namespace {

constexpr float fadeStepSeconds = 0.1f;
/// New music rises by a tenth of its volume at each of these steps, and runs once more than the count.
constexpr unsigned fadeInSteps = 10;
/// Stopping music lowers it this many times before the stop.
constexpr unsigned fadeOutSteps = 5;
constexpr int fadeOutLowerings = 4;
constexpr std::string_view fadeInKey = "startSoundCurBgm";
constexpr std::string_view stopMusicKey = "stopSoundCurBgm";

engine::Scheduler& scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

std::string stopKey(int id)
{
    return "stopSound_" + std::to_string(id);
}

} // namespace

void DataLoader::loadSoundData()
{
    if (!soundTable.empty())
        return;
    const RowReading reading = rowReading();
    bool any = false;
    readTable("Sound.xml", [&](const TableRow& row) {
        // The first row clears curBgmId, so a table without rows leaves it as it was.
        if (!any)
            curBgmId = -1;
        any = true;
        stSound record;
        readRecord(row, record, reading);
        if (record.preload != 0)
            engine::audio::preload(record.file);
        // The first row of a key wins; a later row with the same key is dropped.
        soundTable.try_emplace(record.key, std::move(record));
    });
}

int DataLoader::playSound(std::string_view key, std::function<void(int)> callback, float volume, bool isEffect, int)
{
    const GameMaster* master = GameMaster::getInstance();
    // The caller's flag picks the switch here, while the overload below tells music from effects
    // by the record's type.
    const bool switchedOn = isEffect ? master->getIsSfxSound() != 0 : master->getIsBgmSound() != 0;
    // Among the failures only this one reaches the callback; an empty or unknown key just returns
    // -1.
    if (!switchedOn) {
        if (callback)
            callback(-1);
        return -1;
    }
    if (key.empty())
        return -1;
    const auto found = soundTable.find(key);
    if (found == soundTable.end())
        return -1;
    return playSound(found->second, std::move(callback), volume);
}

int DataLoader::playSound(stSound& sound, std::function<void(int)> callback, float volume)
{
    const float level = volume * sound.volume;
    const bool loop = sound.roop != 0;
    const bool music = sound.type == 0;
    if (!music)
        ++sound.playingCount;
    const int id = engine::audio::play(sound.file, loop, level);
    // Returning before the music branch lets the current music play on when the new one fails to
    // start.
    if (id == engine::audio::noSound)
        return -1;
    sound.audioId = id;
    if (music) {
        if (curBgmId != -1 && engine::audio::isPlaying(curBgmId))
            engine::audio::stop(curBgmId);
        if (introMusicId != -1) {
            engine::audio::stop(introMusicId);
            introMusicId = -1;
        }
        curBgmId = id;
        const float step = level / fadeInSteps;
        scheduler().schedule(
            this, fadeInKey,
            [this, step](float) {
                // The id is read again at each run, so the steps follow whichever music is current
                // and do nothing once it is -1.
                if (curBgmId != -1)
                    engine::audio::setVolume(curBgmId, std::min(1.0f, engine::audio::getVolume(curBgmId) + step));
            },
            fadeStepSeconds, fadeInSteps);
    }
    // A sound that does not loop reports its id right away; a looping one reports from the finish
    // callback, which takes over the function afterwards.
    if (callback && !loop)
        callback(id);
    // The record is captured by reference, so its table entry must stay in place until the sound
    // has finished.
    engine::audio::setFinishCallback(id, [this, &sound, music, loop, id, callback = std::move(callback)] {
        sound.audioId = -1;
        if (music)
            curBgmId = -1;
        else
            --sound.playingCount;
        if (callback && loop)
            callback(id);
    });
    return id;
}

// Plays a file outside the sound table and leaves curBgmId alone; the next music started from a
// record stops it.
void DataLoader::playIntroMusic(std::string_view file, float volume)
{
    if (introMusicId != -1)
        engine::audio::stop(introMusicId);
    const int id = engine::audio::play(file, false, volume);
    introMusicId = id == engine::audio::noSound ? -1 : id;
}

// Fades the sound whose id `place` refers to. The id is fetched anew at each run, so whoever owns
// it can end the fade by setting it to -1.
void DataLoader::fadeOut(std::function<int&()> place, const std::string& key)
{
    soundFadeCount = 0;
    const float step = engine::audio::getVolume(place()) / fadeOutSteps;
    scheduler().schedule(
        this, key,
        [this, place = std::move(place), step](float) {
            int& id = place();
            // Runs still scheduled after the stop find -1 here and do nothing.
            if (id == -1)
                return;
            ++soundFadeCount;
            const float lowered = engine::audio::getVolume(id) - step;
            // From volume 1.0 the step is 0.2: four runs set 0.8, 0.6, 0.4 and 0.2, and the fifth
            // stops the sound.
            if (soundFadeCount <= fadeOutLowerings && lowered > 0) {
                engine::audio::setVolume(id, lowered);
                return;
            }
            engine::audio::stop(id);
            id = -1;
        },
        fadeStepSeconds, fadeOutSteps);
}

void DataLoader::stopSoundCurBgm(bool fade)
{
    if (curBgmId == -1)
        return;
    if (!fade || scheduler().isScheduled(this, stopMusicKey)) {
        engine::audio::stop(curBgmId);
        curBgmId = -1;
        fadingBgmId = -1;
        return;
    }
    // The fade works on its own copy of the id, so music that becomes current meanwhile is not
    // lowered by it.
    fadingBgmId = curBgmId;
    fadeOut([this]() -> int& { return fadingBgmId; }, std::string(stopMusicKey));
}

void DataLoader::stopSound(std::string_view key, bool fade)
{
    const auto found = soundTable.find(key);
    if (found == soundTable.end())
        return;
    stSound& sound = found->second;
    const GameMaster* master = GameMaster::getInstance();
    const bool switchedOn = sound.type == 0 ? master->getIsBgmSound() != 0 : master->getIsSfxSound() != 0;
    if (!switchedOn || sound.audioId == -1)
        return;
    // Cleared before the fade starts, so that remaining fade-in steps do not raise the volume
    // again.
    if (sound.type == 0)
        curBgmId = -1;
    const std::string keyOfStop = stopKey(sound.audioId);
    if (!fade || scheduler().isScheduled(this, keyOfStop)) {
        engine::audio::stop(sound.audioId);
        sound.audioId = -1;
        return;
    }
    fadeOut([&sound]() -> int& { return sound.audioId; }, keyOfStop);
}

void DataLoader::stopSound(int audioId, bool fade)
{
    if (audioId == -1)
        return;
    const std::string keyOfStop = stopKey(audioId);
    if (!fade || scheduler().isScheduled(this, keyOfStop)) {
        engine::audio::stop(audioId);
        return;
    }
    // A bare id has no field to live in, so the scheduled function shares ownership of this one,
    // and fadeOut can write -1 to it.
    auto faded = std::make_shared<int>(audioId);
    fadeOut([faded]() -> int& { return *faded; }, keyOfStop);
}
