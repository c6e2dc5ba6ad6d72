/*
 * Turns layout markup into node trees and hands out clones of them. The text is parsed, its local
 * definitions are taken out, and the rest is expanded to built-in elements before any node is
 * made. buildElement then works down the tree: makeNode creates the node, applyCommon sets the
 * shared attributes, and the children come last because their percentages are counted from a size
 * that must be settled first. Reader turns attribute strings into values and throws a LayoutError
 * for a malformed one. loadLayout and loadComponent catch that error, report it and return an
 * empty node, so a failed build does not enter the cache.
 */
#include "engine/ui/Layout.h"

#include "engine/files/Files.h"
#include "engine/render/Gradient.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutBuilder.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"

#include <charconv>
#include <map>
#include <memory>

namespace engine {

namespace layout {

namespace {

constexpr std::uint8_t opaque = 255;

/// Reads the attributes of one element, failing with its file and line.
class Reader {
public:
    explicit Reader(const Element& element) : element(element) {}

    const std::string* find(std::string_view name) const { return element.find(name); }

    // Quotes the attribute's text by dereferencing find(), so it may be called only for an
    // attribute that is present.
    [[noreturn]] void fail(std::string_view name, std::string_view wanted) const
    {
        throw LayoutError(element.file, element.line,
                          fmt::format("'{}' of <{}> should be {}: \"{}\"", name, element.type, wanted, *find(name)));
    }

    // An absent attribute gives nullopt, so callers leave the node's own default alone, while a
    // malformed one throws. from_chars does not accept a leading plus, so it is stepped over, and
    // the test on `end` refuses leftovers: "+12" gives 12, "12px" fails.
    std::optional<float> number(std::string_view name) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        float value = 0;
        const char* begin = text->data() + (text->starts_with('+') ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size() || text->empty())
            fail(name, "a number");
        return value;
    }

    // Stricter than number(): a leading plus is refused, "1.5" fails because parsing stops at the
    // point, and a value too large for an int fails through `error`.
    std::optional<int> whole(std::string_view name) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        int value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size() || text->empty())
            fail(name, "a whole number");
        return value;
    }

    /// Pairs of where and how opaque, from the top: "0 0.74, 0.8 0.68, 1 0".
    std::vector<Gradient::Stop> stops(std::string_view name) const
    {
        const std::string* text = find(name);
        std::vector<Gradient::Stop> read;
        // An absent attribute gives no stops, but one that is present must hold at least one pair,
        // because the loop below reads a pair before it looks for the end.
        if (!text)
            return read;
        const char* at = text->data();
        const char* const end = text->data() + text->size();
        const auto skipSpaces = [&] {
            while (at < end && *at == ' ')
                ++at;
        };
        const auto figure = [&](float& value) {
            skipSpaces();
            const auto [next, error] = std::from_chars(at, end, value);
            // The range test is written as a negation so that NaN, which from_chars can read and
            // which compares false with everything, is refused as well.
            if (error != std::errc() || !(value >= 0 && value <= 1))
                fail(name, "pairs of a place and an opacity from 0 to 1, such as \"0 0.74, 1 0\"");
            at = next;
        };
        while (true) {
            Gradient::Stop stop;
            figure(stop.at);
            figure(stop.opacity);
            // Two stops at the same place pass; only a step back fails, as in "0.8 1, 0.5 0".
            if (!read.empty() && stop.at < read.back().at)
                fail(name, "stops in order from the top");
            read.push_back(stop);
            skipSpaces();
            if (at == end)
                return read;
            // After a comma another pair must follow, so a trailing comma ends in the error of
            // `figure`.
            if (*at++ != ',')
                fail(name, "pairs of a place and an opacity from 0 to 1, such as \"0 0.74, 1 0\"");
        }
    }

