#include "engine/skeleton/Skeleton.h"

#include "engine/files/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Rig.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

/// Rigs by file and load scale; a rig lives while any skeleton data uses it.
std::map<std::pair<std::string, float>, std::weak_ptr<const Rig>>& rigCache()
{
    static std::map<std::pair<std::string, float>, std::weak_ptr<const Rig>> cache;
    return cache;
}

std::shared_ptr<const Rig> loadRig(std::string_view file, float scale)
{
    auto& cached = rigCache()[{std::string(file), scale}];
    if (auto rig = cached.lock())
        return rig;
    const auto text = files::read(file);
    if (!text) {
        reportMissing("skeleton", file);
        return nullptr;
    }
    std::string error;
    auto rig = parseRig(*text, scale, &error);
    if (!rig) {
        log("Skeleton {} is damaged: {}", file, error);
        return nullptr;
    }
    auto shared = std::make_shared<const Rig>(std::move(*rig));
    cached = shared;
    return shared;
}

std::unique_ptr<RigSkin> loadSkin(std::string_view file, const Rig& rig)
{
    const auto text = files::read(file);
    if (!text) {
        reportMissing("atlas", file);
        return nullptr;
    }
    std::string error;
    auto atlas = parseAtlas(*text, &error);
    if (!atlas) {
        log("Atlas {} is damaged: {}", file, error);
        return nullptr;
    }
    auto skin = std::make_unique<RigSkin>();
    skin->atlas = std::move(*atlas);
    const std::string_view folder = file.substr(0, file.find_last_of('/') + 1);
    for (const AtlasPage& page : skin->atlas.pages)
        skin->pages.push_back(TextureCache::getInstance()->get(std::string(folder) + page.file));
    skin->regions.resize(rig.slots.size());
    for (std::size_t slot = 0; slot < rig.slots.size(); ++slot) {
        for (const auto& [name, region] : rig.attachments[slot]) {
            if (const AtlasRegion* packed = skin->atlas.find(region.path))
                skin->regions[slot].emplace(name, packed);
            else
                reportMissing("frame", fmt::format("{} in {}", region.path, file));
        }
    }
    return skin;
}

const AtlasRegion* packedRegion(const RigSkin& skin, std::size_t slot, std::string_view attachment)
{
    if (slot >= skin.regions.size())
        return nullptr;
    const auto found = skin.regions[slot].find(attachment);
    return found == skin.regions[slot].end() ? nullptr : found->second;
}

Rect unite(const Rect& a, const Rect& b)
{
    const float left = std::min(a.left(), b.left());
    const float bottom = std::min(a.bottom(), b.bottom());
    return {{left, bottom}, {std::max(a.right(), b.right()) - left, std::max(a.top(), b.top()) - bottom}};
}

Rect around(const std::array<Vec2, 4>& corners)
{
    Rect box{corners[0], {}};
    for (const Vec2& corner : corners)
        box = unite(box, {corner, {}});
    return box;
}

Blend blendFor(SlotBlend blend)
{
    switch (blend) {
    case SlotBlend::Normal: return blends::normal;
    case SlotBlend::Additive: return blends::additive;
    case SlotBlend::Multiply: return {BlendFactor::DestinationColor, BlendFactor::OneMinusSourceAlpha};
    case SlotBlend::Screen: return {BlendFactor::One, BlendFactor::OneMinusSourceColor};
    }
    return blends::normal;
}

} // namespace

/// The bones and slots of the present moment, and the bounds of what they show.
struct Skeleton::Pose {
    RigPose rig;
    std::optional<Rect> bounds;
    /// The bounds are worked out when first asked for, or by the drawing, which visits every slot anyway.
    bool boundsKnown = false;
};

Ref<SkeletonData> SkeletonData::load(std::string_view jsonFile, std::string_view atlasFile, float scale)
{
    auto rig = loadRig(jsonFile, scale);
    if (!rig)
        return nullptr;
    auto skin = loadSkin(atlasFile, *rig);
    if (!skin)
        return nullptr;
    return make<SkeletonData>(std::move(rig), std::move(skin));
}

