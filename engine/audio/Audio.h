#pragma once

#include <functional>
#include <string>
#include <string_view>

/// Plays Ogg files. Without an open device the calls keep their meaning and nothing is heard.
namespace engine::audio {

/// Ids are never reused, and one whose sound has ended is harmless.
using SoundId = int;
inline constexpr SoundId noSound = -1;
inline constexpr int maxVoices = 24;

/// Opens the device. False leaves the game silent.
bool open();

/// Stops everything and closes the device.
void close();

/// Gives `noSound` when the file is missing or every voice is busy. Volumes run from 0 to 1.
SoundId play(std::string_view file, bool loop = false, float volume = 1);

/// Decodes a file ahead of its first use.
void preload(std::string_view file);

/// Runs on the game thread when the sound ends by itself; stopping it does not.
void setFinishCallback(SoundId id, std::function<void()> callback);

bool isPlaying(SoundId id);
float getVolume(SoundId id);
void setVolume(SoundId id, float volume);
void stop(SoundId id);
void stopAll();
void pause(SoundId id);
void resume(SoundId id);
void pauseAll();
void resumeAll();

/// Retires the sounds that have ended. The director calls this every frame.
void update();

/// Tells `observer` of every file that starts playing. For tests.
void setPlayObserver(std::function<void(const std::string& file)> observer);

} // namespace engine::audio
