/*
 * Sends the recurring status report and applies its answer. reportTick puts gems, pending marks
 * and business figures into a request, and the callback passes the reply to onReportReply, which
 * refreshes the package, events, business value and main-scene notices. On a failed report offExit
 * decides what follows: 0 carries on offline and 2 saves and closes with a message, while 1 ends
 * the application from reportTick once the network is disabled.
 */
#include "state/TimeManager.h"

#include "engine/base/Log.h"
#include "state/UserDataManager.h"

#include <cmath>

namespace {

constexpr int closeOffline = 1;
constexpr int closeWithMessage = 2;
constexpr int fameEvent = 100;
constexpr int banned = 1;

std::int64_t readInt64(const engine::ValueMap& reply, std::string_view key)
{
    // Tested as a double first, because infinity and not a number have no integer form; both read
    // as 0.
    const double value = engine::valueAt(reply, key).asDouble();
    if (!std::isfinite(value))
        return 0;
    return engine::valueAt(reply, key).asInt64();
}

} // namespace

void TimeManager::reportTick(float)
{
    auto* user = UserDataManager::getInstance();
    auto* port = user->getRequestPort();
    if (!user->isEnableNet()) {
        if (user->offExit == closeOffline) {
            // The user file, and every write already queued, reach the disk before the game goes.
            user->saveUserInfo(true, true, true);
            UserDataManager::waitForSaves();
            if (auto* listener = user->getListener())
                listener->endApplication();
        }
        return;
    }
    engine::ValueMap body;
    body["gem"] = user->getGem();
    // The pending marks enter the lifetime total and are cleared while the request is built. Marks
    // earned before the reply therefore belong to the next report, and none is reported twice.
    if (pendingMarks.get() >= 1) {
        user->addLifetimeMarks(pendingMarks.get());
        body["mark"] = static_cast<double>(pendingMarks.get());
        pendingMarks.set(0);
    }
    addBusinessReport(body);
    port->postHttpRequest(
        request::statusReport, std::move(body),
        [this](int, bool ok, const engine::ValueMap& reply) { onReportReply(ok, reply); }, false);
}

void TimeManager::onReportReply(bool ok, const engine::ValueMap& reply)
{
    auto* user = UserDataManager::getInstance();
    auto* listener = user->getListener();
    const bool scene = listener && listener->hasMainScene();
    if (!ok) {
        if (user->offExit == closeWithMessage) {
            user->saveUserInfo(true, true, true);
            UserDataManager::waitForSaves();
            if (listener) {
                listener->pauseGame();
                listener->closeWithMessage("#OnClose");
            }
            return;
        }
        UserDataManager::isEventFame = false;
        if (user->eventToken2X == 1)
            user->eventToken2X = 0;
        // Requires the network to be still enabled, so a failed reply that arrives once the game
        // is offline does not switch it over again. Business value falls back to its default, as
        // the server's figure no longer applies.
        if (user->offExit == 0 && user->isEnableNet()) {
            user->getRequestPort()->goOffline();
            if (listener) {
                listener->showOffline();
            }
            businessValue.set(defaultBusinessValue);
            if (listener)
                listener->setBussinessStatus();
        }
        return;
    }

    const std::int64_t package = readInt64(reply, "monthPackage");
    // The reply gives seconds left. Anything below 1 ends a running package, and offMonthPackage
    // ignores the call if there is none.
    if (package < 1)
        user->offMonthPackage();
    else
        setGlobalMonthPackageTime(package);
    user->eventToken2X = engine::valueAt(reply, "eventToken2X").asInt();
    user->newestNoteIndex = readInt64(reply, "noteTmIdx");
    if (scene && user->noteTmIdx < user->newestNoteIndex)
        listener->showNoteMark();
    if (scene && engine::valueAt(reply, "mail").asInt() > 0)
        listener->showMailMark();
    UserDataManager::isEventFame = engine::valueAt(reply, "isEventFame").asInt() == fameEvent;
    const std::int64_t value = engine::valueAt(reply, "bz_value").asInt();
    // A value of 0 or less keeps the current one, and an unchanged value causes no redraw.
    if (value > 0 && value != businessValue.get()) {
        businessValue.set(value);
        if (listener)
            listener->setBussinessStatus();
    }
    if (scene) {
        std::vector<int> ids;
        for (const auto& id : engine::valueAt(reply, "sube_list").asValueVector())
            ids.push_back(id.asInt());
        listener->setSubeView(ids, engine::valueAt(reply, "sube_week").asInt());
    }
    if (engine::valueAt(reply, "ban").asInt() == banned) {
        user->adsEnabled = 1;
        user->getRequestPort()->showForcedAd();
        user->banUser = true;
    }
}