SkeletonData::SkeletonData(std::shared_ptr<const Rig> rig, std::unique_ptr<const RigSkin> skin)
    : rig(std::move(rig)), skin(std::move(skin))
{
    // The setup pose's bounds, grown by their own size on every side, hold any pose of a sensible animation.
    RigPose setup(*this->rig);
    setup.updateWorld(*this->rig);
    std::optional<Rect> bounds;
    for (std::size_t slot = 0; slot < setup.slots.size(); ++slot) {
        for (const auto& [name, region] : this->rig->attachments[slot]) {
            const Rect box = around(
                setup.corners(*this->rig, static_cast<int>(slot), region, packedRegion(*this->skin, slot, name)));
            bounds = bounds ? unite(*bounds, box) : box;
        }
    }
    if (bounds)
        reach = {bounds->origin - Vec2(bounds->size.width, bounds->size.height), bounds->size * 3};
}

SkeletonData::~SkeletonData() = default;

const RigAnimation* SkeletonData::findAnimation(std::string_view name) const
{
    return rig->findAnimation(name);
}

bool SkeletonData::hasAnimation(std::string_view name) const
{
    return findAnimation(name) != nullptr;
}

bool SkeletonData::hasBone(std::string_view name) const
{
    return rig->findBone(name) >= 0;
}

float SkeletonData::getDuration(std::string_view animation) const
{
    const RigAnimation* found = findAnimation(animation);
    return found ? found->duration : 0;
}

std::vector<std::string> SkeletonData::getAnimationNames() const
{
    std::vector<std::string> names;
    for (const RigAnimation& animation : rig->animations)
        names.push_back(animation.name);
    return names;
}

void SkeletonData::setMix(std::string_view from, std::string_view to, float seconds)
{
    const RigAnimation* first = findAnimation(from);
    const RigAnimation* second = findAnimation(to);
    if (!first || !second) {
        reportMissing("animation", first ? to : from);
        return;
    }
    for (Mix& mix : mixes) {
        if (mix.from == first && mix.to == second) {
            mix.seconds = seconds;
            return;
        }
    }
    mixes.push_back({first, second, seconds});
}

float SkeletonData::mixBetween(const RigAnimation* from, const RigAnimation* to) const
{
    for (const Mix& mix : mixes)
        if (mix.from == from && mix.to == to)
            return mix.seconds;
    return defaultMix;
}

float Skeleton::Entry::poseTime() const
{
    if (!animation || animation->duration <= 0)
        return 0;
    return loop ? std::fmod(time, animation->duration) : std::min(time, animation->duration);
}

Skeleton::Skeleton(SkeletonData* data) : data(data) {}

Skeleton::Skeleton(std::string_view jsonFile, std::string_view atlasFile, float scale)
    : Skeleton(SkeletonData::load(jsonFile, atlasFile, scale).get())
{}

Skeleton::Skeleton(const Skeleton& other)
    : Node(other), data(other.data), current(other.current), fading(other.fading), mixTime(other.mixTime),
      mixDuration(other.mixDuration), queue(other.queue), timeScale(other.timeScale), rootScaleX(other.rootScaleX)
{}

Skeleton::~Skeleton() = default;

Ref<Node> Skeleton::copy() const
{
    return Ref<Skeleton>::adopt(new Skeleton(*this));
}

void Skeleton::setData(SkeletonData* newData)
{
    data = newData;
    clearAnimation();
}

const RigAnimation* Skeleton::findAnimation(std::string_view name) const
{
    return data ? data->findAnimation(name) : nullptr;
}

bool Skeleton::setAnimation(std::string_view name, bool loop)
{
    const RigAnimation* animation = findAnimation(name);
    if (!animation) {
        reportMissing("animation", name);
        return false;
    }
    queue.clear();
    begin({animation, loop, 0, 0});
    return true;
}

