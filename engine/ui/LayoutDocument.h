#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The layout format before anything is built: parsing, and the expansion of components, styles, colours, `if` and
/// `repeat` into a tree of the built-in elements alone (see docs/layouts.md).
namespace engine::layout {

/// One element as written, with its attributes in their order and the place where it stands.
struct Element {
    std::string type;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Element> children;
    std::string file;
    int line = 0;

    /// The value, or null.
    const std::string* find(std::string_view name) const;
    /// Replaces the value, or adds the attribute at the end.
    void set(std::string_view name, std::string value);
    bool erase(std::string_view name);
};

/// A fault in a layout, with the file and line that hold it.
class LayoutError : public std::runtime_error {
public:
    LayoutError(std::string file, int line, const std::string& message);

    const std::string& file() const { return where; }
    int line() const { return row; }

private:
    std::string where;
    int row;
};

/// Reads the XML of a layout or components file. Throws a LayoutError.
Element parseDocument(std::string_view text, std::string_view file);

/// The colours, styles and components that layouts use. A set may fall back on a shared one.
class Definitions {
public:
    explicit Definitions(const Definitions* fallback = nullptr) : fallback(fallback) {}

    /// Takes the `<color>`, `<style>` and `<component>` children of a document and gives back the others.
    std::vector<Element> add(const Element& document);

    const std::string* findColor(std::string_view name) const;
    const Element* findStyle(std::string_view name) const;
    const Element* findComponent(std::string_view name) const;

private:
    const Definitions* fallback;
    std::map<std::string, std::string, std::less<>> colors;
    std::map<std::string, Element, std::less<>> styles;
    std::map<std::string, Element, std::less<>> components;
};

/// Reads a source file whole. Throws a LayoutError when it cannot.
std::string readSource(const std::filesystem::path& file);

/// Adds the definitions of a `<components>` document, which holds nothing else. Throws a LayoutError.
void addComponents(Definitions& definitions, std::string_view text, std::string_view file);

/// Adds every `*.xml` components file of a source folder, in the order of their names. Throws a LayoutError.
void addComponentFolder(Definitions& definitions, const std::filesystem::path& folder);

/// Expands elements into built-in ones, with styles merged, colour names replaced and attributes checked. Throws a
/// LayoutError.
std::vector<Element> expand(const std::vector<Element>& elements, const Definitions& definitions);

/// Expands one component with its default parameters.
Element expandComponent(std::string_view name, const Definitions& definitions);

/// A coordinate: a share of the parent's size in per cent, and an offset in points.
struct Length {
    float percent = 0;
    float offset = 0;

    float resolve(float parent) const { return parent * percent / 100 + offset; }
    bool operator==(const Length&) const = default;
};

/// Reads `50%`, `100%-20`, `-12.5`. Empty when the text is none of these.
std::optional<Length> parseLength(std::string_view text);
std::string formatLength(Length length);
/// Reads two lengths apart by spaces.
std::optional<std::pair<Length, Length>> parseLengthPair(std::string_view text);

/// Whether the asset builder translates this attribute of an element or of a component's use.
bool isTranslatedAttribute(std::string_view attribute);
/// Whether such a value is a text to translate: it has letters outside `{parameter}` references, and does not start
/// with `=`, which marks a sample figure.
bool needsTranslation(std::string_view value);

} // namespace engine::layout
