/*
 * Runs the whole game inside a test process and plays it as a person would. Construction redirects
 * the engine's clock, folders and missing-item reports, chooses between a local server and a port
 * that fails every request, and only then launches the application. From there advance is the
 * heart of it: it moves the shared clock, steps the Director and waits in real time for background
 * work, and taps, drags and typing all go through it. Much of the game's state lives in singletons
 * and statics that outlast one run, so stopGame and the destructor must clear them in order before
 * another game starts.
 */
#include "tests/driver/GameDriver.h"

#include "app/AppDelegate.h"
#include "app/MainScene.h"
#include "app/TitleScene.h"
#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "battle/AObject.h"
#include "core/AUtil.h"
#include "engine/base/Log.h"
#include "engine/base/Tasks.h"
#include "engine/base/WallClock.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "net/ANetManager.h"
#include "server/GameServer.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count, which its allocator keeps in place of the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <cmath>
#include <cstdlib>
#include <thread>

namespace test {

namespace {

// Searches depth first and tests a node before its children, so a holder that bears the name
// itself is the match. A hidden node ends the search of its whole branch, and a null node gives
// null.
engine::Node* findShown(engine::Node* node, std::string_view name)
{
    if (!node || !node->isVisible())
        return nullptr;
    if (node->getName() == name)
        return node;
    const auto children = node->getChildren();
    // Topmost first, as a touch would find it.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (engine::Node* found = findShown(*child, name))
            return found;
    return nullptr;
}

/// A text key shown as it stands is a text that was never looked up. What a player types, such as a coupon, is
/// no key.
void failOnRawKeys(const engine::Node* node)
{
    // A hidden node excuses everything below it, since none of that is on screen.
    if (!node || !node->isVisible())
        return;
    if (const auto* text = dynamic_cast<const engine::Text*>(node);
        text && !dynamic_cast<const engine::TextField*>(node) && text->getString().starts_with('#'))
        ADD_FAILURE() << node->getName() << " shows the raw key " << text->getString();
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        failOnRawKeys(child);
}

} // namespace

bool GameDriver::NoServer::isEnableNet() const
{
    return false;
}

void GameDriver::NoServer::postHttpRequest(int request, engine::ValueMap, Reply reply, bool)
{
    // The failure is posted to the game thread instead of being reported from inside the request,
    // so the reply does not run in the middle of its caller.
    engine::gameThread::post([request, reply = std::move(reply)] {
        if (reply)
            reply(request, false, {});
    });
}

GameDriver::GameDriver(engine::Size frame, Speaks language, Network network, std::int64_t seed)
    : GameDriver(frame, language, network, seed, {})
{}

GameDriver::GameDriver(engine::Size frame, Speaks language, Network network, std::int64_t seed,
                       server::ServerConfig settings)
    : serverSettings(std::move(settings)), clock(std::make_shared<std::atomic<std::int64_t>>(defaultClock))
{
    // Reports of missing items become test failures, without each test having to look for them.
    engine::setMissingHandler([](const std::string& report) { ADD_FAILURE() << report; });
    // The source holds its own share of the clock and no pointer to the driver.
    engine::wallClock::setSource([clock = clock] { return clock->load(); });
    engine::files::setAssetFolder(assetFolder());
    // The folders, the seed, the language and the request port are all in place before launchGame,
    // because the game may read them as it starts.
    engine::files::setWritableFolder(writable.path());
    AUtil::seedRandom(seed);
    // The device speaks the test's language; the settings keep no choice of their own in a new folder.
    ::setenv("LC_ALL",
             language == Speaks::Korean    ? "ko_KR.UTF-8"
             : language == Speaks::Russian ? "ru_RU.UTF-8"
                                           : "en_US.UTF-8",
             1);
    // This sets the request port to the real net manager, so the check below then leaves that port
    // alone.
    if (network == Network::LocalServer)
        startLocalServer();
    // Without a server of the test's own, the server is down: no test reaches a real one by chance.
    if (!UserDataManager::getInstance()->getRequestPort())
        UserDataManager::getInstance()->setRequestPort(&noServer);
    engine::Director::getInstance()->setFrameSize(frame);
    launchGame();
}

GameDriver::GameDriver(engine::Size frame, Speaks language, server::ServerConfig settings)
    : GameDriver(frame, language, Network::LocalServer, 1, std::move(settings))
{}

GameDriver::GameDriver(const Player& player, Network network, std::int64_t seed)
    : GameDriver({750, 1334}, Speaks::English, network, seed)
{
    startAs(player);
}

GameDriver::GameDriver(const Player& player, server::ServerConfig settings, std::int64_t seed)
    : GameDriver({750, 1334}, Speaks::English, Network::LocalServer, seed, std::move(settings))
{
    startAs(player);
}

void GameDriver::startAs(const Player& player)
{
    // The player is written only once the main scene runs, so the first start cannot overwrite
    // him; the restart then loads him from the files like any saved game.
    EXPECT_TRUE(waitForMainScene()) << "the game did not start to write the described player";
    player.writeInto(*UserDataManager::getInstance());
    restart();
    EXPECT_TRUE(waitForMainScene()) << "the game did not start from the described player";
}

bool GameDriver::waitForMainScene()
{
    // Long enough for the title's time-outs and the loading scene without a server.
    constexpr float startLimit = 40;
    // The layer pointer alone is not enough, as the scene may exist before it is running.
    return advanceUntil([] { return MainScene::layer && MainScene::layer->isRunning(); }, startLimit);
}

void GameDriver::jumpClock(std::int64_t milliseconds)
{
    clock->fetch_add(milliseconds);
}

void GameDriver::launchGame()
{
    application = std::make_unique<AppDelegate>();
    EXPECT_TRUE(application->applicationDidFinishLaunching());
    // A frame of no length gets the game going without moving its clock.
    engine::Director::getInstance()->step(0);
}

// The order matters: saves finish while the game still exists, the scenes go before the statics
// their nodes may use, and the application goes last. The clock, the writable folder and the local
// server are left as they are, which lets restart carry on with them.
void GameDriver::stopGame()
{
    UserDataManager::waitForSaves();
    engine::Director::getInstance()->reset();
    // The battle keeps its fighters and figures in statics; the next game starts without them.
    AObject::clearObjects();
    ABullet::clearBullets();
    ADropEntity::clearDropEntitys();
    AObject::clearSkeletonCache();
    if (networked) {
        ANetManager& net = *ANetManager::getInstance();
        net.sioClose();
        net.sioWarClose();
        // Requests under way get up to five seconds to end, and only afterwards is the posted work
        // thrown away. The other way round, a late reply could be posted after the discard and run
        // in the next game.
        net.waitForRequests(std::chrono::seconds(5));
        engine::gameThread::discardPosted();
    }
    application.reset();
}

void GameDriver::restart()
{
    stopGame();
    if (networked) {
        ANetManager& net = *ANetManager::getInstance();
        // The net manager outlives the game, so the player's id and session are cleared by hand
        // between stop and launch; otherwise the new game would start with the old session.
        net.userId = 0;
        net.sessionKey.clear();
    }
    launchGame();
}

std::size_t GameDriver::memoryInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Counts the blocks handed out, not freed memory that the allocator still keeps.
    return mallinfo2().uordblks;
#endif
}