    std::optional<bool> flag(std::string_view name) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        if (*text == "true")
            return true;
        if (*text == "false")
            return false;
        fail(name, "true or false");
    }

    // Expansion has already replaced colour names by their values, so only hex digits are read
    // here. For "#ffc53d80" the shift by 8 leaves ffc53d as the colour, and the low byte 80
    // becomes the alpha.
    std::optional<Color> color(std::string_view name) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        // substr(1) on an empty view would throw std::out_of_range, hence the 0. An empty value is
        // then refused below, as its front() is the terminator and not '#'.
        const std::string_view digits = std::string_view(*text).substr(text->empty() ? 0 : 1);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (text->front() != '#' || error != std::errc() || end != digits.data() + digits.size() ||
            (digits.size() != 6 && digits.size() != 8))
            fail(name, "#rrggbb, #rrggbbaa or a colour's name");
        if (digits.size() == 6)
            return Color::hex(value);
        return Color::hex(value >> 8).withAlpha(static_cast<std::uint8_t>(value & 0xff));
    }

    std::optional<Vec2> point(std::string_view name, Size parent) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        const auto pair = parseLengthPair(*text);
        if (!pair)
            fail(name, "two lengths such as \"50% 100%-20\"");
        // The first length counts from the parent's width and the second from its height, so the
        // same percentage can give different distances on the two axes.
        return Vec2{pair->first.resolve(parent.width), pair->second.resolve(parent.height)};
    }

    std::optional<Size> size(std::string_view name, Size parent) const
    {
        const auto value = point(name, parent);
        if (!value)
            return std::nullopt;
        return Size{value->x, value->y};
    }

    /// One of the names, as its index.
    template <std::size_t N>
    std::optional<std::size_t> choice(std::string_view name, const std::array<std::string_view, N>& names) const
    {
        const std::string* text = find(name);
        if (!text)
            return std::nullopt;
        // Callers cast this index to an enum or look it up in a table, so the order of the names
        // they pass must match the order there. Adding a name in the middle shifts the meaning of
        // those after it.
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == *text)
                return i;
        std::string wanted;
        for (std::string_view option : names)
            wanted += (wanted.empty() ? "" : ", ") + std::string(option);
        fail(name, "one of " + wanted);
    }

    std::string string(std::string_view name) const
    {
        // Absent and empty look the same to the caller here; use find() where the difference
        // matters.
        const std::string* text = find(name);
        return text ? *text : std::string();
    }

    /// A text as the player sees it: `\n` breaks the line, and a leading `=` only marks a sample.
    std::optional<std::string> text(std::string_view name) const
    {
        const std::string* raw = find(name);
        if (!raw)
            return std::nullopt;
        std::string_view rest = *raw;
        // A single mark is removed, so "==5" is shown as "=5".
        if (rest.starts_with('='))
            rest.remove_prefix(1);
        std::string result;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // The length test keeps a backslash at the very end from reading past the text. A
            // backslash before any letter but n is kept as it is.
            if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
                result += '\n';
                ++i;
            } else {
                result += rest[i];
            }
        }
        return result;
    }

private:
    // Held by reference, so the element has to outlive its Reader.
    const Element& element;
};

constexpr std::array<std::string_view, 9> anchorNames{"center",  "top",      "bottom",     "left",       "right",
                                                      "topLeft", "topRight", "bottomLeft", "bottomRight"};
// Runs parallel to anchorNames: entry i here belongs to name i there, so both must be changed
// together. y grows upwards, which makes topLeft, at index 5, the point (0, 1).
constexpr std::array<Vec2, 9> anchorPoints{Vec2(0.5, 0.5), Vec2(0.5, 1), Vec2(0.5, 0), Vec2(0, 0.5), Vec2(1, 0.5),
                                           Vec2(0, 1),     Vec2(1, 1),   Vec2(0, 0),   Vec2(1, 0)};

