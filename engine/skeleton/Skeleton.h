#pragma once

#include "engine/scene/Node.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

struct Rig;
struct RigAnimation;
struct RigPose;
struct RigSkin;

/// A skeleton file dressed with an atlas at a load scale. Any number of Skeleton nodes share one.
class SkeletonData : public Counted {
public:
    struct Pose;
    struct Shown;
    struct RigPoses;
    struct SlotShows;
    /// What a pose is made of. Two skeletons of this data with equal keys show the same pose.
    struct PoseKey {
        const RigAnimation* current = nullptr;
        float currentTime = 0;
        /// Null unless an earlier animation is still blending out.
        const RigAnimation* fading = nullptr;
        float fadingTime = 0;
        float mix = 0;
        float rootScaleX = 1;

        bool operator==(const PoseKey&) const = default;
    };

    /// Null, and reported, when a file is missing or damaged. Each skeleton file is parsed once per scale.
    static Ref<SkeletonData> load(std::string_view jsonFile, std::string_view atlasFile, float scale = 1);

    SkeletonData(std::shared_ptr<const Rig> rig, std::unique_ptr<const RigSkin> skin);
    ~SkeletonData() override;

    bool hasAnimation(std::string_view name) const;
    bool hasBone(std::string_view name) const;
    /// In seconds; 0 when there is no such animation.
    float getDuration(std::string_view animation) const;
    std::vector<std::string> getAnimationNames() const;
    /// The picture file of the atlas's first page, as the texture cache knows it; empty when there is none.
    const std::string& getPageFile() const;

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

    /// The pose of `key`, shared with every skeleton that shows it; the caller holds it until `release`.
    Pose* acquirePose(const PoseKey& key);
    void releasePose(Pose* pose);
    void makePose(Pose& pose, const PoseKey& key);
    /// Poses the rig's bones and slots at the key into its cell of the shared poses, unless the cell holds it.
    void poseRig(std::size_t cell, const PoseKey& key);
    /// The bones' world transforms of a pose.
    const std::vector<Transform>& worldOf(Pose& pose);
    /// Works out, once for every skeleton that shows the pose, the pictures it draws with their corners, from the
    /// bones and what each slot shows as posed.
    void describe(Pose& pose, const Transform* world, const SlotShows* shows);
    /// Works out the bounds of the pose, in the skeleton's space, around every slot that shows a region.
    void bound(Pose& pose);
    const Shown& shownFor(std::size_t slot, std::string_view attachment);

    std::shared_ptr<const Rig> rig;
    std::unique_ptr<const RigSkin> skin;
    /// The rig's bones posed at recent keys, shared with every other skin dressed on the same rig.
    std::shared_ptr<RigPoses> rigPoses;
    std::vector<Mix> mixes;
    float defaultMix = 0;
    /// Wider than any pose should reach, in the skeleton's space: what lies wholly outside the screen is not posed.
    Rect reach;

    /// Every pose made for this data, in use or spare; a fight of many fighters makes a few each frame.
    std::vector<std::unique_ptr<Pose>> poses;
    /// Poses that nobody holds, to be made again for another key. They keep their key until then.
    std::vector<Pose*> sparePoses;
    /// Poses by the hash of their key, one to a cell: a lost match only costs the sharing.
    std::vector<Pose*> recentPoses;
    /// For each slot, its attachments as they are drawn, known by the address of their names in the rig. They stay
    /// where they are as more are found, as the poses point at them.
    std::vector<std::deque<Shown>> shownBySlot;
    /// Where each pose's bones are posed, and where the blended-out animation is posed before it is mixed in.
    std::unique_ptr<RigPose> posing;
    std::unique_ptr<RigPose> fading;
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
    void prefetchDrawing() const override;

private:
    struct Entry {
        const RigAnimation* animation = nullptr;
        bool loop = false;
        float time = 0;
        /// When it takes over, in the time of the entry before.
        float delay = 0;

        float poseTime() const;
    };
    using Pose = SkeletonData::Pose;

    const RigAnimation* findAnimation(std::string_view name) const;
    void begin(Entry entry);
    const Pose& pose() const;
    SkeletonData::PoseKey poseKey() const;
    void releasePose() const;
    /// The present pose's bounds in the skeleton's own space, none when it shows nothing.
    const std::optional<Rect>& poseBounds() const;

    // What an update and a drawing read comes first, so that a crowd's skeletons each cost them two cache lines, and
    // the pose on the first of them, so that it is asked for before the skeleton is drawn.
    Ref<SkeletonData> data;
    /// Shared with the skeletons of the same data that show the same moment; held through the data's count.
    mutable Pose* cachedPose = nullptr;
    mutable bool poseIsStale = true;
    Entry current;
    Entry fading;
    float mixTime = 0;
    float mixDuration = 0;
    float timeScale = 1;
    float rootScaleX = 1;
    std::vector<Entry> queue;
    Listener startListener;
    Listener completeListener;
};

} // namespace engine