GameDriver::~GameDriver()
{
    stopGame();
    // The port points into this object, so it must be withdrawn before the member is destroyed. A
    // port that somebody else set before the driver stays in place.
    if (UserDataManager::getInstance()->getRequestPort() == &noServer)
        UserDataManager::getInstance()->setRequestPort(nullptr);
    if (networked) {
        // With a local server the port is the net manager, which the check above does not match.
        // It is withdrawn before the server goes.
        UserDataManager::getInstance()->setRequestPort(nullptr);
        localServer.reset();
    }
    // Both hooks are global to the process and would otherwise still be in force for the next
    // test.
    engine::wallClock::setSource({});
    engine::setMissingHandler({});
}

int GameDriver::httpPort() const
{
    const std::string address = ANetManager::getInstance()->serverUrl(
        ANetManager::httpAddresses + UserDataManager::getInstance()->serverIndex.get());
    return std::stoi(address.substr(address.rfind(':') + 1));
}

void GameDriver::startLocalServer()
{
    server::ServerOptions options;
    options.dataFolder = writable.path() / "server";
    options.anyFreePort = true;
    options.config = serverSettings;
    // The server counts in seconds and the game in milliseconds, from one clock: 1'798'459'200'000
    // becomes 1'798'459'200. A jump of the clock is therefore seen by both sides.
    options.clock = [clock = clock] { return clock->load() / 1000; };
    options.threads = 2;
    // The callback shares ownership of the log instead of pointing at the driver, and takes the
    // lock because requestsHeard may read from another thread.
    options.heard = [log = requestLog](int number, const std::string& session) {
        std::lock_guard lock(log->mutex);
        // A long run keeps the latest only, so that its heap stays flat.
        if (log->requests.size() >= RequestLog::kept)
            log->requests.erase(log->requests.begin(), log->requests.begin() + RequestLog::kept / 2);
        // When 20,000 entries are held, the oldest 10,000 go first, so this one brings the log to
        // 10,001.
        log->requests.emplace_back(number, session);
    };
    localServer = std::make_unique<server::GameServer>(std::move(options));
    networked = true;
    // The server is started before the addresses below are built, as they ask it for its ports.
    localServer->start();

    ANetManager& net = *ANetManager::getInstance();
    // An earlier test in the same process may have left its login, ignored replies and united
    // server in this singleton.
    net.userId = 0;
    net.sessionKey.clear();
    net.ignoredReplies.clear();
    net.unitedServer = 0;
    const auto address = [](const char* scheme, int port) { return fmt::format("{}://127.0.0.1:{}/", scheme, port); };
    // Each world has its own ports for requests, war and real time, while the main channel has a
    // single port that every world's entry points to.
    for (const int world : {2, 3, 5}) {
        net.setServerUrl(ANetManager::httpAddresses + world,
                         address("http", localServer->port(server::Channel::http, world)));
        net.setServerUrl(ANetManager::warAddresses + world,
                         address("ws", localServer->port(server::Channel::war, world)));
        net.setServerUrl(ANetManager::realTimeAddresses + world,
                         address("ws", localServer->port(server::Channel::realTime, world)));
        net.setServerUrl(ANetManager::mainAddresses + world, address("ws", localServer->port(server::Channel::main)));
    }
    UserDataManager::getInstance()->setRequestPort(&net);
}

