#include "host/DesktopPlatform.h"

#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "net/AFacebookListener.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using host::DesktopPlatform;

namespace {

/// The bridge on the desktop's stand-ins, over a folder of its own.
class DesktopPlatformTest : public testing::Test {
protected:
    DesktopPlatformTest()
    {
        // Tasks still queued from an earlier test would otherwise run in this test's first pass().
        engine::gameThread::discardPosted();
        UserDataManager::getInstance()->adsEnabled = 1;
        native.setPlatform(&platform);
        engine::NotificationCenter::getInstance()->addObserver(this, "onPlayLogined",
                                                               [this](const std::any&) { ++statusReports; });
    }
    ~DesktopPlatformTest() override
    {
        // The notification center and the bridge outlive the fixture, while the observer holds
        // this and the bridge points at a member. Both must be detached before the members are
        // destroyed.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        native.setPlatform(nullptr);
    }

    /// Lets the stand-in's time pass, then the game thread hear of it.
    void pass(float seconds)
    {
        engine::Director::getInstance()->getScheduler().update(seconds);
        engine::gameThread::runPosted();
        // A second round, for tasks that the first round itself posts.
        engine::gameThread::runPosted();
    }

    // Plays one video to its end and tells three cases apart: no value if the callback never ran,
    // otherwise its source and whether it paid.
    std::optional<std::pair<std::string, bool>> watch()
    {
        std::optional<std::pair<std::string, bool>> result;
        native.showADS([&](const std::string& source, bool rewarded) { result = {source, rewarded}; });
        pass(DesktopPlatform::videoSeconds + 0.1f);
        return result;
    }

    // Must stay declared before platform, which is built from its path.
    test::TemporaryFolder folder;
    DesktopPlatform platform{folder.path()};
    ANative& native = *ANative::getInstance();
    int statusReports = 0;
};

} // namespace

TEST_F(DesktopPlatformTest, ARewardedVideoPaysAfterItHasPlayed)
{
    EXPECT_TRUE(native.isReadyADS());
    std::optional<std::pair<std::string, bool>> result;
    native.showADS([&](const std::string& source, bool rewarded) { result = {source, rewarded}; });
    // Half the length leaves the video running; the full length after it brings the total to one
    // and a half.
    pass(DesktopPlatform::videoSeconds / 2);
    EXPECT_FALSE(result) << "the video is still playing";
    pass(DesktopPlatform::videoSeconds);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->second);

    // Every network in the rotation pays.
    EXPECT_TRUE(watch().value_or(std::pair{"", false}).second);
    EXPECT_TRUE(watch().value_or(std::pair{"", false}).second);

    platform.ads = DesktopPlatform::Outcome::silent;
    EXPECT_FALSE(watch());
    platform.ads = DesktopPlatform::Outcome::fail;
    EXPECT_FALSE(native.isReadyADS());
    // Unlike the silent case above, a failure does answer, with no source and no reward.
    EXPECT_EQ(watch(), (std::pair<std::string, bool>{"", false}));
}

TEST_F(DesktopPlatformTest, SignInsKeepTheirIdsInTheWritableFolder)
{
    EXPECT_EQ(native.getStoreID(), "");
    native.authStore();
    // No time has to pass for a sign-in; only the posted tasks must run.
    pass(0);
    EXPECT_EQ(statusReports, 1);
    EXPECT_EQ(native.playStatus, ANative::connectedStatus);
    const std::string player = native.getStoreID();
    EXPECT_FALSE(player.empty());

    platform.socialSignIn();
    pass(0);
    const std::string social = AFacebookListener::getInstance()->getUserId();
    EXPECT_FALSE(social.empty());
    const std::string device = platform.getDeviceSerialNumber();

    // The next run on the same folder is the same player on the same device.
    DesktopPlatform again(folder.path());
    // A second platform object shares nothing with the first but the folder, so equal ids below
    // must have come from there.
    native.setPlatform(&again);
    native.authStore();
    pass(0);
    EXPECT_EQ(native.getStoreID(), player);
    EXPECT_EQ(again.getDeviceSerialNumber(), device);
    again.socialSignIn();
    pass(0);
    EXPECT_EQ(AFacebookListener::getInstance()->getUserId(), social);

    // A failing sign-in still reports, with a status that is not signed in.
    DesktopPlatform failing(test::TemporaryFolder().path());
    failing.signIns = DesktopPlatform::Outcome::fail;
    native.setPlatform(&failing);
    native.authStore();
    pass(0);
    // One report for each authStore() call so far; the social sign-ins add none.
    EXPECT_EQ(statusReports, 3);
    EXPECT_NE(native.playStatus, ANative::connectedStatus);
    EXPECT_FALSE(native.isAuthStore());
    failing.socialSignIn();
    pass(0);
    // The listener held the earlier id until now, so the failure has to clear it.
    EXPECT_EQ(AFacebookListener::getInstance()->getUserId(), "") << "nobody stays signed in";
    // failing dies with this function, before the fixture's destructor runs, so the bridge is
    // pointed back at the longer-lived member.
    native.setPlatform(&platform);
}

TEST_F(DesktopPlatformTest, TheVersionCodeFollowsTheVersionName)
{
    const std::string name = platform.versionName();
    int major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(name.c_str(), "%d.%d.%d", &major, &minor, &patch), 3);
    // For example, 1.2.3 gives 10000 + 200 + 3 = 10203. Codes keep the order of names only while
    // minor and patch stay below 100.
    EXPECT_EQ(platform.versionCode(), major * 10000 + minor * 100 + patch);
}
