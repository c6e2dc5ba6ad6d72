/*
 * Checks skeleton files, draws posed figures as SVG, and builds the atlases that the skeletons
 * take their pieces from. buildRigs copies the skeletons that pass checkSkeleton, then packs the
 * cast's looks onto shared pages, adds copies of a few interface pictures in the room left over,
 * and writes one atlas per look. buildProps does the like for props, with a single page. Both read
 * built or source pictures, pack them, draw a page only when it is out of date, and return the
 * paths they built relative to the output folder. Problems already in the list stop the pages from
 * being drawn, so the order of the build steps matters.
 */
#include "tools/assets/Rigs.h"

#include "tools/assets/Builder.h"
#include "tools/assets/Cast.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sheets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// The bones that launch shots, show flashes and carry labels; none has a fallback.
constexpr std::string_view fighterBones[] = {"root", "bullet", "throw", "slash_long", "slash_short", "bone_head"};
/// The animations of a fighter, and the shortest each may be: hits land only past these times.
constexpr std::pair<std::string_view, double> fighterAnimations[] = {
    {"Idle", 0.1},    {"Move", 0.1},  {"Stun", 0.1},     {"Attack", 0.317}, {"SKill", 0.367}, {"Buff", 0.367},
    {"Damaged", 0.1}, {"Death", 1.8}, {"Business", 0.1}, {"Nawabari", 0.1}, {"Walk", 0.1}};
/// The scale the battle loads fighters at, and the highest a shot may leave from, in points above the feet.
constexpr double fighterScale = 0.15, maxLaunchHeight = 50;
/// The heights a figure's setup pose may stand at once scaled, in points: about 110.
constexpr double shortestFigure = 80, tallestFigure = 160;
/// The pieces every figure atlas holds.
constexpr std::string_view figureRegions[] = {"head", "torso", "arm", "leg", "weapon", "aura"};
/// The side of a shared page of figure pieces.
constexpr int pageSide = 2048;
/// The interface's pictures that every fighter draws beside its body: its shadow and its bar. Each cast page holds a
/// copy of them, so that a crowd of fighters draws from its bodies' pages alone and its batches do not break at
/// every fighter.
constexpr std::string_view besideBody[] = {"shadow.png", "business_bar_back.png", "enemy_bar_gauge.png"};

/// A picture of a built sheet that a cast page holds a copy of, with the sheet's padding around it, so that
/// filtering reads the same neighbours on either texture.
struct BorrowedPicture {
    std::string name;
    // The sheet's texture, not its property list; its time also decides whether a cast page is out
    // of date.
    fs::path sheetPicture;
    // The picture's place in the sheet without the padding; buildRigs widens it by the padding
    // when it copies.
    SheetFrame frame;
};

/// The texels of a page that no picture takes, nor the padding around one.
class FreeSpace {
public:
    FreeSpace(const std::vector<Placement>& placements, int width, int height) : width(width), height(height)
    {
        // The figures' pieces are taken first, so that no borrowed picture can land on one or on
        // its padding.
        for (const Placement& placement : placements)
            take({placement.x, placement.y, placement.x + placement.picture->width,
                  placement.y + placement.picture->height});
    }

    /// The top left of the first room of that size, row by row, which is then taken; where there is none, the page
    /// grows down to make room, and `pageHeight` with it.
    std::pair<int, int> take(int blockWidth, int blockHeight, int& pageHeight)
    {
        // The search goes down without a limit, so a block must fit the width with padding on both
        // sides, or no row would ever take it.
        for (int y = sheetPadding;; ++y) {
            // The height follows the row being tried, so it grows only when the block would reach
            // below the page. On a page 500 high with a padding of 2, a block 24 high tried at row
            // 480 needs 480 + 24 + 2 = 506.
            height = std::max(height, y + blockHeight + sheetPadding);
            for (int x = sheetPadding; x + blockWidth + sheetPadding <= width;) {
                const Box wanted{x, y, x + blockWidth, y + blockHeight};
                // Boxes that merely touch do not overlap, since right and bottom lie one past the
                // last texel.
                const auto in = std::find_if(taken.begin(), taken.end(), [&](const Box& box) {
                    return box.left < wanted.right && wanted.left < box.right && box.top < wanted.bottom &&
                           wanted.top < box.bottom;
                });
                if (in == taken.end()) {
                    take(wanted);
                    pageHeight = std::max(pageHeight, height);
                    return {x, y};
                }
                // Jumps past the box in the way instead of trying each column. An overlapping box
                // ends to the right of x, so x always moves on.
                x = in->right;
            }
        }
    }

private:
    /// A picture with its padding, which nothing else may reach.
    struct Box {
        // The right and bottom edges are exclusive.
        int left, top, right, bottom;
    };

