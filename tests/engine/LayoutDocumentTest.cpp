/*
 * Checks how layout XML is parsed and expanded: components, parameters, slots, styles, colours and
 * repeats are resolved until a list of plain elements is left. Several tests go through one
 * fixture, which fills the shared definitions, layers the layout's own over them and keeps the
 * expanded elements. Faults come as exceptions that carry a file and a line. Separate tests cover
 * lengths and translation, and the last one expands the real layouts of the source tree.
 */
#include "engine/ui/LayoutDocument.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine::layout;
using testing::HasSubstr;

namespace {

// The expected figures come from here. greenButton passes its size on through {size} and keeps its
// label only when {caption} is not empty. bold mixes font attributes with a size, so that
// different elements take different parts of it.
constexpr std::string_view sharedComponents = R"(<components>
  <color name="gold" value="#ffc53d"/>
  <style name="text" fontSize="24" color="#f6efe2"/>
  <style name="title" style="bold" fontSize="32" color="gold"/>
  <style name="bold" outline="3" font="Bold.ttf" size="10 10"/>
  <component name="greenButton" caption="" size="200 68">
    <button image="button_green.png" size="{size}">
      <text name="label" text="{caption}" at="50% 50%" if="{caption}"/>
    </button>
  </component>
  <component name="popup" title="Title">
    <image name="popupBack" image="panel.png">
      <text name="title" text="{title}" style="title"/>
      <node name="content"><slot/></node>
      <greenButton name="closeButton" caption="Close"/>
    </image>
  </component>
</components>)";

/// Expands a layout against the shared components above.
struct Expanded {
    Definitions shared;
    // Must stay below shared, whose address it takes: names that the layout does not define are
    // looked up there.
    Definitions local{&shared};
    std::vector<Element> elements;

    explicit Expanded(std::string_view layout)
    {
        shared.add(parseDocument(sharedComponents, "components.xml"));
        // Parsing and expansion both run inside the constructor, so a fault of either kind leaves
        // it as an exception that names Test.xml.
        elements = expand(local.add(parseDocument(layout, "Test.xml")), local);
    }
};

// Gives a marker for a missing attribute, so that it differs from one that is present but empty,
// and a failed check prints it instead of dereferencing null.
std::string attribute(const Element& element, std::string_view name)
{
    const std::string* value = element.find(name);
    return value ? *value : "<none>";
}

// Looks at direct children only and returns the first match. The reference points into the given
// element, which has to outlive it; a missing name throws and so fails the test at once.
const Element& child(const Element& element, std::string_view name)
{
    for (const Element& child : element.children)
        if (attribute(child, "name") == name)
            return child;
    throw std::runtime_error("no child " + std::string(name));
}

} // namespace

TEST(LayoutDocument, ComponentTakesParametersRootAttributesAndChildren)
{
    const Expanded layout(R"(<layout>
      <greenButton name="yesButton" caption="Yes" at="50% 60"><image name="icon"/></greenButton>
      <greenButton name="plainButton" size="100 40"/>
    </layout>)");
    ASSERT_EQ(layout.elements.size(), 2u);

    const Element& yes = layout.elements[0];
    EXPECT_EQ(yes.type, "button");
    EXPECT_EQ(attribute(yes, "name"), "yesButton");
    EXPECT_EQ(attribute(yes, "at"), "50% 60");
    EXPECT_EQ(attribute(yes, "size"), "200 68") << "a parameter keeps its default";
    ASSERT_EQ(yes.children.size(), 2u) << "without a slot, the use's children follow the root's own";
    EXPECT_EQ(attribute(yes.children[0], "text"), "Yes");
    EXPECT_EQ(attribute(yes.children[0], "fontSize"), "24") << "the style named after an element is its default";
    EXPECT_EQ(attribute(yes.children[1], "name"), "icon");
    EXPECT_EQ(yes.line, 2) << "errors and places point at the use";

    const Element& plain = layout.elements[1];
    EXPECT_EQ(attribute(plain, "size"), "100 40");
    EXPECT_TRUE(plain.children.empty()) << "an empty caption leaves the label out";
}

