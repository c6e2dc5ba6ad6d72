#include "host/DesktopPlatform.h"

#include "BuildSettings.h"
#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "net/AFacebookListener.h"
#include "state/DurableFile.h"

#include <SDL.h>
#include <fmt/format.h>

#include <random>

namespace host {

namespace {

constexpr char deviceIdFile[] = "device-id";
constexpr char playerIdFile[] = "player-id";
constexpr char socialIdFile[] = "social-id";
constexpr char deviceModel[] = "Desktop";
constexpr char socialName[] = "Desktop player";
constexpr char videoKey[] = "desktopVideo";
constexpr std::size_t idBytes = 16;
/// Version code digits: major, minor and patch take two each.
constexpr int versionStep = 100;

std::string freshId()
{
    std::random_device source;
    std::string id;
    for (std::size_t i = 0; i < idBytes; ++i)
        id += fmt::format("{:02x}", source() & 0xff);
    return id;
}

/// 1.2.3 reads 10203.
int versionNumber(std::string_view text)
{
    int code = 0;
    int part = 0;
    int parts = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            part = part * 10 + (c - '0');
        } else if (c == '.') {
            code = code * versionStep + part;
            part = 0;
            ++parts;
        }
    }
    code = code * versionStep + part;
    for (++parts; parts < 3; ++parts)
        code *= versionStep;
    return code;
}

} // namespace

DesktopPlatform::DesktopPlatform(std::filesystem::path folder) : folder(std::move(folder)) {}

DesktopPlatform::~DesktopPlatform()
{
    engine::Director::getInstance()->getScheduler().unscheduleAll(this);
}

std::string DesktopPlatform::keptId(const char* name)
{
    const std::filesystem::path file = folder / name;
    if (std::optional<std::string> kept = durable::read(file); kept && !kept->empty())
        return *kept;
    std::string id = freshId();
    durable::replace(file, id);
    return id;
}

std::string DesktopPlatform::pasteClipboard()
{
    std::string text;
    if (char* pasted = SDL_GetClipboardText()) {
        text = pasted;
        SDL_free(pasted);
    }
    return text;
}

void DesktopPlatform::sendShare(const std::string& title, const std::string& text, const std::string& link)
{
    const std::string shared = fmt::format("{}\n{}\n{}", title, text, link);
    SDL_SetClipboardText(shared.c_str());
}

int DesktopPlatform::versionCode()
{
    return versionNumber(settings::version);
}

std::string DesktopPlatform::versionName()
{
    return settings::version;
}

std::string DesktopPlatform::getDeviceSerialNumber()
{
    return keptId(deviceIdFile);
}

std::string DesktopPlatform::getDeviceModel()
{
    return deviceModel;
}

bool DesktopPlatform::isAdReady(AdNetwork, const std::string& placement)
{
    return ads != Outcome::fail && placement == ANative::rewardedPlacement;
}

void DesktopPlatform::showAd(AdNetwork network, const std::string& placement)
{
    if (ads == Outcome::silent)
        return;
    engine::Director::getInstance()->getScheduler().scheduleOnce(
        this, videoKey,
        [network, placement](float) {
            ANative& native = *ANative::getInstance();
            if (network == AdNetwork::AdMob) {
                native.reward(placement, "", 1);
                native.adViewDidDismissScreen(placement);
            } else {
                native.unityAdsDidFinish(placement, ANative::completedFinish);
            }
        },
        videoSeconds);
}

void DesktopPlatform::signIn()
{
    const bool succeeded = signIns == Outcome::succeed;
    if (succeeded)
        signedIn = true;
    // Even a sign-in that hears nothing ends in a status, so the screens waiting on it never hang.
    engine::gameThread::post([succeeded] {
        ANative::getInstance()->onConnectionStatusChanged(succeeded ? ANative::connectedStatus : signInFailedStatus);
    });
}

void DesktopPlatform::signOut()
{
    signedIn = false;
    engine::gameThread::post([] { ANative::getInstance()->onConnectionStatusChanged(signedOutStatus); });
}

std::string DesktopPlatform::playerId()
{
    return signedIn ? keptId(playerIdFile) : std::string();
}

void DesktopPlatform::socialSignIn()
{
    // A failed or unanswered sign-in reports nobody, so that no earlier user stays signed in.
    SocialUser user;
    if (signIns == Outcome::succeed)
        user = {keptId(socialIdFile), socialName, "", ""};
    engine::gameThread::post([user] { AFacebookListener::getInstance()->onGetUserInfo(user); });
}

} // namespace host