    void take(Box box)
    {
        // The padding is added on the outside here, so callers pass the bare block and the next
        // one still keeps its distance.
        taken.push_back(
            {box.left - sheetPadding, box.top - sheetPadding, box.right + sheetPadding, box.bottom + sheetPadding});
    }

    int width;
    int height;
    std::vector<Box> taken;
};

/// The pictures of `besideBody` as the built sheets hold them; a problem for one that no sheet holds.
std::vector<BorrowedPicture> borrowedPictures(const FrameIndex& frames, const fs::path& output, Problems& problems)
{
    std::vector<BorrowedPicture> borrowed;
    for (std::string_view name : besideBody) {
        const auto info = frames.find(name);
        std::string texture;
        // A picture that is not in the index, or has no sheet, gets an empty map, so it ends in
        // the same problem below as one its sheet does not list.
        const auto sheet = info == frames.end() || info->second.sheet.empty()
                               ? std::map<std::string, SheetFrame, std::less<>>{}
                               : readSheetFrames(output / info->second.sheet, &texture);
        const auto frame = sheet.find(name);
        if (frame == sheet.end() || texture.empty()) {
            problems.add((output / "images").string(), 0, "{} is in no built sheet; the cast pages hold a copy of it",
                         name);
            // Goes on with the next name, so that one run reports every missing picture.
            continue;
        }
        // The property list names its texture relative to itself, so the path starts from the
        // list's own folder.
        borrowed.push_back({std::string(name), (output / info->second.sheet).parent_path() / texture, frame->second});
    }
    return borrowed;
}

/// The latest key of an animation: its length.
double animationLength(const nlohmann::json& animation)
{
    double length = 0;
    // Only bone and slot timelines count towards the length. A key without a time counts as 0, the
    // form skeleton files use for a key at the start.
    for (const char* group : {"bones", "slots"}) {
        if (!animation.contains(group))
            continue;
        for (const auto& [name, timelines] : animation[group].items())
            for (const auto& [kind, keys] : timelines.items())
                for (const auto& key : keys)
                    length = std::max(length, key.value("time", 0.0));
    }
    return length;
}

std::string atlasText(std::string_view page, int width, int height, const std::vector<Placement>& placements)
{
    // This is the text form of a Spine atlas: a blank line, the page and its settings, then the
    // regions. Only the placements passed in are listed, so several atlases can share one page.
    std::string out =
        fmt::format("\n{}\nsize: {},{}\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n", page, width, height);
    for (const Placement& placement : placements) {
        const Picture& part = *placement.picture;
        // The original size equals the packed size and the offset is 0 because pieces are neither
        // trimmed nor rotated; an index of -1 means that the region is not part of a numbered
        // series.
        out += fmt::format("{}\n  rotate: false\n  xy: {}, {}\n  size: {}, {}\n  orig: {}, {}\n  offset: 0, 0\n"
                           "  index: -1\n",
                           part.name, placement.x, placement.y, part.width, part.height, part.width, part.height);
    }
    return out;
}

/// A bone's place in the figure: where its origin is and how far it is turned, in degrees anticlockwise.
struct BonePlace {
    double x = 0, y = 0, rotation = 0;
    /// How much the bone and what hangs from it are stretched along its own axes.
    double scaleX = 1, scaleY = 1;
};

} // namespace

namespace {

/// The value of a timeline at a time, straight between its keys; `field` is read from each key.
double sample(const nlohmann::json& keys, double seconds, std::string_view field, double missing = 0)
{
    // Without keys the value is the one that changes nothing: 0 for angles and offsets, which are
    // added, and 1 for scales, which are multiplied. Callers pass that 1 themselves.
    if (!keys.is_array() || keys.empty())
        return missing;
    auto value = [&](const nlohmann::json& key) { return key.value(std::string(field), missing); };
    // Before the first key its value holds, just as the last key's value holds after the end.
    if (seconds <= keys.front().value("time", 0.0))
        return value(keys.front());
    // The keys must stand in order of time, as the first one at or past `seconds` ends the span.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        double from = keys[i - 1].value("time", 0.0), to = keys[i].value("time", 0.0);
        if (seconds <= to) {
            // With keys of 10 at 0 s and 30 at 0.5 s, a time of 0.2 s gives a share of 0.4 and so
            // 10 + 20 * 0.4 = 18.
            double share = to > from ? (seconds - from) / (to - from) : 1;
            return value(keys[i - 1]) + (value(keys[i]) - value(keys[i - 1])) * share;
        }
    }
    return value(keys.back());
}