std::optional<Vec2> readAnchor(const Reader& reader)
{
    const std::string* text = reader.find("anchor");
    if (!text)
        return std::nullopt;
    for (std::size_t i = 0; i < anchorNames.size(); ++i)
        if (anchorNames[i] == *text)
            return anchorPoints[i];
    // Fractions borrow the syntax of lengths: "0.5 1" is read as two plain offsets, which are used
    // directly as the anchor. A percentage other than zero is refused instead of being lost.
    const auto pair = parseLengthPair(*text);
    if (!pair || pair->first.percent != 0 || pair->second.percent != 0)
        reader.fail("anchor", "two fractions or a name such as topLeft");
    return Vec2{pair->first.offset, pair->second.offset};
}

void applyTextStyle(const Reader& reader, Text& text)
{
    // Starts from the style the node already has, so an attribute that is not given leaves its
    // default in place.
    TextStyle style = text.getStyle();
    if (const std::string* font = reader.find("font"))
        style.fontName = *font;
    if (auto size = reader.number("fontSize"))
        style.fontSize = *size;
    if (auto color = reader.color("color"))
        style.color = *color;
    if (auto width = reader.number("outline"))
        style.outlineWidth = *width;
    if (auto color = reader.color("outlineColor"))
        style.outlineColor = *color;
    if (const std::string* shadow = reader.find("shadow")) {
        const auto offset = parseLengthPair(*shadow);
        if (!offset || offset->first.percent != 0 || offset->second.percent != 0)
            reader.fail("shadow", "an offset such as \"2 -2\"");
        style.shadowOffset = {offset->first.offset, offset->second.offset};
        // An offset alone would show nothing while the shadow's colour is fully transparent, so
        // black is put in. `shadowColor` is read afterwards and therefore still wins.
        if (style.shadowColor.a == 0)
            style.shadowColor = colors::black;
    }
    if (auto color = reader.color("shadowColor"))
        style.shadowColor = *color;
    if (auto align = reader.choice("align", std::array<std::string_view, 3>{"left", "center", "right"}))
        style.horizontal = static_cast<HorizontalAlignment>(*align);
    if (auto align = reader.choice("valign", std::array<std::string_view, 3>{"top", "center", "bottom"}))
        style.vertical = static_cast<VerticalAlignment>(*align);
    text.setStyle(style);
    if (auto wrap = reader.flag("wrap"))
        text.setWrapping(*wrap);
    if (auto string = reader.text("text"))
        text.setString(*string);
}

void applyFlip(const Reader& reader, Sprite& sprite)
{
    if (auto flip = reader.choice("flip", std::array<std::string_view, 4>{"none", "x", "y", "xy"})) {
        // The index works as two bits: 1 flips x, 2 flips y and 3 flips both, while `none` at 0
        // sets both to false.
        sprite.setFlippedX(*flip == 1 || *flip == 3);
        sprite.setFlippedY(*flip == 2 || *flip == 3);
    }
}

Ref<Node> makeSprite(const Reader& reader, bool progress)
{
    Ref<Sprite> sprite;
    if (progress) {
        auto bar = make<ProgressSprite>();
        if (auto kind =
                reader.choice("kind", std::array<std::string_view, 6>{"leftToRight", "rightToLeft", "bottomToTop",
                                                                      "topToBottom", "clockwise", "anticlockwise"}))
            bar->setKind(static_cast<ProgressSprite::Kind>(*kind));
        sprite = bar;
    } else {
        sprite = make<Sprite>();
    }
    if (const std::string* image = reader.find("image"))
        sprite->setFrame(std::string_view(*image));
    applyFlip(reader, *sprite);
    if (auto blend = reader.choice("blend", std::array<std::string_view, 3>{"normal", "additive", "erase"})) {
        // Listed in the same order as the names in the choice above, whose index picks the entry.
        constexpr std::array<Blend, 3> blendModes{blends::normal, blends::additive, blends::erase};
        sprite->setBlend(blendModes[*blend]);
    }
    if (progress) {
        // The cast holds because `progress` also decided above that a ProgressSprite was made.
        if (auto percent = reader.number("percent"))
            static_cast<ProgressSprite&>(*sprite).setPercent(*percent);
    }
    return sprite;
}

