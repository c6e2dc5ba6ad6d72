/*
 * Runs the builders of layouts, picture sheets and tile maps on tiny sources written into a
 * temporary folder, then compares what they return or write with expected names, attributes,
 * pixels and messages. The builders add to a Problems object passed by reference, so several tests
 * first assert that a good source leaves it empty and then feed the same builder a broken one.
 * Layout messages carry a file and a line, so the line breaks inside the raw strings are part of
 * the test. Packing is tested directly on made-up pictures, without files.
 */
#include "tests/support/TestPaths.h"
#include "tools/assets/Builder.h"
#include "tools/assets/Layouts.h"
#include "tools/assets/Sheets.h"

#include "tools/assets/Sheet.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace assets;

// A fatal assertion leaves just this function, so after a failed write the calling test still runs
// on. Callers pass paths in folders that they never create, such as components/kit.xml, and rely
// on writeIfChanged for them.
void write(const fs::path& path, std::string_view text)
{
    ASSERT_TRUE(writeIfChanged(path, text));
}

// Builds a catalog from PO text held in a string. The check is EXPECT rather than ASSERT because a
// fatal assertion cannot be used in a function that returns a value; after a parse problem the
// test goes on with whatever was read.
Catalog korean(std::string_view po)
{
    Problems problems;
    Catalog catalog;
    catalog.add(parsePo(po, "ko.po", problems), problems);
    EXPECT_TRUE(problems.empty()) << problems.describe();
    return catalog;
}

TEST(Layouts, TranslateTheirTextsAndReportWhatIsMissing)
{
    test::TemporaryFolder folder;
    write(folder.path() / "components" / "kit.xml", R"(<components>
  <component name="greenButton" caption="">
    <button image="button_green.png"><text text="{caption}"/></button>
  </component>
</components>)");
    // Each line takes another path: plain text and a component's caption are translated, "=Lv.12"
    // and "12/16" pass without a translation, and "#GemNeed" stays a key in the output although
    // the catalog must hold it. The raw string gives the placeholder a backslash and an n, and the
    // built document is expected to hold the same two characters.
    write(folder.path() / "hire" / "HirePopup.xml", R"(<layout>
  <text name="title" text="Hire" fontSize="28"/>
  <greenButton caption="Yes" at="50% 60"/>
  <text name="level" text="=Lv.12"/>
  <text name="count" text="12/16"/>
  <text name="gold" text="#GemNeed"/>
  <field placeholder="Your name\nhere"/>
</layout>)");
    Catalog texts = korean("msgid \"Hire\"\nmsgstr \"고용\"\n\nmsgid \"Yes\"\nmsgstr \"예\"\n\n"
                           "msgid \"Your name\\nhere\"\nmsgstr \"이름을\\n입력\"\n\n"
                           "msgctxt \"#GemNeed\"\nmsgid \"Not enough gems\"\nmsgstr \"보석이 부족합니다\"\n");
    Problems problems;
    // The set in braces names the pictures that count as existing. The order of the result matters
    // below: the layout comes first, and the component definitions follow as one document of their
    // own.
    std::vector<BuiltLayout> built = buildLayouts(folder.path(), texts, {"button_green.png"}, problems);
    ASSERT_TRUE(problems.empty()) << problems.describe();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].name, "HirePopup.csb");
    for (std::string_view expected : {"text=\"고용\"", "caption=\"예\"", "text=\"=Lv.12\"", "text=\"12/16\"",
                                      "text=\"#GemNeed\"", "placeholder=\"이름을\\n입력\""})
        EXPECT_NE(built[0].document.find(expected), std::string::npos) << expected << "\n" << built[0].document;
    EXPECT_EQ(built[1].name, "components.csb");
    EXPECT_NE(built[1].document.find("<component name=\"greenButton\""), std::string::npos);

    write(folder.path() / "hire" / "Broken.xml", R"(<layout>
  <text text="Fire"/>
  <redButton caption="Yes"/>
  <image image="missing.png"/>
  <text text="#NoKey"/>
</layout>)");
    problems = Problems();
    buildLayouts(folder.path(), texts, {"button_green.png"}, problems);
    std::string file = (folder.path() / "hire" / "Broken.xml").string();
    EXPECT_EQ(problems.describe(), file + ":2: text: no Korean text for \"Fire\"\n" + file +
                                       ":3: <redButton> is neither an element nor a component\n" + file +
                                       ":4: image: no picture \"missing.png\"\n" + file +
                                       ":5: text: no text has the key \"#NoKey\"\n");
}

