/*
 * Stores animations by name and plays them on sprites. act::play wraps an animation in an action
 * that begins at the first frame, turns elapsed time into frame steps and hands the current frame
 * to its target. The animation is shared by reference, so several actions can play one while each
 * keeps its own position.
 */
#include "engine/render/Animation.h"

#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"

#include <cmath>

namespace engine {

Animation::Animation(std::vector<Ref<SpriteFrame>> frames, float secondsPerFrame)
    : frames(std::move(frames)), delay(secondsPerFrame)
{}

AnimationCache* AnimationCache::getInstance()
{
    static auto* const instance = new AnimationCache;
    return instance;
}

void AnimationCache::add(std::string_view name, Ref<Animation> animation)
{
    animations.insert_or_assign(std::string(name), std::move(animation));
}

Animation* AnimationCache::find(std::string_view name) const
{
    const auto found = animations.find(name);
    // The pointer is borrowed: removing or replacing the entry drops the cache's reference to the
    // animation.
    return found == animations.end() ? nullptr : found->second.get();
}

void AnimationCache::remove(std::string_view name)
{
    if (const auto found = animations.find(name); found != animations.end())
        animations.erase(found);
}

namespace {

/// Counts frames at the animation's present delay, so that a new delay changes the pace from the next frame on.
class Playing : public Action {
public:
    Playing(Ref<Animation> animation, bool loop) : animation(std::move(animation)), loop(loop) {}

    void start(Node* node) override
    {
        Action::start(node);
        shown = 0;
        intoFrame = 0;
        finished = false;
        show();
    }

    float step(float dt) override
    {
        const auto& frames = animation->getFrames();
        const float delay = animation->getDelayPerFrame();
        if (finished || frames.empty())
            return dt;
        intoFrame += dt;
        // A long step can pass several frames, and the remainder carries over. With two frames, a
        // delay of 0.25 and dt 0.625, the first pass moves to frame 1, the second finishes, and
        // 0.125 is left, so the last frame gets its full delay too.
        while (delay > 0 && intoFrame >= delay && !finished) {
            intoFrame -= delay;
            if (shown + 1 < frames.size())
                ++shown;
            else if (loop)
                shown = 0;
            else
                finished = true;
        }
        // Without a positive delay the loop above never runs, so a single play ends here with its
        // time unspent and a looping one stays on its frame.
        if (delay <= 0)
            finished = !loop;
        show();
        return finished ? intoFrame : 0;
    }

    bool isDone() const override { return finished; }

private:
    void show()
    {
        // A target that is not a Sprite shows nothing, though time still counts.
        auto* sprite = dynamic_cast<Sprite*>(getTarget());
        const auto& frames = animation->getFrames();
        if (sprite && shown < frames.size() && sprite->getFrame() != frames[shown].get())
            sprite->setFrame(frames[shown]);
    }

    Ref<Animation> animation;
    bool loop;
    std::size_t shown = 0;
    float intoFrame = 0;
    bool finished = false;
};

} // namespace

Ref<Action> act::play(Ref<Animation> animation, bool loop)
{
    if (!animation)
        return nullptr;
    return make<Playing>(std::move(animation), loop);
}

} // namespace engine