void applyScroll(const Reader& reader, ScrollView& scroll)
{
    if (auto direction = reader.choice("direction", std::array<std::string_view, 3>{"vertical", "horizontal", "both"}))
        scroll.setDirection(static_cast<ScrollView::Direction>(*direction));
    if (auto bounce = reader.flag("bounce"))
        scroll.setBounceEnabled(*bounce);
    if (auto bar = reader.flag("scrollBar"))
        scroll.setScrollBarEnabled(*bar);
}

/// Makes the node of an element with what gives it its own size.
Ref<Node> makeNode(const Element& element, const Reader& reader)
{
    // A type that takes its size from a picture, such as ImageView, gets that size here.
    // applyCommon runs later, so an explicit `size` replaces it and is not overwritten in turn.
    const std::string& type = element.type;
    if (type == "node")
        return make<Node>();
    if (type == "sprite" || type == "progress")
        return makeSprite(reader, type == "progress");
    if (type == "panel" || type == "scroll" || type == "list") {
        // Only what the three kinds share is set here. The scrolling attributes wait for
        // buildElement, because `inner` is counted from the size that applyCommon may still
        // change.
        Ref<Panel> panel = type == "panel" ? make<Panel>() : type == "scroll" ? make<ScrollView>() : make<ListView>();
        if (auto color = reader.color("color"))
            panel->setBackgroundColor(*color);
        if (const std::string* image = reader.find("image"))
            panel->setBackgroundImage(*image);
        return panel;
    }
    if (type == "gradient") {
        auto gradient = make<Gradient>();
        gradient->setStops(reader.stops("stops"));
        if (auto color = reader.color("color"))
            gradient->setColor(*color);
        return gradient;
    }
    if (type == "image") {
        auto image = make<ImageView>(reader.string("image"));
        if (auto flip = reader.choice("flip", std::array<std::string_view, 2>{"none", "x"}))
            image->setFlippedX(*flip == 1);
        return image;
    }
    if (type == "button") {
        auto button = make<Button>(reader.string("image"), reader.string("pressed"), reader.string("disabled"));
        if (auto zoom = reader.number("zoom"))
            button->setZoomScale(*zoom);
        return button;
    }
    if (type == "bar") {
        auto bar = make<LoadingBar>();
        bar->loadTexture(reader.string("image"));
        if (auto direction = reader.choice("direction", std::array<std::string_view, 2>{"leftToRight", "rightToLeft"}))
            bar->setDirection(static_cast<LoadingBar::Direction>(*direction));
        if (auto percent = reader.number("percent"))
            bar->setPercent(*percent);
        return bar;
    }
    if (type == "slider") {
        auto slider = make<Slider>();
        slider->loadTextures(reader.string("track"), reader.string("fill"), reader.string("ball"));
        // The maximum goes in first, so the range is already set when `percent` arrives.
        if (auto max = reader.whole("max"))
            slider->setMaxPercent(*max);
        if (auto percent = reader.whole("percent"))
            slider->setPercent(*percent);
        return slider;
    }
    if (type == "text" || type == "field" || type == "editBox") {
        Ref<Text> text = type == "text" ? make<Text>() : type == "field" ? make<TextField>() : make<EditBox>();
        applyTextStyle(reader, *text);
        if (auto* field = dynamic_cast<TextField*>(text.get())) {
            if (auto placeholder = reader.text("placeholder"))
                field->setPlaceholder(*placeholder);
            if (auto length = reader.whole("maxLength"))
                field->setMaxLength(*length);
        }
        return text;
    }
    // A type added to elementKinds() needs a branch here too; without one, a document passes
    // expansion and then fails at this line.
    throw LayoutError(element.file, element.line, fmt::format("there is no element <{}>", type));
}

