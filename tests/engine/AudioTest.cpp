/*
 * Plays sounds from start to end on a driver without hardware and checks ids, callbacks, volumes,
 * pausing and the voice limit. The fixture opens the audio system before a test and closes it
 * afterwards, so each test starts from its own open(). Sound time is real time, so the tests
 * alternate short sleeps with audio::update(), as a game's frames would, and then look at what
 * isPlaying() and the callback counters say. Callbacks and observers capture locals of the test by
 * reference.
 */
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

using namespace engine;

namespace {

constexpr std::string_view shortSound = "short.ogg";

/// Plays the fixtures on the silent driver, which keeps time like a real device.
class AudioTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before audio::open(), because SDL reads the variable when it chooses its
        // driver. The last argument replaces a value that is already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        files::setAssetFolder(test::fixture(""));
        audio::open();
    }
    void TearDown() override { audio::close(); }

    /// Runs frames until the sound has ended, or a limit that only a stalled machine reaches.
    static void runUntilEnded(audio::SoundId id)
    {
        // Reaching the limit is not a failure here: the function just returns, so the caller has
        // to check that the sound ended.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (audio::isPlaying(id) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            audio::update();
        }
    }
};

} // namespace

TEST_F(AudioTest, OnlyASoundThatEndsByItselfCallsBack)
{
    int endedCalls = 0;
    int stoppedCalls = 0;
    const auto ending = audio::play(shortSound);
    // This one loops, so it cannot end by itself and a call of its callback could only come from
    // stop().
    const auto stopped = audio::play(shortSound, true);
    ASSERT_NE(ending, audio::noSound);
    ASSERT_NE(stopped, audio::noSound);
    audio::setFinishCallback(ending, [&] { ++endedCalls; });
    audio::setFinishCallback(stopped, [&] { ++stoppedCalls; });
    EXPECT_TRUE(audio::isPlaying(ending));

    audio::stop(stopped);
    EXPECT_FALSE(audio::isPlaying(stopped));
    runUntilEnded(ending);
    EXPECT_FALSE(audio::isPlaying(ending));
    // Ten more frames after the end give a repeated callback the chance to show; the count has to
    // stay at 1.
    for (int frame = 0; frame < 10; ++frame)
        audio::update();
    EXPECT_EQ(endedCalls, 1);
    EXPECT_EQ(stoppedCalls, 0);

    const auto all = audio::play(shortSound, true);
    audio::setFinishCallback(all, [&] { ++stoppedCalls; });
    audio::stopAll();
    audio::update();
    EXPECT_EQ(stoppedCalls, 0);
}

TEST_F(AudioTest, IdsAreNeverReusedAndDeadOnesAreHarmless)
{
    std::set<audio::SoundId> ids;
    for (int i = 0; i < 100; ++i) {
        const auto id = audio::play(shortSound, true);
        // insert() reports false for an id already in the set, so a reused id fails in the round
        // that hands it out. Each sound is stopped before the next starts, so the hundred rounds
        // do not need a hundred voices.
        ASSERT_TRUE(ids.insert(id).second) << id;
        audio::stop(id);
    }

    const auto dead = audio::play(shortSound, true);
    audio::stop(dead);
    const auto living = audio::play(shortSound, true, 0.5f);
    // The living sound may well have the dead one's channel; nothing said to the dead one may reach it.
    audio::setVolume(dead, 0.1f);
    audio::pause(dead);
    audio::setFinishCallback(dead, [] { FAIL() << "a dead id called back"; });
    audio::stop(dead);
    audio::update();
    EXPECT_TRUE(audio::isPlaying(living));
    EXPECT_FLOAT_EQ(audio::getVolume(living), 0.5f);
    EXPECT_FALSE(audio::isPlaying(dead));
    // A dead id reads as volume 0, not as the 0.1 it was just given.
    EXPECT_EQ(audio::getVolume(dead), 0);
    audio::stop(audio::noSound);
}

