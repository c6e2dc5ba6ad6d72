#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <optional>

namespace engine {

struct Rig;
struct RigAnimation;
struct RigSkin;

/// A skeleton file dressed with an atlas at a load scale. Any number of Skeleton nodes share one.
class SkeletonData : public Counted {
public:
    /// Null, and reported, when a file is missing or damaged. Each skeleton file is parsed once per scale.
    static Ref<SkeletonData> load(std::string_view jsonFile, std::string_view atlasFile, float scale = 1);

    SkeletonData(std::shared_ptr<const Rig> rig, std::unique_ptr<const RigSkin> skin);
    ~SkeletonData() override;

    bool hasAnimation(std::string_view name) const;
    bool hasBone(std::string_view name) const;
    /// In seconds; 0 when there is no such animation.
    float getDuration(std::string_view animation) const;
    std::vector<std::string> getAnimationNames() const;

    /// How long one animation blends into the next, for every skeleton of this data.
    void setMix(std::string_view from, std::string_view to, float seconds);
    void setDefaultMix(float seconds) { defaultMix = seconds; }

private:
    friend class Skeleton;

    struct Mix {
        const RigAnimation* from;
        const RigAnimation* to;
        float seconds;
    };

    float mixBetween(const RigAnimation* from, const RigAnimation* to) const;
    const RigAnimation* findAnimation(std::string_view name) const;

    std::shared_ptr<const Rig> rig;
    std::unique_ptr<const RigSkin> skin;
    std::vector<Mix> mixes;
    float defaultMix = 0;
    /// Wider than any pose should reach, in the skeleton's space: what lies wholly outside the screen is not posed.
    Rect reach;
};

/// Plays skeletal animations, with its origin at the skeleton's. It is posed only when it is drawn or asked about.
class Skeleton : public Node {
public:
    using Listener = std::function<void(const std::string& animation)>;

    explicit Skeleton(SkeletonData* data = nullptr);
    Skeleton(std::string_view jsonFile, std::string_view atlasFile, float scale = 1);
    ~Skeleton() override;

    SkeletonData* getData() const { return data; }
    /// Changes into another skeleton, in its setup pose.
    void setData(SkeletonData* data);

    /// Plays at once, and drops what was queued without its start callbacks. False, and reported, for an unknown name.
    bool setAnimation(std::string_view name, bool loop);
    /// Plays after what is queued. A delay above 0 counts from the start of the entry before; 0 means at its end, or
    /// after one loop. When nothing plays, it starts at once.
    bool addAnimation(std::string_view name, bool loop, float delay = 0);
    /// Stops, and returns to the setup pose.
    void clearAnimation();
    /// Empty when nothing plays.
    const std::string& getAnimationName() const;
    /// Seconds into the animation that plays.
    float getAnimationTime() const { return current.time; }
    void setAnimationTime(float seconds);

    /// Called when an animation starts; for `setAnimation`, inside that call.
    void setStartListener(Listener listener) { startListener = std::move(listener); }
    /// Called when an animation reaches its end, once for each loop.
    void setCompleteListener(Listener listener) { completeListener = std::move(listener); }

    float getTimeScale() const { return timeScale; }
    void setTimeScale(float scale) { timeScale = scale; }

    /// The root bone's x scale: -1 turns the figure round. It survives posing and shows in bone positions.
    float getRootScaleX() const { return rootScaleX; }
    void setRootScaleX(float scale);
    /// Where a bone is in this node's space, in the present pose.
    std::optional<Vec2> getBonePosition(std::string_view bone) const;
    /// The bounds of the present pose in the parent's space.
    Rect getBoundingBox() const override;

    void update(float dt) override;
    void onEnter() override;

protected:
    /// Copies the data and what plays, but no listeners.
    Skeleton(const Skeleton& other);
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    struct Entry {
        const RigAnimation* animation = nullptr;
        bool loop = false;
        float time = 0;
        /// When it takes over, in the time of the entry before.
        float delay = 0;

        float poseTime() const;
    };
    struct Pose;

    const RigAnimation* findAnimation(std::string_view name) const;
    void begin(Entry entry);
    const Pose& pose() const;
    /// The present pose's bounds in the skeleton's own space, none when it shows nothing.
    const std::optional<Rect>& poseBounds() const;

    Ref<SkeletonData> data;
    Entry current;
    Entry fading;
    float mixTime = 0;
    float mixDuration = 0;
    std::vector<Entry> queue;
    Listener startListener;
    Listener completeListener;
    float timeScale = 1;
    float rootScaleX = 1;
    mutable std::unique_ptr<Pose> cachedPose;
    /// The pose being faded out, kept for its storage.
    mutable std::unique_ptr<Pose> fadingPose;
    mutable bool poseIsStale = true;
};

} // namespace engine
