/*
 * Checks the names that are fixed in the code against the built pictures and rigs, the shader
 * sources and the font list, and collects what does not fit as problems. The constant tables hold
 * the names, and one Inventory object walks them through its check methods, which share the
 * references given to its constructor and change nothing but the problem list. Some checks also go
 * through table columns, since certain pictures must lie on a given sheet or have a given width.
 * The picture index that these checks rely on can be read from a built image folder; in it an
 * empty sheet name marks a picture with a file of its own.
 */
#include "tools/assets/Inventory.h"

#include "core/plain/GameTypes.h"
#include "tools/assets/Sheet.h"

#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <fstream>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// A name the game loads, and what it is for.
struct Needed {
    std::string_view name;
    std::string_view why;
};

// These may lie on a sheet or in files of their own: needPicture looks for the name alone and does
// not ask where the picture is.
constexpr Needed battlePictures[] = {
    {"business_bar_back.png", "the business bar's back"},
    {"enemy_bar_gauge.png", "the enemies' health bars"},
    {"shadow.png", "the shadow under every fighter"},
    {"effect_iteamBG01.png", "the glow behind the strong box"},
    {"effect_teleport.png", "a teleport"},
    {"meteo_strike.png", "the meteor strike"},
    {"meteo_strike_ring.png", "the meteor strike's ring"},
    {"talkbox.png", "the fighters' speech bubbles"},
    {"talkbox_2.png", "the fighters' speech bubbles"},
    {"Effect_Skill_DogCurse.png", "the dog curse"},
    {"Effect_Skill_SpeedDebuff.png", "the slowing debuff"},
    {"Effect_Skill_Direct_Dotdamage.png", "the damage over time"},
    {"Effect_Skill_Direct_Weak.png", "the weakening debuff"},
    {"back_club_light1.png", "the club's turning lights"},
    {"back_club_light2.png", "the club's turning lights"},
    {"back_club_light3.png", "the club's turning lights"},
};

/// Frame sheets of the battle: "<sheet>_01.png" on, each on the sheet of its name.
constexpr std::pair<std::string_view, int> battleSheets[] = {
    {"stun", 5}, {"sleeping", 5}, {"explosion_violate", 5}, {"fire_5", 25}};

/// Grounds that are no table's: the training street and the parking lot of the fights between players.
constexpr std::string_view fixedGrounds[] = {"train_front.png", "parkinglot_front.png", "parkinglot_back.png"};
/// Grounds repeat every this many points, so their pictures are exactly this wide.
constexpr int groundWidth = 1024;

/// The sheets that the title loads before the main screen.
constexpr std::string_view titleSheets[] = {"title_g",  "effect", "icon",     "icon7",
                                            "business", "flags",  "region_g", "icon_shop"};

/// Table pictures that must lie on one of the title's sheets, as the screens that show them find them there.
struct Placed {
    std::string_view table, column, sheet;
};
// This list is about the place alone: a cell whose picture is not in the index at all gives no
// message here.
constexpr Placed placedPictures[] = {
    {"WarRegion", "icon", "region_g"},
    {"Gangster", "portraitSuper", "icon7"},
};

/// The table pictures that are grounds.
constexpr std::pair<std::string_view, std::string_view> groundColumns[] = {
    {"Stage_List", "front"}, {"Stage_List", "back"}, {"Outgoing", "frontImage"}, {"Outgoing", "backImage"}};

// The names carry their "spine/" folder because the set of built rigs is keyed that way.
constexpr Needed rigFiles[] = {
    {"spine/Man_Normal_Melee.json", "the skeleton that a fighter without its own falls back to"},
    {"spine/Atlas_Myun_Normal.atlas", "the look that a fighter without its own falls back to"},
    {"spine/Man_Normal_Range.json", "the title's runners"},
    {"spine/woman_Normal_Melee.json", "the title's counter girl"},
    {"spine/Atlas_Countergirl_01.atlas", "the title's counter girl"},
    {"spine/Atlas_yunbyun01_Normal.atlas", "the title's first runner"},
    {"spine/Atlas_yunbyun02_Normal.atlas", "the title's second runner"},
    {"spine/Atlas_yunbyun03_Normal.atlas", "the title's third runner"},
    {"spine/supportfire.atlas", "the support charges"},
    {"spine/support_friend.atlas", "a friend's support charges"},
};

