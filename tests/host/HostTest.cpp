/*
 * Pushes SDL events into the queue, runs the real host loop over them, and compares what the game
 * side heard with one expected list. The scene, the text field and the application all write to
 * the same vector, so the list also proves the order between them. Launching, the first frame and
 * the setting of the text target come before the loop, and a quit event pushed from inside the
 * loop ends it. A second test checks that a folder's instance lock has one holder at a time.
 */
#include "host/Host.h"
#include "engine/base/Tasks.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "host/InstanceLock.h"
#include "host/Window.h"

#include "tests/support/TestPaths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

constexpr Size designSize{750, 1334};

/// A scene as large as the design that writes down the touches and back keys it gets.
class RecordingScene : public Scene {
public:
    // Keeps a reference to the caller's list, so the list has to outlive the scene.
    explicit RecordingScene(std::vector<std::string>& heard) : heard(heard)
    {
        setContentSize(designSize);
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }

    bool onTouchBegan(const Touch& touch) override
    {
        heard.push_back("touch began");
        // Kept for the test, which compares it with the middle of the design once the loop has
        // ended.
        began = touch.location;
        return true;
    }
    void onTouchEnded(const Touch&) override { heard.push_back("touch ended"); }
    bool onWheel(Vec2, float steps) override
    {
        // A whole number of steps prints without a fraction, so a float of 2 is written as "wheel
        // 2".
        heard.push_back(fmt::format("wheel {}", steps));
        return true;
    }
    void onKeyReleased(Key key) override { heard.push_back(fmt::format("key {}", static_cast<int>(key))); }

    Vec2 began;

private:
    std::vector<std::string>& heard;
};

/// Takes typed text and keys while it has the keyboard.
class RecordingField : public TextInputTarget {
public:
    explicit RecordingField(std::vector<std::string>& heard) : heard(heard) {}
    void insertText(std::string_view text) override { heard.push_back("text " + std::string(text)); }
    void setComposition(std::string_view text) override { heard.push_back("composing " + std::string(text)); }
    void pressKey(Key key) override { heard.push_back(fmt::format("field key {}", static_cast<int>(key))); }
    void loseKeyboard() override {}

private:
    std::vector<std::string>& heard;
};

class RecordingApplication : public Application {
public:
    explicit RecordingApplication(std::vector<std::string>& heard) : heard(heard) {}
    bool applicationDidFinishLaunching() override
    {
        Director::getInstance()->setDesignSize(designSize, ResolutionPolicy::ShowAll);
        Director::getInstance()->replaceScene(make<RecordingScene>(heard));
        return true;
    }
    void applicationDidEnterBackground() override
    {
        heard.push_back("background");
        // The save goes through the background queue, and the host must wait for it.
        backgroundQueue::post([this] {
            // The delay makes a missing wait visible: a host that returned at once would leave the
            // flag false when the test reads it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            saved = true;
        });
    }
    void applicationWillEnterForeground() override { heard.push_back("foreground"); }

    // Atomic because the queued save sets it while the test reads it from its own thread.
    std::atomic<bool> saved = false;

private:
    std::vector<std::string>& heard;
};

void push(SDL_Event event)
{
    // The assertion leaves this helper alone; the calling test goes on and then fails on the list
    // it compares.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

SDL_Event windowEvent(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    return event;
}

SDL_Event mouseButton(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event keyDown(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event typed(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so longer text is cut to fit and still ends in a
    // null.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
}

} // namespace

TEST(Host, TurnsTheDesktopsEventsIntoThePhonesAndSavesBeforeItStops)
{
    // Both variables must be set before the window opens, since SDL reads them when it chooses its
    // drivers. The last argument replaces a value the shell may already have set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto window = host::Window::open("test", error);
    ASSERT_TRUE(window) << error;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->handle(), &width, &height);
    EXPECT_GT(height, width) << "the window is portrait";
    EXPECT_EQ(Director::getInstance()->getFrameSize(), window->drawableSize()) << "known before the game launches";

    std::vector<std::string> heard;
    RecordingApplication application(heard);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    // One frame of no length comes before the running scene is asked for, as the launch has only
    // requested the scene by then.
    Director::getInstance()->step(0);
    // Kept, since the host lets the scene go as it stops.
    const Ref<RecordingScene> scene(static_cast<RecordingScene*>(Director::getInstance()->getRunningScene()));
    RecordingField field(heard);
    // From here the backspace, the typed text and the paste go to the field, while escape still
    // reaches the scene.
    Director::getInstance()->setTextInputTarget(&field);

    // Minimised twice on purpose: the expected list has a single "background" before "foreground",
    // so a repeat must not be passed on.
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    // The middle of the window has to arrive as the middle of the design, 750 / 2 = 375 across and
    // 1334 / 2 = 667 down, whatever size the window opened with.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, width / 2, height / 2));
    push(mouseButton(SDL_MOUSEBUTTONUP, width / 2, height / 2));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2;
    wheel.wheel.mouseX = width / 2;
    wheel.wheel.mouseY = height / 2;
    push(wheel);
    push(keyDown(SDLK_ESCAPE));
    push(keyDown(SDLK_BACKSPACE));
    // Queued before the loop starts, so it is handled before the field can take text and must
    // leave nothing in the list.
    push(typed("dropped: the keyboard's text is not on yet"));
    // Two frames on, the field's keyboard is on and typing gets through.
    gameThread::post([] {
        // The inner post puts the work off by one more frame than the outer one alone would.
        gameThread::post([] {
            push(typed("김"));
            SDL_SetClipboardText("pasted");
            SDL_Event paste = keyDown(SDLK_v);
            // The modifier travels in the event itself, so no separate press of the control key is
            // needed. The clipboard is filled first, and its text then arrives through insertText
            // like typing.
            paste.key.keysym.mod = KMOD_LCTRL;
            push(paste);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            // Pushed last, so the typed text and the paste stand ahead of it in the queue.
            push(quit);
        });
    });
    host::Host(*window, application).run();

    // The last "background" comes from quitting: the game is told to save although the window was
    // not minimised again.
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground", "touch began", "touch ended", "wheel 2",
                                               "key 6", "field key 7", "text 김", "text pasted", "background"}));
    // Two units of slack allow for the halved integer window size and the scaling to the design.
    EXPECT_NEAR(scene->began.x, designSize.width / 2, 2);
    EXPECT_NEAR(scene->began.y, designSize.height / 2, 2);
    EXPECT_TRUE(application.saved) << "the host waits for the queued save";
    // Kept to the end, so that the GL driver stays loaded and the leak check can tell its caches by name.
    static const host::Window* kept = window.release();
    (void)kept;
}

TEST(Host, OneGameToAFolder)
{
    // Both locks live in the inner block, so leaving it releases the first, and the same folder
    // can then be locked again.
    const test::TemporaryFolder folder;
    {
        const host::InstanceLock first(folder.path());
        EXPECT_TRUE(first.isHeld());
        const host::InstanceLock second(folder.path());
        EXPECT_FALSE(second.isHeld());
    }
    const host::InstanceLock afterwards(folder.path());
    EXPECT_TRUE(afterwards.isHeld()) << "the lock goes with its holder";
    // A folder that does not exist gives a lock that is not held, rather than an exception.
    EXPECT_FALSE(host::InstanceLock(folder.path() / "missing").isHeld());
}
