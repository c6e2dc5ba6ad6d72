#pragma once

#include "engine/scene/Scheduler.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"
#include "tests/support/TestPaths.h"

#include <functional>
#include <string>
#include <vector>

/// The screens as the player state sees them: they count what they are told.
struct FakeListener : StateListener {
    bool entered = true;
    bool mainScene = true;
    int goldRedraws = 0;
    int markRedraws = 0;
    int questMarks = 0;
    int idlePopups = 0;
    int offlineShown = 0;
    int businessRefreshes = 0;
    bool ended = false;
    std::string closingMessage;
    std::vector<std::string> missingTables;
    std::vector<GlobalBuff> greyed;
    std::vector<std::pair<GlobalBuff, std::int64_t>> shownBuffs;

    bool isEnterGame() const override { return entered; }
    bool hasMainScene() const override { return mainScene; }
    void dataSetGold() override { ++goldRedraws; }
    void dataSetMark() override { ++markRedraws; }
    void showQuestMark() override { ++questMarks; }
    void showIdleTimeGoldPopup() override { ++idlePopups; }
    void showOffline() override { ++offlineShown; }
    void setBussinessStatus() override { ++businessRefreshes; }
    void greyBuff(GlobalBuff buff) override { greyed.push_back(buff); }
    void showBuffTime(GlobalBuff buff, std::int64_t seconds) override { shownBuffs.emplace_back(buff, seconds); }
    void closeWithMessage(const std::string& text) override { closingMessage = text; }
    void tablesMissing(const std::vector<std::string>& tables) override { missingTables = tables; }
    void endApplication() override { ended = true; }
};

/// The server as the player state sees it: requests are kept until the test answers them.
struct FakePort : RequestPort {
    struct Sent {
        int request;
        engine::ValueMap body;
        Reply reply;
    };
    bool online = true;
    std::vector<Sent> sent;

    bool isEnableNet() const override { return online; }
    void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool) override
    {
        sent.push_back({request, std::move(body), std::move(reply)});
    }
    void goOffline() override { online = false; }

    /// Answers the last request.
    void answer(bool ok, const engine::ValueMap& reply = {})
    {
        auto last = sent.back();
        if (last.reply)
            last.reply(last.request, ok, reply);
    }
};

/// A handful of table rows, a save folder, a clock the test moves, fake screens and server: the player state as it
/// runs in the game, without a window.
class StateWorld {
public:
    /// The few rows of the tests, or the tables the asset builder made for the game.
    enum class Tables { Fixture, Shipped };
    /// True when the built assets hold tables.
    static bool hasShippedTables();

    explicit StateWorld(Tables tables = Tables::Fixture);
    ~StateWorld();

    /// Settings, the server choice and the player's files, as the title scene does it.
    bool start(int server = 5);
    /// Ends the session as the game's reset does, then starts anew from the files.
    bool restart();
    /// Runs the income schedule for that many seconds of scheduler and device time.
    void run(float seconds, float step = TimeManager::incomeInterval);
    void advanceClock(double seconds) { nowMilliseconds += static_cast<std::int64_t>(seconds * 1000); }

    /// The gangster of that table id, or null.
    stGangsterData* gangster(int tableId) const;
    std::vector<std::string> uids() const;
    std::filesystem::path file(SaveFile which) const;

    UserDataManager& user = *UserDataManager::getInstance();
    TimeManager& clock = *TimeManager::getInstance();
    FakeListener listener;
    FakePort port;
    engine::Scheduler scheduler;
    test::TemporaryFolder folder;
    std::int64_t nowMilliseconds = 1'700'000'000'000;
};

/// Runs `session` in a child process, a game of its own, that ends without any clean-up as a killed game does; with
/// `killAfter` milliseconds it is killed then, wherever it is. The child's exit code, or -1 when it was killed.
/// The calling process must not have queued a save: its worker thread would not exist in the child.
int runSession(const std::function<int()>& session, int killAfter = -1);
