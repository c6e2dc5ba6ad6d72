#pragma once

#include "net/ANative.h"

#include <filesystem>
#include <string>

namespace host {

/// The desktop in place of the phone's host, ad networks and game service. A rewarded video is always ready and
/// pays after a short wait; the game-service and social sign-ins succeed with an id made once and kept in the
/// writable folder, as is the device id; the clipboard is the desktop's. Tests make each part fail, and a video stay
/// silent; a sign-in always reports a status.
class DesktopPlatform : public NativePlatform {
public:
    /// How a stand-in answers.
    enum class Outcome { succeed, fail, silent };
    /// Seconds a rewarded video plays.
    static constexpr float videoSeconds = 1.5f;
    /// The status a failed sign-in reports.
    static constexpr int signInFailedStatus = 1002;
    static constexpr int signedOutStatus = 1001;

    explicit DesktopPlatform(std::filesystem::path folder);
    ~DesktopPlatform() override;

    Outcome ads = Outcome::succeed;
    Outcome signIns = Outcome::succeed;

    std::string pasteClipboard() override;
    /// There is no share sheet: the text and link go to the clipboard for the player to paste.
    void sendShare(const std::string& title, const std::string& text, const std::string& link) override;
    int versionCode() override;
    std::string versionName() override;
    int getKeyboardHeight() override { return 0; }
    std::string getDeviceSerialNumber() override;
    std::string getDeviceModel() override;
    bool isAppPlayer() override { return false; }
    void showFacebookAds() override {}
    bool isReadyFacebookAds() override { return false; }

    bool isAdReady(AdNetwork network, const std::string& placement) override;
    void showAd(AdNetwork network, const std::string& placement) override;
    void loadAd(AdNetwork, const std::string&) override {}

    void signIn() override;
    bool isSignedIn() override { return signedIn; }
    void signOut() override;
    std::string playerId() override;
    void socialSignIn() override;

private:
    /// The id kept in `name` under the folder, made the first time it is asked for.
    std::string keptId(const char* name);

    std::filesystem::path folder;
    bool signedIn = false;
};

} // namespace host
