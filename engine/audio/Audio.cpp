#include "engine/audio/Audio.h"

#include "engine/base/Log.h"
#include "engine/files/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vorbis/vorbisfile.h>

namespace engine::audio {

namespace {

constexpr int sampleRate = 44100;
constexpr int outputChannels = 2;
constexpr int bufferSamples = 1024;
/// The audio driver that plays into nothing at the pace of a real device, so that sounds still end on time.
constexpr const char* silentDriver = "dummy";
/// Sounds longer than this, in seconds, are decoded as they play instead of all at once: music would hold the game
/// thread for a third of a second and take 15 MB each.
constexpr double longestDecodedWhole = 10;

/// A long sound, decoded on the mixer's thread into the channel that carries it. The channel plays silence in a
/// loop, and this fills it in as an effect, before the channel's volume applies.
struct Stream {
    OggVorbis_File file{};
    SDL_AudioStream* converter = nullptr;
    bool loop = false;
    /// Set on the mixer's thread when the sound has played to its end; the game thread then halts the channel.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (converter)
            SDL_FreeAudioStream(converter);
        ov_clear(&file);
    }
};

/// One sound that was started and has not been retired.
struct Voice {
    int channel = -1;
    std::string file;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    std::function<void()> finished;
    /// For a streamed sound: whether it has played to its end.
    std::shared_ptr<std::atomic<bool>> streamEnded;
};

/// Everything the mixer holds. Game thread only.
struct Mixer {
    /// `open` succeeded on some driver, a silent one included.
    bool mixing = false;
    bool allPaused = false;
    SoundId lastId = 0;
    std::map<SoundId, Voice> voices;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    /// The files found too long to decode whole.
    std::unordered_map<std::string, std::string> streamed;
    /// What a streaming channel plays, to be filled in.
    Mix_Chunk* silence = nullptr;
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

/// Opens a stream of the file for the device's format; null when it is no Ogg Vorbis file.
std::unique_ptr<Stream> openStream(const std::string& path, bool loop)
{
    auto stream = std::make_unique<Stream>();
    if (ov_fopen(path.c_str(), &stream->file) != 0)
        return nullptr;
    const vorbis_info* info = ov_info(&stream->file, -1);
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!info || !Mix_QuerySpec(&rate, &format, &channels))
        return nullptr;
    stream->converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                           static_cast<int>(info->rate), format, static_cast<Uint8>(channels), rate);
    if (!stream->converter)
        return nullptr;
    stream->loop = loop;
    return stream;
}

/// Whether the file plays for longer than is worth decoding whole.
bool isLong(const std::string& path)
{
    OggVorbis_File file{};
    if (ov_fopen(path.c_str(), &file) != 0)
        return false;
    const bool longSound = ov_time_total(&file, -1) > longestDecodedWhole;
    ov_clear(&file);
    return longSound;
}

/// Fills a streaming channel's silence with the next stretch of the sound. Runs on the mixer's thread.
void fillFromStream(int, void* buffer, int bytes, void* data)
{
    auto& stream = *static_cast<Stream*>(data);
    std::array<char, 4096> decoded{};
    while (SDL_AudioStreamAvailable(stream.converter) < bytes && !stream.ended->load()) {
        int section = 0;
        const long read = ov_read(&stream.file, decoded.data(), static_cast<int>(decoded.size()),
                                  SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (read > 0) {
            SDL_AudioStreamPut(stream.converter, decoded.data(), static_cast<int>(read));
        } else if (read == OV_HOLE || (read == 0 && stream.loop && ov_pcm_seek(&stream.file, 0) == 0)) {
            // A gap in the data, or the end of a loop that starts again: read on.
            continue;
        } else {
            SDL_AudioStreamFlush(stream.converter);
            stream.ended->store(true);
        }
    }
    const int got = std::max(SDL_AudioStreamGet(stream.converter, buffer, bytes), 0);
    std::fill(static_cast<char*>(buffer) + got, static_cast<char*>(buffer) + bytes, 0);
}

/// The stream goes with its channel, whichever way the channel stops.
void closeStream(int, void* data)
{
    delete static_cast<Stream*>(data);
}

/// Starts a long sound on a free channel; -1 when there is none or the file cannot be streamed.
int playStream(const std::string& path, Voice& voice)
{
    auto& state = mixer();
    std::unique_ptr<Stream> stream = openStream(path, voice.loop);
    if (!stream)
        return -1;
    if (!state.silence) {
        static std::array<Uint8, 4096> quiet{};
        state.silence = Mix_QuickLoad_RAW(quiet.data(), static_cast<Uint32>(quiet.size()));
    }
    const int channel = state.silence ? Mix_PlayChannel(-1, state.silence, -1) : -1;
    if (channel < 0)
        return -1;
    voice.streamEnded = stream->ended;
    if (!Mix_RegisterEffect(channel, fillFromStream, closeStream, stream.get())) {
        Mix_HaltChannel(channel);
        voice.streamEnded.reset();
        return -1;
    }
    // The channel's effect owns the stream from here; closing the effect frees it.
    static_cast<void>(stream.release());
    return channel;
}

/// The decoded sound, loaded on first use; null when the file is missing, is no sound, or is long enough to be
/// streamed, and then `streamedPath` is its path.
Mix_Chunk* chunkFor(std::string_view file, std::string* streamedPath = nullptr)
{
    auto& state = mixer();
    const std::string key(file);
    if (const auto cached = state.chunks.find(key); cached != state.chunks.end())
        return cached->second;
    if (const auto found = state.streamed.find(key); found != state.streamed.end()) {
        if (streamedPath)
            *streamedPath = found->second;
        return nullptr;
    }
    const std::string path = files::fullPath(file);
    Mix_Chunk* chunk = nullptr;
    if (path.empty()) {
        reportMissing("sound", file);
    } else if (isLong(path)) {
        state.streamed.emplace(key, path);
        if (streamedPath)
            *streamedPath = path;
    } else if (!(chunk = Mix_LoadWAV(path.c_str()))) {
        log("cannot decode {}: {}", path, Mix_GetError());
    }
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
    state.streamed.clear();
    if (state.silence)
        Mix_FreeChunk(state.silence);
    state.silence = nullptr;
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
        std::string streamedPath;
        if (Mix_Chunk* chunk = chunkFor(file, &streamedPath))
            voice.channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        else if (!streamedPath.empty())
            voice.channel = playStream(streamedPath, voice);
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
        const bool playing = voice.channel < 0   ? voice.loop || voice.paused || state.allPaused
                             : voice.streamEnded ? !voice.streamEnded->load()
                                                 : Mix_Playing(voice.channel) != 0;
        if (!playing)
            ended.push_back(id);
    }
    // A stream's channel plays on in silence until it is let go.
    for (const SoundId id : ended)
        if (const Voice* voice = find(id); voice && voice->streamEnded)
            Mix_HaltChannel(voice->channel);
    // In order of starting; a callback may start or stop sounds meanwhile.
    for (const SoundId id : ended)
        retire(id);
}

void setPlayObserver(std::function<void(const std::string& file)> observer)
{
    mixer().observer = std::move(observer);
}

} // namespace engine::audio
