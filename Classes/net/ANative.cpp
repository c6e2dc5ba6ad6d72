/*
 * Chooses which ad to show, and carries the results of ads and the game service back into the
 * game. showADS stores a single callback and starts the first ready source; the network's later
 * report then passes through deliver, which uses that callback up. Ad reports may arrive on any
 * thread, so they are posted to the game thread before they touch the callback or rewardedShown.
 * The remaining methods forward to the registered platform and give a neutral answer when there is
 * none.
 */
#include "net/ANative.h"

#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "state/UserDataManager.h"

#include <array>

ANative::RewardCallback ANative::rewardCallback;
std::string ANative::deviceUDID;
std::string ANative::deviceModel;

namespace {

/// The ads setting's value that lets ads show.
constexpr int adsOn = 1;

/// One place a rewarded video can come from.
struct AdSource {
    enum class Kind { AdMob, UnityAds, Facebook } kind;
    // Unused for Facebook, whose platform calls take no placement.
    const char* placement;
};

using Kind = AdSource::Kind;
constexpr int rotation = 3;
constexpr std::size_t sourcesPerTurn = 5;

/// Successive requests rotate which network is asked first.
constexpr std::array<std::array<AdSource, sourcesPerTurn>, rotation> showOrder{{
    {{{Kind::AdMob, ANative::rewardedPlacement},
      {Kind::Facebook, ""},
      {Kind::UnityAds, ANative::rewardedPlacement},
      {Kind::AdMob, ANative::videoPlacement},
      {Kind::UnityAds, ANative::videoPlacement}}},
    {{{Kind::UnityAds, ANative::rewardedPlacement},
      {Kind::AdMob, ANative::rewardedPlacement},
      {Kind::Facebook, ""},
      {Kind::UnityAds, ANative::videoPlacement},
      {Kind::AdMob, ANative::videoPlacement}}},
    {{{Kind::Facebook, ""},
      {Kind::AdMob, ANative::rewardedPlacement},
      {Kind::UnityAds, ANative::rewardedPlacement},
      {Kind::UnityAds, ANative::videoPlacement},
      {Kind::AdMob, ANative::videoPlacement}}},
}};

// Facebook is not told apart here and would come out as UnityAds, so callers must handle it before
// asking.
AdNetwork networkOf(Kind kind)
{
    return kind == Kind::AdMob ? AdNetwork::AdMob : AdNetwork::UnityAds;
}

bool adsEnabled()
{
    return UserDataManager::getInstance()->adsEnabled == adsOn;
}

std::string reloadKey(const std::string& placement)
{
    return "once" + placement;
}

} // namespace

ANative* ANative::getInstance()
{
    static ANative instance;
    return &instance;
}

// A new call replaces a callback that is still waiting. With ads switched off the callback runs
// inside this call; when no source is ready it runs later, from a posted task.
void ANative::showADS(RewardCallback callback)
{
    rewardCallback = std::move(callback);
    auto& user = *UserDataManager::getInstance();
    if (!adsEnabled()) {
        deliver("", false);
        return;
    }
    rewardedShown = false;
    bool shown = false;
    if (platform) {
        // The running count picks the row: a count of 4 gives 4 % 3 = 1, so UnityAds' rewarded
        // placement is asked first.
        for (const AdSource& source : showOrder[static_cast<std::size_t>(user.adShowCount % rotation)]) {
            const bool facebook = source.kind == Kind::Facebook;
            if (facebook ? !platform->isReadyFacebookAds()
                         : !platform->isAdReady(networkOf(source.kind), source.placement))
                continue;
            // Compared as text, since comparing the two char pointers would test addresses. The
            // flag is set before the ad starts because the dismissal handler decides by it.
            rewardedShown = !facebook && std::string_view(source.placement) == rewardedPlacement;
            if (facebook)
                platform->showFacebookAds();
            else
                platform->showAd(networkOf(source.kind), source.placement);
            shown = true;
            break;
        }
    }
    if (!shown)
        deliverLater("", false);
    // Counts the attempt even if nothing was shown, so the next request starts with another
    // network. Calls made with ads switched off return earlier and do not count.
    ++user.adShowCount;
}

// True if any of the four network placements or Facebook is ready. The argument changes only the
// order of asking.
bool ANative::anyReady(bool admobFirst) const
{
    if (!adsEnabled() || !platform)
        return false;
    const AdNetwork first = admobFirst ? AdNetwork::AdMob : AdNetwork::UnityAds;
    const AdNetwork second = admobFirst ? AdNetwork::UnityAds : AdNetwork::AdMob;
    for (AdNetwork network : {first, second})
        for (const char* placement : {rewardedPlacement, videoPlacement})
            if (platform->isAdReady(network, placement))
                return true;
    return platform->isReadyFacebookAds();
}