TEST_F(AudioTest, VoicesAreCappedAndAMissingFileIsReported)
{
    std::vector<audio::SoundId> voices;
    voices.reserve(audio::maxVoices);
    // The sounds loop, so none of them ends and frees a voice while the limit is being tested.
    for (int i = 0; i < audio::maxVoices; ++i)
        voices.push_back(audio::play(shortSound, true));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), audio::noSound), 0);
    EXPECT_EQ(audio::play(shortSound, true), audio::noSound);
    // One stop frees one voice at once, without an update() in between.
    audio::stop(voices.front());
    EXPECT_NE(audio::play(shortSound, true), audio::noSound);

    std::vector<std::string> reports;
    setMissingHandler([&](const std::string& report) { reports.push_back(report); });
    EXPECT_EQ(audio::play("nowhere.ogg"), audio::noSound);
    // The handler refers to the local list, so it is taken off before the list goes out of scope.
    setMissingHandler({});
    EXPECT_EQ(reports, std::vector<std::string>{"missing sound: nowhere.ogg"});
}

TEST_F(AudioTest, PausedSoundsDoNotEndAndVolumesStayWithinRange)
{
    std::vector<std::string> started;
    audio::setPlayObserver([&](const std::string& file) { started.push_back(file); });
    // Volumes are clamped to 0 to 1: this 2.0 reads back as 1, and the -1 below as 0.
    const auto id = audio::play(shortSound, false, 2.0f);
    audio::setPlayObserver({});
    EXPECT_EQ(started, std::vector<std::string>{std::string(shortSound)});
    EXPECT_EQ(audio::getVolume(id), 1.0f);
    audio::setVolume(id, -1);
    EXPECT_EQ(audio::getVolume(id), 0.0f);

    audio::pauseAll();
    // At least 60 * 5 = 300 ms pass while everything is paused.
    for (int frame = 0; frame < 60; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio::update();
    }
    EXPECT_TRUE(audio::isPlaying(id)) << "a paused sound waits";
    audio::resumeAll();
    runUntilEnded(id);
    EXPECT_FALSE(audio::isPlaying(id));
}

TEST_F(AudioTest, ALongSoundPlaysAsItIsDecodedAndEndsOnTime)
{
    constexpr std::string_view longSound = "long.ogg";
    int endedCalls = 0;
    int loopCalls = 0;
    // The clock starts before the sounds are loaded, and the pause below adds at least 40 * 5 =
    // 200 ms, so a complete play measures about 10.7 seconds or more and clears the bound of 10.
    const auto start = std::chrono::steady_clock::now();
    const auto once = audio::play(longSound, false, 0.5f);
    const auto looping = audio::play(longSound, true);
    ASSERT_NE(once, audio::noSound);
    ASSERT_NE(looping, audio::noSound);
    audio::setFinishCallback(once, [&] { ++endedCalls; });
    audio::setFinishCallback(looping, [&] { ++loopCalls; });
    EXPECT_FLOAT_EQ(audio::getVolume(once), 0.5f);

    audio::pause(once);
    for (int frame = 0; frame < 40; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio::update();
    }
    EXPECT_TRUE(audio::isPlaying(once)) << "a paused stream waits";
    audio::resume(once);
    runUntilEnded(once);
    // The file lasts ten and a half seconds; a sound that ended early was cut short.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(endedCalls, 1);
    // It started alongside the other one and was never paused, so by now it has passed the end of
    // the file. The count of 0 below shows that neither this restart nor stop() calls back.
    EXPECT_TRUE(audio::isPlaying(looping)) << "a looping stream starts again";

    audio::stop(looping);
    audio::update();
    EXPECT_FALSE(audio::isPlaying(looping));
    EXPECT_EQ(loopCalls, 0);
    // The channels are free again: a full set of voices still fits.
    std::vector<audio::SoundId> voices;
    for (int i = 0; i < audio::maxVoices; ++i)
        voices.push_back(audio::play(shortSound, true));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), audio::noSound), 0);
}