bool Skeleton::addAnimation(std::string_view name, bool loop, float delay)
{
    const RigAnimation* animation = findAnimation(name);
    if (!animation) {
        reportMissing("animation", name);
        return false;
    }
    if (!current.animation && queue.empty()) {
        begin({animation, loop, 0, 0});
        return true;
    }
    Entry entry{animation, loop, 0, delay};
    if (delay <= 0) {
        const Entry& before = queue.empty() ? current : queue.back();
        const float duration = before.animation->duration;
        // After the loop under way when the entry before already plays, else after its first loop or at its end.
        const bool playing = queue.empty();
        entry.delay =
            playing && before.loop && duration > 0 ? (std::floor(before.time / duration) + 1) * duration : duration;
    }
    queue.push_back(entry);
    return true;
}

void Skeleton::clearAnimation()
{
    current = {};
    fading = {};
    queue.clear();
    mixTime = mixDuration = 0;
    poseIsStale = true;
}

const std::string& Skeleton::getAnimationName() const
{
    static const std::string none;
    return current.animation ? current.animation->name : none;
}

void Skeleton::setAnimationTime(float seconds)
{
    current.time = std::max(seconds, 0.0f);
    poseIsStale = true;
}

void Skeleton::setRootScaleX(float scale)
{
    rootScaleX = scale;
    poseIsStale = true;
}

void Skeleton::begin(Entry entry)
{
    mixDuration = current.animation && data ? data->mixBetween(current.animation, entry.animation) : 0;
    fading = mixDuration > 0 ? current : Entry{};
    mixTime = 0;
    current = entry;
    poseIsStale = true;
    if (startListener) {
        CallbackScope scope;
        const Listener listener = startListener;
        listener(entry.animation->name);
    }
}

void Skeleton::update(float dt)
{
    if (!current.animation)
        return;
    dt = std::max(dt * timeScale, 0.0f);
    const float before = current.time;
    current.time += dt;
    if (fading.animation) {
        fading.time += dt;
        mixTime += dt;
        if (mixTime >= mixDuration)
            fading = {};
    }
    poseIsStale = true;

    const RigAnimation* playing = current.animation;
    const float duration = playing->duration;
    long completions = 0;
    if (duration <= 0)
        completions = before <= 0 && current.time > 0 ? 1 : 0;
    else if (current.loop)
        completions = std::lround(std::floor(current.time / duration) - std::floor(before / duration));
    else
        completions = before < duration && current.time >= duration ? 1 : 0;
    if (completions > 0 && completeListener) {
        CallbackScope scope;
        const Listener listener = completeListener;
        for (long i = 0; i < completions && current.animation == playing; ++i)
            listener(playing->name);
    }

    while (!queue.empty() && current.animation && current.time >= queue.front().delay) {
        Entry next = queue.front();
        queue.erase(queue.begin());
        next.time = current.time - next.delay;
        next.delay = 0;
        begin(next);
    }
}

void Skeleton::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

const Skeleton::Pose& Skeleton::pose() const
{
    if (cachedPose && !poseIsStale)
        return *cachedPose;
    const Rig& rig = *data->rig;
    // Posed in place frame after frame: a fight poses hundreds of skeletons, and each would otherwise allocate.
    if (!cachedPose)
        cachedPose = std::make_unique<Pose>(Pose{RigPose(rig), {}});
    RigPose& posed = cachedPose->rig;
    posed.toSetup(rig);
    if (current.animation)
        posed.apply(rig, *current.animation, current.poseTime());
    if (fading.animation && mixDuration > 0) {
        if (!fadingPose)
            fadingPose = std::make_unique<Pose>(Pose{RigPose(rig), {}});
        RigPose& from = fadingPose->rig;
        from.toSetup(rig);
        from.apply(rig, *fading.animation, fading.poseTime());
        from.blendTowards(posed, std::clamp(mixTime / mixDuration, 0.0f, 1.0f));
        std::swap(posed, from);
    }
    posed.updateWorld(rig, rootScaleX);
    cachedPose->boundsKnown = false;
    poseIsStale = false;
    return *cachedPose;
}

