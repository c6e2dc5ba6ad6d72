/*
 * Checks that layout text in a temporary asset folder becomes a tree of widgets, with shares
 * worked out into sizes and positions. Each test first sets up a fixture that writes the files,
 * points the asset folder at them, empties the cache and collects the reports of anything missing.
 * The tests then look widgets up by path and read their properties. A faulty layout still gives a
 * node, but an empty one, together with one report.
 */
#include "engine/ui/Layout.h"
#include "engine/files/Files.h"
#include "engine/render/Gradient.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace engine;
using testing::HasSubstr;

namespace {

constexpr std::string_view components = R"(<components>
  <color name="gold" value="#ffc53d"/>
  <style name="title" fontSize="32" color="gold"/>
  <component name="greenButton" caption="">
    <button size="200 68" zoom="-0.1">
      <text name="label" text="{caption}" at="50% 50%" if="{caption}"/>
    </button>
  </component>
</components>
)";

constexpr std::string_view shop = R"(<layout>
  <node name="listNode">
    <panel name="popupBack" size="50% 400" at="25% 100%-500" color="#2a2438">
      <text name="title" style="title" text="=Lv.12" at="50% 100%-40" anchor="top"/>
      <greenButton name="yesButton" caption="Yes" at="50% 60"/>
      <slider name="slider" size="300 20" max="9000" percent="4500" rotation="90"/>
      <field name="nameField" placeholder="Name" maxLength="8" size="300 50"/>
    </panel>
    <gradient name="shade" color="gold" stops="0 0.74, 0.8 0.68, 1 0" size="100% 200" at="0 100%" anchor="topLeft"/>
    <list name="rows" size="300 200" gap="10" at="0 0">
      <repeat count="3"><panel name="row{i}" size="100% 50"/></repeat>
    </list>
    <scroll name="scrollView" size="300 200" inner="100% 250%" at="0 300">
      <panel name="container" size="100% 20%" at="0 100%-100" visible="false"/>
    </scroll>
  </node>
</layout>
)";

constexpr std::string_view broken = "<layout>\n  <node>\n    <button zom=\"1\"/>\n  </node>\n</layout>\n";

/// Stops out of order, and stops with no opacity.
constexpr std::string_view backwards = "<layout>\n  <gradient stops=\"0.5 1, 0.2 0\"/>\n</layout>\n";
constexpr std::string_view halfStop = "<layout>\n  <gradient stops=\"0 1, 1\"/>\n</layout>\n";

/// Built layouts in a folder of their own, and every report of something missing.
struct LayoutFolder {
    test::TemporaryFolder folder;
    std::vector<std::string> reports;

    LayoutFolder()
    {
        write("layout/components.csb", components);
        write("layout/Shop.csb", shop);
        write("layout/Broken.csb", broken);
        write("layout/Backwards.csb", backwards);
        write("layout/HalfStop.csb", halfStop);
        files::setAssetFolder(folder.path());
        // Parsed layouts are kept by name, so one left by an earlier test would otherwise be
        // served in place of the files just written.
        clearLayoutCache();
        setMissingHandler([this](const std::string& report) { reports.push_back(report); });
    }

    ~LayoutFolder()
    {
        // The handler holds this, so it has to go before the reports it writes to are destroyed.
        setMissingHandler({});
        clearLayoutCache();
    }

    void write(const std::string& name, std::string_view text)
    {
        std::filesystem::create_directories((folder.path() / name).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything loads it.
        std::ofstream(folder.path() / name) << text;
    }
};

} // namespace

TEST(Layout, BuildsWidgetsWithSharesWorkedOut)
{
    LayoutFolder files;
    const Ref<Node> root = loadLayout("Shop.csb");
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(files.reports.empty()) << files.reports.front();
    EXPECT_EQ(root->getContentSize(), layoutRootSize);

    // listNode gives no size, yet shares inside it count against the full 750 by 1334: 50% gives
    // 375, 25% gives 187.5 and 100%-500 gives 834.
    auto* back = root->getChildByPath("listNode/popupBack");
    // Stops the test on a missing node or another type; the static_cast below relies on it.
    ASSERT_NE(dynamic_cast<Panel*>(back), nullptr);
    EXPECT_EQ(back->getContentSize(), Size(375, 400));
    EXPECT_EQ(back->getPosition(), Vec2(187.5, 834));
    EXPECT_EQ(static_cast<Panel*>(back)->getBackgroundColor(), Color::hex(0x2a2438));

    auto* title = root->child<Text>("listNode/popupBack/title");
    EXPECT_EQ(title->getString(), "Lv.12") << "the sample mark is not shown";
    // Worked out in the panel of 375 by 400: half of 375, and 400 - 40.
    EXPECT_EQ(title->getPosition(), Vec2(187.5, 360));
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5, 1));
    EXPECT_FLOAT_EQ(title->getFontSize(), 32);
    EXPECT_EQ(title->getTextColor(), Color::hex(0xffc53d));

    auto* yes = root->child<Button>("listNode/popupBack/yesButton");
    EXPECT_EQ(yes->getContentSize(), Size(200, 68));
    EXPECT_FLOAT_EQ(yes->getZoomScale(), -0.1f);
    EXPECT_EQ(yes->child<Text>("label")->getString(), "Yes");

    auto* slider = root->child<Slider>("listNode/popupBack/slider");
    // The percent counts on the scale that max sets, so 4500 comes back as it is and not as a
    // share of 100.
    EXPECT_EQ(slider->getMaxPercent(), 9000);
    EXPECT_EQ(slider->getPercent(), 4500);
    EXPECT_FLOAT_EQ(slider->getRotation(), 90);

    auto* shade = root->child<Gradient>("listNode/shade");
    EXPECT_EQ(shade->getContentSize(), Size(750, 200));
    EXPECT_EQ(shade->getColor(), Color::hex(0xffc53d));
    ASSERT_EQ(shade->getStops().size(), 3u);
    EXPECT_FLOAT_EQ(shade->getStops()[1].at, 0.8f);
    EXPECT_FLOAT_EQ(shade->getStops()[1].opacity, 0.68f);

    auto* field = root->child<TextField>("listNode/popupBack/nameField");
    EXPECT_EQ(field->getPlaceholder(), "Name");
    EXPECT_EQ(field->getMaxLength(), 8);
}