/// Skeletons of things other than fighters, and the animations the game plays on them.
struct Prop {
    // The stem of both files: "strongbox" stands for spine/strongbox.json and
    // spine/strongbox.atlas, and the prop needs the two of them.
    std::string_view skeleton;
    std::vector<std::string_view> animations;
    std::string_view why;
};
// This is const and not constexpr because the animations are held in vectors, whose memory cannot
// be carried over from compile time.
const Prop props[] = {
    {"strongbox", {"strongbox_close", "strongbox_open"}, "the strong box"},
    {"supportfire", {"Move01", "Move02", "Move03"}, "the support charges"},
    {"Spawngold_Ganster", {"Spawngold_Ganster"}, "the gold a fallen enemy drops"},
    {"Spawngold_strongbox", {"Spawngold_strongbox"}, "the strong box's gold"},
    {"Spawngem_strongbox", {"Spawngem_strongbox"}, "the strong box's gems"},
    {"Spawnticket_strongbox", {"Spawnticket_strongbox"}, "the strong box's ticket"},
    {"Spawnskull_strongbox", {"Spawnskull_strongbox"}, "the strong box's skulls"},
    {"Spawnfame_strongbox", {"Spawnfame_strongbox"}, "the strong box's fame"},
};

// Paths are relative to the shaders folder of the sources. shaderFiles() returns a view of this
// array, so it must stay at namespace scope and not become a local.
constexpr std::string_view shaders[] = {
    "shader2D/Flickering.fsh",
    "shader2D/Colorize.fsh",
    "shader2D/Glow.fsh",
    "shader2D/Flattening.fsh",
    "shader2D/Scanning.fsh",
    "shader2D/Grass.fsh",
    "shader2D/Blur.fsh",
    "shader2D/Outline.fsh",
    "shader2D/Outline2.fsh",
    "shader2D/Grey.fsh",
    "shader2D/GreyScale.fsh",
    "shader2D/lightVertexShader.vert",
    "shader2D/lightFragmentShader.frag",
    "shader2D/squareFragmentShader.frag",
    "Shaders/TextureBlur.fsh",
};

/// Fonts that screens name besides those of the languages: figures, and typed names.
constexpr std::string_view otherFonts[] = {"Montserrat-Bold.ttf", "SystemFont"};

// Keeps references to everything it is given, the two paths included, so the arguments must
// outlive the object. checkInventory makes and runs it in one expression, which guarantees that.
class Inventory {
public:
    Inventory(const TableSet& tables, const FrameIndex& frames, const FrameSet& files, const fs::path& sources,
              const fs::path& output, Problems& problems)
        : tables(tables), frames(frames), files(files), sources(sources), output(output), problems(problems)
    {}

    // No check uses what an earlier one found, so their order decides nothing but the order of the
    // messages.
    void run()
    {
        checkFixedPictures();
        checkPlaces();
        checkGrounds();
        checkHitSheets();
        checkRigs();
        checkShaders();
        checkFonts();
    }

private:
    const TableSet& tables;
    const FrameIndex& frames;
    const FrameSet& files;
    const fs::path& sources;
    const fs::path& output;
    Problems& problems;

    std::string art() const { return (sources / "art").string(); }

    void needPicture(std::string_view name, std::string_view why)
    {
        if (!frames.contains(name))
            problems.add(art(), 0, "no picture {}: {}", name, why);
    }

    // The index is keyed by picture and not by sheet, so this searches the frames for one that
    // lies on the plist. A sheet without frames therefore counts as missing.
    bool isSheet(std::string_view sheet) const
    {
        const std::string plist = fmt::format("images/{}.plist", sheet);
        return std::any_of(frames.begin(), frames.end(),
                           [&](const auto& frame) { return frame.second.sheet == plist; });
    }

    void checkFixedPictures()
    {
        for (std::string_view frame : rarityFrameImages)
            needPicture(frame, "the frame of a rarity");
        for (std::string_view frame : gradeBackFrameImages)
            needPicture(frame, "the back of a medal grade's frame");
        for (const auto& [mode, icon] : modeIcons)
            needPicture(icon, "the icon of a fight mode");
        for (const auto& [reward, icon] : rewardIcons)
            needPicture(icon, "the icon of a reward");
        for (std::string_view icon : toolImages)
            needPicture(icon, "a tool's icon, also a guild's emblem");
        for (std::string_view button : segmentButtonImages)
            needPicture(button, "a segment of a row of buttons");
        for (const Needed& picture : battlePictures)
            needPicture(picture.name, picture.why);
        // Frame numbers start at 1 and have two digits: "stun" with 5 frames needs stun_01.png to
        // stun_05.png, on images/stun.plist. A frame that exists but lies elsewhere counts as
        // missing too.
        for (const auto& [sheet, count] : battleSheets)
            for (int frame = 1; frame <= count; ++frame) {
                std::string name = fmt::format("{}_{:02d}.png", sheet, frame);
                auto found = frames.find(name);
                if (found == frames.end() || found->second.sheet != fmt::format("images/{}.plist", sheet)) {
                    problems.add(art(), 0, "no frame {} on the sheet {}: the battle plays its {} frames", name, sheet,
                                 count);
                    // Stopping at the first gap gives one message for a sheet that is missing
                    // altogether, instead of 25 for "fire_5".
                    break;
                }
            }
        for (std::string_view sheet : titleSheets)
            if (!isSheet(sheet))
                problems.add(art(), 0, "no sheet {}: the title loads images/{}.plist", sheet, sheet);
    }