bool ANative::isReadyADS() const
{
    return anyReady(true);
}

bool ANative::isReadyVideoADS() const
{
    return anyReady(false);
}

void ANative::deliver(const std::string& source, bool rewarded)
{
    // The callback is taken out before it runs, so it may call showADS itself and store a new one
    // without losing it. A moved-from std::function has an unspecified state, hence the explicit
    // null.
    RewardCallback callback = std::move(rewardCallback);
    rewardCallback = nullptr;
    if (callback)
        callback(source, rewarded);
}

void ANative::deliverLater(std::string source, bool rewarded)
{
    // The text is moved into the task, which runs after the caller has returned.
    engine::gameThread::post([source = std::move(source), rewarded] { deliver(source, rewarded); });
}

void ANative::reward(const std::string& placement, const std::string&, double)
{
    deliverLater(placement, true);
}

void ANative::adViewDidDismissScreen(const std::string& placement)
{
    engine::gameThread::post([this, placement] {
        // The stored callback is left alone here, so a reward task that runs after the dismissal
        // still finds it.
        if (rewardedShown) {
            // A rewarded video reports through `reward`; closing it early grants nothing.
            if (platform)
                platform->loadAd(AdNetwork::AdMob, rewardedPlacement);
            return;
        }
        // A skippable video counts once it is closed.
        deliver(placement, true);
        if (platform)
            platform->loadAd(AdNetwork::AdMob, videoPlacement);
    });
}

void ANative::adViewDidFailToReceiveAdWithError(const std::string& placement, const std::string&)
{
    engine::gameThread::post([this, placement] {
        // The key contains the placement, giving the rewarded and the plain video separate retry
        // timers. The platform is tested when the timer fires, as it may have changed during the
        // wait.
        engine::Director::getInstance()->getScheduler().scheduleOnce(
            this, reloadKey(placement),
            [this, placement](float) {
                if (platform)
                    platform->loadAd(AdNetwork::AdMob, placement);
            },
            reloadDelay);
    });
}

void ANative::unityAdsDidFinish(const std::string& placement, int finishState)
{
    // Any other finish state is delivered as not rewarded, which also uses up the callback.
    deliverLater(placement, finishState == completedFinish);
}

void ANative::facebookRewarded(bool rewarded)
{
    deliverLater("facebook", rewarded);
}

void ANative::onConnectionStatusChanged(int status)
{
    // Stored before the notification goes out, so observers that read playStatus see the new
    // value.
    playStatus = status;
    engine::NotificationCenter::getInstance()->post("onPlayLogined");
}

void ANative::authStore()
{
    if (platform)
        platform->signIn();
}

void ANative::signOutStore()
{
    if (platform)
        platform->signOut();
}

bool ANative::isAuthStore() const
{
    return platform && platform->isSignedIn();
}

// Empty unless the player is signed in, so an id is never asked of a signed-out service.
std::string ANative::getStoreID() const
{
    return isAuthStore() ? platform->playerId() : std::string();
}

std::string ANative::pasteClipboard()
{
    if (!platform) {
        engine::log("ANative: Couldn't find pasteClipboard method");
        return {};
    }
    return platform->pasteClipboard();
}

void ANative::sendShare(const std::string& title, const std::string& text, const std::string& link)
{
    if (platform)
        platform->sendShare(title, text, link);
}

int ANative::versionCode()
{
    return platform ? platform->versionCode() : 0;
}

std::string ANative::versionName()
{
    return platform ? platform->versionName() : std::string();
}

int ANative::getKeyboardHeight()
{
    return platform ? platform->getKeyboardHeight() : 0;
}

std::string ANative::getDeviceUDID()
{
    // Cached after the first non-empty answer. An empty one is not kept as final: the next call
    // asks the platform again.
    if (deviceUDID.empty() && platform)
        deviceUDID = platform->getDeviceSerialNumber();
    return deviceUDID;
}

std::string ANative::getDeviceModel()
{
    if (deviceModel.empty() && platform)
        deviceModel = platform->getDeviceModel();
    return deviceModel;
}

bool ANative::isAppPlayer()
{
    if (!platform) {
        engine::log("ANative: Failed to find static method of isAppPlayer");
        return false;
    }
    return platform->isAppPlayer();
}

void ANative::showFacebookAds()
{
    if (!platform) {
        engine::log("ANative: Failed to find static method - showFacebookAds");
        return;
    }
    platform->showFacebookAds();
}

bool ANative::isReadyFacebookADS()
{
    if (!platform) {
        engine::log("ANative: Failed to find static method - isReadyFacebookAds");
        return false;
    }
    return platform->isReadyFacebookAds();
}
