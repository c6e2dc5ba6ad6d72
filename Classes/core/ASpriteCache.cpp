/*
 * Turns sprite sheets into stills and frame animations, and keeps lists of names for releasing
 * them later. Built animations sit in one process-wide map keyed by sheet name, whichever cache
 * object asked for them, while a cache object itself holds just lists of names. createAnimation
 * fills the map and starts an action that steps through the shared frames. It records nothing, so
 * its sheet and animation must be entered through the pushRemoveVector functions if releaseCache
 * is to drop them.
 */
#include "core/ASpriteCache.h"

#include "core/plain/Format.h"
#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

ASpriteCache ASpriteCache::cacheGlobal;
ASpriteCache ASpriteCache::cacheTransScene;
ASpriteCache ASpriteCache::cacgeTransLayer;

namespace {

/// The still that stands in for an animation when effects are not animated.
constexpr int stillFrame = 3;

// The map is created on the first call, so it does not depend on the order in which static objects
// are built. std::less<> lets find take a string_view without making a std::string.
std::map<std::string, engine::Ref<ASheetAnimation>, std::less<>>& animationCache()
{
    static std::map<std::string, engine::Ref<ASheetAnimation>, std::less<>> cache;
    return cache;
}

/// Shows the frames of a shared animation in turn, reading its delay at every step.
class SheetAnimate : public engine::Action {
public:
    // The action holds its own reference, so the frames outlive an erase from the map while a
    // sprite still plays them.
    SheetAnimate(engine::Ref<ASheetAnimation> animation, bool loop) : animation(std::move(animation)), loop(loop) {}

    void start(engine::Node* node) override
    {
        Action::start(node);
        elapsed = 0;
        done = false;
        show(0);
    }

    float step(float dt) override
    {
        if (done)
            return dt;
        elapsed += dt;
        // The lower bound keeps the divisor below above zero. As the delay is read afresh while
        // elapsed is kept, a change makes a running animation jump: with 8 frames and 0.32 seconds
        // elapsed, going from 0.1 to 0.05 moves it from index 3 to 6.
        const float delay = std::max(animation->delayPerFrame, 0.001f);
        const auto count = static_cast<float>(animation->frames.size());
        const float length = delay * count;
        // A single run stays on its last frame and hands back the unused time: 4 frames at 0.1
        // with 0.45 elapsed leave about 0.05. The last index needs at least one frame, which
        // createAnimation checks before it makes this action.
        if (!loop && elapsed >= length) {
            done = true;
            show(animation->frames.size() - 1);
            return elapsed - length;
        }
        // With 4 frames at 0.1 and 0.93 elapsed, the remainder is 0.13 and index 1 is shown.
        show(static_cast<std::size_t>(std::fmod(elapsed, length) / delay));
        return 0;
    }

    bool isDone() const override { return done; }

private:
    void show(std::size_t index)
    {
        auto* sprite = dynamic_cast<engine::Sprite*>(getTarget());
        if (sprite && index < animation->frames.size())
            sprite->setFrame(animation->frames[index]);
    }

    engine::Ref<ASheetAnimation> animation;
    bool loop;
    float elapsed = 0;
    bool done = false;
};

/// Removes its node once the animation before it has ended.
class RemoveWhenDone : public engine::Action {
public:
    explicit RemoveWhenDone(engine::Ref<engine::Action> inner) : inner(std::move(inner)) {}

    void start(engine::Node* node) override
    {
        Action::start(node);
        // The inner action is started by hand on the same node, so it advances through the step
        // below and not through the node.
        inner->start(node);
    }

    float step(float dt) override
    {
        const float left = inner->step(dt);
        if (inner->isDone() && !removed) {
            removed = true;
            if (engine::Node* node = getTarget())
                node->removeFromParent();
        }
        return left;
    }

    bool isDone() const override { return removed; }

private:
    engine::Ref<engine::Action> inner;
    bool removed = false;
};

} // namespace

