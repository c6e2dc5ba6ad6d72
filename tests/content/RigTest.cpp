/*
 * Feeds the skeleton checker one good rig and a table of broken ones, then compares texels of the
 * shipped cast pages with the sheets their pictures were taken from. The good rig comes from a
 * JSON template whose defaults pass, and a case swaps one piece of it and names the words that the
 * problem report must contain. The page test walks the numbered pages, reads the frame list beside
 * a page, and looks up the home sheet of three pictures through the frame index. It then scans the
 * atlas files for pieces that come too near the copied pictures.
 */
#include "tests/support/TestPaths.h"
#include "tools/assets/Inventory.h"
#include "tools/assets/Rigs.h"

#include <gtest/gtest.h>

namespace {

using namespace assets;

/// A small fighter skeleton that the battle accepts; each case breaks one thing of it.
std::string fighter(std::string_view bullet = R"("y": 200)", std::string_view attack = "1.2",
                    std::string_view slot = R"("attachment": "head")", std::string_view rootKeys = "",
                    std::string_view head = R"("y": 500)")
{
    // Doubled braces come out as single JSON braces, and the plain {} pairs take the arguments in
    // the order they stand in the text: bullet, head, slot, attack, rootKeys. That is not the
    // parameter order, so a placeholder that moves needs its argument moved too. The rootKeys text
    // lands inside the "bones" object of "Attack", after "hip", so it must be empty or begin with
    // a comma.
    return fmt::format(R"({{
"bones": [ {{ "name": "root" }}, {{ "name": "hip", "parent": "root", "y": 100 }},
           {{ "name": "bullet", "parent": "root", {} }}, {{ "name": "throw", "parent": "root", "y": 150 }},
           {{ "name": "slash_long", "parent": "root" }}, {{ "name": "slash_short", "parent": "root" }},
           {{ "name": "bone_head", "parent": "hip", {} }} ],
"slots": [ {{ "name": "head", "bone": "bone_head", {} }} ],
"skins": {{ "default": {{ "head": {{ "head": {{ "width": 100, "height": 100 }} }} }} }},
"animations": {{
  "Idle": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0 }}, {{ "time": 1 }} ] }} }} }},
  "Move": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.6 }} ] }} }} }},
  "Walk": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.9 }} ] }} }} }},
  "Stun": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.6 }} ] }} }} }},
  "Attack": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": {} }} ] }} {} }} }},
  "SKill": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }},
  "Buff": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }},
  "Damaged": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 0.3 }} ] }} }} }},
  "Death": {{ "slots": {{ "head": {{ "color": [ {{ "time": 2.0, "color": "ffffff00" }} ] }} }} }},
  "Business": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.2 }} ] }} }} }},
  "Nawabari": {{ "bones": {{ "hip": {{ "rotate": [ {{ "time": 1.0 }} ] }} }} }}
}}
}})",
                       bullet, head, slot, attack, rootKeys);
}

/// The text with its first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    // The searched text must be present. Otherwise find gives npos and replace throws
    // std::out_of_range, so a case that no longer fits the template fails instead of testing the
    // unbroken rig.
    return text.replace(text.find(from), from.size(), to);
}

TEST(Rigs, RefuseASkeletonTheBattleWouldMisplay)
{
    struct Case {
        std::string json;
        std::string_view reason;
    };
    // The expected heights agree with a scale of 0.15. A bullet bone at 400 gives 60, over the
    // limit of 50, while the default 200 gives 30. For the short rig the hip at 100, the head bone
    // 150 above it and half of the 100 high picture make 300, thus 45 points. The default head at
    // 500 makes 650, thus 97.5, inside the range 80 to 160.
    const Case cases[] = {
        {fighter(), ""},
        {fighter(R"("y": 400)"), "bone \"bullet\" is 60 points above the feet once scaled; shots need it under 50"},
        {fighter(R"("y": 200)", "0.3"), "\"Attack\" lasts 0.30 s; it must last 0.32 s or more"},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "hat")"), "slot \"head\" shows \"hat\", which its skin lacks"},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "head")",
                 R"(, "root": { "scale": [ { "time": 0, "x": -1 } ] })"),
         "keys the root's scale"},
        {replaced(fighter(), R"({ "name": "slash_long", "parent": "root" },)", ""), "no bone \"slash_long\""},
        {replaced(fighter(), R"("Nawabari")", R"("Guard")"), "no animation \"Nawabari\""},
        {fighter(R"("y": 200)", "1.2", R"("attachment": "head")", "", R"("y": 150)"),
         "the setup pose stands 45 points tall once scaled; bars and bubbles sit on it, so it must stand 80 to 160"},
        {"{ not json", "not a skeleton file"},
    };
    for (const Case& rig : cases) {
        Problems problems;
        checkSkeleton(rig.json, "rig.json", problems);
        // An empty reason marks the good rig, which must raise no problem at all. It has to leave
        // the loop here, because searching for an empty text succeeds in whatever report comes
        // back.
        if (rig.reason.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.describe();
            continue;
        }
        // The reason is looked for as a part of the whole report, so a rig may raise further
        // problems beside the wanted one.
        EXPECT_NE(problems.describe().find(rig.reason), std::string::npos)
            << "wanted: " << rig.reason << "\ngot: " << problems.describe();
    }
}

