#pragma once

#include "engine/render/SpriteFrame.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

/// Frames shown in turn. Every action that plays it reads its delay as it goes, so a change shows at once.
class Animation : public Counted {
public:
    Animation(std::vector<Ref<SpriteFrame>> frames, float secondsPerFrame);

    const std::vector<Ref<SpriteFrame>>& getFrames() const { return frames; }
    float getDelayPerFrame() const { return delay; }
    void setDelayPerFrame(float seconds) { delay = seconds; }
    /// One pass over every frame.
    float getDuration() const { return delay * static_cast<float>(frames.size()); }

private:
    std::vector<Ref<SpriteFrame>> frames;
    float delay;
};

/// Keeps animations by name.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    void add(std::string_view name, Ref<Animation> animation);
    /// Null when there is none; nothing is reported.
    Animation* find(std::string_view name) const;
    void remove(std::string_view name);

private:
    std::map<std::string, Ref<Animation>, std::less<>> animations;
};

} // namespace engine