TEST(LayoutDocument, SlotReceivesChildrenAndComponentsNest)
{
    const Expanded layout(R"(<layout>
      <popup name="hire" title="Hire"><text name="price" text="=1,000"/></popup>
    </layout>)");
    const Element& back = layout.elements.at(0);
    EXPECT_EQ(attribute(back, "name"), "hire");
    // The three are title, content and closeButton. The price text went into the slot inside
    // content; appended to the root, as with greenButton, it would make a fourth.
    ASSERT_EQ(back.children.size(), 3u);
    EXPECT_EQ(attribute(child(back, "title"), "text"), "Hire");
    EXPECT_EQ(child(back, "content").children.at(0).find("name")->c_str(), std::string("price"));
    const Element& close = child(back, "closeButton");
    EXPECT_EQ(close.type, "button");
    EXPECT_EQ(attribute(close.children.at(0), "text"), "Close");
}

TEST(LayoutDocument, StylesMergeUnderOwnAttributes)
{
    const Expanded layout(R"(<layout>
      <style name="red" color="#ff0000" fontSize="20"/>
      <text name="a" style="title"/>
      <text name="b" style="title red" fontSize="40"/>
      <image name="c" style="bold" image="x.png"/>
    </layout>)");
    // title gives 32 over the 24 of the default text style, and its own style bold adds the
    // outline and the font. The style attribute itself is used up by the expansion.
    const Element& a = layout.elements[0];
    EXPECT_EQ(attribute(a, "fontSize"), "32");
    EXPECT_EQ(attribute(a, "color"), "#ffc53d") << "colour names are replaced";
    EXPECT_EQ(attribute(a, "outline"), "3") << "a style takes what its own style gives";
    EXPECT_EQ(attribute(a, "font"), "Bold.ttf");
    EXPECT_EQ(attribute(a, "style"), "<none>");

    const Element& b = layout.elements[1];
    EXPECT_EQ(attribute(b, "color"), "#ff0000") << "a later style wins";
    EXPECT_EQ(attribute(b, "fontSize"), "40") << "the element's own attribute wins";

    const Element& c = layout.elements[2];
    EXPECT_EQ(attribute(c, "size"), "10 10");
    EXPECT_EQ(attribute(c, "font"), "<none>") << "what the element does not take is left out";
}

