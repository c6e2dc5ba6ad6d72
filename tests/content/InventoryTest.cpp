/*
 * Runs the builder's inventory check on the built assets, first as they are, when it must report
 * nothing, and then with one thing broken at a time, when it must name that thing. Built gathers
 * what checkInventory needs: tables, picture frames and spine file names in memory, and shaders,
 * fonts and skeletons as copies in temporary folders. A case changes only these, so the real
 * assets stay whole for the other tests.
 */
#include "tools/assets/Inventory.h"
#include "tests/support/TestPaths.h"
#include "tools/assets/Sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace assets;

/// The built assets as the builder sees them once it has drawn and packed everything, and copies of the sources and
/// skeletons that a case may break.
struct Built {
    // Members are set up in the order they are declared. The folders must exist before the
    // constructor copies into them, and problems must come before tables, because reading the
    // tables already reports into it.
    test::TemporaryFolder sources, output;
    Problems problems;
    TableSet tables = TableSet::read(test::sourceFolder() / "assets" / "tables", problems);
    FrameIndex frames = readFrameIndex(test::assetFolder() / "images");
    // Holds names only, so a case can take a spine file away by erasing its entry.
    FrameSet files;

    Built()
    {
        fs::copy(test::sourceFolder() / "assets" / "shaders", sources.path() / "shaders", fs::copy_options::recursive);
        fs::copy_file(test::sourceFolder() / "assets" / "fonts.plist", sources.path() / "fonts.plist");
        fs::create_directories(output.path() / "spine");
        // Every spine file is entered by name, but only the skeletons are copied, as their
        // contents are searched for animations.
        for (const auto& entry : fs::directory_iterator(test::assetFolder() / "spine")) {
            files.insert("spine/" + entry.path().filename().string());
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), output.path() / "spine" / entry.path().filename());
        }
    }

    std::string check()
    {
        // Each check starts with an empty list, so problems from reading the tables do not mix
        // with its findings.
        Problems found;
        checkInventory(tables, frames, files, sources.path(), output.path(), found);
        return found.describe();
    }

    // Changes the first occurrence only. If the text is not there, the assertion marks the test as
    // failed but returns from this function alone, so the caller carries on.
    void replace(const fs::path& file, std::string_view from, std::string_view to)
    {
        std::string text = *readFile(file);
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
        // The stream is a temporary that closes at the end of the statement, so the change is on
        // disk before the check reads the file. Binary mode keeps the line ends as they were.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST(Inventory, TheBuiltAssetsHoldEverythingTheGameLoadsByName)
{
    Built built;
    ASSERT_TRUE(built.problems.empty()) << built.problems.describe();
    // When the assets have not been built, this stops with a plain message before the lookups
    // below throw on a missing name.
    ASSERT_TRUE(built.frames.contains("region_1.png")) << "the assets are built";
    EXPECT_EQ(built.frames.at("street_downtown_front.png").width, 1024);
    EXPECT_EQ(built.frames.at("portrait_BennyKnuckles_super.png").sheet, "images/icon7.plist");
    EXPECT_EQ(built.check(), "");
}

TEST(Inventory, RefusesWhatTheGameWouldLoadInVain)
{
    // Each entry names a case for the trace, the change that breaks it and a part of the message
    // that must follow. The row numbers and names in the messages come from the shipped tables, so
    // moving a row there means changing them here.
    const struct {
        std::string_view what;
        std::function<void(Built&)> breakIt;
        std::string_view reason;
    } cases[] = {
        {"a rarity frame", [](Built& b) { b.frames.erase("edge_7_b.png"); },
         "no picture edge_7_b.png: the back of a medal grade's frame"},
        {"a tool icon", [](Built& b) { b.frames.erase("bracelet _tools.png"); }, "no picture bracelet _tools.png"},
        {"a battle picture", [](Built& b) { b.frames.erase("shadow.png"); }, "no picture shadow.png"},
        {"a frame of fire", [](Built& b) { b.frames.erase("fire_5_25.png"); },
         "no frame fire_5_25.png on the sheet fire_5"},
        {"a sheet of the title",
         [](Built& b) {
             // The sheet is removed by dropping all the frames that lie on it, since the index
             // knows a sheet only through its frames.
             std::erase_if(b.frames, [](const auto& f) { return f.second.sheet == "images/icon7.plist"; });
         },
         "no sheet icon7: the title loads images/icon7.plist"},
        {"a region off its sheet", [](Built& b) { b.frames["region_3.png"].sheet = "images/badges.plist"; },
         "WarRegion.tsv:6: icon: \"region_3.png\" must lie on the sheet region_g, not images/badges.plist"},
        {"a super portrait off its sheet",
         [](Built& b) { b.frames["portrait_BennyKnuckles_super.png"].sheet = "images/portraits.plist"; },
         "Gangster.tsv:5: portraitSuper: \"portrait_BennyKnuckles_super.png\" must lie on the sheet icon7"},
        {"a street that does not tile", [](Built& b) { b.frames["street_downtown_front.png"].width = 1000; },
         "front: \"street_downtown_front.png\" is 1000 points wide; grounds repeat every 1024"},
        {"a hit effect off its sheet", [](Built& b) { b.frames["hit_fire_01.png"].sheet = "images/effect.plist"; },
         "skillEffectHit: hit_fire_01.png lies on images/effect.plist, not on the sheet hit_fire.plist"},
        {"a support atlas", [](Built& b) { b.files.erase("spine/support_friend.atlas"); },
         "no spine/support_friend.atlas: a friend's support charges"},
        {"a loot skeleton", [](Built& b) { b.files.erase("spine/Spawnskull_strongbox.atlas"); },
         "no skeleton and atlas Spawnskull_strongbox: the strong box's skulls"},
        {"a prop's animation",
         [](Built& b) {
             // The quotes belong to the searched text, so only the whole name matches and not a
             // longer one that begins the same way.
             b.replace(b.output.path() / "spine" / "strongbox.json", "\"strongbox_open\"", "\"strongbox_opened\"");
         },
         "no animation \"strongbox_open\": the game plays it on the strong box"},
        {"a shader", [](Built& b) { fs::remove(b.sources.path() / "shaders" / "Shaders" / "TextureBlur.fsh"); },
         "no Shaders/TextureBlur.fsh"},
        {"a font", [](Built& b) { b.replace(b.sources.path() / "fonts.plist", "LomaBold.ttf", "Loma.ttf"); },
         "no face for LomaBold.ttf"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.what);
        // A fresh set for every entry keeps one breakage from showing up in the next.
        Built built;
        broken.breakIt(built);
        std::string described = built.check();
        // Looks for the reason anywhere in the report, because one change may lead to several
        // findings: dropping a whole sheet also takes away every picture on it.
        EXPECT_NE(described.find(broken.reason), std::string::npos) << described;
    }
}

} // namespace
