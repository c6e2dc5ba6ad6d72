/*
 * Poses a two-dimensional skeleton over time and works out where its pictures land. A pose starts
 * from the rig's setup values, takes animations on top of them in place, and can be moved towards
 * another pose. World transforms are then computed from parent to child and picture corners are
 * read from those, so updateWorld has to run after the last change to the bones. Bones and slots
 * are matched by index, which ties a pose to its rig. Slot attachments are views into text of the
 * rig and its animations, which must outlive the pose.
 */
#include "engine/skeleton/Rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Each step halves an interval that starts 1 wide, so 24 of them leave about 6e-8, near a float's
// precision below 1.
constexpr int bezierSteps = 24;
constexpr int newtonSteps = 4;
constexpr float minNewtonSlope = 1e-3f;
/// Within what halving down to single precision reaches.
constexpr float newtonTolerance = 1e-6f;

float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180;
}

/// The same turn within -180 and 180 degrees.
float shortestTurn(float degrees)
{
    // Takes away the nearest whole number of turns: 350 / 360 rounds to 1, giving -10. An exact
    // half rounds away from zero, so 180 becomes -180.
    return degrees - 360 * std::round(degrees / 360);
}

float lerp(float from, float to, float alpha)
{
    return from + (to - from) * alpha;
}

std::uint8_t channel(float fraction)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 255));
}

/// The index of the last key at or before `time`, or -1 before the first.
int keyBefore(const std::vector<RigKey>& keys, float time)
{
    // A binary search, so the keys have to be sorted by time. When several share a time the last
    // one wins: with keys at 0, 1, 1 and 2, time 1 finds index 2.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RigKey& key) { return t < key.time; });
    return static_cast<int>(after - keys.begin()) - 1;
}

/// The keyed values at `time`; rotations turn the short way between keys.
std::array<float, 4> sample(const RigTimeline& timeline, float time)
{
    // There must be at least one key, which apply checks beforehand. Outside the keyed range the
    // first or last key's values are held.
    const auto& keys = timeline.keys;
    const int before = keyBefore(keys, time);
    if (before < 0)
        return keys.front().values;
    if (before + 1 >= static_cast<int>(keys.size()))
        return keys[before].values;
    const RigKey& from = keys[before];
    const RigKey& to = keys[before + 1];
    const float span = to.time - from.time;
    const float eased = from.curve.ease(span > 0 ? (time - from.time) / span : 1);
    std::array<float, 4> values{};
    if (timeline.kind == RigTimeline::Kind::Rotate) {
        // From 170 to -170 the difference of -340 becomes 20, so halfway gives 180 rather than a
        // sweep back through 0.
        values[0] = from.values[0] + shortestTurn(to.values[0] - from.values[0]) * eased;
        return values;
    }
    // Only colours key all four; the rest key two.
    const std::size_t used = timeline.kind == RigTimeline::Kind::Color ? values.size() : 2;
    for (std::size_t i = 0; i < used; ++i)
        values[i] = from.values[i] + (to.values[i] - from.values[i]) * eased;
    return values;
}

// Builds the bone's axes as two separately turned vectors: x at rotation plus shearX, y at 90
// degrees further plus shearY, each stretched by its scale. The x scale is passed in so that the
// root can be mirrored without changing the stored pose.
Transform boneTransform(RigPose::Bone& bone, float scaleX)
{
    const float degreesX = bone.rotation + bone.shearX;
    // Cosine and sine are worked out again only when the angle differs. A new bone holds NaN here,
    // which equals nothing, so its first pass fills them in.
    if (degreesX != bone.turnedX) {
        bone.turnedX = degreesX;
        bone.cosX = std::cos(radians(degreesX));
        bone.sinX = std::sin(radians(degreesX));
    }
    const float degreesY = bone.rotation + 90 + bone.shearY;
    if (degreesY != bone.turnedY) {
        bone.turnedY = degreesY;
        bone.cosY = std::cos(radians(degreesY));
        bone.sinY = std::sin(radians(degreesY));
    }
    return {bone.cosX * scaleX, bone.sinX * scaleX, bone.cosY * bone.scaleY, bone.sinY * bone.scaleY, bone.x, bone.y};
}