void applyCommon(const Reader& reader, Node& node, Size parent)
{
    if (const std::string* name = reader.find("name"))
        node.setName(*name);
    if (auto tag = reader.whole("tag"))
        node.setTag(*tag);
    // Shares in `size` and `at` are both counted from `parent`, not from this node's own size.
    if (auto size = reader.size("size", parent))
        node.setContentSize(*size);
    if (auto anchor = readAnchor(reader))
        node.setAnchorPoint(*anchor);
    if (const std::string* scale = reader.find("scale")) {
        // Two numbers scale the axes apart and a single one scales both. "2 1" is read as a pair;
        // "1.5" is one word, so it falls through to number(), which throws for anything else, such
        // as "50% 1".
        if (const auto pair = parseLengthPair(*scale); pair && pair->first.percent == 0 && pair->second.percent == 0)
            node.setScale(pair->first.offset, pair->second.offset);
        else if (auto uniform = reader.number("scale"))
            node.setScale(*uniform);
    }
    if (auto rotation = reader.number("rotation"))
        node.setRotation(*rotation);
    if (auto at = reader.point("at", parent))
        node.setPosition(*at);
    if (auto z = reader.whole("z"))
        node.setZOrder(*z);
    if (auto visible = reader.flag("visible"))
        node.setVisible(*visible);
    // The colour's alpha is replaced by full opacity, so "#ff000080" tints like "#ff0000";
    // transparency comes from `opacity` alone.
    if (auto tint = reader.color("tint"))
        node.setColor(tint->withAlpha(opaque));
    if (auto opacity = reader.whole("opacity"))
        node.setOpacity(*opacity);
    // One attribute drives both settings, so colour and opacity cannot be passed on separately
    // from a layout.
    if (auto cascade = reader.flag("cascade")) {
        node.setCascadeColorEnabled(*cascade);
        node.setCascadeOpacityEnabled(*cascade);
    }
    if (auto clip = reader.flag("clip"))
        node.setClippingEnabled(*clip);
    if (auto touch = reader.flag("touch"))
        node.setTouchEnabled(*touch);
    // `enabled` exists on widgets only. For expanded elements finish() has already refused it
    // elsewhere, so nothing is dropped silently here.
    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        if (auto enabled = reader.flag("enabled"))
            widget->setEnabled(*enabled);
    }
}

} // namespace

Ref<Node> buildElement(const Element& element, Size parentSize)
{
    const Reader reader(element);
    Ref<Node> node = makeNode(element, reader);
    applyCommon(reader, *node, parentSize);

    // A plain node without a size of its own counts its children's shares from its parent's size.
    const bool group = element.type == "node" && !reader.find("size");
    // Directly under the root, a child of such a group still counts "50%" from 750x1334, just as
    // it would without the group around it.
    Size childSpace = group ? parentSize : node->getContentSize();
    auto* scroll = dynamic_cast<ScrollView*>(node.get());
    if (scroll) {
        applyScroll(reader, *scroll);
        // `inner` is counted from the visible size. The children's space is then read back from
        // the node, so a scroll view without `inner` gives them a space as well.
        if (auto inner = reader.size("inner", childSpace))
            scroll->setInnerContainerSize(*inner);
        childSpace = scroll->getInnerContainerSize();
    }
    auto* list = dynamic_cast<ListView*>(node.get());
    if (list) {
        if (auto gap = reader.number("gap"))
            list->setItemsMargin(*gap);
    }
    for (const Element& childElement : element.children) {
        Ref<Node> child = buildElement(childElement, childSpace);
        // Only widgets can become list items; anything else in a list, such as a sprite, is
        // attached as an ordinary child. For other parents `list` is null and every child takes
        // the second branch.
        if (auto* item = dynamic_cast<Widget*>(child.get()); list && item)
            list->pushBackItem(item);
        else
            node->addChild(child);
    }
    return node;
}

Ref<Node> buildRoot(const std::vector<Element>& elements)
{
    auto root = make<Node>();
    // The same size is passed down for the top elements, so their shares are counted from the root
    // they hang on.
    root->setContentSize(layoutRootSize);
    for (const Element& element : elements)
        root->addChild(buildElement(element, layoutRootSize));
    return root;
}

