/*
 * Reads layout XML into Element trees and rewrites them until only built-in elements are left.
 * parseDocument copies the XML, and Definitions::add takes out colours, styles and components.
 * expand then makes two passes: Expander resolves parameters, conditions, repeats, slots and
 * components, and finish merges styles, replaces colour names and refuses attributes an element
 * does not take. finish has to come second, because a component's root has its full attributes
 * only after its use has been merged in. Definitions keeps a pointer to its fallback, which must
 * outlive it.
 */
#include "engine/ui/LayoutDocument.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace engine::layout {

namespace {

/// Deeper than any honest nesting of components; beyond it a component uses itself.
constexpr int maxComponentDepth = 32;
/// More copies than any screen shows; beyond it the count is a slip.
constexpr int maxRepeatCount = 1000;

// Accepted on every built-in element. `style` is listed so that the checks let it through,
// although finish() uses it up and does not pass it on. A name added here but not read by the
// builder would be accepted and then ignored.
constexpr std::array commonAttributes{"name", "tag",     "at",   "size",    "anchor",  "scale", "rotation",
                                      "z",    "visible", "tint", "opacity", "cascade", "clip",  "style"};
constexpr std::array widgetAttributes{"touch", "enabled"};
// Only these attributes have colour names replaced. One missing from the list would reach the
// builder as a bare name and fail there, where only hex values are read.
constexpr std::array colorAttributes{"tint", "color", "outlineColor", "shadowColor"};
constexpr std::array textAttributes{"text",   "font",        "fontSize", "color",  "outline", "outlineColor",
                                    "shadow", "shadowColor", "align",    "valign", "wrap"};

/// The attributes of each built-in element besides the common ones.
struct ElementKind {
    // The views point at string literals, so they stay valid for the whole run.
    std::string_view type;
    bool widget;
    std::vector<std::string_view> own;
};

const std::vector<ElementKind>& elementKinds()
{
    // Built on the first call and not changed afterwards, so the pointers that findKind() gives
    // out stay good.
    static const std::vector<ElementKind> kinds = [] {
        std::vector<std::string_view> text(textAttributes.begin(), textAttributes.end());
        std::vector<std::string_view> field = text;
        field.insert(field.end(), {"placeholder", "maxLength"});
        const std::vector<std::string_view> scroll{"color", "image", "inner", "direction", "bounce", "scrollBar"};
        std::vector<std::string_view> list = scroll;
        list.push_back("gap");
        return std::vector<ElementKind>{
            {"node", false, {}},
            {"sprite", false, {"image", "flip", "blend"}},
            {"progress", false, {"image", "flip", "blend", "kind", "percent"}},
            {"gradient", false, {"color", "stops"}},
            {"panel", true, {"color", "image"}},
            {"image", true, {"image", "flip"}},
            {"text", true, text},
            {"button", true, {"image", "pressed", "disabled", "zoom"}},
            {"bar", true, {"image", "percent", "direction"}},
            {"slider", true, {"track", "fill", "ball", "percent", "max"}},
            {"scroll", true, scroll},
            {"list", true, list},
            {"field", true, field},
            {"editBox", true, field},
        };
    }();
    return kinds;
}

const ElementKind* findKind(std::string_view type)
{
    for (const ElementKind& kind : elementKinds())
        if (kind.type == type)
            return &kind;
    // Null means the name is not built in, which leaves it free for a component.
    return nullptr;
}

bool takesAttribute(const ElementKind& kind, std::string_view attribute)
{
    const auto in = [attribute](const auto& names) {
        // `attribute` is a string_view, so this compares the text even where the array holds plain
        // character pointers.
        return std::find(names.begin(), names.end(), attribute) != names.end();
    };
    return in(commonAttributes) || (kind.widget && in(widgetAttributes)) || in(kind.own);
}

bool isColorAttribute(std::string_view attribute)
{
    return std::find(colorAttributes.begin(), colorAttributes.end(), attribute) != colorAttributes.end();
}

[[noreturn]] void fail(const Element& element, const std::string& message)
{
    throw LayoutError(element.file, element.line, message);
}

std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // isspace() is undefined for negative values, which the bytes of non-ASCII text can be as
        // plain char; hence the cast. Runs of spaces and spaces at either end produce no empty
        // words.
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > start)
            words.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