/// A slot's opacity at a time, from the alpha of its colour keys.
double slotOpacity(const nlohmann::json* timelines, double seconds)
{
    if (!timelines || !timelines->contains("color"))
        return 1;
    // The alphas are copied into keys of their own so that sample() can read them as plain
    // numbers.
    nlohmann::json alphas = nlohmann::json::array();
    for (const auto& key : (*timelines)["color"]) {
        std::string colour = key.value("color", "ffffffff");
        // Colours are eight hex digits with the alpha last: "ffffff80" gives 128 / 255, about 0.5.
        // A colour of another length counts as opaque.
        alphas.push_back({{"time", key.value("time", 0.0)},
                          {"alpha", colour.size() == 8 ? std::stoi(colour.substr(6), nullptr, 16) / 255.0 : 1.0}});
    }
    return sample(alphas, seconds, "alpha");
}

} // namespace

// Poses the bones first, then paints one picture of the look for each slot, from back to front.
// The result is an SVG document of the given size, or an empty string when the skeleton cannot be
// parsed or lacks bones or slots.
std::string figurePicture(std::string_view skeletonJson, const RigLook& look, int width, int height, double scale,
                          std::string_view animationName, double seconds)
{
    nlohmann::json rig = nlohmann::json::parse(skeletonJson, nullptr, false);
    if (rig.is_discarded() || !rig.contains("bones") || !rig.contains("slots"))
        return {};
    // Stays null when no animation is asked for or the skeleton has none of that name; the figure
    // then stands in its setup pose.
    const nlohmann::json* animation = nullptr;
    if (!animationName.empty() && rig.contains("animations") && rig["animations"].contains(std::string(animationName)))
        animation = &rig["animations"][std::string(animationName)];
    // Gives the timelines of one bone or slot, or null where the animation does not move it. The
    // pointer leads into `rig`, so it lasts only as long as that does.
    auto timelinesOf = [&](std::string_view group, const std::string& name) -> const nlohmann::json* {
        if (!animation || !animation->contains(std::string(group)) || !(*animation)[std::string(group)].contains(name))
            return nullptr;
        return &(*animation)[std::string(group)][name];
    };
    constexpr double degrees = 3.14159265358979323846 / 180;
    std::map<std::string, BonePlace> places;
    for (const auto& bone : rig["bones"]) {
        std::string name = bone.value("name", "");
        // A parent must come before its children in the file, or they would hang from the origin.
        // The root names no parent and so gets a default place: at 0, 0, unturned and at scale 1.
        BonePlace parent = places[bone.value("parent", "")];
        double x = bone.value("x", 0.0), y = bone.value("y", 0.0), rotation = bone.value("rotation", 0.0);
        double scaleX = bone.value("scaleX", 1.0), scaleY = bone.value("scaleY", 1.0);
        // Keys are relative to the setup pose: angles and offsets are added to it and scales
        // multiply it.
        if (const nlohmann::json* timelines = timelinesOf("bones", name)) {
            if (timelines->contains("rotate"))
                rotation += sample((*timelines)["rotate"], seconds, "angle");
            if (timelines->contains("translate")) {
                x += sample((*timelines)["translate"], seconds, "x");
                y += sample((*timelines)["translate"], seconds, "y");
            }
            if (timelines->contains("scale")) {
                scaleX *= sample((*timelines)["scale"], seconds, "x", 1);
                scaleY *= sample((*timelines)["scale"], seconds, "y", 1);
            }
        }
        // The bone's offset is stretched by its parent's scale, then turned by its parent's
        // rotation. Under a parent at 10, 20 turned 90 degrees, an offset of 5, 0 lands at 10, 25.
        double turn = parent.rotation * degrees;
        x *= parent.scaleX;
        y *= parent.scaleY;
        places[name] = {parent.x + x * std::cos(turn) - y * std::sin(turn),
                        parent.y + x * std::sin(turn) + y * std::cos(turn), parent.rotation + rotation,
                        parent.scaleX * scaleX, parent.scaleY * scaleY};
    }
    // Skins come in two forms: an array of skins that each hold their attachments, where the first
    // is used, or an object with the skins by name, where "default" is used.
    const nlohmann::json& skins = rig["skins"].is_array() ? rig["skins"][0]["attachments"] : rig["skins"]["default"];
    std::string inside;
    // Slots stand in drawing order, and SVG paints later elements over earlier ones, so the order
    // must be kept.
    for (const auto& slot : rig["slots"]) {
        std::string attachment = slot.value("attachment", "");
        std::string slotName = slot.value("name", "");
        // A slot may change what it shows: the last key at or before the time holds.
        if (const nlohmann::json* timelines = timelinesOf("slots", slotName);
            timelines && timelines->contains("attachment"))
            for (const auto& key : (*timelines)["attachment"])
                if (key.value("time", 0.0) <= seconds)
                    attachment = key.contains("name") && key["name"].is_string() ? key["name"].get<std::string>() : "";
        auto part = std::find_if(look.parts.begin(), look.parts.end(),
                                 [&](const Picture& picture) { return picture.name == attachment; });
        // A slot is passed over when it is empty, when the look has no picture of that name, or
        // when the skin does not say where the picture goes.
        if (part == look.parts.end() || !skins.contains(slotName) || !skins[slotName].contains(attachment))
            continue;
        const nlohmann::json& region = skins[slotName][attachment];
        const BonePlace& bone = places[slot.value("bone", "")];
        // The region's offset is measured along the bone's own axes, so the bone's scale and turn
        // apply to it before the bone's position is added.
        double turn = bone.rotation * degrees, x = region.value("x", 0.0) * bone.scaleX,
               y = region.value("y", 0.0) * bone.scaleY;
        double centreX = bone.x + x * std::cos(turn) - y * std::sin(turn);
        double centreY = bone.y + x * std::sin(turn) + y * std::cos(turn);
        // SVG allows no negative width or height, so the size takes the scale without its sign;
        // the sign still counts in the offset above.
        double w = region.value("width", 0.0) * scale * std::abs(bone.scaleX),
               h = region.value("height", 0.0) * scale * std::abs(bone.scaleY);
        // The part's own document, set into the figure: its box and its shapes.
        std::size_t open = part->svg.find('>'), box = part->svg.find("viewBox=\"");
        // The 9 is the length of `viewBox="`. The part must have that attribute in double quotes,
        // and its first ">" must close the svg tag, since the shapes are read from there to the
        // last "</svg>".
        std::string viewBox = part->svg.substr(box + 9, part->svg.find('"', box + 9) - box - 9);
        std::string shapes = part->svg.substr(open + 1, part->svg.rfind("</svg>") - open - 1);
        // The animated alpha is lowered to 0.85 of itself for a slot with a colour in the setup
        // pose, whatever that colour is.
        double opacity = slotOpacity(timelinesOf("slots", slotName), seconds) * (slot.contains("color") ? 0.85 : 1);
        // The skeleton's y goes up from the feet and its angles run anticlockwise, while SVG's y
        // goes down and its angles run clockwise, so both change sign. In a 100 by 120 picture at
        // scale 0.5, a centre of 10, 40 lands at 50 + 5 = 55 and 120 - 4 - 20 = 96. The inner svg
        // starts at minus half its size, so the part turns about its centre.
        inside += fmt::format(
            "<g transform=\"translate({:.2f} {:.2f}) rotate({:.2f})\" opacity=\"{:.2f}\"><svg x=\"{:.2f}\" "
            "y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" viewBox=\"{}\" "
            "preserveAspectRatio=\"none\" overflow=\"visible\">{}</svg></g>",
            width / 2.0 + centreX * scale, height - 4 - centreY * scale,
            -(bone.rotation + region.value("rotation", 0.0)), opacity, -w / 2, -h / 2, w, h, viewBox, shapes);
    }
    // The ellipse under the feet comes before the parts, so that they are painted over it.
    return fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">"
        "<ellipse cx=\"{2}\" cy=\"{3}\" rx=\"{4}\" ry=\"{5}\" fill=\"#14101c\" opacity=\"0.35\"/>{6}</svg>",
        width, height, width / 2.0, height - 6, width * 0.3, 5, inside);
}

