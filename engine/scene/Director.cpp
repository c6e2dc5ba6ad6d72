/*
 * Runs the game's scenes: it advances time, exchanges scenes, draws them and hands input to their
 * nodes. A scene change is only noted when asked for and carried out at the end of `step`, after
 * the actions and scheduled calls, so that no scene is taken down in the midst of them. Touches
 * are offered to nodes from the topmost down, and those that take one hear of it until it ends or
 * is taken away. Typed text goes to a single target. All but the scheduler lives in `State`, which
 * `reset` replaces whole.
 */
#include "engine/scene/Director.h"

#include "engine/audio/Audio.h"
#include "engine/base/Tasks.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"
#include "engine/scene/ActionRunner.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>

namespace engine {

namespace {

constexpr Size defaultDesignSize{750, 1334};
constexpr int defaultFramesPerSecond = 60;

} // namespace

struct Director::State {
    Ref<Scene> running;
    Ref<Scene> pending;
    // Kept apart from `pending`, as a null scene is a request too: it leaves nothing running.
    bool hasPending = false;

    /// A fade between scenes: the old one darkens for the first half, the new one brightens in the second.
    Ref<Scene> fadingIn;
    // In real seconds: neither a pause nor the time scale holds a fade up.
    float fadeElapsed = 0;
    // Zero when there is no fade.
    float fadeSeconds = 0;
    // Set once the new scene has been handed on, so that the second half does not ask for it
    // again.
    bool fadeSwapped = false;

    bool paused = false;
    int framesPerSecond = defaultFramesPerSecond;
    bool ending = false;
    std::function<void(const std::string&)> opener;

    Size frameSize = defaultDesignSize;
    Size designSize = defaultDesignSize;
    ResolutionPolicy policy = ResolutionPolicy::ShowAll;
    // The design points that are shown. Differs from `designSize` only in height, under
    // `FixedWidth`.
    Size visibleSize = defaultDesignSize;
    // Frame pixels for one design point.
    float scale = 1;
    // Where the visible area begins, in pixels from the frame's lower left corner.
    Vec2 offset;

    Touch touch;
    // Several nodes own the touch when those above did not swallow it. Weak, as an owner may be
    // destroyed while the finger is down.
    std::vector<Weak<Node>> touchOwners;
    // Not owned: a target has to be withdrawn with `setTextInputTarget` before it is destroyed.
    TextInputTarget* textTarget = nullptr;

    bool isFading() const { return fadeSeconds > 0; }
};

Director* Director::getInstance()
{
    // Never deleted, so it can still be used while static objects are destroyed at exit.
    static auto* const instance = new Director;
    return instance;
}

Director::Director() : state(std::make_unique<State>())
{
    applyDesignSize();
}

// Defined here, where `State` is complete, as its unique pointer needs.
Director::~Director() = default;

// The last request before the end of a step wins; a scene that was still pending is let go.
void Director::replaceScene(Ref<Scene> scene)
{
    state->pending = std::move(scene);
    state->hasPending = true;
}

void Director::replaceSceneWithFade(Ref<Scene> scene, float seconds)
{
    if (seconds <= 0 || !state->running) {
        replaceScene(std::move(scene));
        return;
    }
    // No touch can begin during a fade, so the one under way is ended for its owners first.
    dispatchTouch(TouchPhase::Cancelled, state->touch.location);
    // A fade asked for during another starts again from the beginning, and a scene that was still
    // waiting here gives way to the new one.
    state->fadingIn = std::move(scene);
    state->fadeElapsed = 0;
    state->fadeSeconds = seconds;
    state->fadeSwapped = false;
}

Scene* Director::getRunningScene() const
{
    return state->running;
}

Scheduler& Director::getScheduler()
{
    return scheduler;
}

void Director::pause()
{
    state->paused = true;
}

void Director::resume()
{
    state->paused = false;
}

bool Director::isPaused() const
{
    return state->paused;
}

void Director::setFramesPerSecond(int frames)
{
    state->framesPerSecond = std::clamp(frames, 1, 240);
}

int Director::getFramesPerSecond() const
{
    return state->framesPerSecond;
}

// Sizes

Size Director::getFrameSize() const
{
    return state->frameSize;
}

void Director::setFrameSize(Size pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    state->frameSize = pixels;
    applyDesignSize();
}

void Director::setDesignSize(Size size, ResolutionPolicy policy)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    state->designSize = size;
    state->policy = policy;
    const Size frame = state->frameSize;
    // `FixedWidth` keeps the width and takes the height from the frame's shape: 750 wide on a
    // frame of 1080 by 2160 shows 1500 points of height, with no bars.
    state->visibleSize =
        policy == ResolutionPolicy::FixedWidth ? Size(size.width, frame.height * size.width / frame.width) : size;
    applyDesignSize();
}