void GameDriver::stopServer()
{
    // Only the server goes. The request port still leads to the net manager, so the game meets the
    // outage through its real network code, and `networked` stays set so that stopGame still
    // closes the sockets.
    localServer.reset();
}

std::vector<std::pair<int, std::string>> GameDriver::requestsHeard() const
{
    // The copy is made under the lock, so the caller can read it while the server goes on logging.
    std::lock_guard lock(requestLog->mutex);
    return requestLog->requests;
}

void GameDriver::advance(float seconds)
{
    advance(seconds, frameSeconds);
}

void GameDriver::advance(float seconds, float frame)
{
    // A part of a frame counts as a whole one: 0.02 s at 60 frames a second is 1.2 frames and runs
    // 2. Zero seconds run none.
    const int frames = static_cast<int>(std::ceil(seconds / frame));
    engine::Director* director = engine::Director::getInstance();
    for (int step = 0; step < frames; ++step) {
        // The clock moves first, so the frame already sees its new time. It moves in whole
        // milliseconds: a frame of 1/60 s adds 17, so 60 frames add 1,020 ms while the Director is
        // given one second.
        clock->fetch_add(static_cast<std::int64_t>(std::lround(frame * 1000)));
        director->step(frame);
        waitForWorkers();
    }
}

void GameDriver::waitForWorkers()
{
    // The game's clock stands still while the tables load on their thread, as a fast device would see it.
    const auto giveUp = std::chrono::steady_clock::now() + workerLimit;
    // The local server answers in real time; the game's clock waits for it as it waits for the tables.
    if (networked && !engine::net::HttpClient::getInstance().waitForPending(workerLimit))
        ADD_FAILURE() << "the local server did not answer";
    // The deadline was set before the wait for the server, so both waits draw on the same 120 s of
    // real time.
    while (TitleScene::layer && TitleScene::layer->isLoadingData()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "the tables did not load";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A frame of no length lets the game take up what has been loaded while its clock stands
        // still.
        engine::Director::getInstance()->step(0);
    }
}

bool GameDriver::advanceUntil(const std::function<bool()>& done, float limit)
{
    // The condition is tested before each frame, so one that already holds costs no game time, and
    // once more after the last frame. A limit of 40 s allows about 2,400 frames.
    for (float spent = 0; spent < limit; spent += frameSeconds) {
        if (done())
            return true;
        advance(frameSeconds);
    }
    return done();
}

engine::Node* GameDriver::find(std::string_view name, engine::Node* within) const
{
    // "holder/name" finds the name inside the shown holder, where one name stands in several places.
    for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/')) {
        // For "a/b/c" this narrows the search to a, then to b inside it, and leaves c for the last
        // search. A holder that is not shown turns `within` into null, and the result is then null
        // too.
        within = findShown(within, name.substr(0, slash));
        name.remove_prefix(slash + 1);
    }
    return findShown(within, name);
}