std::optional<float> parseNumber(std::string_view text)
{
    // from_chars refuses a leading plus, but the second part of a length such as "100%+20" starts
    // with one.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

int intAttribute(const Element& element, std::string_view name, int fallback)
{
    const std::string* text = element.find(name);
    if (!text)
        return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || text->empty())
        fail(element, fmt::format("'{}' of <{}> is not a whole number: \"{}\"", name, element.type, *text));
    return value;
}

std::pair<Length, Length> pairAttribute(const Element& element, std::string_view name)
{
    const std::string* text = element.find(name);
    // An absent attribute gives default lengths, so an element without `at` can be moved and a
    // <repeat> can do without `rowStep`.
    if (!text)
        return {};
    const auto pair = parseLengthPair(*text);
    if (!pair)
        fail(element, fmt::format("'{}' of <{}> is not two lengths: \"{}\"", name, element.type, *text));
    return *pair;
}

bool isIdentifier(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

using Scope = std::map<std::string, std::string, std::less<>>;

/// What a component's body is expanded with: its parameters and the children of its use.
struct Context {
    // Null outside components and repeats; a `{name}` met there is an unknown parameter and fails.
    const Scope* scope = nullptr;
    // The children given at the use, already expanded. Null outside a component's body, where a
    // <slot> produces nothing.
    const std::vector<Element>* slot = nullptr;
    // Set when a <slot> is met, so that expandUse() knows whether the children still need a place.
    // It is written only when `slot` is set, so the two pointers must be given together.
    bool* slotFilled = nullptr;
    // Counts component bodies inside one another; repeats and ordinary nesting do not add to it.
    int depth = 0;
};

/// Replaces each `{name}` by the value that the scope gives it.
std::string substitute(const Element& element, std::string_view text, const Scope& scope)
{
    // Inserted values are not scanned again, so braces inside a value stay as text. With i = 3,
    // "row{i}_a" gives "row", then "3", then "_a".
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // Covers both a text with no brace left and a brace that is never closed; the rest is kept
        // as written.
        if (close == std::string_view::npos) {
            result.append(text.substr(at));
            break;
        }
        const std::string_view name = text.substr(open + 1, close - open - 1);
        result.append(text.substr(at, open - at));
        if (isIdentifier(name)) {
            const auto value = scope.find(name);
            if (value == scope.end())
                fail(element, fmt::format("<{}> refers to an unknown parameter {{{}}}", element.type, name));
            result.append(value->second);
        } else {
            // Braces around anything but letters, digits and underscores are not a reference and
            // are kept, braces included.
            result.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    return result;
}

/// Moves an element by an offset in points, keeping the shares of its place.
void moveBy(Element& element, Length dx, Length dy)
{
    // Shares and points are added separately, because the parent's size is not known yet. An `at`
    // of "50% 10" moved by 0 and -80 becomes "50% -70".
    std::pair<Length, Length> at = pairAttribute(element, "at");
    at.first.percent += dx.percent;
    at.first.offset += dx.offset;
    at.second.percent += dy.percent;
    at.second.offset += dy.offset;
    element.set("at", formatLength(at.first) + " " + formatLength(at.second));
}

class Expander {
public:
    explicit Expander(const Definitions& definitions) : definitions(definitions) {}

    void expand(const Element& source, const Context& context, std::vector<Element>& out) const
    {
        if (source.type == "slot") {
            if (context.slot) {
                // The slot's elements were expanded where the component was used, so they are
                // copied without another expansion. Each <slot> in a body gets its own full copy.
                out.insert(out.end(), context.slot->begin(), context.slot->end());
                *context.slotFilled = true;
            }
            return;
        }

        // The children are left out on purpose, as each branch below expands them from `source`
        // with a context of its own.
        Element element{source.type, {}, {}, source.file, source.line};
        static const Scope noParameters;
        const Scope& scope = context.scope ? *context.scope : noParameters;
        // Values are filled in before the condition is tested, so `if="{icon}"` can depend on a
        // parameter. An unknown parameter fails even on an element that its condition would drop.
        for (const auto& [name, value] : source.attributes)
            element.attributes.emplace_back(name, substitute(source, value, scope));

        if (const std::string* condition = element.find("if")) {
            // Only an empty value and "false" drop the element, together with its children; "0"
            // keeps it.
            if (condition->empty() || *condition == "false")
                return;
            // Left in place, it would be refused later as an attribute that no built-in element
            // takes.
            element.erase("if");
        }

        if (element.type == "repeat")
            expandRepeat(source, element, context, out);
        else if (const Element* component = definitions.findComponent(element.type))
            expandUse(source, element, *component, context, out);
        else if (findKind(element.type)) {
            // The context is passed on unchanged, so a <slot> or a parameter works at any depth of
            // a component's body.
            for (const Element& child : source.children)
                expand(child, context, element.children);
            out.push_back(std::move(element));
        } else {
            fail(element, fmt::format("there is no element or component <{}>", element.type));
        }
    }

private:
    void expandRepeat(const Element& source, const Element& repeat, const Context& context,
                      std::vector<Element>& out) const
    {
        // The fallback of -1 makes a missing count fail the range test below, while a count of 0
        // is valid and gives nothing.
        const int count = intAttribute(repeat, "count", -1);
        if (count < 0 || count > maxRepeatCount)
            fail(repeat, fmt::format("<repeat> needs a count from 0 to {}", maxRepeatCount));
        const int from = intAttribute(repeat, "from", 0);
        // 0 means no wrapping: all copies then lie in a single row and `rowStep` has no effect.
        const int columns = intAttribute(repeat, "columns", 0);
        if (columns < 0)
            fail(repeat, "<repeat> needs a positive number of columns");
        const auto step = pairAttribute(repeat, "step");
        const auto rowStep = pairAttribute(repeat, "rowStep");

        // A copy, so the `i` added below hides an outer one only within this repeat and is gone
        // afterwards.
        Scope scope = context.scope ? *context.scope : Scope{};
        for (int index = 0; index < count; ++index) {
            // With 3 columns, index 4 is column 1 of row 1. A step of "100 0" and a rowStep of "0
            // -80" then move that copy by 100 and -80.
            const int column = columns > 0 ? index % columns : index;
            const int row = columns > 0 ? index / columns : 0;
            const auto scaled = [](Length length, int times) {
                return Length{length.percent * static_cast<float>(times), length.offset * static_cast<float>(times)};
            };
            const Length dx{scaled(step.first, column).percent + scaled(rowStep.first, row).percent,
                            scaled(step.first, column).offset + scaled(rowStep.first, row).offset};
            const Length dy{scaled(step.second, column).percent + scaled(rowStep.second, row).percent,
                            scaled(step.second, column).offset + scaled(rowStep.second, row).offset};

            // `from` shifts only the number that the copies see: the first copy has {i} equal to
            // `from` but is still placed without any shift.
            scope.insert_or_assign("i", std::to_string(from + index));
            // Keeps the slot and depth of the surrounding component, so a <slot> inside a repeat
            // is filled in every copy.
            Context inner = context;
            inner.scope = &scope;
            std::vector<Element> copies;
            // Taken from `source`, since `repeat` holds no children, and expanded anew each round
            // because `i` has changed.
            for (const Element& child : source.children)
                expand(child, inner, copies);
            // Everything made in one round moves by the same amount, so the children keep their
            // places relative to one another.
            for (Element& copy : copies) {
                moveBy(copy, dx, dy);
                out.push_back(std::move(copy));
            }
        }
    }

    void expandUse(const Element& source, const Element& use, const Element& component, const Context& context,
                   std::vector<Element>& out) const
    {
        // Stops a component that contains itself, which would otherwise recurse without end.
        // Depths 0 to 31 pass, so 32 uses may be nested and the next one fails.
        if (context.depth >= maxComponentDepth)
            fail(use, fmt::format("<{}> uses itself", use.type));
        if (component.children.size() != 1)
            fail(component, fmt::format("the component \"{}\" needs exactly one root element", use.type));

        Scope parameters;
        // The attributes of the definition are its parameters with their defaults. `name` is left
        // out because it names the component, so a `name` on a use goes to the root and names the
        // node.
        for (const auto& [name, value] : component.attributes)
            if (name != "name")
                parameters.emplace(name, value);
        std::vector<std::pair<std::string, std::string>> rootAttributes;
        for (const auto& [name, value] : use.attributes) {
            // An attribute of the use that matches a parameter fills it; the others are meant for
            // the root. With a parameter `label`, `label="Go" at="0 0"` fills one and places the
            // root with the other.
            if (auto parameter = parameters.find(name); parameter != parameters.end())
                parameter->second = value;
            else
                rootAttributes.emplace_back(name, value);
        }

        std::vector<Element> slot;
        // Expanded with the caller's context, since parameters written in these children belong to
        // the place of use and not to the component.
        for (const Element& child : source.children)
            expand(child, context, slot);

        bool slotFilled = false;
        // The body sees only the component's own parameters. A repeat's `i` from outside is not
        // visible there and has to be passed in as a parameter.
        const Context body{&parameters, &slot, &slotFilled, context.depth + 1};
        std::vector<Element> roots;
        expand(component.children.front(), body, roots);
        // A condition on the root may have dropped it; the use then leaves nothing, its children
        // included.
        if (roots.empty())
            return;
        // The earlier check counts the root as written. This one catches a root such as <repeat>
        // that expands to several elements.
        if (roots.size() != 1)
            fail(component, fmt::format("the component \"{}\" needs exactly one root element", use.type));

        Element& root = roots.front();
        // Cannot be null: expand() puts out nothing but built-in elements, and uses inside the
        // body have been resolved by now.
        const ElementKind& kind = *findKind(root.type);
        for (auto& [name, value] : rootAttributes) {
            // finish() would refuse it too, but could only name the root's type and not the
            // component that was used.
            if (!takesAttribute(kind, name))
                fail(use, fmt::format("<{}> has no parameter '{}', nor does its <{}>", use.type, name, root.type));
            // Both styles are kept and the later one wins, so a root with `title` used with `red`
            // becomes `title red`.
            if (name == "style" && root.find("style"))
                value = fmt::format("{} {}", *root.find("style"), value);
            root.set(name, std::move(value));
        }
        // The body had no <slot>, or a condition dropped the part that held it; the children then
        // go to the end of the root.
        if (!slotFilled)
            root.children.insert(root.children.end(), slot.begin(), slot.end());
        // Later errors about the root point to the use, where its outer attributes were written.
        // Elements deeper in the body keep the component's own position.
        root.file = use.file;
        root.line = use.line;
        out.push_back(std::move(root));
    }

    // Held by reference, so the definitions must outlive the Expander.
    const Definitions& definitions;
};

/// Gathers the attributes of named styles, each after those it builds on. `seen` catches a style that builds on
/// itself.
void collectStyles(const Element& element, std::string_view names, const Definitions& definitions,
                   std::vector<std::pair<std::string, std::string>>& out, std::vector<std::string>& seen)
{
    // The output runs from weakest to strongest: base styles, the style itself, then the next name
    // in the list. A name may occur more than once, and the last value wins when finish() sets
    // them in turn.
    for (const std::string& name : splitWords(names)) {
        const Element* style = definitions.findStyle(name);
        if (!style)
            fail(element, fmt::format("there is no style \"{}\"", name));
        // `seen` holds only the chain now being followed, as each style is removed again after its
        // turn. Two styles may therefore share a base, while a loop is caught.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            fail(*style, fmt::format("the style \"{}\" builds on itself", name));
        seen.push_back(name);
        if (const std::string* base = style->find("style"))
            collectStyles(*style, *base, definitions, out, seen);
        // `name` belongs to the style and must not become the node's name, and `style` has just
        // been followed.
        for (const auto& attribute : style->attributes)
            if (attribute.first != "name" && attribute.first != "style")
                out.push_back(attribute);
        seen.pop_back();
    }
}

/// Merges styles under the element's own attributes, replaces colour names and checks every attribute.
void finish(Element& element, const Definitions& definitions)
{
    const ElementKind& kind = *findKind(element.type);
    std::vector<std::pair<std::string, std::string>> styled;
    std::vector<std::string> seen;
    // Fields are texts too, and take the texts' defaults unless they have their own.
    const bool field = element.type == "field" || element.type == "editBox";
    const std::string_view defaults =
        field && !definitions.findStyle(element.type) ? std::string_view("text") : std::string_view(element.type);
    // A style named after the element's type applies to each such element, and comes first so that
    // the styles it names itself can override it.
    if (definitions.findStyle(defaults))
        collectStyles(element, defaults, definitions, styled, seen);
    if (const std::string* names = element.find("style"))
        collectStyles(element, *names, definitions, styled, seen);

    // Moved out only after the styles are collected, because `names` points into this list. The
    // list is then rebuilt with the styles first, so the element's own values overwrite them.
    std::vector<std::pair<std::string, std::string>> own = std::move(element.attributes);
    element.attributes.clear();
    for (auto& [name, value] : styled)
        if (takesAttribute(kind, name))
            element.set(name, std::move(value));
    for (auto& [name, value] : own) {
        if (!takesAttribute(kind, name))
            fail(element, fmt::format("<{}> takes no attribute '{}'", element.type, name));
        if (name != "style")
            element.set(name, std::move(value));
    }

    for (auto& [name, value] : element.attributes) {
        // Runs after the merge, so colour names that came from styles are replaced as well.
        if (isColorAttribute(name) && !value.empty() && value.front() != '#') {
            const std::string* color = definitions.findColor(value);
            if (!color)
                fail(element, fmt::format("there is no colour \"{}\"", value));
            value = *color;
        }
    }
    for (Element& child : element.children)
        finish(child, definitions);
}

Element readElement(const tinyxml2::XMLElement& source, std::string_view file)
{
    // The name and attributes are copied into strings because tinyxml2 frees its nodes with the
    // document, which ends with parseDocument().
    Element element{source.Name(), {}, {}, std::string(file), source.GetLineNum()};
    for (const tinyxml2::XMLAttribute* attribute = source.FirstAttribute(); attribute; attribute = attribute->Next())
        element.attributes.emplace_back(attribute->Name(), attribute->Value());
    // Only child elements are followed; comments and text between the tags are left out of the
    // tree.
    for (const tinyxml2::XMLElement* child = source.FirstChildElement(); child; child = child->NextSiblingElement())
        element.children.push_back(readElement(*child, file));
    return element;
}

} // namespace

const std::string* Element::find(std::string_view name) const
{
    // The result points into the list, so it must not be kept across a call that adds or removes
    // attributes.
    for (const auto& attribute : attributes)
        if (attribute.first == name)
            return &attribute.second;
    return nullptr;
}

void Element::set(std::string_view name, std::string value)
{
    // Overwrites in place, so setting a name twice does not leave two entries.
    for (auto& attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return;
        }
    }
    attributes.emplace_back(name, std::move(value));
}