/// Each cast page holds the interface's pictures that a fighter draws beside its body, with the same texels around
/// them as in their own sheet, clear of the figures' pieces and their padding.
TEST(Rigs, CastPagesHoldTheFightersInterfacePicturesTexelForTexel)
{
    namespace fs = std::filesystem;
    const fs::path spine = test::assetFolder() / "spine";
    const FrameIndex index = readFrameIndex(test::assetFolder() / "images");
    int pages = 0;
    // Page numbers start at 1 and must run without a gap, as the walk ends at the first number
    // that has no file.
    for (int number = 1; fs::exists(spine / fmt::format("cast_{}.png", number)); ++number, ++pages) {
        const fs::path page = spine / fmt::format("cast_{}.png", number);
        std::string texture;
        const auto copies = readSheetFrames(fs::path(page).replace_extension(".plist"), &texture);
        // The frame list must name the very page it lies beside, or the positions read from it
        // would belong to another picture.
        EXPECT_EQ(texture, page.filename().string());
        const auto held = readPng(page);
        ASSERT_TRUE(held) << page;
        for (std::string_view name : {"shadow.png", "business_bar_back.png", "enemy_bar_gauge.png"}) {
            const auto copy = copies.find(name);
            ASSERT_NE(copy, copies.end()) << name << " on " << page;
            const fs::path sheet = test::assetFolder() / index.at(std::string(name)).sheet;
            std::string sheetTexture;
            const SheetFrame own = readSheetFrames(sheet, &sheetTexture).at(std::string(name));
            EXPECT_EQ(copy->second.width, own.width) << name;
            EXPECT_EQ(copy->second.height, own.height) << name;
            EXPECT_EQ(copy->second.slice, own.slice) << name;
            const auto original = readPng(sheet.parent_path() / sheetTexture);
            ASSERT_TRUE(original);
            // Differences are counted and checked once for a picture, so a shifted copy gives one
            // failure instead of thousands.
            int differing = 0;
            // Both loops begin at minus sheetPadding and run the same distance past the far edge,
            // so the border around the picture is compared as well. Sampling at the edge of a
            // picture can reach those neighbours.
            for (int y = -sheetPadding; y < own.height + sheetPadding; ++y)
                for (int x = -sheetPadding; x < own.width + sheetPadding; ++x)
                    differing += held->at(copy->second.x + x, copy->second.y + y) != original->at(own.x + x, own.y + y);
            EXPECT_EQ(differing, 0) << name << " on " << page;
        }
        // No figure's piece reaches the copies or their padding.
        for (const auto& entry : fs::directory_iterator(spine)) {
            // An atlas counts for this page when its text begins with an empty line followed by
            // the page's file name on a line of its own. An entry that cannot be read becomes an
            // empty text and is skipped.
            const std::string atlas = readFile(entry.path()).value_or("");
            if (entry.path().extension() != ".atlas" || atlas.find("\n" + page.filename().string() + "\n") != 0)
                continue;
            // The search resumes one character past the last hit, which moves it on to the next
            // piece. The size must follow the position directly, since sscanf has to fill four
            // numbers.
            for (std::size_t at = atlas.find("  xy: "); at != std::string::npos; at = atlas.find("  xy: ", at + 1)) {
                int x = 0, y = 0, width = 0, height = 0;
                ASSERT_EQ(std::sscanf(atlas.c_str() + at, "  xy: %d, %d\n  size: %d, %d", &x, &y, &width, &height), 4);
                // Piece and copy each bring their own padding, so two paddings must lie between
                // them on at least one axis. With a padding of 2, a copy at x 100 that is 50 wide
                // allows a piece beside it from x 154, but not from 153.
                for (const auto& [name, copy] : copies)
                    EXPECT_FALSE(x < copy.x + copy.width + 2 * sheetPadding && copy.x < x + width + 2 * sheetPadding &&
                                 y < copy.y + copy.height + 2 * sheetPadding && copy.y < y + height + 2 * sheetPadding)
                        << entry.path().filename() << " at " << x << ", " << y << " reaches " << name;
            }
        }
    }
    // Without a single page the loop above would check nothing and the test would still pass.
    EXPECT_GE(pages, 1);
}

} // namespace