/// A picture named through a component's parameters is checked with the values of each use, through nested
/// components and with the definition's defaults.
TEST(Layouts, CheckPicturesNamedThroughComponentParametersWhereTheyAreUsed)
{
    test::TemporaryFolder folder;
    // Nested parameters: "tab" hands its own look on to lookButton, so <tab look="red"/> asks for
    // button_red.png, while <tab/> falls back to blue, the default of "tab", and not to green, the
    // default of lookButton.
    write(folder.path() / "components" / "kit.xml", R"(<components>
  <component name="lookButton" look="green">
    <button image="button_{look}.png"/>
  </component>
  <component name="tab" look="blue">
    <lookButton look="{look}"/>
  </component>
</components>)");
    write(folder.path() / "shop" / "Shop.xml", R"(<layout>
  <lookButton/>
  <lookButton look="blue"/>
  <tab look="green"/>
  <lookButton look="pink"/>
  <tab/>
  <tab look="red"/>
</layout>)");
    Problems problems;
    // No element here carries a text, so an empty catalog is enough.
    buildLayouts(folder.path(), korean(""), {"button_green.png", "button_blue.png"}, problems);
    std::string file = (folder.path() / "shop" / "Shop.xml").string();
    EXPECT_EQ(problems.describe(),
              file + ":5: image: no picture \"button_pink.png\" (from image=\"button_{look}.png\")\n" + file +
                  ":7: image: no picture \"button_red.png\" (from image=\"button_{look}.png\")\n");
}

TEST(Sheets, PackPicturesWithoutOverlapAndKeepTheirSlices)
{
    constexpr int pictureCount = 30;
    std::vector<Picture> pictures;
    pictures.reserve(pictureCount);
    // Widths run from 20 to 223 and heights stay within 10 to 59, so each picture fits the limit
    // of 400 by itself but the 30 together need several rows.
    for (int i = 0; i < pictureCount; ++i)
        pictures.push_back({fmt::format("p{}.png", i), "", 20 + i * 7, 10 + (i * 13) % 50, {}, "", 0});
    pictures[3].slice = {1, 2, 3, 4};
    int width = 0, height = 0;
    // The last two arguments are results: the size of the sheet that was really used, which may be
    // narrower than the limit of 400.
    std::vector<Placement> placed = packPictures(pictures, 400, width, height);
    ASSERT_EQ(placed.size(), pictures.size());
    EXPECT_LE(width, 400);
    for (std::size_t a = 0; a < placed.size(); ++a) {
        const Placement& p = placed[a];
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x + p.picture->width, width);
        EXPECT_LE(p.y + p.picture->height, height);
        // Starting at a + 1 compares each pair once and never a picture with itself.
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            const Placement& q = placed[b];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges are allowed: a picture at x 0 with width 20 is apart from one
            // at x 20.
            bool apart = p.x + p.picture->width <= q.x || q.x + q.picture->width <= p.x ||
                         p.y + p.picture->height <= q.y || q.y + q.picture->height <= p.y;
            EXPECT_TRUE(apart) << p.picture->name << " overlaps " << q.picture->name;
        }
    }
    std::string plist = sheetPropertyList(placed, "s.png");
    EXPECT_NE(plist.find("<key>p3.png</key><dict><key>x</key>"), std::string::npos);
    EXPECT_NE(plist.find("<key>slice</key><array><integer>1</integer><integer>2</integer><integer>3</integer>"
                         "<integer>4</integer></array>"),
              std::string::npos);
}