/// The parent's transform with the length of each axis set to 1, keeping reflection when asked.
Transform withoutScale(Transform t, bool keepReflection)
{
    const float lengthX = std::hypot(t.a, t.b);
    const float lengthY = std::hypot(t.c, t.d);
    if (lengthX > 0)
        t.a /= lengthX, t.b /= lengthX;
    if (lengthY > 0)
        t.c /= lengthY, t.d /= lengthY;
    // A negative determinant means that the axes are mirrored; reversing y undoes it.
    if (!keepReflection && t.a * t.d - t.b * t.c < 0)
        t.c = -t.c, t.d = -t.d;
    return t;
}

} // namespace

float RigCurve::ease(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (kind) {
    case Kind::Linear: return t;
    case Kind::Stepped: return t >= 1 ? 1.0f : 0.0f;
    case Kind::Bezier: break;
    }
    // One coordinate of the curve at s. The end points are 0 and 1, so the first of the four cubic
    // terms drops out and the last is just s cubed. It serves x, to find s, and y, to read the
    // result.
    const auto at = [](float s, float p1, float p2) {
        const float r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    // x grows with s while both control points lie within the key's time. Newton's steps from s = t find s for t in
    // a few steps; a curve too flat for them is halved down instead. A step that leaves s as it was would leave it so
    // in every step after.
    float s = t;
    for (int step = 0; step < newtonSteps; ++step) {
        const float r = 1 - s;
        const float slope = 3 * r * r * x1 + 6 * r * s * (x2 - x1) + 3 * s * s * (1 - x2);
        if (slope < minNewtonSlope)
            break;
        const float next = std::clamp(s - (at(s, x1, x2) - t) / slope, 0.0f, 1.0f);
        if (next == s)
            break;
        s = next;
    }
    // However the loop ended, its s counts only if x there matches t. With x1 = 0 and t = 0 the
    // slope test stops at once, yet s = 0 already fits and no halving is needed.
    if (std::abs(at(s, x1, x2) - t) <= newtonTolerance)
        return at(s, y1, y2);
    // x at low stays at or below t and x at high at or above it, so the s sought remains between
    // them.
    float low = 0;
    float high = 1;
    for (int step = 0; step < bezierSteps; ++step) {
        const float middle = (low + high) / 2;
        // Chosen without a branch: which half holds t is a coin toss that a branch would keep mispredicting.
        const bool below = at(middle, x1, x2) < t;
        low = below ? middle : low;
        high = below ? high : middle;
    }
    return at((low + high) / 2, y1, y2);
}

int Rig::findBone(std::string_view name) const
{
    const auto found = std::find_if(bones.begin(), bones.end(), [&](const RigBone& bone) { return bone.name == name; });
    return found == bones.end() ? -1 : static_cast<int>(found - bones.begin());
}

int Rig::findSlot(std::string_view name) const
{
    const auto found = std::find_if(slots.begin(), slots.end(), [&](const RigSlot& slot) { return slot.name == name; });
    return found == slots.end() ? -1 : static_cast<int>(found - slots.begin());
}

// The pointer leads into the vector, so adding or removing animations can leave it dangling.
const RigAnimation* Rig::findAnimation(std::string_view name) const
{
    const auto found = std::find_if(animations.begin(), animations.end(),
                                    [&](const RigAnimation& animation) { return animation.name == name; });
    return found == animations.end() ? nullptr : &*found;
}

const RigRegion* Rig::findAttachment(int slot, std::string_view name) const
{
    // A -1 from findSlot may be passed straight in and finds nothing.
    if (slot < 0 || slot >= static_cast<int>(attachments.size()))
        return nullptr;
    const auto found = attachments[slot].find(name);
    return found == attachments[slot].end() ? nullptr : &found->second;
}

const AtlasRegion* Atlas::find(std::string_view name) const
{
    const auto found =
        std::find_if(regions.begin(), regions.end(), [&](const AtlasRegion& region) { return region.name == name; });
    return found == regions.end() ? nullptr : &*found;
}

RigPose::RigPose(const Rig& rig)
{
    toSetup(rig);
}

void RigPose::toSetup(const Rig& rig)
{
    // On a later call the bones already there survive with their stored cosines and sines, which
    // boneTransform checks against the angle before using.
    bones.resize(rig.bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const RigBone& bone = rig.bones[i];
        Bone& posed = bones[i];
        // Field by field, keeping the turns worked out before.
        posed.x = bone.x;
        posed.y = bone.y;
        posed.rotation = bone.rotation;
        posed.scaleX = bone.scaleX;
        posed.scaleY = bone.scaleY;
        posed.shearX = bone.shearX;
        posed.shearY = bone.shearY;
        posed.world = {};
    }
    slots.resize(rig.slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].attachment = rig.slots[i].attachment;
        slots[i].color = rig.slots[i].color;
    }
}

