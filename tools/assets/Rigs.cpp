#include "tools/assets/Rigs.h"

#include "tools/assets/Builder.h"
#include "tools/assets/Cast.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sheets.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// The bones that launch shots, show flashes and carry labels; none has a fallback.
constexpr std::string_view fighterBones[] = {"root", "bullet", "throw", "slash_long", "slash_short", "bone_head"};
/// The animations of a fighter, and the shortest each may be: hits land only past these times.
constexpr std::pair<std::string_view, double> fighterAnimations[] = {
    {"Idle", 0.1}, {"Move", 0.1},  {"Stun", 0.1},    {"Attack", 0.317}, {"SKill", 0.367},   {"Buff", 0.367},
    {"Damaged", 0.1}, {"Death", 1.8}, {"Business", 0.1}, {"Nawabari", 0.1}, {"Walk", 0.1}};
/// The side of a shared page of figure pieces.
constexpr int pageSide = 2048;

/// The latest key of an animation: its length.
double animationLength(const nlohmann::json& animation)
{
    double length = 0;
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
    std::string out = fmt::format("\n{}\nsize: {},{}\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n", page,
                                  width, height);
    for (const Placement& placement : placements) {
        const Picture& part = *placement.picture;
        out += fmt::format("{}\n  rotate: false\n  xy: {}, {}\n  size: {}, {}\n  orig: {}, {}\n  offset: 0, 0\n"
                           "  index: -1\n",
                           part.name, placement.x, placement.y, part.width, part.height, part.width, part.height);
    }
    return out;
}

} // namespace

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
    for (std::string_view bone : fighterBones)
        if (!bones.contains(std::string(bone)))
            problems.add(file, 0, "no bone \"{}\": the battle needs it", bone);
    for (auto [name, shortest] : fighterAnimations) {
        auto found = rig["animations"].find(std::string(name));
        if (found == rig["animations"].end())
            problems.add(file, 0, "no animation \"{}\"", name);
        else if (double length = animationLength(*found); length < shortest)
            problems.add(file, 0, "\"{}\" lasts {:.2f} s; it must last {:.2f} s or more", name, length, shortest);
    }
    for (const auto& [name, animation] : rig["animations"].items())
        if (animation.contains("bones") && animation["bones"].contains("root") &&
            animation["bones"]["root"].contains("scale"))
            problems.add(file, 0, "\"{}\" keys the root's scale, which turns the figure round", name);
}

std::set<std::string, std::less<>> buildRigs(const fs::path& rigs, const fs::path& cast, const fs::path& output,
                                             Problems& problems)
{
    std::set<std::string, std::less<>> built;
    std::error_code error;
    fs::path spine = output / "spine";
    for (const auto& entry : fs::directory_iterator(rigs, error)) {
        if (entry.path().extension() != ".json")
            continue;
        std::string json = readFile(entry.path()).value_or("");
        Problems found;
        checkSkeleton(json, entry.path().string(), found);
        for (const Problem& problem : found.all())
            problems.add(problem.file, problem.line, "{}", problem.reason);
        if (found.empty() && writeIfChanged(spine / entry.path().filename(), json))
            built.insert("spine/" + entry.path().filename().string());
    }

    std::vector<RigLook> looks = castRigLooks(cast, problems);
    if (looks.empty() || !problems.empty())
        return built;
    // Looks go onto pages in cast order until a page is full.
    std::vector<std::vector<const RigLook*>> pages(1);
    std::vector<Picture> pagePictures;
    for (const RigLook& look : looks) {
        std::vector<Picture> trial = pagePictures;
        trial.insert(trial.end(), look.parts.begin(), look.parts.end());
        int width = 0, height = 0;
        packPictures(trial, pageSide, width, height);
        if (height > pageSide && !pages.back().empty()) {
            pages.emplace_back();
            trial = look.parts;
        }
        pagePictures = std::move(trial);
        pages.back().push_back(&look);
    }
    fs::file_time_type sources = std::max(fs::last_write_time(cast / "cast.tsv", error),
                                          fs::last_write_time(cast / "kit.svg", error));
    for (std::size_t index = 0; index < pages.size(); ++index) {
        std::string page = fmt::format("cast_{}.png", index + 1);
        std::vector<Picture> pictures;
        std::vector<std::size_t> firsts;
        for (const RigLook* look : pages[index]) {
            firsts.push_back(pictures.size());
            pictures.insert(pictures.end(), look->parts.begin(), look->parts.end());
        }
        int width = 0, height = 0;
        std::vector<Placement> placements = packPictures(pictures, pageSide, width, height);
        fs::file_time_type drawn = fs::last_write_time(spine / page, error);
        if ((error || drawn < sources) && !renderSheet(placements, width, height, spine / page, problems))
            return built;
        built.insert("spine/" + page);
        for (std::size_t n = 0; n < pages[index].size(); ++n) {
            const RigLook& look = *pages[index][n];
            std::vector<Placement> own;
            for (const Placement& placement : placements) {
                auto at = static_cast<std::size_t>(placement.picture - pictures.data());
                if (at >= firsts[n] && at < firsts[n] + look.parts.size())
                    own.push_back(placement);
            }
            if (writeIfChanged(spine / look.atlas, atlasText(page, width, height, own)))
                built.insert("spine/" + look.atlas);
        }
    }
    return built;
}

} // namespace assets
