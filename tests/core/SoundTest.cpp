/*
 * Plays effects and music from a small sound table through a DataLoader and checks ids, callbacks,
 * volumes and the loader's record of what is playing. SetUp writes the table and its files, loads
 * them and turns both sound switches on; TearDown silences everything and removes the loader's
 * scheduled calls. Endings and fades happen only while advance steps the director. At most one
 * piece of music plays at a time: a new one stops the one before it, the intro music included.
 */
#include "TableFiles.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

// The length of one director step in seconds; the fade volumes below depend on it.
constexpr float step = 0.1f;

/// A sound table of one effect, one looping effect and two pieces of music, with their files.
class Sound : public testing::Test {
protected:
    void SetUp() override
    {
        // Type 1 is an effect and type 0 music, and roop set to 1 makes a sound repeat. File names
        // are given without their ending.
        files.table("Sound.xml",
                    "<row><key>sfx_ui_button_normal</key><type>1</type><file>button</file><volume>1</volume></row>"
                    "<row><key>loop</key><type>1</type><file>engine</file><volume>0.5</volume><roop>1</roop></row>"
                    "<row><key>title</key><type>0</type><file>title</file><volume>0.5</volume><roop>1</roop></row>"
                    "<row><key>street</key><type>0</type><file>street</file><volume>1</volume><roop>1</roop></row>");
        for (const char* file : {"button.ogg", "engine.ogg", "title.ogg", "street.ogg"})
            files.raw(file, "sound");
        // Must come after the table is written, or there would be nothing to load.
        loader.loadSoundData();
        // The switches belong to a singleton and outlast a test, so each test starts by turning
        // them on.
        GameMaster::getInstance()->setIsSfxSound(1);
        GameMaster::getInstance()->setIsBgmSound(1);
    }

    void TearDown() override
    {
        engine::audio::stopAll();
        // The scheduler outlives the fixture's loader. A call left scheduled for it would reach a
        // destroyed object.
        engine::Director::getInstance()->getScheduler().unscheduleAll(&loader);
    }

    static void advance(int steps)
    {
        for (int i = 0; i < steps; ++i)
            engine::Director::getInstance()->step(step);
    }

    // Declared before the loader, so it is destroyed after it.
    TableFiles files;
    DataLoader loader;
};

TEST_F(Sound, SwitchedOffOrUnknownSoundsDoNotPlay)
{
    GameMaster::getInstance()->setIsSfxSound(0);
    std::vector<int> told;
    // A sound that is switched off still tells its callback, with -1, so a caller waiting for an
    // id is answered.
    EXPECT_EQ(loader.playSound("sfx_ui_button_normal", [&told](int id) { told.push_back(id); }), -1);
    EXPECT_EQ(told, std::vector<int>{-1});
    GameMaster::getInstance()->setIsSfxSound(1);
    // Unknown and empty names return -1 without a callback, which is why the list still has one
    // entry.
    EXPECT_EQ(loader.playSound("nothing", [&told](int id) { told.push_back(id); }), -1);
    EXPECT_EQ(loader.playSound("", [&told](int id) { told.push_back(id); }), -1);
    EXPECT_EQ(told.size(), 1u);
    // Loading adds the ending to the file name from the table.
    EXPECT_EQ(loader.soundTable.at("title").file, "title.ogg");
}

TEST_F(Sound, OneShotsReportAtOnceAndLoopsWhenTheyEnd)
{
    std::vector<int> told;
    const int shot = loader.playSound("sfx_ui_button_normal", [&told](int id) { told.push_back(id); });
    ASSERT_NE(shot, -1);
    // A one-shot hands its id to the callback within the call, before any time has passed.
    EXPECT_EQ(told, std::vector<int>{shot});
    EXPECT_EQ(loader.soundTable.at("sfx_ui_button_normal").playingCount, 1);
    // One step is enough for the sound to end, which brings the count back to 0 and clears the id.
    advance(1);
    EXPECT_EQ(loader.soundTable.at("sfx_ui_button_normal").playingCount, 0);
    EXPECT_EQ(loader.soundTable.at("sfx_ui_button_normal").audioId, -1);

    told.clear();
    const int looping = loader.playSound("loop", [&told](int id) { told.push_back(id); });
    ASSERT_NE(looping, -1);
    // A looping sound reports only when it ends, so two steps leave the list empty.
    advance(2);
    EXPECT_TRUE(told.empty());
}

TEST_F(Sound, MusicReplacesMusicAndFadesInAndOut)
{
    const int title = loader.playSound("title", {}, 1, false);
    ASSERT_NE(title, -1);
    EXPECT_EQ(loader.curBgmId, title);
    const int street = loader.playSound("street", {}, 1, false);
    // Starting the street music stops the title and takes its place as the current one.
    EXPECT_FALSE(engine::audio::isPlaying(title));
    EXPECT_EQ(loader.curBgmId, street);
    advance(12);
    // After 1.2 s the volume must not have climbed past the 1 given in the table.
    EXPECT_LE(engine::audio::getVolume(street), 1.0f);

    std::vector<float> volumes;
    loader.stopSoundCurBgm(true);
    // A fading piece is remembered in its own field until it has stopped.
    EXPECT_EQ(loader.fadingBgmId, street);
    // Each step takes 0.2 off the volume: 0.8 after the first, 0.2 after the fourth. The fifth
    // reaches the end, stops the music and clears the field.
    for (int i = 0; i < 5; ++i) {
        advance(1);
        volumes.push_back(engine::audio::getVolume(street));
    }
    EXPECT_NEAR(volumes[0], 0.8f, 1e-5);
    EXPECT_NEAR(volumes[3], 0.2f, 1e-5);
    EXPECT_FALSE(engine::audio::isPlaying(street));
    EXPECT_EQ(loader.fadingBgmId, -1);

    // The title's own tune, played outside the table, gives way to the first music of the table.
    loader.playIntroMusic(loader.soundTable.at("title").file, 0.5f);
    // The intro has an id of its own, apart from the current music of the table.
    const int intro = loader.introMusicId;
    ASSERT_NE(intro, -1);
    EXPECT_TRUE(engine::audio::isPlaying(intro));
    loader.playSound("street", {}, 1, false);
    EXPECT_FALSE(engine::audio::isPlaying(intro));
    EXPECT_EQ(loader.introMusicId, -1);

    // A second fading stop while the first runs stops at once.
    const int again = loader.playSound("title", {}, 1, false);
    loader.stopSoundCurBgm(true);
    loader.stopSoundCurBgm(true);
    EXPECT_FALSE(engine::audio::isPlaying(again));
    EXPECT_EQ(loader.curBgmId, -1);
}

} // namespace
