/*
 * Puts itself in place of the platform held by ANative when built and restores the earlier one
 * when destroyed. Tests steer its answers through the public fields and read back what the game
 * asked for.
 */
#pragma once

#include "net/ANative.h"

#include <string>

/// A host whose rewarded video is always ready, which counts the videos it was asked to show, and whose game-service
/// account can be signed in. It stands in for the desktop's own while it lives.
class StandInHost : public NativePlatform {
public:
    // The earlier platform is read before it is replaced. Nested hosts therefore have to end in
    // reverse order, or a finished one would be put back.
    StandInHost() : before(ANative::getInstance()->getPlatform()) { ANative::getInstance()->setPlatform(this); }
    ~StandInHost() override { ANative::getInstance()->setPlatform(before); }
    // A copy would restore the earlier platform in its own destructor, while the first host is
    // still in use.
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    std::string pasteClipboard() override { return {}; }
    void sendShare(const std::string&, const std::string&, const std::string&) override {}
    int versionCode() override { return 1; }
    std::string versionName() override { return "1"; }
    int getKeyboardHeight() override { return 0; }
    std::string getDeviceSerialNumber() override { return {}; }
    std::string getDeviceModel() override { return {}; }
    bool isAppPlayer() override { return appPlayer; }
    void showFacebookAds() override {}
    bool isReadyFacebookAds() override { return false; }
    bool isAdReady(AdNetwork, const std::string&) override { return true; }
    // Only records the request: no video runs, and nothing is reported back to the game from here.
    void showAd(AdNetwork, const std::string& placement) override
    {
        ++shown;
        lastPlacement = placement;
    }
    void loadAd(AdNetwork, const std::string&) override {}
    // Does not sign in by itself; a test sets signedIn and the player's names. Signing out does
    // clear the flag.
    void signIn() override {}
    bool isSignedIn() override { return signedIn; }
    void signOut() override { signedIn = false; }
    std::string playerId() override { return id; }
    std::string playerName() override { return name; }
    std::string playerDisplayName() override { return displayName; }
    void socialSignIn() override {}

    int shown = 0;
    std::string lastPlacement;
    bool signedIn = false;
    bool appPlayer = false;
    std::string id;
    std::string name;
    std::string displayName;

private:
    // Not owned, so it has to outlive this host.
    NativePlatform* before;
};