    // Calls `each` with the table's file, the row's line and the value for the filled cells of one
    // column. A missing table, a row without a value and an empty cell are passed over silently,
    // so the callers deal with real values alone.
    template <typename Each>
    void eachCell(std::string_view tableName, std::string_view column, Each each)
    {
        const TableSource* table = tables.find(tableName);
        if (!table)
            return;
        for (const SheetRow& row : table->sheet.rows)
            if (auto value = row.get(column); value && !value->empty())
                each(table->sheet.file, row.line, *value);
    }

    void checkPlaces()
    {
        for (const Placed& placed : placedPictures)
            eachCell(placed.table, placed.column, [&](const std::string& file, int line, const std::string& picture) {
                auto found = frames.find(picture);
                const std::string plist = fmt::format("images/{}.plist", placed.sheet);
                // Sheets are compared by their full path, as the index stores them: "region_g"
                // becomes images/region_g.plist. A picture that is not in the index has no place
                // to compare and is passed over.
                if (found != frames.end() && found->second.sheet != plist)
                    problems.add(file, line, "{}: \"{}\" must lie on the sheet {}, not {}", placed.column, picture,
                                 placed.sheet, found->second.sheet.empty() ? "a file of its own" : found->second.sheet);
            });
    }

    void checkGround(const std::string& file, int line, std::string_view column, std::string_view picture)
    {
        auto found = frames.find(picture);
        if (found == frames.end())
            return; // reported with the table's other pictures
        // The width must match exactly, so a picture of 2048 points is reported although it is a
        // multiple of 1024.
        if (found->second.width != groundWidth)
            problems.add(file, line, "{}: \"{}\" is {} points wide; grounds repeat every {}", column, picture,
                         found->second.width, groundWidth);
    }

    void checkGrounds()
    {
        for (const auto& [table, named] : groundColumns) {
            // A plain variable for the lambda to capture, as some compilers refuse to capture a
            // structured binding.
            const std::string_view column = named;
            eachCell(table, column, [&](const std::string& file, int line, const std::string& picture) {
                checkGround(file, line, column, picture);
            });
        }
        // No table row names these, so needPicture has to report a missing one; checkGround
        // returns without a message in that case.
        for (std::string_view ground : fixedGrounds) {
            needPicture(ground, "a ground of the fights");
            checkGround(art(), 0, "ground", ground);
        }
    }

    void checkHitSheets()
    {
        // A hit effect's frames are found on the sheet of its name, which the battle loads first.
        eachCell("Gangster", "skillEffectHit", [&](const std::string& file, int line, const std::string& sheet) {
            // The cell may give the sheet with or without its extension: "hit.plist" and "hit"
            // both become "hit", whose first frame is hit_01.png. The 6 is the length of ".plist".
            std::string stem = sheet.ends_with(".plist") ? sheet.substr(0, sheet.size() - 6) : sheet;
            auto first = frames.find(stem + "_01.png");
            // The first frame stands for the whole sheet. If it is not in the index, nothing is
            // reported here.
            if (first != frames.end() && first->second.sheet != "images/" + stem + ".plist")
                problems.add(file, line, "skillEffectHit: {}_01.png lies on {}, not on the sheet {}", stem,
                             first->second.sheet.empty() ? "a file of its own" : first->second.sheet, sheet);
        });
    }