std::string ASpriteCache::frameName(std::string_view sheet, int frame)
{
    // Only the last dot counts, so "fire.v2.plist" with frame 3 gives "fire.v2_03.png". Without a
    // dot rfind returns npos and substr keeps the whole name.
    const std::size_t dot = sheet.rfind('.');
    const std::string base(sheet.substr(0, dot));
    return formatText("%s_%02d.png", {base, frame});
}

ASheetAnimation* ASpriteCache::findAnimation(std::string_view sheet)
{
    const auto found = animationCache().find(sheet);
    return found == animationCache().end() ? nullptr : found->second.get();
}

engine::Ref<engine::Sprite> ASpriteCache::createAnimation(std::string_view sheet, float scale, bool loop,
                                                          int frameCount, float delayPerFrame)
{
    auto& cache = animationCache();
    auto found = cache.find(sheet);
    // The first call for a sheet fixes its frames; frameCount is not looked at again while the
    // entry exists. Frames are numbered from 1, and a missing one is skipped, which shortens the
    // animation.
    if (found == cache.end()) {
        engine::SpriteFrameCache::getInstance()->addSheet(sheet);
        auto animation = engine::make<ASheetAnimation>();
        for (int frame = 1; frame <= frameCount; ++frame)
            if (engine::SpriteFrame* picture =
                    engine::SpriteFrameCache::getInstance()->findFrame(frameName(sheet, frame)))
                animation->frames.emplace_back(picture);
        found = cache.emplace(std::string(sheet), animation).first;
    }
    found->second->delayPerFrame = delayPerFrame;
    auto sprite = engine::make<engine::Sprite>();
    sprite->setScale(scale);
    // Without frames the length would be zero and the last index would wrap around, so no action
    // is started.
    if (found->second->frames.empty())
        return sprite;
    auto animate = engine::make<SheetAnimate>(found->second, loop);
    if (loop)
        sprite->runAction(animate);
    else
        sprite->runAction(engine::make<RemoveWhenDone>(animate));
    return sprite;
}

engine::Ref<engine::Sprite> ASpriteCache::createAnimationSprite(std::string_view sheet, float scale)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSheet(sheet);
    engine::SpriteFrame* still = frames->findFrame(frameName(sheet, stillFrame));
    if (!still)
        return nullptr;
    auto sprite = engine::make<engine::Sprite>(still);
    sprite->setScale(scale);
    return sprite;
}

engine::Ref<engine::Sprite> ASpriteCache::createSprite(std::string_view image)
{
    pushRemoveVector(sprites, image);
    return engine::make<engine::Sprite>(image);
}

void ASpriteCache::createSpriteFrame(std::string_view sheet)
{
    pushRemoveVector(spriteFrames, sheet);
    engine::SpriteFrameCache::getInstance()->addSheet(sheet);
}

void ASpriteCache::pushRemoveVector(std::vector<std::string>& list, std::string_view name)
{
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.emplace_back(name);
}

void ASpriteCache::releaseCache()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // The texture's name is derived from the sheet's, "fx/fire_5.plist" giving "fx/fire_5.png", so
    // the picture must lie beside its sheet under the same stem.
    for (const std::string& sheet : spriteFrames) {
        frames->removeSheet(sheet);
        textures->remove(std::filesystem::path(sheet).replace_extension(".png").string());
    }
    for (const std::string& image : sprites)
        textures->remove(image);
    // This drops the map's reference for all cache objects alike. The next createAnimation for
    // such a sheet builds it anew.
    for (const std::string& name : animations)
        animationCache().erase(name);
    removeVectors();
}

void ASpriteCache::removeVectors()
{
    spriteFrames.clear();
    sprites.clear();
    animations.clear();
}

void ASpriteCache::dumpPrint() const
{
    engine::log("ASpriteCache::dumpPrint() ===============================================");
    const std::pair<std::string_view, const std::vector<std::string>*> lists[] = {
        {"[spriteFrame] ==================================", &spriteFrames},
        {"[sprite2D] ==================================", &sprites},
        {"[animation] ==================================", &animations},
    };
    for (const auto& [heading, list] : lists) {
        engine::log("{}", heading);
        for (const std::string& name : *list)
            engine::log("{}", name);
    }
    engine::log("=======================================================================");
}