void checkSkeleton(std::string_view json, const std::string& file, Problems& problems)
{
    nlohmann::json rig = nlohmann::json::parse(json, nullptr, false);
    if (rig.is_discarded() || !rig.contains("bones") || !rig.contains("animations")) {
        problems.add(file, 0, "not a skeleton file with bones and animations");
        return;
    }
    std::set<std::string> bones;
    for (const auto& bone : rig["bones"])
        bones.insert(bone.value("name", ""));
    // The animations and the pieces of the skin are looked at even when a bone is missing, so one
    // run shows the faults together.
    for (std::string_view bone : fighterBones)
        if (!bones.contains(std::string(bone)))
            problems.add(file, 0, "no bone \"{}\": the battle needs it", bone);
    // Shots fly at their bone's height but hit by the feet: a launch bone too high misses the fighter's own street.
    std::map<std::string, double> heights;
    for (const auto& bone : rig["bones"]) {
        std::string name = bone.value("name", "");
        // Adds up the y offsets from the root down, so a parent must be listed before its
        // children. At a scale of 0.15 a launch bone at 330 stands at 49.5 and passes; one at 340
        // stands at 51 and is reported.
        heights[name] = heights[bone.value("parent", "")] + bone.value("y", 0.0);
        if ((name == "bullet" || name == "throw") && heights[name] * fighterScale >= maxLaunchHeight)
            problems.add(file, 0, "bone \"{}\" is {:.0f} points above the feet once scaled; shots need it under {:.0f}",
                         name, heights[name] * fighterScale, maxLaunchHeight);
    }
    // Names must match letter for letter, the capital K of "SKill" included. The length is the
    // latest key, so an "Attack" whose last key is at 0.3 s is too short for 0.317.
    for (auto [name, shortest] : fighterAnimations) {
        auto found = rig["animations"].find(std::string(name));
        if (found == rig["animations"].end())
            problems.add(file, 0, "no animation \"{}\"", name);
        else if (double length = animationLength(*found); length < shortest)
            problems.add(file, 0, "\"{}\" lasts {:.2f} s; it must last {:.2f} s or more", name, length, shortest);
    }
    // Every slot shows a region of its skin, and every region is a piece of the cast's atlases.
    const nlohmann::json* skin = nullptr;
    if (rig.contains("skins") && rig["skins"].is_object() && rig["skins"].contains("default"))
        skin = &rig["skins"]["default"];
    for (const auto& slot : rig.value("slots", nlohmann::json::array())) {
        std::string name = slot.value("name", ""), attachment = slot.value("attachment", "");
        if (!attachment.empty() && (!skin || !skin->contains(name) || !(*skin)[name].contains(attachment)))
            problems.add(file, 0, "slot \"{}\" shows \"{}\", which its skin lacks", name, attachment);
    }
    // This covers what the skin holds for every slot, not just what the setup pose shows, because
    // an animation may switch a slot to another region.
    if (skin)
        for (const auto& [slot, attachments] : skin->items())
            for (const auto& [region, ignored] : attachments.items())
                if (std::find(std::begin(figureRegions), std::end(figureRegions), region) == std::end(figureRegions))
                    problems.add(file, 0, "\"{}\" is not a piece of the figures' atlases", region);
    // The setup pose's height places the health bar, the labels and the speech bubbles over the figure.
    if (skin) {
        constexpr double degrees = 3.14159265358979323846 / 180;
        // The bones are placed as in figurePicture, but from the setup pose's offsets and
        // rotations alone.
        std::map<std::string, BonePlace> places;
        for (const auto& bone : rig["bones"]) {
            const BonePlace parent = places[bone.value("parent", "")];
            const double turn = parent.rotation * degrees, x = bone.value("x", 0.0), y = bone.value("y", 0.0);
            places[bone.value("name", "")] = {parent.x + x * std::cos(turn) - y * std::sin(turn),
                                              parent.y + x * std::sin(turn) + y * std::cos(turn),
                                              parent.rotation + bone.value("rotation", 0.0)};
        }
        // Starts at the feet, so the result is the height above 0 of the highest edge shown.
        double top = 0;
        for (const auto& slot : rig.value("slots", nlohmann::json::array())) {
            const std::string name = slot.value("name", ""), attachment = slot.value("attachment", "");
            if (attachment.empty() || !skin->contains(name) || !(*skin)[name].contains(attachment))
                continue;
            const nlohmann::json& region = (*skin)[name][attachment];
            const BonePlace& bone = places[slot.value("bone", "")];
            const double turn = bone.rotation * degrees, x = region.value("x", 0.0), y = region.value("y", 0.0);
            // The region's own turn adds to the bone's.
            const double across = (bone.rotation + region.value("rotation", 0.0)) * degrees;
            // Half the height of the upright box around the turned region. One 100 wide and 200
            // high reaches 100 above its centre when upright, but 50 when turned by 90 degrees.
            const double half = std::abs(region.value("width", 0.0) / 2 * std::sin(across)) +
                                std::abs(region.value("height", 0.0) / 2 * std::cos(across));
            top = std::max(top, bone.y + x * std::sin(turn) + y * std::cos(turn) + half);
        }
        // At a scale of 0.15 the limits are about 533 and 1067 in the skeleton's own units; a top
        // at 730 gives 109.5 and passes.
        if (top * fighterScale < shortestFigure || top * fighterScale > tallestFigure)
            problems.add(file, 0,
                         "the setup pose stands {:.0f} points tall once scaled; bars and bubbles sit on it, so it "
                         "must stand {:.0f} to {:.0f}",
                         top * fighterScale, shortestFigure, tallestFigure);
    }
    // A scale timeline on the root is enough to be reported, whatever its keys hold. Other bones
    // may be scaled, and the root may still be turned or moved.
    for (const auto& [name, animation] : rig["animations"].items())
        if (animation.contains("bones") && animation["bones"].contains("root") &&
            animation["bones"]["root"].contains("scale"))
            problems.add(file, 0, "\"{}\" keys the root's scale, which turns the figure round", name);
}