// The grid counts copies from zero, whatever from says. slot4 is the fourth copy, so with two
// columns it sits in column 1 of row 1, at 10%+100 and 500 - 90 = 410; slot5 opens row 2 at 500 -
// 180 = 320. The steps change the offset and leave the share alone.
TEST(LayoutDocument, RepeatNumbersAndMovesCopiesIntoAGrid)
{
    const Expanded layout(R"(<layout>
      <repeat count="5" from="1" step="100 0" columns="2" rowStep="0 -90">
        <image name="slot{i}" at="10% 500"/>
      </repeat>
      <repeat count="2" step="0 40"><greenButton name="b{i}" caption="Pick {i}"/></repeat>
      <repeat count="0"><node name="never"/></repeat>
    </layout>)");
    // 5 + 2 + 0: a count of zero leaves nothing behind and is no error.
    ASSERT_EQ(layout.elements.size(), 7u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"slot1", "10% 500"},     {"slot2", "10%+100 500"}, {"slot3", "10% 410"},
        {"slot4", "10%+100 410"}, {"slot5", "10% 320"},     {"b0", "0 0"},
        {"b1", "0 40"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(attribute(layout.elements[i], "name"), expected[i].first);
        EXPECT_EQ(attribute(layout.elements[i], "at"), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(attribute(layout.elements[6].children.at(0), "text"), "Pick 1");
}

TEST(LayoutDocument, ErrorsNameFileAndLine)
{
    const struct {
        std::string_view layout;
        int line;
        std::string_view message;
    } cases[] = {
        {"<layout>\n<node>\n<imag/></node></layout>", 3, "no element or component <imag>"},
        {"<layout>\n\n<text txt=\"x\"/></layout>", 3, "no attribute 'txt'"},
        {"<layout>\n<text style=\"huge\"/></layout>", 2, "no style \"huge\""},
        {"<layout>\n<text color=\"teal\"/></layout>", 2, "no colour \"teal\""},
        {"<layout>\n<text text=\"{who}\"/></layout>", 2, "unknown parameter {who}"},
        {"<layout>\n<greenButton\n colour=\"x\"/></layout>", 2, "no parameter 'colour'"},
        {"<layout>\n<component name=\"loop\"><loop/></component>\n<loop/></layout>", 2, "uses itself"},
        {"<layout>\n<style name=\"s\" style=\"s\"/><text style=\"s\"/></layout>", 2, "builds on itself"},
        {"<layout>\n<repeat count=\"many\"/></layout>", 2, "not a whole number"},
        {"<layout>\n<node>\n<node></layout>", 3, ""},
    };
    for (const auto& fault : cases) {
        try {
            const Expanded layout(fault.layout);
            ADD_FAILURE() << "no error for " << fault.layout;
        } catch (const LayoutError& error) {
            EXPECT_EQ(error.file(), "Test.xml") << fault.layout;
            EXPECT_EQ(error.line(), fault.line) << error.what();
            EXPECT_THAT(error.what(), HasSubstr(fault.message));
            EXPECT_THAT(error.what(), HasSubstr("Test.xml:" + std::to_string(fault.line) + ": "));
        }
    }
}

TEST(LayoutDocument, ComponentExpandsWithDefaults)
{
    Definitions shared;
    shared.add(parseDocument(sharedComponents, "components.xml"));
    const Element popup = expandComponent("popup", shared);
    EXPECT_EQ(popup.type, "image");
    EXPECT_EQ(attribute(child(popup, "title"), "text"), "Title");
    EXPECT_THROW(expandComponent("nothing", shared), LayoutError);
}

TEST(LayoutDocument, LengthsReadSharesAndOffsets)
{
    // A length is a share in percent plus an offset, and either may stand alone. An offset after a
    // share needs its sign: 100%-40 is read, 50%40 is not.
    const struct {
        std::string_view text;
        std::optional<Length> length;
    } cases[] = {
        {"50%", Length{50, 0}}, {"100%-40", Length{100, -40}}, {"12.5", Length{0, 12.5f}}, {"-20", Length{0, -20}},
        {"0%+7", Length{0, 7}}, {"+3", Length{0, 3}},          {"", std::nullopt},         {"50%40", std::nullopt},
        {"abc", std::nullopt},  {"5px", std::nullopt},         {"%", std::nullopt},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(parseLength(text), length) << text;
        if (length) {
            // Compares values, not text, since +3 and 0%+7 need not be printed as they were
            // written.
            EXPECT_EQ(parseLength(formatLength(*length)), length) << text;
        }
    }
    // 50% of 750 is 375, and less 20 that is 355.
    EXPECT_FLOAT_EQ(Length(50, -20).resolve(750), 355);
    EXPECT_FALSE(parseLengthPair("10"));
    EXPECT_FALSE(parseLengthPair("1 2 3"));
}

TEST(LayoutDocument, TranslationLeavesFiguresAndSamplesAlone)
{
    // Both questions must be answered yes: one asks about the attribute, the other about the
    // value. {caption} alone holds no words, {n} left does, and a leading = marks a sample. Case
    // matters in names: priceText counts, Text does not.
    const struct {
        std::string_view attribute;
        std::string_view value;
        bool translated;
    } cases[] = {
        {"text", "Hire", true},       {"text", "1,000", false},   {"text", "=Lv.12", false},
        {"text", "{caption}", false}, {"text", "{n} left", true}, {"placeholder", "Name", true},
        {"caption", "Yes", true},     {"priceText", "Buy", true}, {"image", "panel.png", false},
        {"name", "title", false},     {"text", "", false},        {"Text", "Buy", false},
    };
    for (const auto& [name, value, translated] : cases)
        EXPECT_EQ(isTranslatedAttribute(name) && needsTranslation(value), translated) << name << "=" << value;
}

TEST(LayoutDocument, SharedComponentsAndEveryLayoutExpand)
{
    const std::filesystem::path layouts = test::sourceFolder() / "assets" / "layouts";
    Definitions shared;
    addComponentFolder(shared, layouts / "components");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(layouts / "components"))
        for (const Element& definition : parseDocument(readSource(entry.path()), "components").children)
            if (definition.type == "component")
                names.push_back(*definition.find("name"));
    // Without this, an empty folder would let the loop below pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_NO_THROW(expandComponent(name, shared)) << name;

    const Element list = expandComponent("listArea", shared);
    EXPECT_EQ(*list.find("name"), "scrollNode");
    EXPECT_EQ(*list.children.at(2).find("size"), "760 16") << "the upright slider is as long as the list is high";

    for (const auto& entry : std::filesystem::recursive_directory_iterator(layouts)) {
        // Files in a components folder hold definitions rather than a layout, and the loop above
        // deals with them.
        if (entry.path().extension() != ".xml" || entry.path().parent_path().filename() == "components")
            continue;
        try {
            const Element document = parseDocument(readSource(entry.path()), entry.path().string());
            EXPECT_EQ(document.type, "layout") << entry.path();
            // A new set for each layout keeps the styles and components that one defines from
            // reaching the next.
            Definitions local(&shared);
            expand(local.add(document), local);
        } catch (const LayoutError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}
