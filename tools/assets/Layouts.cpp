/*
 * Turns a folder of XML layouts into built layouts, checking elements, picture names and texts on
 * the way and putting Korean texts in place of the English ones. It goes over the sorted files
 * twice: first to parse them and gather the shared component definitions, then to run one
 * LayoutReader over each document and print the result. The second pass needs the complete
 * component map, as a layout may use a component from whichever shared file. Problems are
 * collected without stopping the build, and a file that does not parse is left out of the result.
 */
#include "tools/assets/Layouts.h"

#include "tools/assets/Sheet.h"
#include "tools/assets/Tables.h"

#include <tinyxml2.h>

#include <algorithm>
#include <map>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// The elements a layout is made of; any other element must be a component.
const std::set<std::string, std::less<>> builtInElements = {
    "layout", "components", "node", "sprite", "progress", "gradient", "panel", "image", "text",   "button",   "bar",
    "slider", "scroll",     "list", "field",  "editBox",  "color",    "style", "slot",  "repeat", "component"};

/// Attributes that name a picture.
const std::set<std::string, std::less<>> pictureAttributes = {"image", "pressed", "disabled", "track", "fill", "ball"};

/// "\n" in a layout text stands for a line break, as in the gettext files.
std::string unescapeBreaks(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before an "n" is changed; one at the end of the text or before
        // another character is kept.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Undoes unescapeBreaks for a translation that goes back into an attribute, where XML readers may
// turn a raw line break into a space.
std::string escapeBreaks(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

/// Whether a value is left as written: a parameter, a sample figure, or no letters at all.
bool keptAsWritten(std::string_view value)
{
    // For parameters just the first and last characters count: "{title}" is kept and so is
    // "{have}/{need}", but "Level {n}" is not kept by this test.
    return value.empty() || value.starts_with('=') || (value.starts_with('{') && value.ends_with('}')) ||
           isUntranslated(value);
}

/// Component definitions by name.
using ComponentMap = std::map<std::string, const tinyxml2::XMLElement*, std::less<>>;

/// How deep components may nest inside each other before a use is taken to be circular.
constexpr int maxComponentDepth = 16;

/// Replaces each "{name}" in `value` with that parameter's value; unknown names are left as they stand.
std::string substitute(std::string_view value, const std::map<std::string, std::string, std::less<>>& parameters)
{
    std::string out;
    std::size_t at = 0;
    while (at < value.size()) {
        // If there is no opening brace, the search for the closing one starts past the end and
        // finds nothing either. In both cases the rest is copied as it stands, an unclosed brace
        // included.
        std::size_t open = value.find('{', at), close = value.find('}', open);
        if (open == std::string_view::npos || close == std::string_view::npos) {
            out += value.substr(at);
            break;
        }
        out += value.substr(at, open - at);
        // With name = "gem", "icon_{name}.png" becomes "icon_gem.png". An inserted value is not
        // searched again, so braces inside it cannot cause a loop.
        auto parameter = parameters.find(value.substr(open + 1, close - open - 1));
        out += parameter != parameters.end() ? parameter->second : std::string(value.substr(open, close - open + 1));
        at = close + 1;
    }
    return out;
}

/// Checks and translates one layout document in place.
class LayoutReader {
public:
    LayoutReader(const Catalog& korean, const std::set<std::string, std::less<>>& frames,
                 const ComponentMap& components, Problems& problems)
        : korean(korean), frames(frames), components(components), problems(problems)
    {}

    // Starts a new document: the reader is used for one file after another, and the local
    // definitions of the previous one must not be found in this one. They are gathered before the
    // visit, so a component may be used above its definition.
    void read(tinyxml2::XMLElement* root, const std::string& file)
    {
        this->file = file;
        local.clear();
        for (auto* child = root->FirstChildElement("component"); child; child = child->NextSiblingElement("component"))
            if (const char* name = child->Attribute("name"))
                local.emplace(name, child);
        visit(root);
    }

private:
    const Catalog& korean;
    const std::set<std::string, std::less<>>& frames;
    const ComponentMap& components;
    Problems& problems;
    std::string file;
    ComponentMap local;

    // A definition in the document itself hides a shared one of the same name.
    const tinyxml2::XMLElement* definition(std::string_view tag) const
    {
        if (auto found = local.find(tag); found != local.end())
            return found->second;
        auto found = components.find(tag);
        return found != components.end() ? found->second : nullptr;
    }

    /// Checks the pictures that a component names through its parameters, with the values of this use: the
    /// definition's defaults, overridden by the use's attributes.
    void checkUse(const tinyxml2::XMLElement& use, const tinyxml2::XMLElement& component,
                  const std::map<std::string, std::string, std::less<>>& outer, int line, int depth)
    {
        // Ends the recursion for a component that contains itself. The outermost use has depth 0
        // and each nested one adds 1, so depth 17 is the first to be reported.
        if (depth > maxComponentDepth) {
            problems.add(file, line, "<{}> nests components more than {} deep", use.Name(), maxComponentDepth);
            return;
        }
        std::map<std::string, std::string, std::less<>> parameters;
        // The "name" attribute names the component itself and is no parameter default.
        for (const tinyxml2::XMLAttribute* a = component.FirstAttribute(); a; a = a->Next())
            if (a->Name() != std::string_view("name"))
                parameters[a->Name()] = a->Value();
        // The values are filled in with the outer parameters first, so the inner component gets
        // finished text: with icon = "gem" outside, image="{icon}.png" is passed on as "gem.png".
        for (const tinyxml2::XMLAttribute* a = use.FirstAttribute(); a; a = a->Next())
            parameters[a->Name()] = substitute(a->Value(), outer);
        for (const auto* child = component.FirstChildElement(); child; child = child->NextSiblingElement())
            checkPicturesOf(*child, parameters, line, depth);
    }

    // Walks the body of a definition with the parameters of one use. Messages carry the line of
    // the outermost use, because the same body may be right for one use and wrong for another.
    void checkPicturesOf(const tinyxml2::XMLElement& element,
                         const std::map<std::string, std::string, std::less<>>& parameters, int line, int depth)
    {
        if (const tinyxml2::XMLElement* inner = definition(element.Name())) {
            // A nested component is checked through its own definition, with this use's parameters
            // as the outer ones.
            checkUse(element, *inner, parameters, line, depth + 1);
            return;
        }
        for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            std::string_view written = a->Value();
            // A picture name without a placeholder is the same for all uses; visit checks it where
            // the definition stands.
            if (!pictureAttributes.contains(a->Name()) || written.find('{') == std::string_view::npos)
                continue;
            std::string value = substitute(written, parameters);
            // A brace that is left means a parameter without a value, as when a component is used
            // inside another's definition, so there is no complete name to look up yet.
            if (!keptAsWritten(value) && value.find('{') == std::string::npos && !frames.contains(value))
                problems.add(file, line, "{}: no picture \"{}\" (from {}=\"{}\")", a->Name(), value, a->Name(),
                             written);
        }
        for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
            checkPicturesOf(*child, parameters, line, depth);
    }

    // Checks an element and translates its attributes, then does the same for its children. An
    // empty set of frames turns the picture checks off, while elements and texts are still
    // checked.
    void visit(tinyxml2::XMLElement* element)
    {
        std::string_view tag = element->Name();
        int line = element->GetLineNum();
        const tinyxml2::XMLElement* component = definition(tag);
        if (!builtInElements.contains(tag) && !component)
            problems.add(file, line, "<{}> is neither an element nor a component", tag);
        // Inside a definition, what a parameter of the outer component names is left for its uses.
        if (component && !frames.empty())
            checkUse(*element, *component, {}, line, 0);
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            std::string_view name = attribute->Name();
            std::string value = attribute->Value();
            // A name built from a component's parameters is checked where the component is used.
            if (pictureAttributes.contains(name) && !frames.empty() && !keptAsWritten(value) &&
                value.find('{') == std::string::npos && !frames.contains(value))
                problems.add(file, line, "{}: no picture \"{}\"", name, value);
            if (!isTranslatedAttribute(name) || keptAsWritten(value))
                continue;
            // A key stays in the layout as written; here it just has to exist in the catalog.
            if (value.starts_with('#')) {
                if (!korean.keyed(value))
                    problems.add(file, line, "{}: no text has the key \"{}\"", name, value);
                continue;
            }
            auto translation = korean.translate(unescapeBreaks(value));
            if (!translation) {
                // The English text stays in the layout when it has no translation.
                problems.add(file, line, "{}: no Korean text for \"{}\"", name, value);
                continue;
            }
            // The attribute exists already, so its value is replaced in place and the loop can go
            // on from the same pointer.
            element->SetAttribute(attribute->Name(), escapeBreaks(*translation).c_str());
        }
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            visit(child);
    }
};

