#include "engine/skeleton/Skeleton.h"

#include "engine/files/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/Rig.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace engine {

namespace {

/// The bytes the processor fetches at a time.
constexpr std::size_t cacheLine = 64;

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
    for (const AtlasPage& page : skin->atlas.pages) {
        skin->pageFiles.push_back(std::string(folder) + page.file);
        skin->pages.push_back(TextureCache::getInstance()->get(skin->pageFiles.back()));
    }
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

/// An attachment of a slot as it is drawn: nothing shows without a region, and nothing is drawn without a texture.
struct SkeletonData::Shown {
    std::string_view name;
    const RigRegion* region = nullptr;
    RegionPlacement placement;
    Texture* texture = nullptr;
    std::array<Vec2, 4> uvs;
    Blend blend;
    /// The region's colour premultiplied: a slot's colour is mostly white, which leaves it as it is.
    Color premultipliedRegion;
};

/// The bones and slots of one moment, and what they show. It is a function of its key alone.
struct SkeletonData::Pose {
    /// A picture the pose shows, with its corners in the skeleton's space.
    struct Drawn {
        const Shown* shown = nullptr;
        std::array<Vec2, 4> corners;
        /// The slot's colour as posed, and the colour of the corners where the skeleton is not tinted.
        Color slotColor;
        Color untinted;
    };

    /// Each bone's world transform, copied from the rig's cell for the key when first asked for: few ask, and the
    /// pictures are described from the cell itself.
    std::vector<Transform> world;
    bool worldKnown = false;
    PoseKey key;
    /// Skeletons that hold it.
    int users = 0;
    /// Waiting among the spare poses.
    bool spare = false;
    /// The bounds are worked out when first asked for: few ask.
    bool boundsKnown = false;
    std::optional<Rect> bounds;
    /// In draw order, leaving out the slots that show nothing however the skeleton is tinted.
    std::vector<Drawn> drawn;
    /// What each slot shows; a pose made again mostly shows what it showed before.
    std::vector<const Shown*> lastShown;
};

/// What a slot shows in a pose: the attachment's name, the rig's own text, and the slot's colour.
struct SkeletonData::SlotShows {
    std::string_view attachment;
    Color color;
};

/// One rig's bones and slots posed at recent keys, for every skin dressed on it: a crowd on a few rigs shows each
/// moment in many clothes. One key to a cell; a lost match only costs posing again.
struct SkeletonData::RigPoses {
    static constexpr std::size_t cells = 512;

    explicit RigPoses(std::shared_ptr<const Rig> posed)
        : rig(std::move(posed)), bones(rig->bones.size()), slots(rig->slots.size()), keys(cells), filled(cells),
          world(cells * bones), shows(cells * slots)
    {}