Ref<Node> buildLayout(std::string_view text, std::string_view file, const Definitions& shared)
{
    const Element document = parseDocument(text, file);
    if (document.type != "layout")
        throw LayoutError(std::string(file), document.line, "a layout starts with <layout>");
    // Lookups fall back to `shared`, so a layout can replace a shared colour, style or component
    // for itself without changing it for other layouts. Expansion uses `local` throughout, so a
    // style replaced here also reaches into the shared components this layout uses.
    Definitions local(&shared);
    // All definitions are gathered before anything is expanded, so an element may use one that
    // stands further down in the document.
    const std::vector<Element> content = local.add(document);
    return buildRoot(expand(content, local));
}

} // namespace layout

namespace {

/// The parsed shared components and the built layouts, by name.
struct LayoutCache {
    std::unique_ptr<layout::Definitions> shared;
    std::map<std::string, Ref<Node>, std::less<>> layouts;
    std::map<std::string, Ref<Node>, std::less<>> components;

    const layout::Definitions& definitions()
    {
        // `shared` is set before the file is read, so a missing or broken components file is tried
        // once and not again until the cache is cleared. Definitions stored before an error stay
        // usable.
        if (!shared) {
            shared = std::make_unique<layout::Definitions>();
            if (auto text = files::read(layout::componentsFile)) {
                try {
                    layout::addComponents(*shared, *text, layout::componentsFile);
                } catch (const layout::LayoutError& error) {
                    reportMissing("layout", error.what());
                }
            }
        }
        return *shared;
    }
};

/// Kept for the whole process, so that no node outlives the scene's machinery at exit.
LayoutCache& cache()
{
    static auto* const instance = new LayoutCache;
    return *instance;
}

Ref<Node> emptyRoot()
{
    auto root = make<Node>();
    // Given the size of a real layout root, so a caller that places things by that size still can
    // after a failure.
    root->setContentSize(layoutRootSize);
    return root;
}

} // namespace

Ref<Node> loadLayout(std::string_view name)
{
    LayoutCache& layouts = cache();
    // The cached tree itself is not handed out, only a clone, so a caller that changes its copy
    // does not alter what the next caller gets.
    if (auto found = layouts.layouts.find(name); found != layouts.layouts.end())
        return found->second->cloneNode();
    const std::string file = std::string(layout::folder) + std::string(name);
    const auto text = files::read(file);
    if (!text) {
        // Nothing is stored on failure, so each further call reads the file again and reports
        // again.
        reportMissing("layout", name);
        return emptyRoot();
    }
    try {
        Ref<Node> built = layout::buildLayout(*text, file, layouts.definitions());
        // Reached only when the whole build succeeded; a LayoutError from any depth skips it.
        layouts.layouts.emplace(name, built);
        return built->cloneNode();
    } catch (const layout::LayoutError& error) {
        reportMissing("layout", error.what());
        return emptyRoot();
    }
}

Ref<Node> loadComponent(std::string_view name)
{
    LayoutCache& layouts = cache();
    if (auto found = layouts.components.find(name); found != layouts.components.end())
        return found->second->cloneNode();
    try {
        // The component is used with its default parameters, and its shares are counted from the
        // layout root's size because there is no real parent yet.
        Ref<Node> built = layout::buildElement(layout::expandComponent(name, layouts.definitions()), layoutRootSize);
        layouts.components.emplace(name, built);
        return built->cloneNode();
    } catch (const layout::LayoutError& error) {
        reportMissing("layout", error.what());
        // Unlike a failed layout, a failed component gives a plain node that is not given the
        // root's size.
        return make<Node>();
    }
}

void clearLayoutCache()
{
    // Replaces the definitions together with both maps, because the built trees carry values taken
    // from those definitions. Trees handed out earlier are clones and stay with their owners.
    cache() = LayoutCache{};
}

} // namespace engine