void Director::applyDesignSize()
{
    // The visible area is shown whole, centred, with bars where the shapes differ.
    const Size frame = state->frameSize;
    const Size visible = state->visibleSize;
    // The smaller ratio lets both sides fit. For 750 by 1334 in a frame of 1500 by 3000 that is 2,
    // which leaves bars of 166 pixels below and above.
    state->scale = std::min(frame.width / visible.width, frame.height / visible.height);
    state->offset = {(frame.width - visible.width * state->scale) / 2,
                     (frame.height - visible.height * state->scale) / 2};
}

Size Director::getVisibleSize() const
{
    return state->visibleSize;
}

// Frame pixels count from the top, design points from the bottom. With the scale 2 and the bars of
// 166 worked out above, pixel 750, 1500 becomes the point 375, 667, the middle of both.
Vec2 Director::convertFromFrame(Vec2 pixel) const
{
    const float fromBottom = state->frameSize.height - pixel.y;
    return {(pixel.x - state->offset.x) / state->scale, (fromBottom - state->offset.y) / state->scale};
}

Transform Director::getDesignToFrame() const
{
    return {state->scale, 0, 0, state->scale, state->offset.x, state->offset.y};
}

// The application

void Director::end()
{
    // Only a flag: a step under way still runs to its end.
    state->ending = true;
}

bool Director::isEnding() const
{
    return state->ending;
}

void Director::openAddress(const std::string& address)
{
    if (state->opener)
        state->opener(address);
    else if (SDL_OpenURL(address.c_str()) != 0)
        log("cannot open {}: {}", address, SDL_GetError());
}

void Director::setAddressOpener(std::function<void(const std::string&)> opener)
{
    state->opener = std::move(opener);
}

// Frames

void Director::step(float dt)
{
    // After a long halt, time goes on by at most one `maxFrameTime`, and never backwards.
    dt = std::clamp(dt, 0.0f, maxFrameTime);
    // First, so that a scene asked for by posted work is in place by the end of this same step.
    gameThread::runPosted();
    if (state->isFading()) {
        state->fadeElapsed += dt;
        // The screen is wholly dark at the half. A step long enough to pass both the half and the
        // end still hands the scene on, as this is checked first.
        if (!state->fadeSwapped && state->fadeElapsed >= state->fadeSeconds / 2) {
            state->fadeSwapped = true;
            replaceScene(std::move(state->fadingIn));
        }
        if (state->fadeElapsed >= state->fadeSeconds)
            state->fadeSeconds = 0;
    }
    if (!state->paused) {
        const float scaled = dt * scheduler.getTimeScale();
        // Actions move before the scheduled calls run, so those see the positions of this frame.
        ActionRunner::get().update(scaled);
        scheduler.update(scaled);
    }
    audio::update();
    swapScenes();
}

void Director::swapScenes()
{
    if (!state->hasPending)
        return;
    // Lowered before any scene is called, so that a change asked for while one scene leaves or the
    // other enters is kept for the next step.
    state->hasPending = false;
    Ref<Scene> next = std::move(state->pending);
    // The old scene's nodes hear no more of the touch, not even that it was cancelled.
    state->touchOwners.clear();
    {
        const CallbackScope scope;
        // Held here so that the scene lives through all its leaving calls, whatever they let go
        // of.
        if (Ref<Scene> old = std::move(state->running)) {
            old->onExitStarted();
            old->onExit();
            old->cleanUpSubtree();
        }
    }
    // Set before the scene enters, so that its nodes already find it as the running one.
    state->running = next;
    if (next) {
        const CallbackScope scope;
        next->onEnter();
        next->onEnterFinished();
    }
}

void Director::draw()
{
    if (!surface::ensureContext())
        return;
    Renderer& renderer = *Renderer::getInstance();
    renderer.startFrame();
    const Size frame = state->frameSize;
    // Framebuffer 0 is the window's own. Black fills the whole frame, which gives the bars around
    // the visible area.
    renderer.pushTarget({0, static_cast<int>(frame.width), static_cast<int>(frame.height), getDesignToFrame(), false},
                        colors::black);
    drawScene(renderer);
    renderer.popTarget();
    renderer.finishFrame();
}

