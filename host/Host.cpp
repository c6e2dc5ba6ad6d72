#include "host/Host.h"

#include "engine/audio/Audio.h"
#include "engine/base/Tasks.h"
#include "engine/net/HttpClient.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <malloc.h>
#include <thread>

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

/// How long the last requests under way may hold up the exit.
constexpr auto requestsAtExit = std::chrono::milliseconds(2000);
/// While minimised the game takes no frames, and only looks for events this often.
constexpr int backgroundWaitMilliseconds = 100;

std::atomic<bool> stopRequested = false;

} // namespace

Host::Host(Window& window, engine::Application& application)
    : window(window), application(application), director(*engine::Director::getInstance())
{}

void Host::requestStop()
{
    stopRequested = true;
}

void Host::run()
{
    director.setFrameSize(window.drawableSize());
    SDL_StopTextInput();
    auto last = Clock::now();
    while (!stopRequested && !director.isEnding()) {
        SDL_Event event;
        if (inBackground && SDL_WaitEventTimeout(&event, backgroundWaitMilliseconds))
            handle(event);
        while (SDL_PollEvent(&event))
            handle(event);
        if (stopRequested || director.isEnding())
            break;
        if (inBackground) {
            last = Clock::now();
            continue;
        }
        const auto start = Clock::now();
        director.step(std::chrono::duration<float>(start - last).count());
        last = start;
        if (frameWatcher)
            frameWatcher(FramePoint::Stepped);
        followTextInput();
        director.draw();
        window.present();
        if (frameWatcher)
            frameWatcher(FramePoint::Shown);
        releaseFreedMemory();
        // When the swap does not wait for the display, the frame rate is kept here.
        const auto frame = std::chrono::duration<double>(1.0 / std::max(1, director.getFramesPerSecond()));
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(frame));
    }
    windUp();
    stopRequested = false;
}

void Host::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: stopRequested = true; break;
    case SDL_WINDOWEVENT: handleWindow(event); break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            touching = true;
            touch(engine::TouchPhase::Began, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (touching)
            touch(engine::TouchPhase::Moved, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && touching) {
            touching = false;
            touch(engine::TouchPhase::Ended, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEWHEEL: {
        // Away from the player is positive, as a finger pushing the list up.
        const float steps =
            event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
        director.dispatchWheel(toDesign(event.wheel.mouseX, event.wheel.mouseY), steps);
        break;
    }
    case SDL_KEYDOWN: handleKey(event); break;
    case SDL_TEXTINPUT: director.dispatchText(event.text.text); break;
    case SDL_TEXTEDITING: director.dispatchComposition(event.edit.text); break;
    default: break;
    }
}

void Host::handleWindow(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: director.setFrameSize(window.drawableSize()); break;
    case SDL_WINDOWEVENT_EXPOSED: window.showWholeNextTime(); break;
    case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: enterForeground(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (std::exchange(touching, false))
            director.dispatchTouch(engine::TouchPhase::Cancelled, {});
        break;
    case SDL_WINDOWEVENT_CLOSE: stopRequested = true; break;
    default: break;
    }
}

void Host::handleKey(const SDL_Event& event)
{
    using engine::Key;
    const SDL_Keycode code = event.key.keysym.sym;
    const bool command = (event.key.keysym.mod & KMOD_CTRL) != 0;
    if ((command && code == SDLK_v) || ((event.key.keysym.mod & KMOD_SHIFT) && code == SDLK_INSERT)) {
        if (char* pasted = SDL_GetClipboardText()) {
            director.dispatchText(pasted);
            SDL_free(pasted);
        }
        return;
    }
    static constexpr std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_ESCAPE, Key::Back},   {SDLK_AC_BACK, Key::Back}, {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_DELETE, Key::Delete}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_LEFT, Key::Left},     {SDLK_RIGHT, Key::Right},  {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},     {SDLK_HOME, Key::Home},    {SDLK_END, Key::End},
    };
    for (const auto& [sdl, key] : keys) {
        // The back key is one press, however long it is held.
        if (sdl == code && !(key == Key::Back && event.key.repeat)) {
            director.dispatchKey(key);
            return;
        }
    }
}

engine::Vec2 Host::toDesign(int x, int y) const
{
    const engine::Vec2 scale = window.pixelsPerPoint();
    return director.convertFromFrame({static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y});
}

void Host::touch(engine::TouchPhase phase, int x, int y)
{
    director.dispatchTouch(phase, toDesign(x, y));
}

void Host::enterBackground()
{
    if (std::exchange(inBackground, true))
        return;
    if (std::exchange(touching, false))
        director.dispatchTouch(engine::TouchPhase::Cancelled, {});
    engine::audio::pauseAll();
    application.applicationDidEnterBackground();
}

void Host::enterForeground()
{
    if (!std::exchange(inBackground, false))
        return;
    application.applicationWillEnterForeground();
    engine::audio::resumeAll();
}

void Host::followTextInput()
{
    const bool wanted = director.getTextInputTarget() != nullptr;
    if (wanted == textInput)
        return;
    textInput = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void Host::releaseFreedMemory()
{
    const engine::Scene* running = director.getRunningScene();
    if (running == shownScene)
        return;
    shownScene = running;
    // The allocator keeps what was freed for later use, and between the scenes that is most of what the loading
    // held: the tables as they were read, the pictures as they were decoded, the last scene.
    malloc_trim(0);
}

void Host::windUp()
{
    if (!inBackground) {
        engine::audio::pauseAll();
        application.applicationDidEnterBackground();
    }
    // The save may have posted work of its own; one more pass lets it reach the queues.
    engine::gameThread::runPosted();
    engine::backgroundQueue::drain();
    engine::net::HttpClient::getInstance().waitForPending(requestsAtExit);
    // The scene lets go of its textures while their context still stands.
    director.reset();
}

} // namespace host
