/*
 * Walks the real game at random and checks it as it goes. play() repeats move() and holds(): the
 * first rolls for one action and performs it, the second looks for failures, negative currencies
 * and a screen that no longer changes. Each action is written to `moves` before it is performed,
 * so a failure message ends with the latest one. Every choice draws from one seeded generator, so
 * adding, dropping or reordering a draw changes what a seed plays.
 */
#include "Monkey.h"

#include "app/BaseLayer.h"
#include "app/MainScene.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "state/UserDataManager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <typeinfo>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace test {

namespace {

constexpr std::size_t keptMoves = 24;
/// A long run says how far it has come this often.
constexpr int progressMoves = 10'000;
constexpr std::int64_t hour = 3'600'000;

/// Things a finger types into a field: plain names, other scripts, and bytes that are not UTF-8 at all.
constexpr std::string_view typed[] = {
    "Vito", "가나다", "こんにちは",           "x\xff\xfe",     "",
    "0",    "-1",     "99999999999999999999", "<b>%s%d{}</b>", "a very long name that no field should hold in full"};

/// The heart pools whose counts are currencies too.
constexpr std::string_view heartCounts[] = {"HeartCount",         "HeartDefCount",   "HeartEliteCount",
                                            "HeartGroupCount",    "HeartTrainCount", "HeartWarCount",
                                            "HeartOutgoingCount", "HeartSimulCount"};

// Goes depth first, a parent before its children. A hidden node or disabled widget ends its whole
// branch, while an untouchable one is only passed over, as a button may lie in a plain panel.
void collect(engine::Node* node, std::vector<engine::Node*>& found, engine::Size screen)
{
    if (!node || !node->isVisible())
        return;
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (widget && !widget->isEnabled())
        return;
    if (node->isTouchEnabled() && widget) {
        const engine::Size size = node->getContentSize();
        // The centre decides, because that is where tapSomething() and dragSomething() put the
        // finger: a widget scrolled so far that its centre is past the edge is left out.
        const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
        if (centre.x >= 0 && centre.y >= 0 && centre.x < screen.width && centre.y < screen.height)
            found.push_back(node);
    }
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        collect(child, found, screen);
}

/// What the screen offers a finger: the names and places of its touchable widgets.
std::size_t screenPrint(const std::vector<engine::Node*>& widgets)
{
    // Starting with the count and multiplying by 31 makes both number and order matter: two
    // widgets hashing to a and b give (2 * 31 + a) * 31 + b, wrapping on overflow. An empty list
    // gives 0.
    std::size_t print = widgets.size();
    for (engine::Node* widget : widgets) {
        const engine::Vec2 place = widget->convertToWorldSpace({0, 0});
        const std::size_t own = std::hash<std::string>{}(
            fmt::format("{}@{},{}", widget->getName(), static_cast<int>(place.x), static_cast<int>(place.y)));
        print = print * 31 + own;
    }
    return print;
}

/// True while something stands over the main screen: a popup, a question or a scene other than the main one.
bool popupOpen()
{
    MainScene* main = MainScene::layer;
    // Without a running main scene the answer is true, so holds() watches the other scenes for
    // being stuck as well.
    if (!main || !main->isRunning())
        return true;
    for (engine::Node* holder : {main->getPopupNode(), main->getModalNode()})
        if (holder)
            for (const engine::Ref<engine::Node>& child : holder->getChildren())
                if (child->isVisible())
                    return true;
    return false;
}

/// The class of what a node is, as its source names it.
std::string classOf(const engine::Node& node)
{
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence the deleter. The returned string copies the
    // name before `plain` frees it.
    const std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                            &std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

// Needs a running test, as current_test_info() is null elsewhere. A passing EXPECT adds no part,
// so the count stays level while nothing is reported.
int failureCount()
{
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

} // namespace

std::string startName(const testing::TestParamInfo<Start>& start)
{
    return start.param.name;
}

void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.name;
}

// CK_SEED wins over the fallback, and a fallback of 0 asks for a random seed. An empty CK_SEED
// counts as unset, but CK_SEED=0 is taken as seed 0.
std::uint64_t runSeed(std::uint64_t fallback)
{
    if (const char* given = std::getenv("CK_SEED"); given && *given)
        return std::strtoull(given, nullptr, 10);
    return fallback ? fallback : std::random_device{}();
}

// Keeps a reference to the driver, which must outlive this object. The handler captures nothing,
// so it holds no pointer to the monkey.
Monkey::Monkey(GameDriver& driven, std::uint64_t runSeed) : game(driven), seed(runSeed), random(runSeed)
{
    // A random walk reaches places no test planned: say where the game asked for what is missing.
    engine::setMissingHandler([](const std::string& report) {
        ADD_FAILURE() << report;
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_print_stack_trace();
#endif
    });
}

std::vector<engine::Node*> Monkey::touchable()
{
    std::vector<engine::Node*> found;
    engine::Director* director = engine::Director::getInstance();
    collect(director->getRunningScene(), found, director->getVisibleSize());
    return found;
}

bool Monkey::play(int count)
{
    SCOPED_TRACE(fmt::format("monkey seed {} (run again with CK_SEED={})", seed, seed));
    // Taken anew for every run, since one test may play several starts and only what is reported
    // from here on counts against this one.
    failuresBefore = failureCount();
    // Said at once: a sanitizer's report ends the process before any failure message.
    std::printf("monkey seed %llu (run again with CK_SEED=%llu)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    // Counted before the first move, so the screen the run begins on is recorded even if that move
    // leaves it.
    noteScreens();
    for (int made = 0; made < count; ++made) {
        move();
        if (!holds(made))
            return false;
        if ((made + 1) % progressMoves == 0) {
            std::printf("monkey seed %llu: %d moves\n", static_cast<unsigned long long>(seed), made + 1);
            std::fflush(stdout);
        }
    }
    return true;
}

void Monkey::move()
{
    if (engine::Director::getInstance()->isEnding()) {
        // The player said yes to leaving: start the game again, as the player would.
        note("restart after quitting");
        game.restart();
        game.waitForMainScene();
        return;
    }
    // Of the 100 values, 70 tap, 8 drag, 7 go back, 4 type, 3 leave, 3 jump the clock and 5 wait.
    // Drags and typing turn into taps when they find no target.
    const int roll = static_cast<int>(random() % 100);
    if (roll < 70)
        tapSomething();
    else if (roll < 78)
        dragSomething();
    else if (roll < 85) {
        note("back");
        game.back();
    } else if (roll < 89)
        typeSomething();
    else if (roll < 92)
        leaveAndComeBack();
    else if (roll < 95)
        jumpTheClock();
    else {
        const float seconds = static_cast<float>(random() % 50) / 10.0f;
        note(fmt::format("wait {}s", seconds));
        game.advance(seconds);
    }
}

// The frame between the two touches lets the game run with the finger down, and the one after lets
// it act on the release before the checks look.
void Monkey::press(engine::Vec2 at)
{
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(engine::TouchPhase::Began, at);
    game.advance(GameDriver::frameSeconds);
    director->dispatchTouch(engine::TouchPhase::Ended, at);
    game.advance(GameDriver::frameSeconds);
}

void Monkey::tapSomething()
{
    const std::vector<engine::Node*> widgets = touchable();
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // Now and then a finger lands anywhere at all.
    if (widgets.empty() || random() % 10 == 0) {
        const engine::Vec2 at{static_cast<float>(random() % static_cast<unsigned>(screen.width)),
                              static_cast<float>(random() % static_cast<unsigned>(screen.height))};
        note(fmt::format("tap ({}, {})", at.x, at.y));
        press(at);
        return;
    }
    engine::Node* widget = widgets[random() % widgets.size()];
    const engine::Size size = widget->getContentSize();
    const engine::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    note(fmt::format("tap {} ({}, {})", widget->getName(), at.x, at.y));
    press(at);
}

void Monkey::dragSomething()
{
    const std::vector<engine::Node*> widgets = touchable();
    if (widgets.empty())
        return tapSomething();
    engine::Node* widget = widgets[random() % widgets.size()];
    const engine::Size size = widget->getContentSize();
    const engine::Vec2 from = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    // Cast to int before the subtraction, because the generator's values are unsigned: a draw of
    // 200 has to give -400 and not wrap round. The finger may end up outside the screen.
    const engine::Vec2 by{static_cast<float>(static_cast<int>(random() % 1200) - 600),
                          static_cast<float>(static_cast<int>(random() % 1600) - 800)};
    const int steps = 1 + static_cast<int>(random() % 20);
    note(fmt::format("drag {} by ({}, {}) in {} frames", widget->getName(), by.x, by.y, steps));
    engine::Director* director = engine::Director::getInstance();
    director->dispatchTouch(engine::TouchPhase::Began, from);
    for (int step = 1; step <= steps; ++step) {
        game.advance(GameDriver::frameSeconds);
        // Reaches 1 at the last step, so the finger is released where it last moved: 200 across in
        // 4 steps passes 50, 100, 150 and 200.
        const float share = static_cast<float>(step) / static_cast<float>(steps);
        director->dispatchTouch(engine::TouchPhase::Moved, {from.x + by.x * share, from.y + by.y * share});
    }
    director->dispatchTouch(engine::TouchPhase::Ended, {from.x + by.x, from.y + by.y});
    game.advance(GameDriver::frameSeconds);
}

void Monkey::typeSomething()
{
    if (!engine::Director::getInstance()->getTextInputTarget())
        return tapSomething();
    const std::string_view text = typed[random() % std::size(typed)];
    note(fmt::format("type {:?}", std::string(text)));
    game.type(text);
    if (random() % 2 == 0)
        engine::Director::getInstance()->dispatchKey(engine::Key::Backspace);
}

void Monkey::leaveAndComeBack()
{
    const std::int64_t away = static_cast<std::int64_t>(random() % (12 * hour));
    note(fmt::format("background for {} ms", away));
    game.background();
    game.jumpClock(away);
    game.foreground();
}

void Monkey::jumpTheClock()
{
    // Mostly forwards, as after a sleep; now and then back, as when the player sets the device's clock.
    const std::int64_t span = static_cast<std::int64_t>(random() % (48 * hour));
    // One jump in four, on average, goes back, and by a quarter of the span: 8 hours become 2
    // hours back, and the furthest is just under 12.
    const std::int64_t by = random() % 4 == 0 ? -span / 4 : span;
    note(fmt::format("clock jumps {} ms", by));
    game.jumpClock(by);
    game.advance(GameDriver::frameSeconds);
}

void Monkey::noteScreens()
{
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    MainScene* main = MainScene::layer;
    if (!main || !main->isRunning())
        ++seen[classOf(*scene)];
    // Every screen is a layer of the game's own, standing on the scene or inside another screen.
    const std::function<void(engine::Node&)> walk = [&](engine::Node& node) {
        if (!node.isVisible())
            return;
        if (dynamic_cast<BaseLayer*>(&node) && &node != main)
            ++seen[classOf(node)];
        for (const engine::Ref<engine::Node>& child : node.getChildren())
            walk(*child);
    };
    walk(*scene);
}

std::string Monkey::screensLine() const
{
    std::vector<std::pair<std::string, int>> sorted(seen.begin(), seen.end());
    // The map hands over its entries by name and the stable sort keeps that order among equals: A
    // 3, B 5, C 3 becomes "B 5, A 3, C 3".
    std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string line;
    for (const auto& [screen, moves] : sorted)
        line += fmt::format("{}{} {}", line.empty() ? "" : ", ", screen, moves);
    return line;
}

// `made` counts from 0, so a report "after move 0" means the first one.
bool Monkey::holds(int made)
{
    noteScreens();
    const auto fail = [&](const std::string& what) {
        ADD_FAILURE() << what << " after move " << made << "; the last moves:\n" << lastMoves();
        return false;
    };
    if (failureCount() != failuresBefore)
        return fail("the game failed");
    const UserDataManager& user = *UserDataManager::getInstance();
    if (user.getGem() < 0 || user.getMarkValue() < 0 || user.ticketCount.get() < 0)
        return fail(fmt::format("a currency fell below zero: gems {}, marks {}, tickets {}", user.getGem(),
                                user.getMarkValue(), user.ticketCount.get()));
    if (user.storeMap(settings::Store::User))
        for (const std::string_view key : heartCounts)
            if (user.integerAt(settings::Store::User, key) < 0)
                return fail(fmt::format("{} fell below zero", key));

    const std::size_t screen = screenPrint(touchable());
    // A new print, or no open popup, sets the count back to 0, so the main scene may look the same
    // for as long as it likes. Under a popup, the move that first shows a print counts as 0 and
    // the 400th unchanged one after it ends the run.
    if (screen != lastScreen || !popupOpen()) {
        lastScreen = screen;
        sameScreenMoves = 0;
    } else if (++sameScreenMoves >= stuckMoves) {
        return fail(fmt::format("the screen is stuck: {} moves changed nothing while a popup was open", stuckMoves));
    }
    return true;
}

void Monkey::note(std::string made)
{
    moves.push_back(std::move(made));
    if (moves.size() > keptMoves)
        moves.pop_front();
}

std::string Monkey::lastMoves() const
{
    std::string list;
    for (const std::string& made : moves)
        list += "  " + made + "\n";
    return list;
}

} // namespace test