bool Element::erase(std::string_view name)
{
    return std::erase_if(attributes, [name](const auto& attribute) { return attribute.first == name; }) > 0;
}

// The base class is built before the members, so `file` is still whole while the message is
// formatted and is moved away only afterwards.
LayoutError::LayoutError(std::string file, int line, const std::string& message)
    : std::runtime_error(fmt::format("{}:{}: {}", file, line, message)), where(std::move(file)), row(line)
{}

Element parseDocument(std::string_view text, std::string_view file)
{
    tinyxml2::XMLDocument document;
    // The length is passed along because a string_view need not end in a zero byte.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        throw LayoutError(std::string(file), document.ErrorLineNum(),
                          document.ErrorStr() ? document.ErrorStr() : "the XML is damaged");
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root)
        throw LayoutError(std::string(file), 1, "the file holds no element");
    return readElement(*root, file);
}

std::vector<Element> Definitions::add(const Element& document)
{
    std::vector<Element> rest;
    for (const Element& child : document.children) {
        const std::string* name = child.find("name");
        const bool definition = child.type == "color" || child.type == "style" || child.type == "component";
        if (!definition) {
            // The caller decides what these mean: they are the content of a layout, but an error
            // in a components file.
            rest.push_back(child);
            continue;
        }
        if (!name || name->empty())
            fail(child, fmt::format("a <{}> needs a name", child.type));
        if (child.type == "color") {
            const std::string* value = child.find("value");
            // Another colour's name is not accepted as a value, as finish() looks a name up only
            // once.
            if (!value || value->empty() || value->front() != '#')
                fail(child, fmt::format("the colour \"{}\" needs a value such as #ffc53d", *name));
            colors.insert_or_assign(*name, *value);
        } else if (child.type == "style") {
            // A later definition of the same name replaces the earlier one, here as for colours
            // and components.
            styles.insert_or_assign(*name, child);
        } else {
            // expand() looks for components before built-in elements, so such a component would
            // take the place of the built-in one wherever it is used.
            if (findKind(*name))
                fail(child, fmt::format("a component may not be called <{}>", *name));
            components.insert_or_assign(*name, child);
        }
    }
    return rest;
}

