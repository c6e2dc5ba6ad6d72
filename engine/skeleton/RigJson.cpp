/*
 * Turns skeleton JSON into a Rig. Bones, slots, the default skin and animations are read in that
 * order, because the later sections look up names among the bones and slots already stored and
 * keep them as indexes. The helpers throw RigError on bad content; parseRig catches it, along with
 * the JSON library's own exceptions, and returns nothing, so a half-read rig does not get out.
 * Lengths are multiplied by the scale while they are read, angles and scale factors are not.
 */
#include "engine/skeleton/Rig.h"

#include <cmath>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

/// A damaged file: the message says what is wrong.
struct RigError {
    std::string message;
};

/// Larger figures mean a damaged file; they would not even fit a float.
constexpr double largestNumber = 1e9;

float number(const Json& object, const char* key, float fallback)
{
    // On a value that is not an object, find gives end(), so a misplaced list or string reads as
    // having no members. A member of the wrong type also takes the fallback; only a number out of
    // range is an error.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return fallback;
    const double value = found->get<double>();
    // Written as a negation so that a NaN, for which each comparison is false, is refused too.
    if (!(std::abs(value) <= largestNumber))
        throw RigError{std::string("\"") + key + "\" is out of range"};
    return static_cast<float>(value);
}

/// A control point of a curve given as a list.
float number(const Json& points, std::size_t index)
{
    const Json& point = points[index];
    if (!point.is_number() || !(std::abs(point.get<double>()) <= largestNumber))
        throw RigError{"a curve has a bad control point"};
    return static_cast<float>(point.get<double>());
}

// Returns a copy of its own, so the fallback may be a temporary, as in the nested calls of
// parseSkin. A member that is not a string counts as missing.
std::string text(const Json& object, const char* key, std::string_view fallback = {})
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string(fallback);
}