void Director::drawScene(Renderer& renderer)
{
    if (state->running)
        state->running->visit(renderer, {}, colors::white);
    if (state->isFading()) {
        const float half = state->fadeSeconds / 2;
        // Rises to 1 at the half and falls again: in a fade of 1 second it is 0.5 after 0.25
        // seconds, 1 after 0.5 and 0.5 after 0.75.
        const float darkness = state->fadeElapsed < half ? state->fadeElapsed / half : 2 - state->fadeElapsed / half;
        const auto alpha = static_cast<std::uint8_t>(std::clamp(darkness, 0.0f, 1.0f) * 255);
        // Covers the visible area only, as the bars are black already.
        renderer.drawFrame(nullptr, {{}, state->visibleSize}, {}, colors::black.withAlpha(alpha));
    }
}

// Draws the present state once more off screen, at the frame's size and without advancing time.
// False when there is no context or target, or the file cannot be written.
bool Director::savePicture(const std::filesystem::path& file)
{
    if (!surface::ensureContext())
        return false;
    const int width = static_cast<int>(state->frameSize.width);
    const int height = static_cast<int>(state->frameSize.height);
    OffscreenTarget target(width, height);
    if (!target.isComplete())
        return false;
    Renderer& renderer = *Renderer::getInstance();
    renderer.startFrame();
    renderer.pushTarget({target.framebuffer(), width, height, getDesignToFrame(), true}, colors::black);
    drawScene(renderer);
    renderer.popTarget();
    renderer.finishFrame();
    std::vector<Color> pixels = target.readPixels();
    // The picture is opaque: what the scene leaves uncovered is the black behind it.
    for (Color& pixel : pixels)
        pixel.a = 255;
    return writePng(file, width, height, pixels);
}

void Director::reset()
{
    {
        const CallbackScope scope;
        if (Ref<Scene> old = std::move(state->running)) {
            old->onExitStarted();
            old->onExit();
            old->cleanUpSubtree();
        }
    }
    // While the old state still stands, so that the target hears of its loss in the usual way.
    if (state->textTarget)
        setTextInputTarget(nullptr);
    // The frame size belongs to the window, not to the game, so it alone is carried over; the
    // scale and offset are worked out from it again at the end.
    const Size frame = state->frameSize;
    state = std::make_unique<State>();
    state->frameSize = frame;
    // After the scene has left, as its leaving calls may still have scheduled, started or posted
    // something.
    scheduler.clear();
    ActionRunner::get().clear();
    gameThread::discardPosted();
    applyDesignSize();
}

// Input

namespace {

/// Offers something to the nodes under a point, topmost first, as they are drawn. True once one took it for good.
template <class Offer>
bool offerTopmostFirst(Node* node, const Offer& offer)
{
    // A hidden node hides its whole subtree from the search.
    if (!node->isVisible())
        return false;
    // Children of a clipping node are not drawn outside it, so they cannot be hit there either.
    if (node->isClippingEnabled() &&
        !Rect{{}, node->getContentSize()}.contains(node->convertToNodeSpace(offer.location())))
        return false;
    // Governs the children only: a node that passes nothing on is still offered the touch itself.
    const bool passes = offer.passesOn(node);
    // A copy with references of its own, so that a handler may add or remove children while the
    // loop runs.
    const auto children = passes ? node->getChildren() : std::vector<Ref<Node>>{};
    // Expects the children in rising z-order. With children at -1, 0 and 2 the offers go to 2, 0,
    // the node itself and then -1.
    auto child = children.rbegin();
    for (; child != children.rend() && (*child)->getZOrder() >= 0; ++child)
        if (offerTopmostFirst(*child, offer))
            return true;
    if (offer.take(node))
        return true;
    for (; child != children.rend(); ++child)
        if (offerTopmostFirst(*child, offer))
            return true;
    return false;
}

} // namespace

