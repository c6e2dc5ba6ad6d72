#include "tests/support/TestPaths.h"
#include "tools/assets/Cast.h"
#include "tools/assets/Rigs.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sheets.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

/// Every built sheet and street, in build/screens, for a look at the whole cast and kit at once.
TEST(ContactSheets, EverySheetAndStreetIsBuiltAndShown)
{
    fs::path images = test::assetFolder() / "images";
    int shown = 0;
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
        fs::copy_file(entry.path(), test::screenFile("assets_" + name), fs::copy_options::overwrite_existing);
        ++shown;
    }
    for (std::string_view sheet : {"portraits", "icon7", "region_g", "tools", "ui", "icon", "badges"})
        EXPECT_TRUE(fs::exists(images / (std::string(sheet) + ".plist"))) << sheet;
    EXPECT_GE(shown, 5 + 16);
}

/// The whole cast standing in both looks, each on the skeleton its table row names.
TEST(ContactSheets, TheWholeCastStandsInBothLooks)
{
    fs::path sources = test::sourceFolder() / "assets";
    assets::Problems problems;
    std::vector<assets::RigLook> looks = assets::castRigLooks(sources / "art" / "cast", problems);
    ASSERT_TRUE(problems.empty()) << problems.describe();
    std::map<std::string, std::string> skeletonOfAtlas;
    assets::Sheet gangsters =
        assets::parseSheet(*assets::readFile(sources / "tables" / "Gangster.tsv"), "Gangster.tsv", problems);
    for (const assets::SheetRow& row : gangsters.rows)
        for (std::string_view column : {"atlas", "atlasSuper"})
            skeletonOfAtlas[row.get(column).value_or("")] = row.get("spine").value_or("");
    // Twice the size the game draws them at, to be looked at.
    constexpr int width = 240, height = 300;
    constexpr double scale = 0.3;
    std::vector<assets::Picture> figures;
    for (const assets::RigLook& look : looks) {
        auto skeleton = skeletonOfAtlas.find("spine/" + look.atlas);
        if (skeleton == skeletonOfAtlas.end())
            continue;
        std::string json = *assets::readFile(sources / "rigs" / fs::path(skeleton->second).filename());
        std::string svg = assets::figurePicture(json, look, width, height, scale);
        ASSERT_FALSE(svg.empty()) << look.atlas;
        figures.push_back({look.atlas, svg, width, height, {}, look.atlas, 0});
    }
    EXPECT_EQ(figures.size(), 2 * gangsters.rows.size()) << "every gangster has both looks";
    // One row of a sheet holds a gangster's two looks side by side, in cast order.
    std::vector<assets::Placement> placements;
    constexpr int columns = 16;
    for (std::size_t i = 0; i < figures.size(); ++i)
        placements.push_back(
            {&figures[i], static_cast<int>(i % columns) * width, static_cast<int>(i / columns) * height});
    int rows = static_cast<int>((figures.size() + columns - 1) / columns);
    ASSERT_TRUE(
        assets::renderSheet(placements, columns * width, rows * height, test::screenFile("cast_figures"), problems))
        << problems.describe();
    auto sheet = assets::readPng(test::screenFile("cast_figures"));
    ASSERT_TRUE(sheet);
    // The first figure is drawn where it stands: its head sits above its feet, in the middle of its box.
    EXPECT_NE(sheet->at(width / 2, height - 80) >> 24, 0u) << "body";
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
    const std::pair<std::string_view, std::string_view> skeletons[] = {
        {"Man_Normal_Melee", "Atlas_SlickDanny_Super.atlas"},
        {"Man_Normal_Range", "Atlas_TonyTwoStep.atlas"},
        {"woman_Normal_Melee", "Atlas_MonaVance.atlas"},
        {"woman_Normal_Range", "Atlas_VelvetJo_Super.atlas"}};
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

} // namespace
