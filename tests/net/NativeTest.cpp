/*
 * Drives the bridge between game and host with a scripted host that records each request. A call
 * to showADS picks an ad by readiness and turn and stores the caller's callback; the host's later
 * report is posted to the game thread, where runPosted delivers it. The bridge and the user data
 * are singletons that outlive a test, so the fixture resets the counters, the queue and the host
 * around each one. A last test covers the login listener, which keeps the most recent report.
 */
#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "net/AFacebookListener.h"
#include "net/ANative.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// A host whose ads are ready as the test says, and that writes down what it was asked to do.
struct ScriptedPlatform : NativePlatform {
    // Holds names in the form that name() builds, such as "admob video". The host's own ad has no
    // placement and is listed as "facebook".
    std::set<std::string> ready;
    std::vector<std::string> shown;
    std::vector<std::string> loaded;
    int serialAsked = 0;

    static std::string name(AdNetwork network, const std::string& placement)
    {
        return (network == AdNetwork::AdMob ? "admob " : "unity ") + placement;
    }

    std::string pasteClipboard() override { return "pasted"; }
    void sendShare(const std::string&, const std::string&, const std::string&) override {}
    int versionCode() override { return 7; }
    std::string versionName() override { return "0.7"; }
    int getKeyboardHeight() override { return 0; }
    std::string getDeviceSerialNumber() override
    {
        // Counted so that a test can tell a cached answer from a second question to the host.
        ++serialAsked;
        return "serial";
    }
    std::string getDeviceModel() override { return "model"; }
    bool isAppPlayer() override { return false; }
    void showFacebookAds() override { shown.push_back("facebook"); }
    bool isReadyFacebookAds() override { return ready.count("facebook") > 0; }
    bool isAdReady(AdNetwork network, const std::string& placement) override
    {
        return ready.count(name(network, placement)) > 0;
    }
    void showAd(AdNetwork network, const std::string& placement) override { shown.push_back(name(network, placement)); }
    void loadAd(AdNetwork network, const std::string& placement) override
    {
        loaded.push_back(name(network, placement));
    }
    void signIn() override {}
    bool isSignedIn() override { return false; }
    void signOut() override {}
    std::string playerId() override { return "player"; }
    void socialSignIn() override {}
};

class NativeTest : public testing::Test {
protected:
    NativeTest()
    {
        // Drops calls left over from an earlier test, since a recorded callback points to a
        // fixture that no longer exists.
        engine::gameThread::discardPosted();
        native.setPlatform(&platform);
        UserDataManager::getInstance()->adsEnabled = 1;
        // The turn is taken from this counter, so the order of the networks is known only when it
        // starts at 0.
        UserDataManager::getInstance()->adShowCount = 0;
        platform.ready = {"admob rewardedVideo", "unity rewardedVideo", "facebook", "admob video", "unity video"};
    }
    // The host is a member of this fixture, so the bridge has to let go of it before it is
    // destroyed.
    ~NativeTest() override { native.setPlatform(nullptr); }

    ANative::RewardCallback record()
    {
        // Adds one pair per call, the source and whether a reward is due, so a repeated delivery
        // shows as an extra entry.
        return [this](const std::string& source, bool rewarded) { results.emplace_back(source, rewarded); };
    }

    ScriptedPlatform platform;
    ANative& native = *ANative::getInstance();
    std::vector<std::pair<std::string, bool>> results;
};

} // namespace

TEST_F(NativeTest, SuccessiveVideosRotateTheNetworkAskedFirst)
{
    // Turns 0, 1 and 2 begin with a different network each, and turn 3 begins again with the
    // first.
    for (int i = 0; i < 4; ++i)
        native.showADS(record());
    EXPECT_EQ(platform.shown, (std::vector<std::string>{"admob rewardedVideo", "unity rewardedVideo", "facebook",
                                                        "admob rewardedVideo"}));

    // With only the skippable videos ready, each turn has its own order for them too.
    platform.shown.clear();
    platform.ready = {"admob video", "unity video"};
    // The four calls above left the counter at 4. Back at 0, the three turns can be told apart:
    // the third finds the host's ad not ready and asks unity before admob.
    UserDataManager::getInstance()->adShowCount = 0;
    for (int i = 0; i < 3; ++i)
        native.showADS(record());
    EXPECT_EQ(platform.shown, (std::vector<std::string>{"admob video", "unity video", "unity video"}));
}

