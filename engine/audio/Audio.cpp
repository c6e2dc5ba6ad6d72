#include "engine/audio/Audio.h"

#include "engine/base/Log.h"
#include "engine/files/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace engine::audio {

namespace {

constexpr int sampleRate = 44100;
constexpr int outputChannels = 2;
constexpr int bufferSamples = 1024;
/// The audio driver that plays into nothing at the pace of a real device, so that sounds still end on time.
constexpr const char* silentDriver = "dummy";

/// One sound that was started and has not been retired.
struct Voice {
    int channel = -1;
    std::string file;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    std::function<void()> finished;
};

/// Everything the mixer holds. Game thread only.
struct Mixer {
    /// `open` succeeded on some driver, a silent one included.
    bool mixing = false;
    bool allPaused = false;
    SoundId lastId = 0;
    std::map<SoundId, Voice> voices;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::function<void(const std::string&)> observer;
};

Mixer& mixer()
{
    static auto& state = *new Mixer;
    return state;
}

Voice* find(SoundId id)
{
    auto& voices = mixer().voices;
    const auto voice = voices.find(id);
    return voice == voices.end() ? nullptr : &voice->second;
}

int mixVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME));
}

/// The decoded sound, loaded on first use; null when the file is missing or is no sound.
Mix_Chunk* chunkFor(std::string_view file)
{
    auto& state = mixer();
    const std::string key(file);
    if (const auto cached = state.chunks.find(key); cached != state.chunks.end())
        return cached->second;
    const std::string path = files::fullPath(file);
    Mix_Chunk* chunk = nullptr;
    if (path.empty())
        reportMissing("sound", file);
    else if (!(chunk = Mix_LoadWAV(path.c_str())))
        log("cannot decode {}: {}", path, Mix_GetError());
    if (chunk)
        state.chunks.emplace(key, chunk);
    return chunk;
}

/// Calls the finish callback of a voice that ended by itself and forgets it.
void retire(SoundId id)
{
    auto& voices = mixer().voices;
    const auto voice = voices.find(id);
    if (voice == voices.end())
        return;
    auto finished = std::move(voice->second.finished);
    voices.erase(voice);
    if (finished)
        finished();
}

bool tryOpen()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(sampleRate, AUDIO_S16SYS, outputChannels, bufferSamples) == 0)
        return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void applyPause(const Voice& voice)
{
    if (voice.paused || mixer().allPaused)
        Mix_Pause(voice.channel);
    else
        Mix_Resume(voice.channel);
}

} // namespace

bool open()
{
    auto& state = mixer();
    if (state.mixing)
        return true;
    Mix_Init(MIX_INIT_OGG);
    bool heard = tryOpen();
    state.mixing = heard;
    if (!heard) {
        log("No audio device ({}): the game is silent.", SDL_GetError());
        SDL_SetHint(SDL_HINT_AUDIODRIVER, silentDriver);
        state.mixing = tryOpen();
    }
    if (!state.mixing)
        return false;
    Mix_AllocateChannels(maxVoices);
    const char* driver = SDL_GetCurrentAudioDriver();
    return heard && driver && std::string_view(driver) != silentDriver;
}

void close()
{
    auto& state = mixer();
    stopAll();
    if (!state.mixing)
        return;
    for (auto& [file, chunk] : state.chunks)
        Mix_FreeChunk(chunk);
    state.chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.mixing = false;
    state.allPaused = false;
}

SoundId play(std::string_view file, bool loop, float volume)
{
    auto& state = mixer();
    Voice voice{-1, std::string(file), std::clamp(volume, 0.0f, 1.0f), loop, false, {}};
    if (state.mixing) {
        Mix_Chunk* chunk = chunkFor(file);
        if (!chunk)
            return noSound;
        voice.channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (voice.channel < 0)
            return noSound;
        Mix_Volume(voice.channel, mixVolume(voice.volume));
        // A voice that held this channel before has ended by itself, though no frame has noticed yet.
        std::vector<SoundId> displaced;
        for (const auto& [id, other] : state.voices) {
            if (other.channel == voice.channel)
                displaced.push_back(id);
        }
        for (const SoundId id : displaced)
            retire(id);
        applyPause(voice);
    } else if (!files::exists(file)) {
        reportMissing("sound", file);
        return noSound;
    } else if (state.voices.size() >= static_cast<std::size_t>(maxVoices)) {
        return noSound;
    }
    const SoundId id = ++state.lastId;
    state.voices.emplace(id, std::move(voice));
    if (state.observer)
        state.observer(std::string(file));
    return id;
}

void preload(std::string_view file)
{
    if (mixer().mixing)
        chunkFor(file);
}

void setFinishCallback(SoundId id, std::function<void()> callback)
{
    if (Voice* voice = find(id))
        voice->finished = std::move(callback);
}

bool isPlaying(SoundId id)
{
    return find(id) != nullptr;
}

float getVolume(SoundId id)
{
    const Voice* voice = find(id);
    return voice ? voice->volume : 0;
}

void setVolume(SoundId id, float volume)
{
    if (Voice* voice = find(id)) {
        voice->volume = std::clamp(volume, 0.0f, 1.0f);
        if (voice->channel >= 0)
            Mix_Volume(voice->channel, mixVolume(voice->volume));
    }
}

void stop(SoundId id)
{
    auto& voices = mixer().voices;
    const auto voice = voices.find(id);
    if (voice == voices.end())
        return;
    // Forgotten first, so that nothing can take the halt for an ending of its own.
    const int channel = voice->second.channel;
    voices.erase(voice);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

void stopAll()
{
    auto& state = mixer();
    state.voices.clear();
    if (state.mixing)
        Mix_HaltChannel(-1);
}

void pause(SoundId id)
{
    if (Voice* voice = find(id); voice && !voice->paused) {
        voice->paused = true;
        if (voice->channel >= 0)
            applyPause(*voice);
    }
}

void resume(SoundId id)
{
    if (Voice* voice = find(id); voice && voice->paused) {
        voice->paused = false;
        if (voice->channel >= 0)
            applyPause(*voice);
    }
}

void pauseAll()
{
    auto& state = mixer();
    state.allPaused = true;
    if (state.mixing)
        Mix_Pause(-1);
}

void resumeAll()
{
    auto& state = mixer();
    state.allPaused = false;
    for (const auto& [id, voice] : state.voices) {
        if (voice.channel >= 0)
            applyPause(voice);
    }
}

void update()
{
    auto& state = mixer();
    std::vector<SoundId> ended;
    for (const auto& [id, voice] : state.voices) {
        // Without any mixer a sound has no length: it ends on the next frame unless it loops.
        const bool playing =
            voice.channel >= 0 ? Mix_Playing(voice.channel) != 0 : voice.loop || voice.paused || state.allPaused;
        if (!playing)
            ended.push_back(id);
    }
    // In order of starting; a callback may start or stop sounds meanwhile.
    for (const SoundId id : ended)
        retire(id);
}

void setPlayObserver(std::function<void(const std::string& file)> observer)
{
    mixer().observer = std::move(observer);
}

} // namespace engine::audio