// Works in two stages: the skeletons one by one, then the cast's pages and atlases. The
// interface's sheets must already be built in `output`, because pictures are copied from them. On
// an early return the set holds what was built up to then.
std::set<std::string, std::less<>> buildRigs(const fs::path& rigs, const fs::path& cast, const fs::path& output,
                                             const FrameIndex& frames, Problems& problems)
{
    std::set<std::string, std::less<>> built;
    std::error_code error;
    fs::path spine = output / "spine";
    // With an error code a missing folder gives an empty listing instead of an exception.
    for (const auto& entry : fs::directory_iterator(rigs, error)) {
        if (entry.path().extension() != ".json")
            continue;
        // A file that cannot be read becomes an empty text, which checkSkeleton then reports as no
        // skeleton.
        std::string json = readFile(entry.path()).value_or("");
        // Each skeleton gets a list of its own, so that a broken one is held back without stopping
        // the others.
        Problems found;
        checkSkeleton(json, entry.path().string(), found);
        // The reason is passed as an argument because it is finished text, in which braces must
        // not be read as format fields.
        for (const Problem& problem : found.all())
            problems.add(problem.file, problem.line, "{}", problem.reason);
        if (found.empty() && writeIfChanged(spine / entry.path().filename(), json))
            built.insert("spine/" + entry.path().filename().string());
    }

    // The cast's faults are reported with its portraits; a broken cast builds no atlases.
    Problems castProblems;
    std::vector<RigLook> looks = castRigLooks(cast, castProblems);
    if (looks.empty() || !problems.empty() || !castProblems.empty())
        return built;
    std::vector<BorrowedPicture> borrowed = borrowedPictures(frames, output, problems);
    if (!problems.empty())
        return built;
    // Looks go onto pages in cast order until a page is full.
    std::vector<std::vector<const RigLook*>> pages(1);
    std::vector<Picture> pagePictures;
    for (const RigLook& look : looks) {
        // Packs the page's pictures again with the new look added, to see whether they still fit
        // together.
        std::vector<Picture> trial = pagePictures;
        trial.insert(trial.end(), look.parts.begin(), look.parts.end());
        int width = 0, height = 0;
        packPictures(trial, pageSide, width, height);
        // If a third look brings the height to 2100, over 2048, it opens the next page and the
        // trial starts again from its parts alone. The test for an empty page lets a look that is
        // too tall by itself take a page rather than leave an empty one behind.
        if (height > pageSide && !pages.back().empty()) {
            pages.emplace_back();
            trial = look.parts;
        }
        pagePictures = std::move(trial);
        pages.back().push_back(&look);
    }
    // The latest change among the sources; a page older than this is drawn again. A file whose
    // time cannot be read gives the earliest time there is, so it does not affect the maximum.
    fs::file_time_type sources =
        std::max(fs::last_write_time(cast / "cast.tsv", error), fs::last_write_time(cast / "kit.svg", error));
    // A sheet drawn anew may have moved or changed its pictures, so the copies on the pages must
    // follow.
    for (const BorrowedPicture& picture : borrowed)
        sources = std::max(sources, fs::last_write_time(picture.sheetPicture, error));
    for (std::size_t index = 0; index < pages.size(); ++index) {
        std::string page = fmt::format("cast_{}.png", index + 1);
        std::vector<Picture> pictures;
        // For each look on the page, the index of its first picture, by which its placements are
        // found again below.
        std::vector<std::size_t> firsts;
        for (const RigLook* look : pages[index]) {
            firsts.push_back(pictures.size());
            pictures.insert(pictures.end(), look->parts.begin(), look->parts.end());
        }
        int width = 0, height = 0;
        // The placements point into `pictures`, which must not grow from here on.
        std::vector<Placement> placements = packPictures(pictures, pageSide, width, height);
        // The borrowed pictures go where the figures left room, so the figures keep their places and the page its
        // size; they are copied in, texel for texel, once the figures are drawn.
        std::vector<Placement> copies;
        std::vector<TexelCopy> texels;
        // Sized at once because `copies` keeps pointers to its elements, which a growing vector
        // would leave dangling.
        std::vector<Picture> copied(borrowed.size());
        FreeSpace room(placements, width, height);
        for (std::size_t n = 0; n < borrowed.size(); ++n) {
            const SheetFrame& frame = borrowed[n].frame;
            const int blockWidth = frame.width + 2 * sheetPadding, blockHeight = frame.height + 2 * sheetPadding;
            // May raise `height`, so the page is drawn and the atlases are written only after the
            // last picture has its room.
            const auto spot = room.take(blockWidth, blockHeight, height);
            // Takes the padding along. With a padding of 2, a 40 by 20 frame at 100, 60 copies 44
            // by 24 texels from 98, 58; if the room is at 300, 500, the picture itself then starts
            // at 302, 502.
            texels.push_back(
                {frame.x - sheetPadding, frame.y - sheetPadding, blockWidth, blockHeight, spot.first, spot.second});
            copied[n] = {borrowed[n].name, {}, frame.width, frame.height, frame.slice, {}, 0};
            copies.push_back({&copied[n], spot.first + sheetPadding, spot.second + sheetPadding});
        }
        // Lists the borrowed pictures alone; the figures' pieces are found through the atlases.
        const std::string list = sheetPropertyList(copies, page);
        const fs::path plist = spine / fs::path(page).replace_extension(".plist");
        fs::file_time_type last = fs::last_write_time(spine / page, error);
        // The error here is that of the page's own time, set when there is no page yet. Comparing
        // the list also catches borrowed pictures that changed place or size, and a list that is
        // missing.
        if (error || last < sources || readFile(plist) != list) {
            // The page must be drawn before the copies go in, as they are written into the
            // finished picture.
            if (!renderSheet(placements, width, height, spine / page, problems))
                return built;
            // Grouped so that each sheet is handled once per page, however many pictures come from
            // it.
            std::map<fs::path, std::vector<TexelCopy>> bySheet;
            for (std::size_t n = 0; n < borrowed.size(); ++n)
                bySheet[borrowed[n].sheetPicture].push_back(texels[n]);
            for (const auto& [sheet, texelsOfSheet] : bySheet)
                if (!copyTexels(sheet, spine / page, texelsOfSheet, problems))
                    return built;
            // Written last, once the page holds the pictures that it lists.
            writeIfChanged(plist, list);
        }
        // Named even when the page was up to date, so the set tells what belongs to the build and
        // not just what was drawn this time.
        built.insert("spine/" + page);
        built.insert("spine/" + plist.filename().string());
        for (std::size_t n = 0; n < pages[index].size(); ++n) {
            const RigLook& look = *pages[index][n];
            std::vector<Placement> own;
            for (const Placement& placement : placements) {
                // The distance from the start of `pictures` is the picture's index. If the first
                // look has 6 parts and the second has 6 too, the second owns 6 to 11.
                auto at = static_cast<std::size_t>(placement.picture - pictures.data());
                if (at >= firsts[n] && at < firsts[n] + look.parts.size())
                    own.push_back(placement);
            }
            // The atlas text is made on every run, with the page's final size, whether or not the
            // page was drawn again.
            if (writeIfChanged(spine / look.atlas, atlasText(page, width, height, own)))
                built.insert("spine/" + look.atlas);
        }
    }
    return built;
}

