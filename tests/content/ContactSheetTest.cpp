/*
 * Renders the built pictures, the cast, the animations, the street grounds and the tiled maps into
 * PNG files for a person to look at, with assertions on the parts a machine can judge. Apart from
 * the first case, which copies finished PNGs, the sheets share one path: sources become a vector
 * of Picture, a vector of Placement gives each picture its corner, and renderSheet writes the
 * file. A Placement holds a pointer into the picture vector, so that vector must stop growing
 * before the first placement is made. What goes wrong on the way collects in a Problems object,
 * whose description is printed when an assertion fails.
 */
#include "tests/support/TestPaths.h"
#include "tools/assets/Cast.h"
#include "tools/assets/Rigs.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sheets.h"

#include <charconv>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

namespace {

namespace fs = std::filesystem;

/// Every built sheet and street, in build/screens, for a look at the whole cast and kit at once.
TEST(ContactSheets, EverySheetAndStreetIsBuiltAndShown)
{
    fs::path images = test::assetFolder() / "images";
    int shown = 0;
    // The folder also holds the plists that belong to the sheets, so everything but PNG files is
    // passed over. An unreadable PNG ends the whole case, since the lines after it look into the
    // image.
    for (const auto& entry : fs::directory_iterator(images)) {
        if (entry.path().extension() != ".png")
            continue;
        auto image = assets::readPng(entry.path());
        ASSERT_TRUE(image) << entry.path();
        EXPECT_GT(image->width, 0);
        std::string name = entry.path().stem().string();
        if (name.ends_with("_front") || name.ends_with("_back")) {
            EXPECT_EQ(image->width, 1024) << name << ": grounds tile every 1024 points";
        }
        // Without overwrite_existing the second run would throw on the copies left by the first.
        fs::copy_file(entry.path(), test::screenFile("assets_" + name), fs::copy_options::overwrite_existing);
        ++shown;
    }
    // A packed sheet needs its plist beside the PNG, and the loop above would not notice a missing
    // one because it skips other extensions.
    for (std::string_view sheet : {"portraits", "icon7", "region_g", "tools", "ui", "icon", "badges"})
        EXPECT_TRUE(fs::exists(images / (std::string(sheet) + ".plist"))) << sheet;
    // A lower bound, so new pictures can be added freely while an empty or half-built folder still
    // fails.
    EXPECT_GE(shown, 5 + 16);
}

/// The whole cast standing in both looks, each on the skeleton its table row names.
TEST(ContactSheets, TheWholeCastStandsInBothLooks)
{
    fs::path sources = test::sourceFolder() / "assets";
    assets::Problems problems;
    std::vector<assets::RigLook> looks = assets::castRigLooks(sources / "art" / "cast", problems);
    ASSERT_TRUE(problems.empty()) << problems.describe();
    // Maps an atlas path as the tables write it to the skeleton path of the same row. Both looks
    // of a gangster point to one skeleton, so each row adds its "spine" cell under two keys. An
    // absent cell falls back to an empty string instead of stopping the case.
    std::map<std::string, std::string> skeletonOfAtlas;
    assets::Sheet gangsters =
        assets::parseSheet(*assets::readFile(sources / "tables" / "Gangster.tsv"), "Gangster.tsv", problems);
    for (const assets::SheetRow& row : gangsters.rows)
        for (std::string_view column : {"atlas", "atlasSuper"})
            skeletonOfAtlas[row.get(column).value_or("")] = row.get("spine").value_or("");
    // The counter girls stand on their own skeleton; the title's runners and the fallback look on the fallback one.
    assets::Sheet girls =
        assets::parseSheet(*assets::readFile(sources / "tables" / "Business_Girl.tsv"), "Business_Girl.tsv", problems);
    for (const assets::SheetRow& row : girls.rows)
        skeletonOfAtlas[row.get("data").value_or("")] = row.get("spine").value_or("");
    // Twice the size the game draws them at, to be looked at.
    constexpr int width = 240, height = 300;
    constexpr double scale = 0.3;
    std::vector<assets::Picture> figures;
    for (const assets::RigLook& look : looks) {
        // The tables write atlases with their "spine/" folder while a look carries the bare file
        // name, so the prefix is put back before the search.
        auto skeleton = skeletonOfAtlas.find("spine/" + look.atlas);
        // Only the ordinary look of a line that no table names is ever shown.
        if (skeleton == skeletonOfAtlas.end() && look.atlas.ends_with("_Super.atlas"))
            continue;
        // Only the file name of the table's skeleton path is kept, because the rig sources lie
        // directly in the rigs folder. A look that no table names stands on Man_Normal_Melee.
        const fs::path rig = skeleton == skeletonOfAtlas.end() ? fs::path("Man_Normal_Melee.json")
                                                               : fs::path(skeleton->second).filename();
        std::string json = *assets::readFile(sources / "rigs" / rig);
        std::string svg = assets::figurePicture(json, look, width, height, scale);
        ASSERT_FALSE(svg.empty()) << look.atlas;
        figures.push_back({look.atlas, svg, width, height, {}, look.atlas, 0});
    }
    // With 80 gangsters and 6 counter girls, for example, this asks for 2 * 80 + 6 + 4 = 170
    // figures. A look skipped above by mistake, or a new one that no table names, changes the sum
    // and shows up here.
    EXPECT_EQ(figures.size(), 2 * gangsters.rows.size() + girls.rows.size() + 4)
        << "every gangster has both looks, then come the counter girls, the title's runners and the fallback look";
    // One row of a sheet holds a gangster's two looks side by side, in cast order.
    std::vector<assets::Placement> placements;
    // The number of columns must stay even, or a gangster's two looks could be split between the
    // end of one row and the start of the next.
    constexpr int columns = 16;
    // Figures fill the rows from left to right: number 17 lands in column 1 of row 1, at (240,
    // 300).
    for (std::size_t i = 0; i < figures.size(); ++i)
        placements.push_back(
            {&figures[i], static_cast<int>(i % columns) * width, static_cast<int>(i / columns) * height});
    // Rounds up so that a last row that is only partly filled still gets its height: 170 figures
    // give (170 + 15) / 16 = 11 rows.
    int rows = static_cast<int>((figures.size() + columns - 1) / columns);
    ASSERT_TRUE(
        assets::renderSheet(placements, columns * width, rows * height, test::screenFile("cast_figures"), problems))
        << problems.describe();
    // The sheet is read back from disk, so the checks below cover the written file and not just
    // the drawing. Shifting a pixel right by 24 leaves its top byte, which is zero where nothing
    // was drawn.
    auto sheet = assets::readPng(test::screenFile("cast_figures"));
    ASSERT_TRUE(sheet);
    // The first figure is drawn where it stands: its head sits above its feet, in the middle of its box.
    EXPECT_NE(sheet->at(width / 2, height - 80) >> 24, 0u) << "body";
    // The two probes share the middle column, x = 120, at y = 220 for the body and y = 80 for the
    // head. A figure drawn upside down could still pass, but one that is missing, shifted aside or
    // far too small does not.
    EXPECT_NE(sheet->at(width / 2, height - 220) >> 24, 0u) << "head";
    EXPECT_EQ(sheet->at(3, 3) >> 24, 0u) << "background";
}

/// Every animation of every fighter skeleton as a strip of poses, one strip to a row.
TEST(ContactSheets, EachAnimationIsAStripOfPoses)
{
    fs::path sources = test::sourceFolder() / "assets";
    assets::Problems problems;
    std::vector<assets::RigLook> looks = assets::castRigLooks(sources / "art" / "cast", problems);
    ASSERT_GE(looks.size(), 4u);
    // Each skeleton is shown with one look from the cast, some ordinary and some super. The atlas
    // name must match a look exactly, or the case stops before the look is used.
    const std::pair<std::string_view, std::string_view> skeletons[] = {
        {"Man_Normal_Melee", "Atlas_SlickDanny_Super.atlas"},
        {"Man_Normal_Range", "Atlas_TonyTwoStep.atlas"},
        {"woman_Normal_Melee", "Atlas_MonaVance.atlas"},
        {"woman_Normal_Range", "Atlas_VelvetJo_Super.atlas"}};
    // The number beside each animation is the length over which its poses are spread. The order
    // matters as well: it sets the rows of the strip, and the check at the end of the loop finds
    // the attack by its position.
    const std::pair<std::string_view, double> animations[] = {
        {"Idle", 1.0}, {"Move", 0.6},    {"Walk", 0.9},  {"Stun", 0.6},     {"Attack", 1.2},  {"SKill", 1.0},
        {"Buff", 1.0}, {"Damaged", 0.3}, {"Death", 2.0}, {"Business", 1.2}, {"Nawabari", 1.0}};
    constexpr int width = 160, height = 200, poses = 8;
    for (auto [skeleton, atlas] : skeletons) {
        auto look =
            std::find_if(looks.begin(), looks.end(), [&](const assets::RigLook& l) { return l.atlas == atlas; });
        ASSERT_NE(look, looks.end()) << atlas;
        std::string json = *assets::readFile(sources / "rigs" / (std::string(skeleton) + ".json"));
        std::vector<assets::Picture> frames;
        // Time runs from zero in steps of length / poses and stops one step short of the end. The
        // attack, 1.2 long, is drawn at 0, 0.15, 0.3 and so on up to 1.05.
        for (auto [animation, length] : animations)
            for (int pose = 0; pose < poses; ++pose)
                frames.push_back(
                    {std::string(animation),
                     assets::figurePicture(json, *look, width, height, 0.2, animation, length * pose / poses),
                     width,
                     height,
                     {},
                     "",
                     0});
        std::vector<assets::Placement> placements;
        // The frames were pushed animation by animation, eight at a time, so the quotient is the
        // animation's row and the remainder is the pose.
        for (std::size_t i = 0; i < frames.size(); ++i)
            placements.push_back(
                {&frames[i], static_cast<int>(i % poses) * width, static_cast<int>(i / poses) * height});
        fs::path strip = test::screenFile(fmt::format("animations_{}", skeleton));
        ASSERT_TRUE(assets::renderSheet(placements, poses * width, static_cast<int>(std::size(animations)) * height,
                                        strip, problems))
            << problems.describe();
        // A swing moves the front arm: two poses of the attack, the fifth strip, differ.
        const std::size_t attack = std::size_t{4} * poses;
        EXPECT_NE(frames[attack].svg, frames[attack + 2].svg) << skeleton;
    }
}

/// Every animation of the strong box, the loot and the support charges as a strip of poses, one strip to a row.
TEST(ContactSheets, EachPropAnimationIsAStripOfPoses)
{
    fs::path sources = test::sourceFolder() / "assets";
    assets::Problems problems;
    assets::IconSet icons =
        assets::IconSet::read(test::sourceFolder() / "node_modules/@iconify-json/game-icons/icons.json");
    // Each prop at a size to be looked at: its skeleton, the drawing of its atlas and how large a unit is drawn.
    const struct {
        // Skeleton and atlas are named apart because two drawings can share one skeleton, as
        // supportfire and support_friend do. The JSON is found by the first name and the SVG by
        // the second.
        std::string_view skeleton, atlas;
        double scale;
    } props[] = {{"strongbox", "strongbox", 1.6},
                 {"supportfire", "supportfire", 0.18},
                 {"supportfire", "support_friend", 0.18},
                 {"Spawngold_Ganster", "Spawngold_Ganster", 0.3},
                 {"Spawngold_strongbox", "Spawngold_strongbox", 0.3},
                 {"Spawngem_strongbox", "Spawngem_strongbox", 0.3},
                 {"Spawnticket_strongbox", "Spawnticket_strongbox", 0.3},
                 {"Spawnskull_strongbox", "Spawnskull_strongbox", 0.3},
                 {"Spawnfame_strongbox", "Spawnfame_strongbox", 0.3}};
    constexpr int width = 220, height = 200, poses = 8;
    std::vector<assets::Picture> frames;
    for (const auto& prop : props) {
        SCOPED_TRACE(prop.atlas);
        // Props are not part of the cast, so their look is put together here from the regions of
        // one SVG instead of coming from castRigLooks.
        assets::RigLook look{std::string(prop.atlas) + ".atlas", {}};
        for (assets::Picture& region :
             assets::readPictures(sources / "rigs" / "props" / (std::string(prop.atlas) + ".svg"), icons, problems)) {
            // Four characters are cut without looking at them, so every region name must end in
            // ".png": "lid.png" becomes "lid".
            region.name.resize(region.name.size() - 4); // atlas regions go without ".png"
            look.parts.push_back(std::move(region));
        }
        const std::string json = *assets::readFile(sources / "rigs" / "props" / (std::string(prop.skeleton) + ".json"));
        // The parsed copy serves only to find the animations and their lengths; figurePicture gets
        // the raw text.
        const nlohmann::json rig = nlohmann::json::parse(json);
        for (const auto& [animation, timelines] : rig["animations"].items()) {
            // The length is the latest key time found in any timeline, going down through group,
            // name and kind to the keys. A key without "time" counts as 0, so an animation whose
            // keys all lack it has length 0 and shows the same pose throughout.
            double length = 0;
            for (const auto& [group, named] : timelines.items())
                for (const auto& [name, kinds] : named.items())
                    for (const auto& [kind, keys] : kinds.items())
                        for (const auto& key : keys)
                            length = std::max(length, key.value("time", 0.0));
            // An index is remembered and not an iterator, because the pushes below may move the
            // vector's storage.
            const std::size_t first = frames.size();
            // Dividing by poses - 1 puts the last pose exactly on the last key: a length of 0.7 is
            // drawn at 0, 0.1 and so on up to 0.7. The fighters' strips divide by poses and leave
            // the end out.
            for (int pose = 0; pose < poses; ++pose)
                frames.push_back({animation,
                                  assets::figurePicture(json, look, width, height, prop.scale, animation,
                                                        length * pose / (poses - 1)),
                                  width,
                                  height,
                                  {},
                                  "",
                                  0});
            // At least one of the seven later poses must differ from the first. Comparing only the
            // last with the first would fail an animation that returns to where it began.
            EXPECT_TRUE(std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(first) + 1, frames.end(),
                                    [&](const assets::Picture& pose) { return pose.svg != frames[first].svg; }))
                << animation << " moves";
        }
    }
    ASSERT_TRUE(problems.empty()) << problems.describe();
    std::vector<assets::Placement> placements;
    for (std::size_t i = 0; i < frames.size(); ++i)
        placements.push_back({&frames[i], static_cast<int>(i % poses) * width, static_cast<int>(i / poses) * height});
    // The division leaves no remainder, since every animation added exactly eight frames.
    ASSERT_TRUE(assets::renderSheet(placements, poses * width, static_cast<int>(frames.size() / poses) * height,
                                    test::screenFile("animations_props"), problems))
        << problems.describe();
}