std::string print(tinyxml2::XMLDocument& document)
{
    // CStr points into the printer's own buffer, so the text must be copied into the returned
    // string before the printer is destroyed.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

} // namespace

// Besides the four fixed names, a longer name that ends in "Text" counts: "emptyText" does, a bare
// "Text" does not.
bool isTranslatedAttribute(std::string_view attribute)
{
    return attribute == "text" || attribute == "placeholder" || attribute == "caption" || attribute == "title" ||
           (attribute.size() > 4 && attribute.ends_with("Text"));
}

std::vector<BuiltLayout> buildLayouts(const fs::path& folder, const Catalog& korean,
                                      const std::set<std::string, std::less<>>& frames, Problems& problems)
{
    std::vector<fs::path> files;
    // A folder that cannot be opened gives no files, and the result is then just an empty
    // components.csb.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    // A folder is listed in no particular order; sorting keeps the output and the messages the
    // same from run to run.
    std::sort(files.begin(), files.end());

    // Components first: every layout may use them.
    std::vector<std::unique_ptr<tinyxml2::XMLDocument>> documents;
    // Points into the trees that `documents` owns, so those must live until the reader is done. Of
    // two shared definitions with one name, the first in file order stays.
    ComponentMap components;
    for (const fs::path& path : files) {
        auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        auto text = readFile(path);
        if (!text || document->Parse(text->c_str(), text->size()) != tinyxml2::XML_SUCCESS) {
            problems.add(path.string(), document->ErrorLineNum(), "not a well-formed document: {}",
                         document->ErrorStr() ? document->ErrorStr() : "unreadable");
            // The empty place keeps `documents` in step with `files`, since the second pass uses
            // one index for both.
            documents.push_back(nullptr);
            continue;
        }
        tinyxml2::XMLElement* root = document->RootElement();
        // Only the folder directly around the file decides: components/a.xml is shared, but
        // components/old/b.xml is taken as a layout.
        bool shared = path.parent_path().filename() == "components";
        if (!root || root->Name() != std::string_view(shared ? "components" : "layout"))
            problems.add(path.string(), root ? root->GetLineNum() : 0, "the root must be <{}>",
                         shared ? "components" : "layout");
        else if (shared)
            for (auto* child = root->FirstChildElement("component"); child;
                 child = child->NextSiblingElement("component"))
                if (const char* name = child->Attribute("name"); name && !components.emplace(name, child).second)
                    problems.add(path.string(), child->GetLineNum(), "component {} is defined twice", name);
        documents.push_back(std::move(document));
    }

    std::vector<BuiltLayout> built;
    tinyxml2::XMLDocument shared(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* sharedRoot = shared.NewElement("components");
    shared.InsertEndChild(sharedRoot);
    std::set<std::string> names;
    LayoutReader reader(korean, frames, components, problems);
    for (std::size_t i = 0; i < files.size(); ++i) {
        tinyxml2::XMLDocument* document = documents[i].get();
        if (!document || !document->RootElement())
            continue;
        // This must come before the cloning and printing below, as it translates the document in
        // place.
        reader.read(document->RootElement(), files[i].string());
        if (files[i].parent_path().filename() == "components") {
            // A node belongs to the document that made it, so the children are cloned into the
            // shared document.
            for (auto* child = document->RootElement()->FirstChildElement(); child; child = child->NextSiblingElement())
                sharedRoot->InsertEndChild(child->DeepClone(&shared));
            continue;
        }
        std::string name = files[i].stem().string() + ".csb";
        // Folders are not part of the name, so a/menu.xml and b/menu.xml both come out as
        // menu.csb.
        if (!names.insert(name).second)
            problems.add(files[i].string(), 0, "a second layout named {}", files[i].stem().string());
        built.push_back({name, print(*document)});
    }
    built.push_back({"components.csb", print(shared)});
    return built;
}

} // namespace assets