void Director::dispatchTouch(TouchPhase phase, Vec2 location)
{
    const CallbackScope scope;
    Touch& touch = state->touch;
    if (phase == TouchPhase::Began) {
        // A new touch while the last is still owned means that its end never came, so its owners
        // are told first.
        if (!state->touchOwners.empty())
            dispatchTouch(TouchPhase::Cancelled, touch.location);
        // No finger lands outside the screen.
        if (!state->running || state->isFading() || !Rect{{}, state->visibleSize}.contains(location))
            return;
        touch = {TouchPhase::Began, location, location, location};
        struct Offer {
            State& state;
            Vec2 location() const { return state.touch.location; }
            bool passesOn(Node* node) const { return node->passesTouchesOn(); }
            bool take(Node* node) const
            {
                // Only nodes on stage, not paused and with touches enabled are asked.
                if (!node->touchEnabled || !node->running || node->paused)
                    return false;
                if (!node->onTouchBegan(state.touch))
                    return false;
                state.touchOwners.emplace_back(node);
                // A node that does not swallow owns the touch and lets the search go on to those
                // below.
                return node->swallowTouches;
            }
        };
        offerTopmostFirst(state->running, Offer{*state});
        return;
    }
    if (state->touchOwners.empty())
        return;
    touch.previous = touch.location;
    touch.location = location;
    touch.phase = phase;
    // Handlers may change the owners, so the loop runs over a list of its own. For an end or a
    // cancel the shared list is emptied beforehand, and a handler that cancels again reaches
    // nobody twice.
    const auto owners = phase == TouchPhase::Moved ? state->touchOwners : std::exchange(state->touchOwners, {});
    for (const auto& owner : owners) {
        Node* node = owner;
        if (!node)
            continue;
        switch (phase) {
        case TouchPhase::Moved: node->onTouchMoved(touch); break;
        case TouchPhase::Ended: node->onTouchEnded(touch); break;
        default: node->onTouchCancelled(touch); break;
        }
    }
}

void Director::dispatchWheel(Vec2 location, float steps)
{
    if (!state->running || state->isFading())
        return;
    const CallbackScope scope;
    struct Offer {
        Vec2 point;
        float steps;
        Vec2 location() const { return point; }
        bool passesOn(Node* node) const { return node->passesTouchesOn(); }
        // Needs no enabled touches. Nobody owns a wheel turn: each one is offered afresh until a
        // node returns true.
        bool take(Node* node) const { return node->running && !node->paused && node->onWheel(point, steps); }
    };
    offerTopmostFirst(state->running, Offer{location, steps});
}

void Director::dispatchKey(Key key)
{
    // Keys other than `Back` are for editing text and are dropped when there is no target.
    if (key != Key::Back) {
        if (state->textTarget) {
            const CallbackScope scope;
            state->textTarget->pressKey(key);
        }
        return;
    }
    if (!state->running)
        return;
    const CallbackScope scope;
    // Gathered first, so that a listener added meanwhile waits for the next press.
    struct Listeners {
        std::vector<Weak<Node>> nodes;
        void collect(Node* node)
        {
            const auto children = node->getChildren();
            // Last child first and children before their parent. Nobody can hold the key back: all
            // the listeners gathered hear it, unless they are destroyed before their turn.
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                collect(*child);
            // A paused node halts its own input, not its children's.
            if (node->keypadEnabled && !node->paused)
                nodes.emplace_back(node);
        }
    } listeners;
    listeners.collect(state->running);
    for (const auto& listener : listeners.nodes)
        if (Node* node = listener)
            node->onKeyReleased(key);
}

void Director::dispatchText(std::string_view text)
{
    if (state->textTarget) {
        const CallbackScope scope;
        state->textTarget->insertText(text);
    }
}

void Director::dispatchComposition(std::string_view text)
{
    if (state->textTarget) {
        const CallbackScope scope;
        state->textTarget->setComposition(text);
    }
}

// The first owner still alive, which is the topmost, as owners are added in the order of the
// offers.
Node* Director::getTouchOwner() const
{
    for (const auto& owner : state->touchOwners)
        if (Node* node = owner)
            return node;
    return nullptr;
}

// Makes the node the only owner without calling its `onTouchBegan`, and cancels the touch for the
// others. Null cancels it for all.
void Director::takeTouch(Node* node)
{
    const CallbackScope scope;
    // A copy, so that the touch itself does not count as cancelled for its new owner.
    Touch cancelled = state->touch;
    cancelled.phase = TouchPhase::Cancelled;
    const auto owners = std::exchange(state->touchOwners, {});
    // In place before the others are called, so that they already find the new owner.
    if (node)
        state->touchOwners.emplace_back(node);
    for (const auto& owner : owners)
        if (Node* other = owner; other && other != node)
            other->onTouchCancelled(cancelled);
}

void Director::setTextInputTarget(TextInputTarget* target)
{
    // Exchanged before the old target is told, so that it finds its successor if it asks. Setting
    // the same target again does nothing; null takes the keyboard away.
    TextInputTarget* previous = std::exchange(state->textTarget, target);
    if (previous && previous != target) {
        const CallbackScope scope;
        previous->loseKeyboard();
    }
}

TextInputTarget* Director::getTextInputTarget() const
{
    return state->textTarget;
}

} // namespace engine