/// A PNG file as a data address that a drawing can hold.
std::string pngData(const fs::path& png)
{
    // This is the Base64 alphabet in its standard order; a character's position is the six-bit
    // value it stands for.
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // A file that can't be read gives no bytes, and the result is then the bare prefix. The
    // function reports nothing itself, so callers check for the file where it matters.
    const std::string bytes = assets::readFile(png).value_or("");
    std::string out = "data:image/png;base64,";
    // Three bytes become four characters. The first bytes of a PNG, 89 50 4E in hex, split into
    // the six-bit values 34, 21, 1 and 14, which gives "iVBO".
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        // The step through unsigned char keeps bytes from 0x80 up from turning negative, which
        // would fill the high bits and spoil the neighbouring bytes of the group.
        auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        };
        // Bytes past the end count as zero here, and the padding below marks them as absent. A
        // single last byte of 82 hex comes out as "gg==".
        const std::uint32_t group = byte(0) << 16 | (left > 1 ? byte(1) << 8 : 0) | (left > 2 ? byte(2) : 0);
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += left > 1 ? digits[(group >> 6) & 63] : '=';
        out += left > 2 ? digits[group & 63] : '=';
    }
    return out;
}

/// Every ground as a fight shows it: its back stretched behind, its front below, two tiles side by side so that a
/// seam shows. Half size, one ground to a row.
TEST(ContactSheets, EveryStreetStandsAsTheFightShowsIt)
{
    fs::path sources = test::sourceFolder() / "assets", images = test::assetFolder() / "images";
    assets::Problems problems;
    // Each pair is a back and a front, by file name. An empty back means that the ground is drawn
    // with its front alone, as for the train.
    std::vector<std::pair<std::string, std::string>> grounds;
    for (std::string_view table : {"Stage_List", "Outgoing"}) {
        assets::Sheet sheet = assets::parseSheet(*assets::readFile(sources / "tables" / (std::string(table) + ".tsv")),
                                                 std::string(table), problems);
        // The two tables hold the same pair under different column names, so the table decides
        // which columns are read.
        const bool street = table == "Stage_List";
        for (const assets::SheetRow& row : sheet.rows)
            grounds.emplace_back(row.get(street ? "back" : "backImage").value_or(""),
                                 row.get(street ? "front" : "frontImage").value_or(""));
    }
    grounds.emplace_back("parkinglot_back.png", "parkinglot_front.png");
    grounds.emplace_back("", "train_front.png");
    // The fight's view: a 432-point back from the top, the 220-point front over its foot.
    constexpr int tile = 1024, backHeight = 432, frontTop = 314, frontHeight = 220, viewHeight = 534;
    std::vector<assets::Picture> rows;
    for (const auto& [back, front] : grounds) {
        std::string inside = fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#14101c\"/>", tile, viewHeight);
        // Each tile is drawn 512 wide, once at x = 0 and once at x = 512, so a seam would show in
        // the middle of the row. At half size the front starts at 157 and is 110 high, ending at
        // 267, the height of the row.
        for (int x : {0, tile / 2}) {
            if (!back.empty())
                inside += fmt::format("<image x=\"{}\" y=\"0\" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" "
                                      "href=\"{}\"/>",
                                      x, tile / 2, backHeight / 2, pngData(images / back));
            inside += fmt::format("<image x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" preserveAspectRatio=\"none\" "
                                  "href=\"{}\"/>",
                                  x, frontTop / 2, tile / 2, frontHeight / 2, pngData(images / front));
        }
        // A missing front would otherwise leave an image without data, which is easy to overlook
        // in the finished sheet.
        ASSERT_TRUE(fs::exists(images / front)) << front;
        rows.push_back({front,
                        fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\">{}</svg>",
                                    tile, viewHeight / 2, inside),
                        tile,
                        viewHeight / 2,
                        {},
                        front,
                        0});
    }
    EXPECT_GE(rows.size(), 6u + 4u) << "six districts or more, the raids' grounds and the special grounds";
    std::vector<assets::Placement> placements;
    // The product is taken before the halving, so row 3 starts at 3 * 534 / 2 = 801.
    for (std::size_t i = 0; i < rows.size(); ++i)
        placements.push_back({&rows[i], 0, static_cast<int>(i) * viewHeight / 2});
    ASSERT_TRUE(assets::renderSheet(placements, tile, static_cast<int>(rows.size()) * viewHeight / 2,
                                    test::screenFile("assets_streets"), problems))
        << problems.describe();
}