// Works on top of the present values, timeline by timeline, so several calls with partial weights
// layer animations. Properties without a timeline keep what they had; a caller that wants them at
// rest calls toSetup first. World transforms are left as they were.
void RigPose::apply(const Rig& rig, const RigAnimation& animation, float time, float alpha)
{
    using Kind = RigTimeline::Kind;
    for (const RigTimeline& timeline : animation.timelines) {
        if (timeline.keys.empty())
            continue;
        if (timeline.kind == Kind::Attachment) {
            const int key = keyBefore(timeline.keys, time);
            if (key >= 0 && alpha >= 1)
                slots[timeline.target].attachment = timeline.keys[key].attachment;
            continue;
        }
        const std::array<float, 4> v = sample(timeline, time);
        if (timeline.kind == Kind::Color) {
            Color& color = slots[timeline.target].color;
            const auto mix = [&](std::uint8_t present, float keyed) {
                return channel(lerp(static_cast<float>(present) / 255.0F, keyed, alpha));
            };
            color = {mix(color.r, v[0]), mix(color.g, v[1]), mix(color.b, v[2]), mix(color.a, v[3])};
            continue;
        }
        Bone& bone = bones[timeline.target];
        const RigBone& setup = rig.bones[timeline.target];
        switch (timeline.kind) {
        // With a setup of 30, a key of 20 and a present rotation of 10 the target is 50, so alpha
        // 0.5 turns the bone by 20, to 30.
        case Kind::Rotate: bone.rotation += shortestTurn(setup.rotation + v[0] - bone.rotation) * alpha; break;
        case Kind::Translate:
            bone.x = lerp(bone.x, setup.x + v[0], alpha);
            bone.y = lerp(bone.y, setup.y + v[1], alpha);
            break;
        case Kind::Scale:
            bone.scaleX = lerp(bone.scaleX, setup.scaleX * v[0], alpha);
            bone.scaleY = lerp(bone.scaleY, setup.scaleY * v[1], alpha);
            break;
        case Kind::Shear:
            bone.shearX = lerp(bone.shearX, setup.shearX + v[0], alpha);
            bone.shearY = lerp(bone.shearY, setup.shearY + v[1], alpha);
            break;
        case Kind::Color:
        case Kind::Attachment: break;
        }
    }
}

void RigPose::blendTowards(const RigPose& other, float alpha)
{
    for (std::size_t i = 0; i < bones.size() && i < other.bones.size(); ++i) {
        Bone& bone = bones[i];
        const Bone& to = other.bones[i];
        bone.x = lerp(bone.x, to.x, alpha);
        bone.y = lerp(bone.y, to.y, alpha);
        bone.rotation += shortestTurn(to.rotation - bone.rotation) * alpha;
        bone.scaleX = lerp(bone.scaleX, to.scaleX, alpha);
        bone.scaleY = lerp(bone.scaleY, to.scaleY, alpha);
        bone.shearX = lerp(bone.shearX, to.shearX, alpha);
        bone.shearY = lerp(bone.shearY, to.shearY, alpha);
    }
    // Attachments and colours switch at once, even for a small alpha, and the names still point at
    // the text the other pose used.
    slots = other.slots;
}