TEST(Layout, ListsStackTheirRowsAndScrollsCountFromTheirInnerArea)
{
    LayoutFolder files;
    const Ref<Node> root = loadLayout("Shop.csb");
    auto* rows = root->child<ListView>("listNode/rows");
    ASSERT_EQ(rows->getItemCount(), 3u);
    EXPECT_EQ(rows->getItem(2)->getName(), "row2");
    // Three rows of 50 and two gaps of 10 take 170, less than the 200 of the list, so the inner
    // area keeps the list's height. Rows start from the top, which puts the top of row1 at 200 -
    // 50 - 10 = 140.
    EXPECT_EQ(rows->getInnerContainerSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(rows->getItem(1)->getBoundingBox().top(), 140);

    auto* scroll = root->child<ScrollView>("listNode/scrollView");
    // 100% 250% of 300 by 200. At -300 the top of the inner area, 500 high, meets the top of the
    // view, 200 high. The container's shares count from the inner area: 20% of 500 is 100, and 500
    // - 100 places it at 400.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(300, 500));
    EXPECT_EQ(scroll->getInnerContainerPosition(), Vec2(0, -300));
    auto* container = scroll->getChildByName("container");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParent(), scroll->getInnerContainer());
    EXPECT_EQ(container->getContentSize(), Size(300, 100));
    EXPECT_EQ(container->getPosition(), Vec2(0, 400));
    EXPECT_FALSE(container->isVisible());
}

TEST(Layout, EachLoadIsAFreshCopy)
{
    LayoutFolder files;
    const Ref<Node> first = loadLayout("Shop.csb");
    first->child("listNode/popupBack/title")->setName("changed");
    // The file now holds an empty layout, so a title in the second load can come only from what
    // was parsed before. That it is still called title shows that the renaming in the first tree
    // did not reach it.
    files.write("layout/Shop.csb", "<layout/>");
    const Ref<Node> second = loadLayout("Shop.csb");
    EXPECT_NE(second->getChildByPath("listNode/popupBack/title"), nullptr) << "parsed once, cloned after";
    EXPECT_NE(second->getChildByName("listNode"), first->getChildByName("listNode"));
}

TEST(Layout, FaultsGiveAnEmptyNodeAndNameTheirPlace)
{
    LayoutFolder files;
    const struct {
        std::string_view name;
        std::string_view report;
    } cases[] = {
        {"Broken.csb", "layout/Broken.csb:3: <button> takes no attribute 'zom'"},
        {"Absent.csb", "Absent.csb"},
        {"Backwards.csb", "layout/Backwards.csb:2: 'stops' of <gradient> should be stops in order from the top"},
        {"HalfStop.csb", "layout/HalfStop.csb:2: 'stops' of <gradient> should be pairs of a place and an opacity"},
    };
    for (const auto& [name, report] : cases) {
        // Cleared so that the single report expected below belongs to this case alone.
        files.reports.clear();
        const Ref<Node> root = loadLayout(name);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->getChildren().empty()) << name;
        ASSERT_EQ(files.reports.size(), 1u) << name;
        EXPECT_THAT(files.reports.front(), HasSubstr(report));
    }
}

TEST(Layout, ComponentsLoadWithTheirDefaults)
{
    LayoutFolder files;
    // Gives the component's own root, a button with no layout node around it.
    const Ref<Node> button = loadComponent("greenButton");
    ASSERT_NE(dynamic_cast<Button*>(button.get()), nullptr);
    EXPECT_EQ(button->getContentSize(), Size(200, 68));
    EXPECT_EQ(button->getChildByName("label"), nullptr) << "an empty caption leaves the label out";
    EXPECT_TRUE(files.reports.empty());
}