/// "rrggbbaa", or "rrggbb" for an opaque colour.
Color parseColor(const std::string& hex)
{
    if (hex.size() != 6 && hex.size() != 8)
        throw RigError{"colour \"" + hex + "\" is not rrggbbaa"};
    std::uint32_t value = 0;
    for (char digit : hex) {
        // "F" is lowered to "f", and 'f' - 'a' + 10 gives 15. The casts matter because the
        // character functions are undefined for a negative char.
        const int nibble = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0'
                           : std::isxdigit(static_cast<unsigned char>(digit))
                               ? std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10
                               : -1;
        if (nibble < 0)
            throw RigError{"colour \"" + hex + "\" is not rrggbbaa"};
        value = (value << 4) | static_cast<std::uint32_t>(nibble);
    }
    // Six digits are shifted up to make room for a full alpha: "ff8000" becomes ff8000ff, read
    // below as 255, 128, 0 and 255.
    if (hex.size() == 6)
        value = (value << 8) | 0xFF;
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

BoneInheritance parseInheritance(const std::string& name)
{
    static const std::pair<std::string_view, BoneInheritance> names[] = {
        {"normal", BoneInheritance::Normal},
        {"onlyTranslation", BoneInheritance::OnlyTranslation},
        {"noRotationOrReflection", BoneInheritance::NoRotationOrReflection},
        {"noScale", BoneInheritance::NoScale},
        {"noScaleOrReflection", BoneInheritance::NoScaleOrReflection},
    };
    for (const auto& [key, inheritance] : names)
        if (key == name)
            return inheritance;
    // The caller supplies "normal" when the member is missing, so only a name outside the table
    // ends up here.
    throw RigError{"unknown bone transform \"" + name + "\""};
}

SlotBlend parseBlend(const std::string& name)
{
    static const std::pair<std::string_view, SlotBlend> names[] = {
        {"normal", SlotBlend::Normal},
        {"additive", SlotBlend::Additive},
        {"multiply", SlotBlend::Multiply},
        {"screen", SlotBlend::Screen},
    };
    for (const auto& [key, blend] : names)
        if (key == name)
            return blend;
    throw RigError{"unknown blend \"" + name + "\""};
}

/// The key's curve: "stepped", four numbers in an array, or the first number with "c2" to "c4" beside it.
RigCurve parseCurve(const Json& key)
{
    RigCurve curve;
    const auto found = key.find("curve");
    if (found == key.end())
        return curve;
    if (found->is_string()) {
        if (*found == "stepped")
            curve.kind = RigCurve::Kind::Stepped;
        else if (*found != "linear")
            throw RigError{"unknown curve " + found->dump()};
        return curve;
    }
    curve.kind = RigCurve::Kind::Bezier;
    // A list has to hold exactly four items and begin with a number; a shorter, longer or nested
    // one ends in the error below.
    if (found->is_array() && found->size() == 4 && (*found)[0].is_number()) {
        const auto& points = *found;
        curve.x1 = number(points, 0), curve.y1 = number(points, 1);
        curve.x2 = number(points, 2), curve.y2 = number(points, 3);
    } else if (found->is_number()) {
        // Members left out keep the curve's default points: a lone 0.25 gives (0.25, 0) and (1,
        // 1).
        curve.x1 = number(key, "curve", 0);
        curve.y1 = number(key, "c2", 0);
        curve.x2 = number(key, "c3", 1);
        curve.y2 = number(key, "c4", 1);
    } else {
        throw RigError{"unknown curve " + found->dump()};
    }
    // With both x values within 0 to 1, x never runs backwards along the curve, which the search
    // in RigCurve::ease relies on. The y values stay free, so a curve may overshoot its keys.
    curve.x1 = std::clamp(curve.x1, 0.0f, 1.0f);
    curve.x2 = std::clamp(curve.x2, 0.0f, 1.0f);
    return curve;
}

const Json& member(const Json& object, const char* key)
{
    // Static, so that a reference to it can be returned. Loops over a missing section then simply
    // run zero times, with no check at the caller.
    static const Json none = Json::object();
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

/// Reads the keys of one timeline; `read` fills a key's values from its JSON.
template <class Read>
RigTimeline parseKeys(RigTimeline::Kind kind, int target, const Json& keys, Read read)
{
    if (!keys.is_array())
        throw RigError{"a timeline is not a list of keys"};
    RigTimeline timeline{kind, target, {}};
    for (const Json& key : keys) {
        RigKey parsed;
        parsed.time = number(key, "time", 0);
        parsed.curve = parseCurve(key);
        read(key, parsed);
        // Sampling searches the keys by halving and needs them in ascending order. Equal times are
        // allowed and make a sudden jump.
        if (!timeline.keys.empty() && parsed.time < timeline.keys.back().time)
            throw RigError{"keys out of order"};
        timeline.keys.push_back(std::move(parsed));
    }
    return timeline;
}

void parseBones(const Json& bones, float scale, Rig& rig)
{
    for (const Json& bone : bones) {
        RigBone parsed;
        parsed.name = text(bone, "name");
        if (parsed.name.empty())
            throw RigError{"a bone has no name"};
        // The search sees only the bones stored so far, so a parent that is found has a lower
        // index, as updateWorld needs. A bone that names itself or a later one fails here, which
        // also rules out cycles.
        if (const std::string parent = text(bone, "parent"); !parent.empty()) {
            parsed.parent = rig.findBone(parent);
            if (parsed.parent < 0)
                throw RigError{"bone \"" + parsed.name + "\" comes before its parent \"" + parent + "\""};
        } else if (!rig.bones.empty()) {
            // Only the first bone may go without a parent, so a rig has exactly one root.
            throw RigError{"bone \"" + parsed.name + "\" has no parent"};
        }
        parsed.x = number(bone, "x", 0) * scale;
        parsed.y = number(bone, "y", 0) * scale;
        parsed.rotation = number(bone, "rotation", 0);
        parsed.scaleX = number(bone, "scaleX", 1);
        parsed.scaleY = number(bone, "scaleY", 1);
        parsed.shearX = number(bone, "shearX", 0);
        parsed.shearY = number(bone, "shearY", 0);
        parsed.inheritance = parseInheritance(text(bone, "transform", "normal"));
        rig.bones.push_back(std::move(parsed));
    }
    if (rig.bones.empty())
        throw RigError{"no bones"};
}

void parseSlots(const Json& slots, Rig& rig)
{
    for (const Json& slot : slots) {
        RigSlot parsed;
        parsed.name = text(slot, "name");
        // A missing bone name is looked up as empty text and finds nothing, since parseBones
        // refuses bones without a name.
        parsed.bone = rig.findBone(text(slot, "bone"));
        if (parsed.bone < 0)
            throw RigError{"slot \"" + parsed.name + "\" names an unknown bone"};
        if (const std::string color = text(slot, "color"); !color.empty())
            parsed.color = parseColor(color);
        parsed.attachment = text(slot, "attachment");
        parsed.blend = parseBlend(text(slot, "blend", "normal"));
        rig.slots.push_back(std::move(parsed));
    }
    // Keeps one map for each slot, in the same order, so parseSkin can index by slot; a slot
    // without attachments has an empty map.
    rig.attachments.resize(rig.slots.size());
}

/// The default skin, written as a map of skins or as a list of named ones. Other attachment kinds are left out.
void parseSkin(const Json& skins, float scale, Rig& rig)
{
    const Json* attachments = nullptr;
    // The check comes first because the const operator[] must not be asked for a key that is not
    // there.
    if (skins.is_object() && skins.contains("default"))
        attachments = &skins["default"];
    else if (skins.is_array())
        for (const Json& skin : skins)
            if (text(skin, "name") == "default")
                attachments = &member(skin, "attachments");
    // A file without a default skin is still valid; its slots just have no attachments.
    if (!attachments)
        return;
    for (const auto& [slotName, byName] : attachments->items()) {
        const int slot = rig.findSlot(slotName);
        if (slot < 0)
            throw RigError{"the skin names an unknown slot \"" + slotName + "\""};
        for (const auto& [name, attachment] : byName.items()) {
            // A missing type counts as a region. Other kinds are passed over without an error.
            if (text(attachment, "type", "region") != "region")
                continue;
            RigRegion region;
            // The picture's name is taken from "path", else "name", else the attachment's own key.
            region.path = text(attachment, "path", text(attachment, "name", name));
            region.x = number(attachment, "x", 0) * scale;
            region.y = number(attachment, "y", 0) * scale;
            region.rotation = number(attachment, "rotation", 0);
            region.scaleX = number(attachment, "scaleX", 1);
            region.scaleY = number(attachment, "scaleY", 1);
            region.width = number(attachment, "width", 0) * scale;
            region.height = number(attachment, "height", 0) * scale;
            if (const std::string color = text(attachment, "color"); !color.empty())
                region.color = parseColor(color);
            // Stored under its key rather than its path: slots and attachment keys refer to the
            // former, the atlas to the latter.
            rig.attachments[slot].emplace(name, std::move(region));
        }
    }
}

RigAnimation parseAnimation(const std::string& name, const Json& animation, float scale, const Rig& rig)
{
    using Kind = RigTimeline::Kind;
    RigAnimation parsed{name, 0, {}};
    // Only the "bones" and "slots" of an animation are read. Other sections are passed over, but
    // an unknown property within these two fails the whole file.
    for (const auto& [boneName, timelines] : member(animation, "bones").items()) {
        const int bone = rig.findBone(boneName);
        if (bone < 0)
            throw RigError{fmt::format(R"(animation "{}" names an unknown bone "{}")", name, boneName)};
        for (const auto& [kindName, keys] : timelines.items()) {
            if (kindName == "rotate") {
                parsed.timelines.push_back(parseKeys(Kind::Rotate, bone, keys, [](const Json& key, RigKey& out) {
                    // "angle" wins over "value" when both are there.
                    out.values[0] = number(key, "angle", number(key, "value", 0));
                }));
            } else if (kindName == "translate" || kindName == "shear") {
                // A translation is a length and follows the scale; shear is in degrees and must
                // not.
                const float factor = kindName == "translate" ? scale : 1;
                const Kind kind = kindName == "translate" ? Kind::Translate : Kind::Shear;
                parsed.timelines.push_back(parseKeys(kind, bone, keys, [factor](const Json& key, RigKey& out) {
                    out.values[0] = number(key, "x", 0) * factor;
                    out.values[1] = number(key, "y", 0) * factor;
                }));
            } else if (kindName == "scale") {
                parsed.timelines.push_back(parseKeys(Kind::Scale, bone, keys, [](const Json& key, RigKey& out) {
                    // Scale keys are factors, so a missing one has to be 1 to leave the setup
                    // scale as it is; 0 would flatten the bone.
                    out.values[0] = number(key, "x", 1);
                    out.values[1] = number(key, "y", 1);
                }));
            } else {
                throw RigError{fmt::format(R"(animation "{}" keys an unknown bone property "{}")", name, kindName)};
            }
        }
    }
    for (const auto& [slotName, timelines] : member(animation, "slots").items()) {
        const int slot = rig.findSlot(slotName);
        if (slot < 0)
            throw RigError{fmt::format(R"(animation "{}" names an unknown slot "{}")", name, slotName)};
        for (const auto& [kindName, keys] : timelines.items()) {
            if (kindName == "attachment") {
                parsed.timelines.push_back(parseKeys(Kind::Attachment, slot, keys, [](const Json& key, RigKey& out) {
                    // A null or missing name becomes empty text, which hides the slot's picture
                    // from that key on.
                    out.attachment = text(key, "name");
                }));
            } else if (kindName == "color" || kindName == "rgba") {
                parsed.timelines.push_back(parseKeys(Kind::Color, slot, keys, [](const Json& key, RigKey& out) {
                    // "color" is tried first, then "rgba"; a key with neither is opaque white.
                    const Color color = parseColor(text(key, "color", text(key, "rgba", "ffffffff")));
                    out.values = {static_cast<float>(color.r) / 255.0F, static_cast<float>(color.g) / 255.0F,
                                  static_cast<float>(color.b) / 255.0F, static_cast<float>(color.a) / 255.0F};
                }));
            } else {
                throw RigError{fmt::format(R"(animation "{}" keys an unknown slot property "{}")", name, kindName)};
            }
        }
    }
    // Keys are in ascending order, so the last one of each timeline is its latest. Empty timelines
    // are skipped because back() needs an element; with no keys at all the duration stays 0.
    for (const RigTimeline& timeline : parsed.timelines)
        if (!timeline.keys.empty())
            parsed.duration = std::max(parsed.duration, timeline.keys.back().time);
    return parsed;
}

} // namespace

std::optional<Rig> parseRig(std::string_view json, float scale, std::string* error)
{
    try {
        const Json root = Json::parse(json);
        if (!root.is_object())
            throw RigError{"not a skeleton"};
        Rig rig;
        parseBones(member(root, "bones"), scale, rig);
        parseSlots(member(root, "slots"), rig);
        parseSkin(member(root, "skins"), scale, rig);
        // The library's default object type sorts its keys, so animations are stored by name
        // rather than in the file's order. Bones and slots must be complete by now, as their
        // indexes go into the timelines.
        for (const auto& [name, animation] : member(root, "animations").items())
            rig.animations.push_back(parseAnimation(name, animation, scale, rig));
        return rig;
    } catch (const RigError& failure) {
        // The caller may pass no place for the message. It is written only on failure, so on
        // success older text in it remains; the returned optional is what tells the two apart.
        if (error)
            *error = failure.message;
    } catch (const Json::exception& failure) {
        if (error)
            *error = failure.what();
    }
    return std::nullopt;
}

} // namespace engine