// Reads the drawings, checks the skeletons against them, then packs the regions of all atlases
// onto one page. A skeleton belongs to the drawing with the same file name before the extension.
std::set<std::string, std::less<>> buildProps(const fs::path& props, const fs::path& iconFile, const fs::path& output,
                                              Problems& problems)
{
    std::set<std::string, std::less<>> built;
    std::error_code error;
    fs::path spine = output / "spine";
    IconSet icons = IconSet::read(iconFile);
    std::vector<fs::path> drawings, skeletons;
    for (const auto& entry : fs::directory_iterator(props, error))
        (entry.path().extension() == ".svg" ? drawings : skeletons).push_back(entry.path());
    // Directories are listed in no set order; sorting makes the drawings' problems come out in the
    // same order each time.
    std::sort(drawings.begin(), drawings.end());
    // Every atlas's regions, by atlas, all packed onto one page.
    std::map<std::string, std::vector<Picture>> regions;
    // Drawings are read with the icons, so a change to the icon file also makes the page out of
    // date.
    fs::file_time_type sources = fs::last_write_time(iconFile, error);
    for (const fs::path& drawing : drawings) {
        for (Picture& picture : readPictures(drawing, icons, problems)) {
            // Cuts the last four characters, so "crate.png" becomes "crate"; the skeleton checks
            // below compare with this short name.
            picture.name = picture.name.substr(0, picture.name.size() - 4); // atlas regions go without ".png"
            regions[drawing.stem().string()].push_back(std::move(picture));
        }
        sources = std::max(sources, fs::last_write_time(drawing, error));
    }
    for (const fs::path& skeleton : skeletons) {
        if (skeleton.extension() != ".json")
            continue;
        std::string json = readFile(skeleton).value_or("");
        nlohmann::json rig = nlohmann::json::parse(json, nullptr, false);
        auto own = regions.find(skeleton.stem().string());
        if (rig.is_discarded() || !rig.contains("skins") || !rig["skins"].contains("default")) {
            problems.add(skeleton.string(), 0, "not a skeleton file with a default skin");
            // Goes on with the next skeleton, as the checks below need the default skin.
            continue;
        }
        for (const auto& slot : rig.value("slots", nlohmann::json::array())) {
            std::string name = slot.value("name", ""), attachment = slot.value("attachment", "");
            if (!attachment.empty() &&
                !(rig["skins"]["default"].contains(name) && rig["skins"]["default"][name].contains(attachment)))
                problems.add(skeleton.string(), 0, "slot \"{}\" shows \"{}\", which its skin lacks", name, attachment);
        }
        // A skeleton without a drawing of its own has no regions to compare with, so this check is
        // left out for it.
        if (own != regions.end())
            for (const auto& [slot, attachments] : rig["skins"]["default"].items())
                for (const auto& attachment : attachments.items()) {
                    const std::string& region = attachment.key();
                    if (std::none_of(own->second.begin(), own->second.end(),
                                     [&](const Picture& picture) { return picture.name == region; }))
                        problems.add(skeleton.string(), 0, "\"{}\" is not a region of {}.svg", region,
                                     skeleton.stem().string());
                }
        // Problems with slots or regions do not hold back this copy; they stop the page and the
        // atlases below.
        if (writeIfChanged(spine / skeleton.filename(), json))
            built.insert("spine/" + skeleton.filename().string());
    }
    if (regions.empty() || !problems.empty())
        return built;
    // Joined in the map's order, which the loop over the atlases below must follow for its ranges
    // to be right.
    std::vector<Picture> all;
    for (const auto& [atlas, pictures] : regions)
        all.insert(all.end(), pictures.begin(), pictures.end());
    int width = 0, height = 0;
    std::vector<Placement> placements = packPictures(all, pageSide, width, height);
    constexpr std::string_view page = "props.png";
    fs::file_time_type drawn = fs::last_write_time(spine / page, error);
    // Draws only when the page is missing or older than a source; a failed drawing returns before
    // any atlas is written.
    if ((error || drawn < sources) && !renderSheet(placements, width, height, spine / page, problems))
        return built;
    built.insert("spine/" + std::string(page));
    // The index of the current atlas's first picture in `all`. With atlases of 3 and 2 pictures,
    // the first owns 0 to 2 and the second 3 and 4.
    std::size_t first = 0;
    for (const auto& [atlas, pictures] : regions) {
        std::vector<Placement> own;
        for (const Placement& placement : placements) {
            auto at = static_cast<std::size_t>(placement.picture - all.data());
            if (at >= first && at < first + pictures.size())
                own.push_back(placement);
        }
        // Must move on for every atlas, after its own placements are picked and before the next
        // one's.
        first += pictures.size();
        if (writeIfChanged(spine / (atlas + ".atlas"), atlasText(page, width, height, own)))
            built.insert("spine/" + atlas + ".atlas");
    }
    return built;
}

} // namespace assets
