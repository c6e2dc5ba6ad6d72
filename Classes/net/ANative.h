#pragma once

#include <functional>
#include <string>

/// The ad networks that can show a rewarded video.
enum class AdNetwork { AdMob, UnityAds };

/// What runs outside the game: the host's own functions, the ad networks and the game service. The host supplies
/// one and registers it with `ANative::setPlatform`; results come back through `ANative`'s listener operations, from
/// any thread, except `onConnectionStatusChanged`, which the platform reports on the game thread.
class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    virtual std::string pasteClipboard() = 0;
    virtual void sendShare(const std::string& title, const std::string& text, const std::string& link) = 0;
    virtual int versionCode() = 0;
    virtual std::string versionName() = 0;
    virtual int getKeyboardHeight() = 0;
    /// Empty when the host cannot tell.
    virtual std::string getDeviceSerialNumber() = 0;
    virtual std::string getDeviceModel() = 0;
    virtual bool isAppPlayer() = 0;
    virtual void showFacebookAds() = 0;
    virtual bool isReadyFacebookAds() = 0;

    /// Placements are "rewardedVideo" and "video" on both networks.
    virtual bool isAdReady(AdNetwork network, const std::string& placement) = 0;
    virtual void showAd(AdNetwork network, const std::string& placement) = 0;
    virtual void loadAd(AdNetwork network, const std::string& placement) = 0;

    /// The game service: sign-in always ends in a reported status.
    virtual void signIn() = 0;
    virtual bool isSignedIn() = 0;
    /// Signing out also ends in a reported status.
    virtual void signOut() = 0;
    virtual std::string playerId() = 0;
    /// The signed-in player's account name and display name; empty where the service gives none.
    virtual std::string playerName() { return {}; }
    virtual std::string playerDisplayName() { return {}; }
    /// The social login: it reports its user to `AFacebookListener` on the game thread.
    virtual void socialSignIn() = 0;
};

/// The bridge between the game and what runs outside it: it picks the ad network that shows a rewarded video, keeps
/// the one pending reward callback, retries ad loading and hands every ad result to the game thread. One per process.
class ANative {
public:
    /// (network or placement, rewarded).
    using RewardCallback = std::function<void(const std::string& source, bool rewarded)>;

    static constexpr char rewardedPlacement[] = "rewardedVideo";
    static constexpr char videoPlacement[] = "video";
    /// The game service's status of a signed-in player.
    static constexpr int connectedStatus = 1000;
    /// Seconds before a placement that failed to load is asked again.
    static constexpr float reloadDelay = 6;
    /// A finished video that was watched to its end.
    static constexpr int completedFinish = 2;

    static ANative* getInstance();

    /// The host's platform; null answers as a host that lacks every function.
    void setPlatform(NativePlatform* newPlatform) { platform = newPlatform; }
    NativePlatform* getPlatform() const { return platform; }

    /// The last status the game service reported.
    int playStatus = 0;
    /// The ad on screen was started on a rewarded placement.
    bool rewardedShown = false;
    static RewardCallback rewardCallback;
    static std::string deviceUDID;
    static std::string deviceModel;

    void showADS(RewardCallback callback);
    bool isReadyADS() const;
    bool isReadyVideoADS() const;
    void facebookRewarded(bool rewarded);
    void authStore();
    void signOutStore();
    bool isAuthStore() const;
    std::string getStoreID() const;

    std::string pasteClipboard();
    void sendShare(const std::string& title, const std::string& text, const std::string& link);
    int versionCode();
    std::string versionName();
    int getKeyboardHeight();
    std::string getDeviceUDID();
    std::string getDeviceModel();
    /// Only the support mail reads it; the desktop is never an app player.
    bool isAppPlayer();
    void showFacebookAds();
    bool isReadyFacebookADS();

    // Listener operations of the ad networks and the game service.
    void adViewDidReceiveAd(const std::string&) {}
    void adViewDidFailToReceiveAdWithError(const std::string& placement, const std::string& error);
    void adViewWillPresentScreen(const std::string&) {}
    void adViewDidDismissScreen(const std::string& placement);
    void adViewWillDismissScreen(const std::string&) {}
    void adViewWillLeaveApplication(const std::string&) {}
    void reward(const std::string& placement, const std::string& currency, double amount);
    void adViewDidFailToPresentWithError(const std::string&, const std::string&) {}
    void onAchievementUnlocked(const std::string&) {}
    void onIncrementalAchievementStep(const std::string&, int) {}
    void onIncrementalAchievementUnlocked(const std::string&) {}
    void onConnectionStatusChanged(int status);
    void onScoreSubmitted(const std::string&, long long) {}
    void unityAdsDidClick(const std::string&) {}
    void unityAdsPlacementStateChanged(const std::string&, int, int) {}
    void unityAdsReady(const std::string&) {}
    void unityAdsDidError(int, const std::string&) {}
    void unityAdsDidStart(const std::string&) {}
    void unityAdsDidFinish(const std::string& placement, int finishState);

private:
    ANative() = default;

    bool anyReady(bool admobFirst) const;
    /// Hands the result to the stored callback on the game thread, once: a second report of one ad grants nothing.
    void deliverLater(std::string source, bool rewarded);
    static void deliver(const std::string& source, bool rewarded);

    NativePlatform* platform = nullptr;
};
