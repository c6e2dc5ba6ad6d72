#include "tests/support/TestPaths.h"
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
        if (name.starts_with("street_")) {
            EXPECT_EQ(image->width, 1024) << name << ": grounds tile every 1024 points";
        }
        fs::copy_file(entry.path(), test::screenFile("assets_" + name), fs::copy_options::overwrite_existing);
        ++shown;
    }
    for (std::string_view sheet : {"portraits", "tools", "ui", "icon", "badges"})
        EXPECT_TRUE(fs::exists(images / (std::string(sheet) + ".plist"))) << sheet;
    EXPECT_GE(shown, 5 + 16);
}

} // namespace