engine::Node* GameDriver::find(std::string_view name) const
{
    return find(name, engine::Director::getInstance()->getRunningScene());
}

void GameDriver::tap(std::string_view name)
{
    engine::Node* node = find(name);
    if (!node) {
        // A recorded failure does not end the test, so the missing node must not be used further.
        ADD_FAILURE() << "nothing shown is called " << name;
        return;
    }
    tap(node);
}

void GameDriver::tap(engine::Node* node)
{
    if (!press(node)) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 place = node->convertToWorldSpace({size.width / 2, size.height / 2});
        ADD_FAILURE() << node->getName() << " did not take the touch at (" << place.x << ", " << place.y << ")";
    }
}

bool GameDriver::press(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    const engine::Vec2 place = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(engine::TouchPhase::Began, place);
    // Ownership is read before any frame runs, since the game's answer to the touch may change or
    // remove the node. The match is exact: a child of the widget that takes the touch counts as
    // something else.
    const bool taken = director->getTouchOwner() == node;
    // A frame passes between press and release, so the game sees the widget held down.
    advance(frameSeconds);
    director->dispatchTouch(engine::TouchPhase::Ended, place);
    advance(frameSeconds);
    return taken;
}

void GameDriver::back()
{
    engine::Director::getInstance()->dispatchKey(engine::Key::Back);
    advance(frameSeconds);
}

void GameDriver::drag(std::string_view name, engine::Vec2 offset, float seconds)
{
    engine::Node* node = find(name);
    if (!node) {
        ADD_FAILURE() << "nothing shown is called " << name;
        return;
    }
    drag(node, offset, seconds);
}

void GameDriver::drag(engine::Node* node, engine::Vec2 offset, float seconds)
{
    const engine::Size size = node->getContentSize();
    // The path is fixed from where the widget stands now, so a list that scrolls along under the
    // finger does not bend it.
    const engine::Vec2 start = node->convertToWorldSpace({size.width / 2, size.height / 2});
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(engine::TouchPhase::Began, start);
    // The default 0.25 s gives 15 moves, each a fifteenth of the offset further; a duration of
    // zero still makes one move, over the whole offset.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / frameSeconds)));
    for (int step = 1; step <= steps; ++step) {
        advance(frameSeconds);
        const float share = static_cast<float>(step) / static_cast<float>(steps);
        director->dispatchTouch(engine::TouchPhase::Moved, {start.x + offset.x * share, start.y + offset.y * share});
    }
    // The finger lifts where the last move ended, with no frame in between.
    director->dispatchTouch(engine::TouchPhase::Ended, {start.x + offset.x, start.y + offset.y});
    advance(frameSeconds);
}

void GameDriver::type(std::string_view text)
{
    if (!engine::Director::getInstance()->getTextInputTarget())
        ADD_FAILURE() << "nobody has the keyboard to type \"" << text << "\" into";
    // The text is sent even after the failure above, which only marks the test as failed.
    engine::Director::getInstance()->dispatchText(text);
    advance(frameSeconds);
}

void GameDriver::background()
{
    application->applicationDidEnterBackground();
    // What a minimised game writes is on disk before anything else happens.
    engine::backgroundQueue::drain();
    // Work that minimising set off is finished before the next frame runs.
    waitForWorkers();
    advance(frameSeconds);
}

void GameDriver::foreground()
{
    application->applicationWillEnterForeground();
    advance(frameSeconds);
}

void GameDriver::passTime(std::chrono::seconds time)
{
    // Only the clock changes, so the game notices the gap at its next frame: an hour adds
    // 3,600,000 ms at once.
    clock->fetch_add(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

std::string GameDriver::text(std::string_view name) const
{
    return text(name, engine::Director::getInstance()->getRunningScene());
}

std::string GameDriver::text(std::string_view name, engine::Node* within) const
{
    // The cast of a null node is null, so a name that is not shown and a node that is no text fail
    // in the same way, and the caller gets an empty string.
    auto* label = dynamic_cast<engine::Text*>(find(name, within));
    if (!label) {
        ADD_FAILURE() << "no shown text is called " << name;
        return {};
    }
    if (label->getString().starts_with('#'))
        ADD_FAILURE() << name << " shows the raw key " << label->getString();
    return label->getString();
}

void GameDriver::savePicture(std::string_view name)
{
    // The whole running scene is checked, so every saved picture also tests that its texts were
    // looked up.
    failOnRawKeys(engine::Director::getInstance()->getRunningScene());
    EXPECT_TRUE(engine::Director::getInstance()->savePicture(screenFile(name)));
}

} // namespace test
