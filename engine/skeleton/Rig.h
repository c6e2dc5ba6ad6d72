#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture;

/// How a bone takes on its parent's transform.
enum class BoneInheritance { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

/// One bone of a rig in its setup pose, relative to its parent. Angles are degrees anticlockwise, y points up.
struct RigBone {
    std::string name;
    /// Index of the parent, which always comes earlier; -1 for the root.
    int parent = -1;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float shearX = 0;
    float shearY = 0;
    BoneInheritance inheritance = BoneInheritance::Normal;
};

/// How a slot's pictures mix with what lies behind them.
enum class SlotBlend { Normal, Additive, Multiply, Screen };

/// A place in the draw order where one attachment of a bone is shown.
struct RigSlot {
    std::string name;
    int bone = 0;
    Color color;
    /// The attachment shown in the setup pose; empty for none.
    std::string attachment;
    SlotBlend blend = SlotBlend::Normal;
};

/// A picture fixed to a slot's bone: a rectangle of `width` by `height` centred on (x, y) in the bone's space.
struct RigRegion {
    /// The name in the atlas.
    std::string path;
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    float width = 0;
    float height = 0;
    Color color;
};

/// How a key eases into the next: straight, holding until the next key, or along a bezier through (0, 0), the two
/// control points and (1, 1).
struct RigCurve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    float x1 = 0;
    float y1 = 0;
    float x2 = 1;
    float y2 = 1;

    /// The eased fraction for a fraction of the time between two keys.
    float ease(float t) const;
};

/// One key of a timeline: up to four values at a time.
struct RigKey {
    float time = 0;
    std::array<float, 4> values{};
    RigCurve curve;
    /// For attachment keys: the attachment shown from then on, or empty for none.
    std::string attachment;
};

/// The keys of one property of one bone or slot.
struct RigTimeline {
    /// Rotate keys one value (an angle added to the setup's); translate and shear two added ones; scale two factors of
    /// the setup's; colour four channels from 0 to 1; attachment keys none.
    enum class Kind { Rotate, Translate, Scale, Shear, Color, Attachment };
    Kind kind = Kind::Rotate;
    /// A bone index, or a slot index for colour and attachment keys.
    int target = 0;
    std::vector<RigKey> keys;
};

struct RigAnimation {
    std::string name;
    float duration = 0;
    std::vector<RigTimeline> timelines;
};

/// A skeleton file: bones, slots in draw order, the default skin's region attachments and the animations.
struct Rig {
    std::vector<RigBone> bones;
    std::vector<RigSlot> slots;
    /// For each slot, its attachments by name.
    std::vector<std::map<std::string, RigRegion, std::less<>>> attachments;
    std::vector<RigAnimation> animations;

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const RigAnimation* findAnimation(std::string_view name) const;
    const RigRegion* findAttachment(int slot, std::string_view name) const;
};

/// Reads a skeleton file in the JSON format, with every length multiplied by `scale`. Nothing, with the reason in
/// `error`, when the text is not such a file.
std::optional<Rig> parseRig(std::string_view json, float scale, std::string* error = nullptr);

/// A named rectangle of an atlas page.
struct AtlasRegion {
    std::string name;
    int page = 0;
    /// In the page's pixels from its top left, as the picture stands before it was packed turned.
    Vec2 position;
    Size size;
    /// Turned a quarter anticlockwise in the page, which then holds it as `size.height` by `size.width`.
    bool rotated = false;
    /// The picture before its empty borders were cut away, and where the kept part sat in it, from its bottom left.
    Size original;
    Vec2 offset;
};

struct AtlasPage {
    std::string file;
    Size size;
};

/// The pages and regions of an atlas file.
struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    const AtlasRegion* find(std::string_view name) const;
};

/// Reads an atlas file. Nothing, with the reason in `error`, when the text is not such a file.
std::optional<Atlas> parseAtlas(std::string_view text, std::string* error = nullptr);

/// A rig's pictures: its atlas, the textures of its pages, and the region of each attachment.
struct RigSkin {
    Atlas atlas;
    std::vector<Ref<Texture>> pages;
    /// The file of each page, as the textures know it.
    std::vector<std::string> pageFiles;
    /// For each slot, the atlas region of each of its attachments, by attachment name.
    std::vector<std::map<std::string, const AtlasRegion*, std::less<>>> regions;
};

/// Where a region's picture lies on its bone: a rectangle in the region's own space, and the region's place on the
/// bone.
struct RegionPlacement {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    Transform place;

    RegionPlacement() = default;
    RegionPlacement(const RigRegion& region, const AtlasRegion* packed);
    /// Bottom left, bottom right, top right, top left in the skeleton's space, for the bone's world transform.
    std::array<Vec2, 4> corners(const Transform& boneWorld) const;
};

/// A rig's bones and slots at one moment.
struct RigPose {
    struct Bone {
        float x = 0;
        float y = 0;
        float rotation = 0;
        float scaleX = 1;
        float scaleY = 1;
        float shearX = 0;
        float shearY = 0;
        /// From the bone's space to the skeleton's; filled by `updateWorld`.
        Transform world;
        /// The last angles of the two axes in degrees, and their cosines and sines: most bones turn seldom.
        float turnedX = std::numeric_limits<float>::quiet_NaN();
        float cosX = 1;
        float sinX = 0;
        float turnedY = std::numeric_limits<float>::quiet_NaN();
        float cosY = 0;
        float sinY = 1;
    };
    struct Slot {
        /// Empty for none. The name is the rig's own text, so that posing copies no strings.
        std::string_view attachment;
        Color color;
    };
    std::vector<Bone> bones;
    std::vector<Slot> slots;

    /// The setup pose.
    explicit RigPose(const Rig& rig);
    /// Back to the setup pose, reusing the storage it has.
    void toSetup(const Rig& rig);

    /// Poses what the animation keys at `time`, `alpha` of the way from the present values. Attachments change only
    /// at full weight.
    void apply(const Rig& rig, const RigAnimation& animation, float time, float alpha = 1);
    /// Moves every bone `alpha` of the way towards the other pose; slots take the other's.
    void blendTowards(const RigPose& other, float alpha);
    /// Fills the world transforms, with the root's x scale multiplied by `rootScaleX`.
    void updateWorld(const Rig& rig, float rootScaleX = 1);

    /// The four corners of a region in the skeleton's space: bottom left, bottom right, top right, top left of the
    /// picture as it stands upright.
    std::array<Vec2, 4> corners(const Rig& rig, int slot, const RigRegion& region, const AtlasRegion* packed) const;
};

} // namespace engine