/// Every tiled map as its fight lays it: twice side by side, so that a seam shows, each layer over the one before.
/// Half size, one map to a row.
TEST(ContactSheets, EveryTiledMapStandsTwiceSideBySide)
{
    const fs::path tiled = test::assetFolder() / "tiled";
    // Tiled keeps flip flags in the top bits of a tile's number: the highest one means mirrored
    // left to right, and the low 29 bits are the number itself. 0x80000005 is thus tile 5,
    // mirrored.
    constexpr std::uint32_t mirrored = 0x80000000u, idBits = 0x1fffffffu;
    std::vector<assets::Picture> rows;
    int width = 0, height = 0;
    for (const char* name : {"map", "road", "silmido", "guild_map"}) {
        SCOPED_TRACE(name);
        const std::string text = assets::readFile(tiled / (std::string(name) + ".tmx")).value_or("");
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* map = document.RootElement();
        const tinyxml2::XMLElement* set = map->FirstChildElement("tileset");
        // A map without a tileset leads to a null image as well, so the single assertion below
        // covers both before either is used.
        const tinyxml2::XMLElement* image = set ? set->FirstChildElement("image") : nullptr;
        ASSERT_NE(image, nullptr);
        const int columns = map->IntAttribute("width"), tile = map->IntAttribute("tilewidth");
        // The tile width serves for the height too, so the tiles are taken to be square.
        const int mapWidth = columns * tile, mapHeight = map->IntAttribute("height") * tile;
        // The fallback of 1 keeps the division and remainder below defined when the attribute is
        // absent.
        const int perRow = set->IntAttribute("columns", 1);
        // The tile sheet is embedded once and each tile refers to it by its id. Embedding it per
        // tile would repeat the whole PNG for every cell.
        std::string inside = fmt::format(R"svg(<defs><image id="sheet" width="{}" height="{}" href="{}"/></defs>)svg",
                                         image->IntAttribute("width"), image->IntAttribute("height"),
                                         pngData(tiled / image->Attribute("source")));
        for (auto* layer = map->FirstChildElement("layer"); layer; layer = layer->NextSiblingElement("layer")) {
            const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
            // A layer without data becomes an empty text, and the loop below then does not run.
            const std::string_view csv = data && data->GetText() ? data->GetText() : "";
            const char* at = csv.data();
            for (int cell = 0; at < csv.data() + csv.size(); ++cell) {
                at = std::find_if(at, csv.data() + csv.size(), [](char c) { return c >= '0' && c <= '9'; });
                // Must start at zero for each cell, because from_chars leaves the value alone when
                // it finds no digits. That happens after the last number if a line break follows
                // it: the extra cell reads as 0 and is skipped.
                std::uint32_t id = 0;
                // The number is read as unsigned, since a mirrored tile's number is larger than a
                // signed 32-bit integer can hold.
                at = std::from_chars(at, csv.data() + csv.size(), id).ptr;
                // Zero is an empty cell. The loop header still counts it, so the cells after it
                // keep their places.
                if ((id & idBits) == 0)
                    continue;
                // Tile numbers start at 1 and positions on the sheet at 0. With 8 tiles of 32
                // points per row, number 11 has index 10 and is cut from (64, 32).
                const std::uint32_t index = (id & idBits) - 1;
                const int sheetX = static_cast<int>(index % perRow) * tile,
                          sheetY = static_cast<int>(index / perRow) * tile;
                for (int copy = 0; copy < 2; ++copy) {
                    // In a map 10 tiles wide with 32-point tiles, cell 23 lies at (96, 64), and at
                    // (416, 64) in the second copy. Mirroring the first one shifts by 2 * 96 + 32
                    // = 224, which swaps its edges at 96 and 128.
                    const int x = copy * mapWidth + cell % columns * tile, y = cell / columns * tile;
                    // A mirrored tile turns about its own middle.
                    const std::string mirror =
                        id & mirrored ? fmt::format(R"svg( transform="translate({} 0) scale(-1 1)")svg", 2 * x + tile)
                                      : std::string();
                    // The inner svg acts as a window: its viewBox picks one tile of the sheet and
                    // the rest is clipped away.
                    inside += fmt::format(
                        R"svg(<g{}><svg x="{}" y="{}" width="{}" height="{}" viewBox="{} {} {} {}"><use href="#sheet"/></svg></g>)svg",
                        mirror, x, y, tile, tile, sheetX, sheetY, tile, tile);
                }
            }
        }
        width = std::max(width, mapWidth);
        // The viewBox spans both copies at full size while the picture is only one map wide, which
        // gives the half size.
        rows.push_back(
            {name,
             fmt::format(
                 R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}">{}</svg>)svg",
                 mapWidth, mapHeight / 2, 2 * mapWidth, mapHeight, inside),
             mapWidth,
             mapHeight / 2,
             {},
             name,
             0});
        // The same halved height goes into the picture, so this total agrees with the sum of the
        // rows stacked below even when a halving rounds down.
        height += mapHeight / 2;
    }
    std::vector<assets::Placement> placements;
    int y = 0;
    // Placing waits for a loop of its own, because the rows have different heights and their
    // addresses are fixed only once all of them are in the vector.
    for (const assets::Picture& row : rows) {
        placements.push_back({&row, 0, y});
        y += row.height;
    }
    assets::Problems problems;
    ASSERT_TRUE(assets::renderSheet(placements, width, height, test::screenFile("assets_tiled"), problems))
        << problems.describe();
}

} // namespace