    void checkRigs()
    {
        for (const Needed& rig : rigFiles)
            if (!files.contains(rig.name))
                problems.add((sources / "rigs").string(), 0, "no {}: {}", rig.name, rig.why);
        for (const Prop& prop : props) {
            const std::string skeleton = fmt::format("spine/{}.json", prop.skeleton);
            // Messages point at the source file under rigs/props, although the animations are read
            // from the built copy in the output folder.
            const std::string where = (sources / "rigs" / "props" / fmt::format("{}.json", prop.skeleton)).string();
            // Without both files the animations are not looked at, so a missing prop gives a
            // single message.
            if (!files.contains(skeleton) || !files.contains(fmt::format("spine/{}.atlas", prop.skeleton))) {
                problems.add(where, 0, "no skeleton and atlas {}: {}", prop.skeleton, prop.why);
                continue;
            }
            // The last argument turns parse exceptions off: an unreadable or broken file gives a
            // discarded value, and the loop below then reports each of the prop's animations as
            // missing. The tests there run in order, so the "animations" member is indexed only
            // once it is known to exist.
            nlohmann::json rig = nlohmann::json::parse(readFile(output / skeleton).value_or(""), nullptr, false);
            for (std::string_view animation : prop.animations)
                if (rig.is_discarded() || !rig.contains("animations") ||
                    !rig["animations"].contains(std::string(animation)))
                    problems.add(where, 0, "no animation \"{}\": the game plays it on {}", animation, prop.why);
        }
    }

    // Unlike the rigs, shaders are looked for in the sources and not among the built files.
    void checkShaders()
    {
        for (std::string_view shader : shaderFiles())
            if (!fs::is_regular_file(sources / "shaders" / shader))
                problems.add((sources / "shaders").string(), 0, "no {}: the game compiles it at the start", shader);
    }

    // Compares the keys of the top dictionary in fonts.plist with the font names that are needed.
    // If the file is missing, malformed or has no such dictionary, the set of keys stays empty and
    // each needed font is reported.
    void checkFonts()
    {
        const fs::path file = sources / "fonts.plist";
        tinyxml2::XMLDocument document;
        std::string text = readFile(file).value_or("");
        std::set<std::string, std::less<>> named;
        if (document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS && document.RootElement())
            if (const auto* dict = document.RootElement()->FirstChildElement("dict"))
                for (const auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
                    if (key->GetText())
                        named.insert(key->GetText());
        // Being a set, this reports a font once even if several languages share it.
        std::set<std::string, std::less<>> needed(std::begin(otherFonts), std::end(otherFonts));
        // Only the file name counts, so a font given as "fonts/Some.ttf" is looked up as
        // "Some.ttf".
        for (const auto& [language, font] : languageFonts)
            needed.insert(fs::path(font).filename().string());
        for (const std::string& font : needed)
            if (!named.contains(font))
                problems.add(file.string(), 0, "no face for {}: texts that ask for it would not draw", font);
    }
};

} // namespace

std::span<const std::string_view> shaderFiles()
{
    return shaders;
}

void checkInventory(const TableSet& tables, const FrameIndex& frames, const FrameSet& files, const fs::path& sources,
                    const fs::path& output, Problems& problems)
{
    Inventory(tables, frames, files, sources, output, problems).run();
}

// Gathers the frames listed by the sheets and the pictures that are files of their own. A folder
// that cannot be opened gives an empty index and no exception, because the error code takes the
// failure.
FrameIndex readFrameIndex(const fs::path& images)
{
    FrameIndex index;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(images, error)) {
        const fs::path& path = entry.path();
        if (path.extension() == ".plist" && path.filename() != "sheets.plist") {
            // A PNG with a plist of the same name beside it is the sheet's image and not a picture
            // of its own: next to title_g.plist, title_g.png is passed over.
            for (const auto& [name, frame] : readSheetFrames(path))
                index.emplace(name, FrameInfo{"images/" + path.filename().string(), frame.width, frame.height});
        } else if (path.extension() == ".png" && !fs::exists(fs::path(path).replace_extension(".plist"))) {
            // The size stands big-endian in the header's first chunk.
            std::ifstream in(path, std::ios::binary);
            // Zeroed first, so that bytes a short or unreadable file does not supply count as 0
            // and are not left undefined.
            unsigned char header[24] = {};
            in.read(reinterpret_cast<char*>(header), sizeof header);
            // Joins four bytes with the highest first: 0, 0, 4, 0 give 4 << 8, which is 1024.
            auto word = [&](int at) {
                return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                                        header[at + 3]);
            };
            // A PNG begins with an 8-byte signature, then the length and type of its first chunk
            // at 4 bytes each, so the width stands at byte 16 and the height at byte 20.
            index.emplace(path.filename().string(), FrameInfo{"", word(16), word(20)});
        }
    }
    return index;
}

} // namespace assets