    /// Held, so that no other rig comes to its address while poses of it are kept.
    std::shared_ptr<const Rig> rig;
    std::size_t bones;
    std::size_t slots;
    std::vector<PoseKey> keys;
    std::vector<char> filled;
    /// A cell's bones' world transforms, and then what its slots show, each cell's in a row of its own.
    std::vector<Transform> world;
    std::vector<SlotShows> shows;
};

namespace {

std::size_t hashOf(const SkeletonData::PoseKey& key)
{
    const auto bits = [](float value) { return static_cast<std::size_t>(std::bit_cast<std::uint32_t>(value)); };
    std::size_t hash = reinterpret_cast<std::uintptr_t>(key.current);
    for (const std::size_t part : {bits(key.currentTime), reinterpret_cast<std::uintptr_t>(key.fading),
                                   bits(key.fadingTime), bits(key.mix), bits(key.rootScaleX)})
        hash = (hash ^ part) * 0x100000001b3ULL + (hash >> 29);
    return hash ^ (hash >> 32);
}

} // namespace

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
    // Every data of one rig shares its posed bones; the poses die with the last of them.
    static std::map<const Rig*, std::weak_ptr<RigPoses>> posesByRig;
    std::weak_ptr<RigPoses>& known = posesByRig[this->rig.get()];
    rigPoses = known.lock();
    if (!rigPoses) {
        rigPoses = std::make_shared<RigPoses>(this->rig);
        known = rigPoses;
    }
    std::erase_if(posesByRig, [](const auto& entry) { return entry.second.expired(); });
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

const std::string& SkeletonData::getPageFile() const
{
    static const std::string none;
    return skin && !skin->pageFiles.empty() ? skin->pageFiles.front() : none;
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

void SkeletonData::makePose(Pose& made, const PoseKey& key)
{
    // The list of pictures is written again once the bones are posed, and what the slots showed is read then; asked
    // for now, they have come by then. So has the rig's cell for the key, read or written whichever skin made it, which
    // lies apart from the others.
    const auto ask = [](const auto* first, std::size_t count) {
        const auto* bytes = reinterpret_cast<const char*>(first);
        for (std::size_t at = 0; at < count * sizeof(*first); at += cacheLine)
            __builtin_prefetch(bytes + at, 1);
    };
    RigPoses& shared = *rigPoses;
    const std::size_t cell = hashOf(key) & (RigPoses::cells - 1);
    ask(&shared.keys[cell], 1);
    ask(shared.world.data() + cell * shared.bones, shared.bones);
    ask(shared.shows.data() + cell * shared.slots, shared.slots);
    ask(made.drawn.data(), made.drawn.capacity());
    ask(made.lastShown.data(), made.lastShown.capacity());
    poseRig(cell, key);
    describe(made, shared.world.data() + cell * shared.bones, shared.shows.data() + cell * shared.slots);
    made.key = key;
    made.worldKnown = false;
    made.boundsKnown = false;
}

void SkeletonData::poseRig(std::size_t cell, const PoseKey& key)
{
    RigPoses& shared = *rigPoses;
    if (shared.filled[cell] && shared.keys[cell] == key)
        return;
    if (!posing)
        posing = std::make_unique<RigPose>(*rig);
    RigPose* posed = posing.get();
    posed->toSetup(*rig);
    if (key.current)
        posed->apply(*rig, *key.current, key.currentTime);
    if (key.fading) {
        if (!fading)
            fading = std::make_unique<RigPose>(*rig);
        RigPose& from = *fading;
        from.toSetup(*rig);
        from.apply(*rig, *key.fading, key.fadingTime);
        from.blendTowards(*posed, key.mix);
        posed = &from;
    }
    posed->updateWorld(*rig, key.rootScaleX);
    Transform* const world = shared.world.data() + cell * shared.bones;
    SlotShows* const shows = shared.shows.data() + cell * shared.slots;
    for (std::size_t bone = 0; bone < shared.bones; ++bone)
        world[bone] = posed->bones[bone].world;
    for (std::size_t slot = 0; slot < shared.slots; ++slot)
        shows[slot] = {posed->slots[slot].attachment, posed->slots[slot].color};
    shared.keys[cell] = key;
    shared.filled[cell] = 1;
}

const std::vector<Transform>& SkeletonData::worldOf(Pose& pose)
{
    if (!pose.worldKnown) {
        // The cell may hold another key by now; the bones posed again for this one are the same.
        RigPoses& shared = *rigPoses;
        const std::size_t cell = hashOf(pose.key) & (RigPoses::cells - 1);
        poseRig(cell, pose.key);
        const Transform* world = shared.world.data() + cell * shared.bones;
        pose.world.assign(world, world + shared.bones);
        pose.worldKnown = true;
    }
    return pose.world;
}

const SkeletonData::Shown& SkeletonData::shownFor(std::size_t slot, std::string_view attachment)
{
    if (shownBySlot.size() != rig->slots.size())
        shownBySlot.resize(rig->slots.size());
    std::deque<Shown>& known = shownBySlot[slot];
    // Every name a pose shows is the rig's own text, so its address tells it apart.
    for (const Shown& shown : known)
        if (shown.name.data() == attachment.data() && shown.name.size() == attachment.size())
            return shown;
    Shown& shown = known.emplace_back();
    shown.name = attachment;
    shown.region = rig->findAttachment(static_cast<int>(slot), attachment);
    if (!shown.region)
        return shown;
    const AtlasRegion* packed = packedRegion(*skin, slot, attachment);
    shown.placement = RegionPlacement(*shown.region, packed);
    shown.premultipliedRegion = shown.region->color.premultiplied();
    shown.blend = blendFor(rig->slots[slot].blend);
    shown.texture = packed ? skin->pages[packed->page].get() : nullptr;
    if (!shown.texture)
        return shown;
    Size page = skin->atlas.pages[packed->page].size;
    if (page.width <= 0 || page.height <= 0)
        page = shown.texture->getSize();
    const Size held = packed->rotated ? Size(packed->size.height, packed->size.width) : packed->size;
    const float u1 = packed->position.x / page.width;
    const float v1 = packed->position.y / page.height;
    const float u2 = (packed->position.x + held.width) / page.width;
    const float v2 = (packed->position.y + held.height) / page.height;
    // A region packed turned a quarter anticlockwise has its bottom left where the page area has its bottom right.
    shown.uvs = packed->rotated ? std::array<Vec2, 4>{Vec2(u2, v2), Vec2(u2, v1), Vec2(u1, v1), Vec2(u1, v2)}
                                : std::array<Vec2, 4>{Vec2(u1, v2), Vec2(u2, v2), Vec2(u2, v1), Vec2(u1, v1)};
    return shown;
}

void SkeletonData::describe(Pose& pose, const Transform* world, const SlotShows* slots)
{
    pose.drawn.clear();
    pose.lastShown.resize(rig->slots.size());
    for (std::size_t slot = 0; slot < rig->slots.size(); ++slot) {
        const SlotShows& shows = slots[slot];
        const Shown*& last = pose.lastShown[slot];
        if (!last || last->name.data() != shows.attachment.data() || last->name.size() != shows.attachment.size())
            last = &shownFor(slot, shows.attachment);
        const Shown& shown = *last;
        if (shown.texture)
            pose.drawn.push_back({&shown, shown.placement.corners(world[rig->slots[slot].bone]), shows.color,
                                  shows.color == colors::white ? shown.premultipliedRegion
                                                               : (shows.color * shown.region->color).premultiplied()});
    }
}

void SkeletonData::bound(Pose& pose)
{
    const std::vector<Transform>& world = worldOf(pose);
    std::optional<Rect> bounds;
    for (std::size_t slot = 0; slot < pose.lastShown.size(); ++slot) {
        const Shown& shown = *pose.lastShown[slot];
        if (!shown.region)
            continue;
        const Rect box = around(shown.placement.corners(world[rig->slots[slot].bone]));
        bounds = bounds ? unite(*bounds, box) : box;
    }
    pose.bounds = bounds;
    pose.boundsKnown = true;
}

SkeletonData::Pose* SkeletonData::acquirePose(const PoseKey& key)
{
    // Room for each pose to find its own cell most of the time.
    if (recentPoses.size() < poses.size() * 4 || recentPoses.empty())
        recentPoses.assign(std::bit_ceil(std::max<std::size_t>(poses.size() * 8, 64)), nullptr);
    Pose*& cell = recentPoses[hashOf(key) & (recentPoses.size() - 1)];
    if (cell && cell->key == key) {
        ++cell->users;
        return cell;
    }
    Pose* made = nullptr;
    while (!made && !sparePoses.empty()) {
        Pose* spare = sparePoses.back();
        sparePoses.pop_back();
        spare->spare = false;
        // A spare pose that was taken up again through its cell stays with its users.
        if (spare->users == 0)
            made = spare;
    }
    if (!made) {
        poses.push_back(std::make_unique<Pose>());
        made = poses.back().get();
    }
    makePose(*made, key);
    made->users = 1;
    cell = made;
    return made;
}

void SkeletonData::releasePose(Pose* pose)
{
    if (--pose->users == 0 && !pose->spare) {
        pose->spare = true;
        sparePoses.push_back(pose);
    }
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
      mixDuration(other.mixDuration), timeScale(other.timeScale), rootScaleX(other.rootScaleX), queue(other.queue)
{}

Skeleton::~Skeleton()
{
    releasePose();
}

void Skeleton::releasePose() const
{
    if (cachedPose)
        data->releasePose(cachedPose);
    cachedPose = nullptr;
    poseIsStale = true;
}

Ref<Node> Skeleton::copy() const
{
    return Ref<Skeleton>::adopt(new Skeleton(*this));
}

void Skeleton::setData(SkeletonData* newData)
{
    releasePose();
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

SkeletonData::PoseKey Skeleton::poseKey() const
{
    SkeletonData::PoseKey key;
    key.current = current.animation;
    key.currentTime = current.animation ? current.poseTime() : 0;
    if (fading.animation && mixDuration > 0) {
        key.fading = fading.animation;
        key.fadingTime = fading.poseTime();
        key.mix = std::clamp(mixTime / mixDuration, 0.0f, 1.0f);
    }
    key.rootScaleX = rootScaleX;
    return key;
}

const Skeleton::Pose& Skeleton::pose() const
{
    if (cachedPose && !poseIsStale)
        return *cachedPose;
    const SkeletonData::PoseKey key = poseKey();
    // Fighters that walk or strike in step show one pose, made once.
    if (!cachedPose || !(cachedPose->key == key)) {
        // Let go first, so that a pose nobody else shows is made again in place.
        if (cachedPose)
            data->releasePose(cachedPose);
        cachedPose = data->acquirePose(key);
    }
    poseIsStale = false;
    return *cachedPose;
}

std::optional<Vec2> Skeleton::getBonePosition(std::string_view bone) const
{
    const int index = data ? data->rig->findBone(bone) : -1;
    if (index < 0)
        return std::nullopt;
    const Transform& world = data->worldOf(const_cast<Pose&>(pose()))[static_cast<std::size_t>(index)];
    return Vec2(world.tx, world.ty);
}

const std::optional<Rect>& Skeleton::poseBounds() const
{
    Pose& present = const_cast<Pose&>(pose());
    if (!present.boundsKnown)
        data->bound(present);
    return present.bounds;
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

void Skeleton::prefetchDrawing() const
{
    // Drawing reads what plays, beyond the line the pose is on, and then compares the key of the pose it showed, to
    // let go of it or to draw its pictures.
    __builtin_prefetch(&rootScaleX);
    if (cachedPose) {
        const auto* bytes = reinterpret_cast<const char*>(cachedPose);
        for (std::size_t at = 0; at < sizeof(Pose); at += cacheLine)
            __builtin_prefetch(bytes + at);
    }
}

void Skeleton::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    if (!data || !renderer.isInView(toWorld * data->reach))
        return;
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
    ProgramState* const program = getProgramState();
    // The pose's pictures are shared with every skeleton in step; each only moves them by its own transform.
    const bool tinted = color != colors::white;
    for (const Pose::Drawn& drawn : present.drawn) {
        // A tint only darkens, so corners with no alpha untinted have none tinted either, and the standard program
        // adds nothing of them in any of the slots' blends. A node's own program may draw them all the same.
        if (drawn.untinted.a == 0 && !program)
            continue;
        const SkeletonData::Shown& shown = *drawn.shown;
        if (shown.texture != material.texture || shown.blend != material.blend || program != material.program)
            flush();
        material = {shown.texture, shown.blend, program};
        // White leaves a colour as it is, so the untinted colour is the tinted one's.
        const Color tint = tinted ? (color * drawn.slotColor * shown.region->color).premultiplied() : drawn.untinted;
        Quad& quad = batch.emplace_back();
        for (std::size_t i = 0; i < quad.size(); ++i)
            quad[i] = {toWorld * drawn.corners[i], shown.uvs[i], tint};
    }
    flush();
}

} // namespace engine