TEST_F(NativeTest, EveryAdResultReachesTheStoredCallbackOnce)
{
    native.showADS(record());
    native.reward("rewardedVideo", "coins", 1);
    // The first report uses up the stored callback, so the repeated one and the dismissal find
    // nothing left to call.
    native.reward("rewardedVideo", "coins", 1);
    native.adViewDidDismissScreen("rewardedVideo");
    EXPECT_TRUE(results.empty()) << "results wait for the game thread";
    engine::gameThread::runPosted();
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{"rewardedVideo", true}}))
        << "a second report of one ad grants nothing";
    EXPECT_EQ(platform.loaded, std::vector<std::string>{"admob rewardedVideo"});

    struct Case {
        const char* what;
        std::function<void()> report;
        std::pair<std::string, bool> result;
    };
    // The code after the placement decides the reward: 1 gives none, 2 grants it. The report need
    // not match the ad shown. By the second case the turn has come to the host's own ad, and
    // unity's report is still passed on.
    const Case cases[] = {
        {"a skipped video", [&] { native.unityAdsDidFinish("video", 1); }, {"video", false}},
        {"a watched video", [&] { native.unityAdsDidFinish("rewardedVideo", 2); }, {"rewardedVideo", true}},
        {"the host's ad", [&] { native.facebookRewarded(false); }, {"facebook", false}},
    };
    for (const Case& c : cases) {
        results.clear();
        native.showADS(record());
        c.report();
        engine::gameThread::runPosted();
        EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{c.result})) << c.what;
    }

    // Two requests before the first ad ends: its result goes to the second callback.
    results.clear();
    bool firstHeard = false;
    native.showADS([&](const std::string&, bool) { firstHeard = true; });
    native.showADS(record());
    native.unityAdsDidFinish("rewardedVideo", 2);
    engine::gameThread::runPosted();
    // There is room for one callback. The second request replaces the first, whose caller hears
    // nothing, not even a refusal.
    EXPECT_FALSE(firstHeard);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(NativeTest, WithoutAnAdTheCallerHearsNoAtOnceOrOnTheNextPass)
{
    UserDataManager::getInstance()->adsEnabled = 0;
    // With ads switched off the callback runs before showADS returns and the turn does not
    // advance. Callers must have their state ready before they ask.
    native.showADS(record());
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{"", false}})) << "inside the call";
    EXPECT_EQ(UserDataManager::getInstance()->adShowCount, 0);
    EXPECT_FALSE(native.isReadyADS());

    UserDataManager::getInstance()->adsEnabled = 1;
    platform.ready.clear();
    results.clear();
    EXPECT_FALSE(native.isReadyVideoADS());
    // Ads are on but none is ready, so the answer waits for the game thread and the turn is
    // counted all the same. The empty source tells the caller that no ad was shown.
    native.showADS(record());
    EXPECT_TRUE(results.empty());
    engine::gameThread::runPosted();
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{{"", false}}));
    EXPECT_EQ(UserDataManager::getInstance()->adShowCount, 1);
}

TEST_F(NativeTest, EachPlacementThatFailsToLoadIsAskedAgainAfterSixSeconds)
{
    native.adViewDidFailToReceiveAdWithError("rewardedVideo", "no fill");
    native.adViewDidFailToReceiveAdWithError("video", "no fill");
    // The failures are posted too, so the wait for a new load begins only here. Two placements
    // fail together to show that the second wait does not replace the first.
    engine::gameThread::runPosted();
    auto& scheduler = engine::Director::getInstance()->getScheduler();
    // Stops one second short of the delay, where nothing may be loaded yet. The next 1.5 seconds
    // pass the mark by half a second.
    scheduler.update(ANative::reloadDelay - 1);
    EXPECT_TRUE(platform.loaded.empty());
    scheduler.update(1.5f);
    EXPECT_EQ(platform.loaded, (std::vector<std::string>{"admob rewardedVideo", "admob video"}));
}

TEST_F(NativeTest, HostFunctionsAnswerNeutrallyWithoutAHostAndCacheTheDevice)
{
    EXPECT_EQ(native.getDeviceUDID(), "serial");
    EXPECT_EQ(native.getDeviceUDID(), "serial");
    EXPECT_EQ(platform.serialAsked, 1);
    // The scripted host would answer "player" if asked for an id, but it reports nobody signed in,
    // and that decides.
    EXPECT_EQ(native.getStoreID(), "") << "nobody has signed in";

    // Without a host each question gets the neutral answer of its type: an empty text, 0 or false.
    native.setPlatform(nullptr);
    EXPECT_EQ(native.pasteClipboard(), "");
    EXPECT_EQ(native.versionCode(), 0);
    EXPECT_FALSE(native.isAppPlayer());
    EXPECT_FALSE(native.isReadyFacebookADS());
    EXPECT_FALSE(native.isAuthStore());
}

TEST(SocialLogin, AReportReplacesAllFourFields)
{
    auto& listener = *AFacebookListener::getInstance();
    // The listener is shared by the whole process, so these first checks need a run in which no
    // login has been reported before.
    EXPECT_EQ(listener.getUserId(), "");
    EXPECT_EQ(listener.getName(), "");
    listener.onGetUserInfo({"1", "Kim", "kim@example.com", "http://example.com/kim.png"});
    // The empty fields matter: a listener that copied only filled ones would keep the address and
    // picture of the previous login.
    listener.onGetUserInfo({"2", "Lee", "", ""});
    EXPECT_EQ(listener.getUserId(), "2");
    EXPECT_EQ(listener.getName(), "Lee");
    EXPECT_EQ(listener.getEmail(), "");
    EXPECT_EQ(listener.getPictureUrl(), "");
}