std::optional<Vec2> Skeleton::getBonePosition(std::string_view bone) const
{
    const int index = data ? data->rig->findBone(bone) : -1;
    if (index < 0)
        return std::nullopt;
    const Transform& world = pose().rig.bones[index].world;
    return Vec2(world.tx, world.ty);
}

const std::optional<Rect>& Skeleton::poseBounds() const
{
    const Pose& present = pose();
    if (present.boundsKnown)
        return present.bounds;
    const Rig& rig = *data->rig;
    std::optional<Rect> bounds;
    for (std::size_t slot = 0; slot < present.rig.slots.size(); ++slot) {
        const std::string_view attachment = present.rig.slots[slot].attachment;
        if (const RigRegion* region = rig.findAttachment(static_cast<int>(slot), attachment)) {
            const Rect box = around(
                present.rig.corners(rig, static_cast<int>(slot), *region, packedRegion(*data->skin, slot, attachment)));
            bounds = bounds ? unite(*bounds, box) : box;
        }
    }
    cachedPose->bounds = bounds;
    cachedPose->boundsKnown = true;
    return cachedPose->bounds;
}

Rect Skeleton::getBoundingBox() const
{
    if (!data)
        return {getPosition(), {}};
    const std::optional<Rect>& bounds = poseBounds();
    if (!bounds)
        return {getPosition(), {}};
    return getTransformToParent() * *bounds;
}

void Skeleton::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (!data || !renderer.isInView(toWorld * data->reach))
        return;
    const Rig& rig = *data->rig;
    const RigSkin& skin = *data->skin;
    const Pose& present = pose();

    // One buffer for every skeleton's quads, so that drawing allocates nothing once it has grown.
    static std::vector<Quad> batch;
    batch.clear();
    Material material;
    const auto flush = [&] {
        if (!batch.empty())
            renderer.drawQuads(material, batch);
        batch.clear();
    };
    std::optional<Rect> bounds;
    for (std::size_t slot = 0; slot < present.rig.slots.size(); ++slot) {
        const RigPose::Slot& shown = present.rig.slots[slot];
        const RigRegion* region = rig.findAttachment(static_cast<int>(slot), shown.attachment);
        if (!region)
            continue;
        const AtlasRegion* packed = packedRegion(skin, slot, shown.attachment);
        const auto corners = present.rig.corners(rig, static_cast<int>(slot), *region, packed);
        const Rect box = around(corners);
        bounds = bounds ? unite(*bounds, box) : box;
        Texture* texture = packed ? skin.pages[packed->page].get() : nullptr;
        if (!texture)
            continue;
        const Material wanted{texture, blendFor(rig.slots[slot].blend), getProgramState()};
        if (wanted.texture != material.texture || wanted.blend != material.blend || wanted.program != material.program)
            flush();
        material = wanted;

        Size page = skin.atlas.pages[packed->page].size;
        if (page.width <= 0 || page.height <= 0)
            page = texture->getSize();
        const Size held = packed->rotated ? Size(packed->size.height, packed->size.width) : packed->size;
        const float u1 = packed->position.x / page.width;
        const float v1 = packed->position.y / page.height;
        const float u2 = (packed->position.x + held.width) / page.width;
        const float v2 = (packed->position.y + held.height) / page.height;
        // A region packed turned a quarter anticlockwise has its bottom left where the page area has its bottom right.
        const std::array<Vec2, 4> uvs =
            packed->rotated ? std::array<Vec2, 4>{Vec2(u2, v2), Vec2(u2, v1), Vec2(u1, v1), Vec2(u1, v2)}
                            : std::array<Vec2, 4>{Vec2(u1, v2), Vec2(u2, v2), Vec2(u2, v1), Vec2(u1, v1)};
        const Color tint = (color * shown.color * region->color).premultiplied();
        Quad quad;
        for (std::size_t i = 0; i < quad.size(); ++i)
            quad[i] = {toWorld * corners[i], uvs[i], tint};
        batch.push_back(quad);
    }
    flush();
    cachedPose->bounds = bounds;
    cachedPose->boundsKnown = true;
}

} // namespace engine