TEST(Sheets, DrawSymbolsAndIconsIntoASheetWithAnIndex)
{
    test::TemporaryFolder folder;
    // The icon is drawn in currentColor, so it has no colour of its own and takes the one set
    // where it is used, as the slab in kit.svg does.
    write(folder.path() / "icons.json",
          R"({"icons":{"square":{"body":"<path fill=\"currentColor\" d=\"M0 0h512v512H0z\"/>"}}})");
    write(folder.path() / "art" / "sheets" / "kit" / "kit.svg", R"(<svg xmlns="http://www.w3.org/2000/svg">
  <defs><rect id="slab" width="10" height="10" fill="currentColor"/></defs>
  <symbol id="red" viewBox="0 0 10 10" data-slice="2 2 2 2"><use href="#slab" color="#ff0000"/></symbol>
  <symbol id="blue_icon" viewBox="0 0 8 8"><use href="icon:square" width="8" height="8" color="#0000ff"/></symbol>
</svg>)");
    write(
        folder.path() / "art" / "pictures" / "logo.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4"><rect width="6" height="4" fill="#00ff00"/></svg>)");
    Problems problems;
    fs::path images = folder.path() / "images";
    auto frames = buildArt(folder.path() / "art", folder.path() / "icons.json", images, problems);
    ASSERT_TRUE(problems.empty()) << problems.describe();
    // A symbol's id and a single picture's file name both become frame names with ".png" added, so
    // symbols and pictures share one set of names.
    EXPECT_EQ(frames, (std::set<std::string, std::less<>>{"red.png", "blue_icon.png", "logo.png"}));
    EXPECT_NE(readFile(images / "sheets.plist")->find("<key>red.png</key><string>images/kit.plist</string>"),
              std::string::npos);

    // The pixel in the middle of each picture has its colour.
    auto sheet = readPng(images / "kit.png");
    ASSERT_TRUE(sheet);
    std::string plist = *readFile(images / "kit.plist");
    // Reads a frame's place from the property list, then samples the sheet at an offset from its
    // corner. The search for "x" and "y" starts at the frame's own key, as every frame has these
    // keys. The 9 skips "<integer>", and stoi stops at the closing tag.
    auto pixelAt = [&](std::string_view frame, int offset) {
        std::size_t at = plist.find(fmt::format("<key>{}</key>", frame));
        auto number = [&](std::string_view key) {
            std::size_t start = plist.find(fmt::format("<key>{}</key><integer>", key), at);
            return std::stoi(plist.substr(plist.find("<integer>", start) + 9));
        };
        return sheet->at(number("x") + offset, number("y") + offset);
    };
    // Colours read as alpha, red, green, blue from the highest byte down. The offsets 5 and 4 are
    // the middles of view boxes 10 and 8 units wide.
    EXPECT_EQ(pixelAt("red.png", 5), 0xffff0000u);
    EXPECT_EQ(pixelAt("blue_icon.png", 4), 0xff0000ffu);
    EXPECT_TRUE(fs::exists(images / "logo.png"));

    // One file causes two problems: its icon is not in icons.json, and its name red.png is already
    // taken by the symbol "red" of the sheet.
    write(folder.path() / "art" / "pictures" / "red.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><use href="icon:circle"/></svg>)");
    problems = Problems();
    buildArt(folder.path() / "art", folder.path() / "icons.json", images, problems);
    std::string described = problems.describe();
    EXPECT_NE(described.find("no icon \"circle\" in the icon set"), std::string::npos) << described;
    EXPECT_NE(described.find("a second picture named red.png"), std::string::npos) << described;
}

TEST(TileMaps, AreCopiedOnceTheirTilesExistAndRefusedWhenTooNarrow)
{
    test::TemporaryFolder folder;
    // The number of cells is passed apart from columns and rows, so that a map can be given a
    // layer that does not match its size. Each cell holds tile 1.
    auto map = [](int columns, int rows, std::string_view image, int cells) {
        std::string csv;
        for (int i = 0; i < cells; ++i)
            csv += i ? ",1" : "1";
        return fmt::format(R"(<map orientation="orthogonal" width="{0}" height="{1}" tilewidth="64" tileheight="64">
 <tileset firstgid="1" tilewidth="64" tileheight="64" columns="1"><image source="{2}" width="64" height="64"/></tileset>
 <layer name="ground" width="{0}" height="{1}"><data encoding="csv">{3}</data></layer>
</map>)",
                           columns, rows, image, csv);
    };
    write(
        folder.path() / "tiled" / "ground.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#333"/></svg>)");
    // Scaled to the screen's height, 10 by 12 tiles stand 1111 points wide.
    write(folder.path() / "tiled" / "wide.tmx", map(10, 12, "ground.png", 120));
    Problems problems;
    auto built = buildTileMaps(folder.path() / "tiled", folder.path() / "out", problems);
    ASSERT_TRUE(problems.empty()) << problems.describe();
    EXPECT_TRUE(built.contains("tiled/wide.tmx") && built.contains("tiled/ground.png"));

    // Three faults in one map. 15 by 24 tiles have three quarters of the width-to-height ratio of
    // 10 by 12, so 1111 points shrink to 833; stones.png has no source; and 14 cells stand where
    // 15 * 24 = 360 belong.
    write(folder.path() / "tiled" / "wide.tmx", map(15, 24, "stones.png", 14));
    // The ground picture holds one tile; the last cell asks for a second.
    std::string past = map(10, 12, "ground.png", 120);
    // The last of the 120 cells is column 9, row 11, both counted from 0. With firstgid 1 and a
    // single tile, 1 is the highest valid number.
    past.replace(past.rfind(",1"), 2, ",2");
    write(folder.path() / "tiled" / "past.tmx", past);
    buildTileMaps(folder.path() / "tiled", folder.path() / "out", problems);
    std::string described = problems.describe();
    for (std::string_view reason :
         {"the map is 833 points wide once scaled to the screen's height; it needs 1000 or more",
          "the tile set's picture stones.png is not built", "a layer needs 360 tiles as CSV",
          "tile 2 at column 9, row 11 is past the last tile of the tile sets, 1"})
        EXPECT_NE(described.find(reason), std::string::npos) << reason << "\n" << described;
}

} // namespace