const std::string* Definitions::findColor(std::string_view name) const
{
    // An entry here hides one of the same name in the fallback. Map entries do not move when
    // others are added, so the returned pointer survives later insertions.
    if (auto found = colors.find(name); found != colors.end())
        return &found->second;
    return fallback ? fallback->findColor(name) : nullptr;
}

const Element* Definitions::findStyle(std::string_view name) const
{
    if (auto found = styles.find(name); found != styles.end())
        return &found->second;
    return fallback ? fallback->findStyle(name) : nullptr;
}

const Element* Definitions::findComponent(std::string_view name) const
{
    if (auto found = components.find(name); found != components.end())
        return &found->second;
    return fallback ? fallback->findComponent(name) : nullptr;
}

std::string readSource(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LayoutError(file.string(), 0, "the file cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void addComponentFolder(Definitions& definitions, const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    // The order in which a directory lists its files is unspecified, and later definitions replace
    // earlier ones, so sorting keeps the outcome the same from run to run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
        addComponents(definitions, readSource(file), file.string());
}

void addComponents(Definitions& definitions, std::string_view text, std::string_view file)
{
    const Element document = parseDocument(text, file);
    if (document.type != "components")
        fail(document, "a components file starts with <components>");
    // By now the valid definitions have been stored, and they stay stored when a stray element is
    // refused.
    for (const Element& stray : definitions.add(document))
        fail(stray, fmt::format("<{}> is no colour, style or component", stray.type));
}

std::vector<Element> expand(const std::vector<Element>& elements, const Definitions& definitions)
{
    const Expander expander(definitions);
    std::vector<Element> out;
    // The empty context has no parameters and no slot, and starts at depth 0.
    for (const Element& element : elements)
        expander.expand(element, {}, out);
    for (Element& element : out)
        finish(element, definitions);
    return out;
}

Element expandComponent(std::string_view name, const Definitions& definitions)
{
    const Element* component = definitions.findComponent(name);
    if (!component)
        throw LayoutError("components", 0, fmt::format("there is no component \"{}\"", name));
    // Has no attributes, so all the parameters keep their defaults, and no children to fill a
    // slot.
    const Element use{std::string(name), {}, {}, component->file, component->line};
    std::vector<Element> expanded = expand({use}, definitions);
    if (expanded.size() != 1)
        throw LayoutError(component->file, component->line, fmt::format("\"{}\" leaves no element", name));
    // front() is a reference into the vector, so without the move the whole tree would be copied.
    return std::move(expanded.front());
}

std::optional<Length> parseLength(std::string_view text)
{
    Length length;
    const std::size_t percent = text.find('%');
    // "100%-20" gives a share of 100, then "-20" is read as the offset. "50%" ends after the
    // share, and a plain "20" skips this block.
    if (percent != std::string_view::npos) {
        const auto share = parseNumber(text.substr(0, percent));
        if (!share)
            return std::nullopt;
        length.percent = *share;
        text.remove_prefix(percent + 1);
        if (text.empty())
            return length;
        // The sign is what joins the two parts, so "50%20" is refused.
        if (text.front() != '+' && text.front() != '-')
            return std::nullopt;
    }
    const auto offset = parseNumber(text);
    if (!offset)
        return std::nullopt;
    length.offset = *offset;
    return length;
}

std::string formatLength(Length length)
{
    if (length.percent == 0)
        return fmt::format("{}", length.offset);
    if (length.offset == 0)
        return fmt::format("{}%", length.percent);
    // The plus flag writes the sign that parseLength() demands after a percentage, and no spaces
    // are put in, as they would split a pair. moveBy() relies on reading this text back: 100 and
    // -20 give "100%-20".
    return fmt::format("{}%{:+}", length.percent, length.offset);
}

std::optional<std::pair<Length, Length>> parseLengthPair(std::string_view text)
{
    const std::vector<std::string> words = splitWords(text);
    // Words are split at spaces, so a length cannot contain any: "50% + 20" counts as three words
    // and fails.
    if (words.size() != 2)
        return std::nullopt;
    const auto x = parseLength(words[0]);
    const auto y = parseLength(words[1]);
    if (!x || !y)
        return std::nullopt;
    return std::pair{*x, *y};
}

bool isTranslatedAttribute(std::string_view attribute)
{
    constexpr std::string_view suffix = "Text";
    // Something must stand before the ending, so `okText` counts while `Text` alone does not.
    return attribute == "text" || attribute == "placeholder" || attribute == "caption" || attribute == "title" ||
           (attribute.size() > suffix.size() && attribute.ends_with(suffix));
}

bool needsTranslation(std::string_view value)
{
    // A leading equals sign marks a sample, which is not for translation.
    if (value.empty() || value.front() == '=')
        return false;
    bool inReference = false;
    // Letters inside braces belong to a parameter's name and do not count: "{count}/5" needs no
    // translation, "Level {n}" does. Bytes from 0x80 up are parts of non-ASCII characters in UTF-8
    // and count as letters.
    for (const char c : value) {
        if (c == '{')
            inReference = true;
        else if (c == '}')
            inReference = false;
        else if (!inReference && (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80))
            return true;
    }
    return false;
}

} // namespace engine::layout