void RigPose::updateWorld(const Rig& rig, float rootScaleX)
{
    // Parents come before their children, so a child reads a parent's world transform that this
    // pass has already renewed.
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Bone& bone = bones[i];
        const RigBone& setup = rig.bones[i];
        // Only the root takes the extra factor; children meet it through the parent's world
        // transform. A factor of -1 mirrors the figure.
        const Transform local = boneTransform(bone, setup.parent < 0 ? bone.scaleX * rootScaleX : bone.scaleX);
        if (setup.parent < 0) {
            bone.world = local;
            continue;
        }
        const Transform& parent = bones[setup.parent].world;
        if (setup.inheritance == BoneInheritance::Normal) {
            // Most bones take all of the parent's transform: the same figures as the way below, with less copying.
            bone.world = {
                parent.a * local.a + parent.c * local.b,           parent.b * local.a + parent.d * local.b,
                parent.a * local.c + parent.c * local.d,           parent.b * local.c + parent.d * local.d,
                parent.a * bone.x + parent.c * bone.y + parent.tx, parent.b * bone.x + parent.d * bone.y + parent.ty};
            continue;
        }
        Transform inherited = parent;
        switch (setup.inheritance) {
        case BoneInheritance::Normal: break;
        case BoneInheritance::OnlyTranslation: inherited = {}; break;
        case BoneInheritance::NoRotationOrReflection:
            // The lengths of the parent's axes keep its scale, while their directions, and with
            // them rotation and mirroring, are dropped.
            inherited = {std::hypot(parent.a, parent.b), 0, 0, std::hypot(parent.c, parent.d), 0, 0};
            break;
        case BoneInheritance::NoScale: inherited = withoutScale(parent, false); break;
        case BoneInheritance::NoScaleOrReflection: inherited = withoutScale(parent, true); break;
        }
        // Only the axes follow the inheritance mode. The origin goes through the full parent
        // transform below, so a bone that refuses rotation or scale still stays where its parent
        // carries it.
        inherited.tx = inherited.ty = 0;
        bone.world = inherited * Transform{local.a, local.b, local.c, local.d, 0, 0};
        const Vec2 origin = parent * Vec2(bone.x, bone.y);
        bone.world.tx = origin.x;
        bone.world.ty = origin.y;
    }
}

RegionPlacement::RegionPlacement(const RigRegion& region, const AtlasRegion* packed)
{
    // The rectangle is centred on the origin; a negative scale swaps its edges and so mirrors the
    // picture.
    left = -region.width / 2 * region.scaleX;
    bottom = -region.height / 2 * region.scaleY;
    right = -left;
    top = -bottom;
    if (packed && packed->original.width > 0 && packed->original.height > 0) {
        // Only the kept part of a trimmed picture is drawn, where it sat in the whole.
        const float perPixelX = region.width / packed->original.width * region.scaleX;
        const float perPixelY = region.height / packed->original.height * region.scaleY;
        // A region 50 wide for an original of 100 pixels has 0.5 per pixel at scale 1. With 10
        // pixels cut away at the left and 60 kept, left moves from -25 to -20 and right becomes
        // 10.
        left += packed->offset.x * perPixelX;
        bottom += packed->offset.y * perPixelY;
        right = left + packed->size.width * perPixelX;
        top = bottom + packed->size.height * perPixelY;
    }
    const float turn = radians(region.rotation);
    place = {std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), region.x, region.y};
}

std::array<Vec2, 4> RegionPlacement::corners(const Transform& boneWorld) const
{
    // The right-hand transform acts first: region to bone, then bone to skeleton.
    const Transform toSkeleton = boneWorld * place;
    return {toSkeleton * Vec2(left, bottom), toSkeleton * Vec2(right, bottom), toSkeleton * Vec2(right, top),
            toSkeleton * Vec2(left, top)};
}

std::array<Vec2, 4> RigPose::corners(const Rig& rig, int slot, const RigRegion& region, const AtlasRegion* packed) const
{
    // The placement does not depend on the pose, so code that draws the same region repeatedly can
    // keep one and call its corners directly.
    return RegionPlacement(region, packed).corners(bones[rig.slots[slot].bone].world);
}

} // namespace engine
