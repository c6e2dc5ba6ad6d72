/*
 * Turns SVG sources into the PNG files, frame lists and tile maps that the game loads.
 * readPictures makes stand-alone documents out of a file, with icons already put in; packPictures
 * places them, renderSheet draws them, and sheetPropertyList writes down where they lie, in a form
 * that readSheetFrames reads back. buildArt and buildTileMaps run these steps over folders and use
 * file times to leave finished pictures alone. They share one Problems list, and most writing
 * waits on it being empty, so an early fault also holds back later output.
 */
#include "tools/assets/Sheets.h"

#include "tools/assets/Builder.h"
#include "tools/assets/Cast.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Tables.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// The side of every icon of the set, in its own units.
constexpr int iconUnits = 512;
constexpr int padding = sheetPadding;
// Limits the width while packing, and buildArt holds the height of a sheet to the same number.
constexpr int maxSheetWidth = 2048;
/// The height of the screen that the game is laid out for, in points.
constexpr int screenHeight = 1334;

// Compact printing adds no line breaks or indents, so spaces inside text elements don't change.
std::string print(const tinyxml2::XMLNode& node)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    node.Accept(&printer);
    return printer.CStr();
}

// Expects four numbers parted by blanks, as in "0 0 64 48". Fewer numbers, or commas between them,
// give nothing; what follows the fourth is ignored.
std::optional<std::array<double, 4>> numbers(const char* text)
{
    if (!text)
        return std::nullopt;
    std::istringstream in(text);
    std::array<double, 4> values{};
    for (double& value : values)
        if (!(in >> value))
            return std::nullopt;
    return values;
}

// The plain attribute wins when an element carries both spellings.
const char* hrefOf(const tinyxml2::XMLElement* element)
{
    const char* href = element->Attribute("href");
    return href ? href : element->Attribute("xlink:href");
}

/// Replaces every use of "icon:NAME" under `element` by the icon's shapes in its colour.
void inlineIcons(tinyxml2::XMLElement* element, const IconSet& icons, const std::string& file, Problems& problems)
{
    for (auto* child = element->FirstChildElement(); child;) {
        // Taken first, because the child may be deleted below. It also means that freshly inserted
        // icon shapes are not walked through again.
        auto* next = child->NextSiblingElement();
        const char* href = hrefOf(child);
        if (std::string_view(child->Name()) == "use" && href && std::string_view(href).starts_with("icon:")) {
            std::string name = std::string(href).substr(5);
            const std::string* body = icons.body(name);
            if (!body) {
                problems.add(file, child->GetLineNum(), "no icon \"{}\" in the icon set{}", name,
                             icons.empty() ? " (it is not installed: run ./play once)" : "");
            } else {
                // Without a size of its own, an icon is drawn at one point to each of its units.
                double width = child->DoubleAttribute("width", iconUnits);
                double height = child->DoubleAttribute("height", iconUnits);
                std::string stroke;
                // The nested viewBox shrinks strokes together with the shapes, so the width is
                // scaled up beforehand. A stroke of 4 on an icon 64 wide becomes 4 * 512 / 64 = 32
                // icon units, which is drawn as 4 again.
                if (const char* colour = child->Attribute("stroke"))
                    stroke = fmt::format(" stroke=\"{}\" stroke-width=\"{}\" stroke-linejoin=\"round\" "
                                         "paint-order=\"stroke\"",
                                         colour, child->DoubleAttribute("stroke-width", 1) * iconUnits / width);
                // The `color` attribute is what "currentColor" inside the icon's shapes resolves
                // to; without one, the colour of the surroundings is passed on.
                std::string svg = fmt::format(
                    "<svg x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\" overflow=\"visible\" "
                    "color=\"{}\"><g{}>{}</g></svg>",
                    child->DoubleAttribute("x"), child->DoubleAttribute("y"), width, height, iconUnits, iconUnits,
                    child->Attribute("color") ? child->Attribute("color") : "currentColor", stroke, *body);
                tinyxml2::XMLDocument fragment;
                if (fragment.Parse(svg.c_str()) == tinyxml2::XML_SUCCESS) {
                    // A node belongs to the document that made it, so the parsed fragment is
                    // cloned into the target document before it is inserted. The new element takes
                    // the place of the `use`, which keeps the drawing order.
                    element->InsertAfterChild(child, fragment.RootElement()->DeepClone(element->GetDocument()));
                    element->DeleteChild(child);
                }
            }
        } else {
            // Groups, symbols and definitions are searched to any depth.
            inlineIcons(child, icons, file, problems);
        }
        child = next;
    }
}

// Makes "coin" and "coin.png" the same frame, so sources may write either.
std::string frameName(std::string_view name)
{
    return name.ends_with(".png") ? std::string(name) : std::string(name) + ".png";
}

} // namespace

// A missing file, broken JSON or a file without "icons" gives an empty set and no problem here.
// The complaint comes later, from inlineIcons, if a picture really asks for an icon.
IconSet IconSet::read(const fs::path& file)
{
    IconSet set;
    auto text = readFile(file);
    if (!text)
        return set;
    // With exceptions switched off, a syntax error gives a discarded value, which is tested next.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.contains("icons"))
        return set;
    for (const auto& [name, icon] : json["icons"].items())
        if (icon.contains("body"))
            set.icons.emplace(name, icon["body"].get<std::string>());
    return set;
}

// The pointer leads into the set's own map, so it is good for as long as the set lives unchanged.
const std::string* IconSet::body(std::string_view name) const
{
    auto found = icons.find(name);
    return found == icons.end() ? nullptr : &found->second;
}

// A file comes in one of two forms. A root with both width and height is a single picture named
// after the file; otherwise its direct `symbol` children are the pictures. Faulty symbols are
// reported and left out, and the rest are still given.
std::vector<Picture> readPictures(const fs::path& file, const IconSet& icons, Problems& problems)
{
    std::vector<Picture> pictures;
    tinyxml2::XMLDocument document;
    auto text = readFile(file);
    // An unreadable file stops the test before parsing, and is reported in the same way as broken
    // XML.
    if (!text || document.Parse(text->c_str(), text->size()) != tinyxml2::XML_SUCCESS) {
        problems.add(file.string(), document.ErrorLineNum(), "not a well-formed SVG document");
        return pictures;
    }
    tinyxml2::XMLElement* root = document.RootElement();
    // Has to happen before anything is printed below, since the printed text is what gets drawn.
    inlineIcons(root, icons, file.string(), problems);
    if (root->Attribute("width") && root->Attribute("height")) {
        Picture picture{frameName(file.stem().string()),
                        print(document),
                        root->IntAttribute("width"),
                        root->IntAttribute("height"),
                        {},
                        file.string(),
                        root->GetLineNum()};
        // The four numbers are cut to whole ones. Without the attribute the slice stays at zeros,
        // which sheetPropertyList takes as no slice.
        if (auto slice = numbers(root->Attribute("data-slice")))
            for (int i = 0; i < 4; ++i)
                picture.slice[i] = static_cast<int>((*slice)[i]);
        pictures.push_back(std::move(picture));
        return pictures;
    }
    // Each symbol is drawn through a document that holds the whole file's definitions and uses the symbol.
    std::string definitions;
    // Takes the root's children as a whole, symbols included, so that a symbol can refer to shared
    // gradients or to another symbol.
    for (auto* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        definitions += print(*child);
    for (auto* symbol = root->FirstChildElement("symbol"); symbol; symbol = symbol->NextSiblingElement("symbol")) {
        const char* id = symbol->Attribute("id");
        auto box = numbers(symbol->Attribute("viewBox"));
        // Sizes below 1 are refused, so a picture is at least one texel wide and high.
        if (!id || !box || (*box)[2] < 1 || (*box)[3] < 1) {
            problems.add(file.string(), symbol->GetLineNum(), "a picture needs an id and a viewBox with a size");
            continue;
        }
        Picture picture;
        // "data-name" can give a frame a name that would not do as an id; the `use` below still
        // refers to the id.
        picture.name = frameName(symbol->Attribute("data-name") ? symbol->Attribute("data-name") : id);
        // Rounded up so that nothing is cut off: a viewBox of 30.2 x 40 makes a picture of 31 x
        // 40.
        picture.width = static_cast<int>(std::ceil((*box)[2]));
        picture.height = static_cast<int>(std::ceil((*box)[3]));
        // The numbered places let width and height appear several times: as the document's size,
        // its viewBox and the size of the `use`.
        picture.svg = fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"{0}\" height=\"{1}\" "
                                  "viewBox=\"0 0 {0} {1}\"><defs>{2}</defs><use href=\"#{3}\" width=\"{0}\" "
                                  "height=\"{1}\"/></svg>",
                                  picture.width, picture.height, definitions, id);
        if (auto slice = numbers(symbol->Attribute("data-slice")))
            for (int i = 0; i < 4; ++i)
                picture.slice[i] = static_cast<int>((*slice)[i]);
        picture.file = file.string();
        picture.line = symbol->GetLineNum();
        pictures.push_back(std::move(picture));
    }
    if (pictures.empty())
        problems.add(file.string(), 0, "no pictures: give the root a size, or add symbols");
    return pictures;
}

// Fills rows from left to right, tallest pictures first. With padding p, a limit of 100 and
// pictures of 60 x 40 and 50 x 30, the first lies at (p, p). The second would end past 100, so it
// starts a row at (p, 40 + 2p), and the sheet becomes 60 + 2p by 70 + 3p. The placements point
// into `pictures`, which must stay alive and unchanged while they are used.
std::vector<Placement> packPictures(const std::vector<Picture>& pictures, int maxWidth, int& width, int& height)
{
    std::vector<const Picture*> order;
    order.reserve(pictures.size());
    for (const Picture& picture : pictures)
        order.push_back(&picture);
    // Tallest first wastes little height in a row. Being stable, the sort keeps pictures of equal
    // height in the given order, so the same input gives the same sheet.
    std::stable_sort(order.begin(), order.end(),
                     [](const Picture* a, const Picture* b) { return a->height > b->height; });
    std::vector<Placement> placements;
    int x = padding, y = padding, rowHeight = 0;
    // An empty list still gives a width of 1 and a height of twice the padding.
    width = 1;
    for (const Picture* picture : order) {
        // The second condition keeps a picture that is wider than the limit from opening a new row
        // when it already stands at the start of one. It is placed there, and `width` then exceeds
        // the limit.
        if (x + picture->width + padding > maxWidth && x > padding) {
            y += rowHeight + padding;
            x = padding;
            rowHeight = 0;
        }
        placements.push_back({picture, x, y});
        x += picture->width + padding;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, picture->height);
    }
    height = y + rowHeight + padding;
    return placements;
}

// Draws the placements onto one transparent surface and writes it as a PNG. A picture that fails
// is reported and the others are still tried, so their faults show in the same run, but then no
// file is written and the result is false.
bool renderSheet(const std::vector<Placement>& placements, int width, int height, const fs::path& png,
                 Problems& problems)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    bool drawn = true;
    for (const Placement& placement : placements) {
        const Picture& picture = *placement.picture;
        GError* error = nullptr;
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(picture.svg.data()), picture.svg.size(), &error);
        // The viewport puts the document at its place on the sheet and fits it to the picture's
        // size, so one cairo context serves the whole sheet.
        RsvgRectangle viewport{static_cast<double>(placement.x), static_cast<double>(placement.y),
                               static_cast<double>(picture.width), static_cast<double>(picture.height)};
        if (!handle || !rsvg_handle_render_document(handle, cairo, &viewport, &error)) {
            problems.add(picture.file, picture.line, "{} does not draw: {}", picture.name,
                         error ? error->message : "unknown error");
            drawn = false;
        }
        // The error and the handle are released separately, because either can be null here.
        if (error)
            g_error_free(error);
        if (handle)
            g_object_unref(handle);
    }
    cairo_destroy(cairo);
    std::error_code ignored;
    // The result is ignored because a folder that could not be made shows itself when the PNG is
    // written.
    fs::create_directories(png.parent_path(), ignored);
    if (drawn && cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS) {
        problems.add(png.string(), 0, "could not be written");
        drawn = false;
    }
    cairo_surface_destroy(surface);
    return drawn;
}

// Gives the pixels row by row from the top without gaps, so the one at (x, y) has the index y *
// width + x. Nothing is returned when cairo cannot load the file. The values are as cairo holds
// them, with colours premultiplied by alpha.
std::optional<Image> readPng(const fs::path& png)
{
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    std::optional<Image> image;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo asks for a flush before its pixel memory is read directly.
        cairo_surface_flush(surface);
        image = Image{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // A row in memory may be longer than width * 4 bytes, so rows are found through the
        // stride.
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                image->pixels.push_back(*reinterpret_cast<const std::uint32_t*>(
                    data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4));
    }
    cairo_surface_destroy(surface);
    return image;
}

// Reads back what sheetPropertyList writes. A missing or broken file gives an empty map, without a
// report. `texture` may be null, and is left untouched when the list names no texture.
std::map<std::string, SheetFrame, std::less<>> readSheetFrames(const fs::path& plist, std::string* texture)
{
    std::map<std::string, SheetFrame, std::less<>> frames;
    tinyxml2::XMLDocument document;
    // A missing file becomes an empty text, which fails to parse and so takes the early return
    // below.
    std::string text = readFile(plist).value_or("");
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return frames;
    const auto* top = document.RootElement()->FirstChildElement("dict");
    const tinyxml2::XMLElement* framesDict = nullptr;
    // In a property list a key and its value are neighbours, not parent and child, so a value is
    // sought among the siblings after its key.
    for (const auto* key = top ? top->FirstChildElement("key") : nullptr; key; key = key->NextSiblingElement("key")) {
        std::string_view name = key->GetText() ? key->GetText() : "";
        if (name == "frames")
            framesDict = key->NextSiblingElement("dict");
        else if (const auto* value = key->NextSiblingElement("string"); name == "texture" && texture && value)
            *texture = value->GetText() ? value->GetText() : "";
    }
    // Without a "frames" dictionary the loop does not run and the map stays empty.
    for (const auto* key = framesDict ? framesDict->FirstChildElement("key") : nullptr; key;
         key = key->NextSiblingElement("key")) {
        SheetFrame frame;
        const auto* fields = key->NextSiblingElement("dict");
        for (const auto* field = fields ? fields->FirstChildElement("key") : nullptr; field;
             field = field->NextSiblingElement("key")) {
            const auto* value = field->NextSiblingElement();
            std::string_view name = field->GetText() ? field->GetText() : "";
            const int number = value ? value->IntText() : 0;
            if (name == "x")
                frame.x = number;
            else if (name == "y")
                frame.y = number;
            else if (name == "width")
                frame.width = number;
            else if (name == "height")
                frame.height = number;
            else if (name == "slice" && value) {
                // Takes at most as many borders as the slice has sides; those that are not listed
                // stay 0.
                std::size_t side = 0;
                for (const auto* border = value->FirstChildElement("integer"); border && side < frame.slice.size();
                     border = border->NextSiblingElement("integer"))
                    frame.slice[side++] = border->IntText();
            }
        }
        if (key->GetText())
            frames.emplace(key->GetText(), frame);
    }
    return frames;
}

// Copies rectangles from one PNG into another that already exists. Changes are made in memory, and
// the file is written once after the last copy, so one rectangle that does not fit leaves the file
// on disk as it was.
bool copyTexels(const fs::path& from, const fs::path& into, const std::vector<TexelCopy>& copies, Problems& problems)
{
    // Cairo holds colours premultiplied and writes them back divided; for what it wrote itself the two steps undo
    // each other exactly, so every texel of both files stays as the files hold it.
    cairo_surface_t* source = cairo_image_surface_create_from_png(from.c_str());
    cairo_surface_t* target = cairo_image_surface_create_from_png(into.c_str());
    // Both must hold 32-bit pixels with alpha, because the copy below moves raw bytes without
    // converting them.
    bool copied = cairo_surface_status(source) == CAIRO_STATUS_SUCCESS &&
                  cairo_surface_status(target) == CAIRO_STATUS_SUCCESS &&
                  cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32 &&
                  cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32;
    if (!copied)
        problems.add(cairo_surface_status(source) == CAIRO_STATUS_SUCCESS ? into.string() : from.string(), 0,
                     "does not read as a picture with alpha");
    if (copied) {
        cairo_surface_flush(source);
        cairo_surface_flush(target);
    }
    for (const TexelCopy& copy : copies) {
        if (!copied)
            break;
        const int fromWidth = cairo_image_surface_get_width(source),
                  fromHeight = cairo_image_surface_get_height(source);
        const int toWidth = cairo_image_surface_get_width(target), toHeight = cairo_image_surface_get_height(target);
        // Right and bottom edges may touch the border: a copy 6 wide from x = 10 fits a picture 16
        // wide, since 10 + 6 is not past 16. The memcpy below relies on this test.
        if (copy.fromX < 0 || copy.fromY < 0 || copy.fromX + copy.width > fromWidth ||
            copy.fromY + copy.height > fromHeight || copy.toX < 0 || copy.toY < 0 || copy.toX + copy.width > toWidth ||
            copy.toY + copy.height > toHeight) {
            problems.add(into.string(), 0, "a copy of {} x {} texels at {}, {} of {} does not fit", copy.width,
                         copy.height, copy.fromX, copy.fromY, from.string());
            copied = false;
            break;
        }
        const unsigned char* in = cairo_image_surface_get_data(source);
        unsigned char* out = cairo_image_surface_get_data(target);
        const int inStride = cairo_image_surface_get_stride(source), outStride = cairo_image_surface_get_stride(target);
        // The two surfaces can differ in stride, so rows are copied one at a time, at 4 bytes a
        // texel. A copy to toX = 3 starts 12 bytes into its row.
        for (int row = 0; row < copy.height; ++row)
            std::memcpy(out + static_cast<std::ptrdiff_t>(copy.toY + row) * outStride + copy.toX * 4,
                        in + static_cast<std::ptrdiff_t>(copy.fromY + row) * inStride + copy.fromX * 4,
                        static_cast<std::size_t>(copy.width) * 4);
    }
    // Tells cairo that its memory was changed behind its back, which it requires before using the
    // surface again.
    if (copied)
        cairo_surface_mark_dirty(target);
    if (copied && cairo_surface_write_to_png(target, into.c_str()) != CAIRO_STATUS_SUCCESS) {
        problems.add(into.string(), 0, "could not be written");
        copied = false;
    }
    // Cairo hands out a surface object even when loading fails, so both are released on each path.
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
    return copied;
}

// Entries are sorted by name, not by place, so the text does not depend on the order in which the
// packer put them down. buildArt compares this text with the stored list to see whether pictures
// have moved.
std::string sheetPropertyList(const std::vector<Placement>& placements, std::string_view texture)
{
    std::vector<const Placement*> byName;
    byName.reserve(placements.size());
    for (const Placement& placement : placements)
        byName.push_back(&placement);
    std::sort(byName.begin(), byName.end(),
              [](const Placement* a, const Placement* b) { return a->picture->name < b->picture->name; });
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out += fmt::format("<key>texture</key><string>{}</string>\n<key>frames</key>\n<dict>\n", escapeXml(texture));
    for (const Placement* placement : byName) {
        const Picture& picture = *placement->picture;
        out += fmt::format("<key>{}</key><dict><key>x</key><integer>{}</integer><key>y</key><integer>{}</integer>"
                           "<key>width</key><integer>{}</integer><key>height</key><integer>{}</integer>",
                           escapeXml(picture.name), placement->x, placement->y, picture.width, picture.height);
        // Left out when the four sides are zero; readSheetFrames then arrives at zeros as well.
        if (picture.slice != std::array<int, 4>{})
            out += fmt::format("<key>slice</key><array><integer>{}</integer><integer>{}</integer><integer>{}</integer>"
                               "<integer>{}</integer></array>",
                               picture.slice[0], picture.slice[1], picture.slice[2], picture.slice[3]);
        out += "</dict>\n";
    }
    return out + "</dict>\n</dict>\n</plist>\n";
}

// Maps a frame to the list of its sheet. The map is already sorted, so equal content gives equal
// text.
std::string sheetIndex(const std::map<std::string, std::string>& sheetOfFrame)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [frame, sheet] : sheetOfFrame)
        out += fmt::format("<key>{}</key><string>{}</string>\n", escapeXml(frame), escapeXml(sheet));
    return out + "</dict>\n</plist>\n";
}

namespace {

// A file whose time cannot be read yields the earliest time and so doesn't count; an empty list
// gives that time too.
fs::file_time_type newest(const std::vector<fs::path>& files)
{
    // The file clock's own epoch may lie in the future, so start from its earliest time.
    auto time = fs::file_time_type::min();
    std::error_code error;
    for (const fs::path& file : files)
        time = std::max(time, fs::last_write_time(file, error));
    return time;
}

// A missing output counts as older, so it gets built. Equal times count as up to date.
bool isOlderThan(const fs::path& output, fs::file_time_type sources)
{
    std::error_code error;
    fs::file_time_type built = fs::last_write_time(output, error);
    return error || built < sources;
}

// Directories are listed in no fixed order, so the sort keeps packing and reports the same from
// run to run. A missing folder gives an empty list.
std::vector<fs::path> svgFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// Draws the pictures of the tile sets first, then checks each map against them and copies it. The
// order matters, because a map may refer just to pictures that are already in `built`. Pictures
// that were up to date count as built too.
std::set<std::string, std::less<>> buildTileMaps(const fs::path& tiled, const fs::path& output, Problems& problems,
                                                 int minimumWidth)
{
    std::set<std::string, std::less<>> built;
    IconSet none;
    for (const fs::path& file : svgFiles(tiled))
        for (const Picture& picture : readPictures(file, none, problems)) {
            fs::path png = output / "tiled" / picture.name;
            // The picture is drawn only if it is older than its source; on a failed drawing its
            // name stays out of the result.
            if (!isOlderThan(png, newest({file})) ||
                renderSheet({{&picture, 0, 0}}, picture.width, picture.height, png, problems))
                built.insert("tiled/" + picture.name);
        }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(tiled, error)) {
        if (entry.path().extension() != ".tmx")
            continue;
        std::string file = entry.path().string();
        std::string text = readFile(entry.path()).value_or("");
        tinyxml2::XMLDocument document;
        if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
            problems.add(file, document.ErrorLineNum(), "not a well-formed map");
            continue;
        }
        tinyxml2::XMLElement* map = document.RootElement();
        // The game scales a map to the screen's height, so what recycles across the screen is its scaled width.
        const int width = map->IntAttribute("width") * map->IntAttribute("tilewidth");
        // At least 1, because the next step divides by it.
        const int height = std::max(1, map->IntAttribute("height") * map->IntAttribute("tileheight"));
        // A map of 2000 x 1000 points becomes 2000 * 1334 / 1000 = 2668 points wide on the screen.
        if (const int scaled = width * screenHeight / height; scaled < minimumWidth)
            problems.add(file, map->GetLineNum(),
                         "the map is {} points wide once scaled to the screen's height; it needs {} or more", scaled,
                         minimumWidth);
        // The highest tile id that a tile set's picture holds: a map drawn against an older, larger picture
        // would show pieces of the wrong tiles.
        std::uint32_t lastTile = 0;
        for (auto* set = map->FirstChildElement("tileset"); set; set = set->NextSiblingElement("tileset")) {
            const tinyxml2::XMLElement* image = set->FirstChildElement("image");
            const char* source = image ? image->Attribute("source") : nullptr;
            if (!source || !built.contains("tiled/" + std::string(source)))
                problems.add(file, set->GetLineNum(), "the tile set's picture {} is not built from tiled/",
                             source ? source : "(none)");
            const int margin = set->IntAttribute("margin");
            const int spacing = set->IntAttribute("spacing");
            // Counts the tiles along one side. The last tile has no spacing behind it, so one
            // spacing is added before dividing: 128 wide with margin 1, spacing 2 and tiles of 30
            // gives (128 - 2 + 2) / 32 = 4. A step of zero or a set without an image counts as no
            // tiles.
            const auto across = [&](const char* size, const char* tile) {
                const int step = set->IntAttribute(tile) + spacing;
                return step > 0 && image ? std::max(0, image->IntAttribute(size) - 2 * margin + spacing) / step : 0;
            };
            // Ids run on from set to set: a first set from 1 with 4 x 3 tiles ends at 12, and a
            // second from 13 with 8 tiles ends at 20.
            lastTile = std::max(lastTile, set->UnsignedAttribute("firstgid", 1) - 1 +
                                              static_cast<std::uint32_t>(across("width", "tilewidth") *
                                                                         across("height", "tileheight")));
        }
        int cells = map->IntAttribute("width") * map->IntAttribute("height");
        for (auto* layer = map->FirstChildElement("layer"); layer; layer = layer->NextSiblingElement("layer")) {
            const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
            std::string csv = data && data->GetText() ? data->GetText() : "";
            // Tiles are counted by their commas, so a map of 3 x 2 needs exactly five. The test
            // for a missing `data` has to come first, as the others read from it.
            if (!data || data->Attribute("encoding") == nullptr ||
                std::string_view(data->Attribute("encoding")) != "csv" ||
                std::count(csv.begin(), csv.end(), ',') + 1 != cells) {
                problems.add(file, layer->GetLineNum(), "a layer needs {} tiles as CSV", cells);
                continue;
            }
            const char* at = csv.data();
            const char* end = csv.data() + csv.size();
            for (int cell = 0; at < end; ++cell) {
                // Jumps over commas and line breaks to the next number. After the last one it
                // reaches `end`, nothing is parsed, and the loop stops.
                at = std::find_if(at, end, [](char c) { return c >= '0' && c <= '9'; });
                std::uint32_t id = 0;
                const auto [next, error] = std::from_chars(at, end, id);
                // The top three bits say how a tile is mirrored.
                if (error == std::errc{} && (id & 0x1fffffffu) > lastTile) {
                    problems.add(file, layer->GetLineNum(),
                                 "tile {} at column {}, row {} is past the last tile of the tile sets, {}",
                                 id & 0x1fffffffu, cell % map->IntAttribute("width"), cell / map->IntAttribute("width"),
                                 lastTile);
                    // One report a layer is enough, as a map drawn for another picture would
                    // usually repeat the fault in many cells.
                    break;
                }
                at = next;
            }
        }
        // The map is written with the text that was read. A problem found anywhere so far holds it
        // back, not just one of this map.
        if (problems.empty() && writeIfChanged(output / "tiled" / entry.path().filename(), text))
            built.insert("tiled/" + entry.path().filename().string());
    }
    return built;
}

// Works through the sheet folders, the cast's portraits and the single pictures, then writes the
// index of frames to sheets. A name is claimed whether or not its picture needs drawing, so the
// returned set and the FrameIndex also cover what was up to date. After a problem the rest is
// still read and checked, but no longer drawn.
std::set<std::string, std::less<>> buildArt(const fs::path& art, const fs::path& iconFile, const fs::path& images,
                                            Problems& problems, FrameIndex* builtIndex)
{
    FrameIndex index;
    IconSet icons = IconSet::read(iconFile);
    std::error_code error;
    // Icons become part of the pictures that use them, so a newer icon file makes the sheets and
    // single pictures out of date. If the file is missing, the time is the earliest one and
    // changes nothing.
    fs::file_time_type iconTime = fs::last_write_time(iconFile, error);
    std::map<std::string, std::string> sheetOfFrame;
    std::map<std::string, std::string> fileOfFrame;
    std::set<std::string, std::less<>> frames;
    // Frame names are shared by sheets, portraits and single pictures alike. The first picture
    // keeps the name; a second one is reported, which also stops the drawing that follows.
    auto claim = [&](const Picture& picture) {
        auto [at, added] = fileOfFrame.try_emplace(picture.name, picture.file);
        if (!added)
            problems.add(picture.file, picture.line, "a second picture named {} (the first is in {})", picture.name,
                         at->second);
        frames.insert(picture.name);
    };

    std::vector<fs::path> sheets;
    for (const auto& entry : fs::directory_iterator(art / "sheets", error))
        if (entry.is_directory())
            sheets.push_back(entry.path());
    std::sort(sheets.begin(), sheets.end());
    for (const fs::path& folder : sheets) {
        std::string sheet = folder.filename().string();
        std::vector<fs::path> files = svgFiles(folder);
        std::vector<Picture> pictures;
        for (const fs::path& file : files)
            for (Picture& picture : readPictures(file, icons, problems))
                pictures.push_back(std::move(picture));
        // A sheet may take a folder of pictures from an installed package: "package.txt" names the folder under
        // node_modules and the width and height that each picture is drawn at.
        if (auto package = readFile(folder / "package.txt")) {
            // Reads the folder, then the two sizes. A line that breaks off early leaves a size at
            // 0, which the test below reports.
            std::istringstream line(*package);
            std::string from;
            int width = 0, height = 0;
            line >> from >> width >> height;
            // node_modules is taken from two levels above `art`.
            fs::path source = art.parent_path().parent_path() / "node_modules" / from;
            std::vector<fs::path> drawings = svgFiles(source);
            if (drawings.empty() || width < 1 || height < 1)
                problems.add((folder / "package.txt").string(), 1,
                             "needs an installed folder of pictures and a size, as in \"flag-icons/flags/4x3 48 36\"");
            for (const fs::path& drawing : drawings) {
                std::string svg = readFile(drawing).value_or("");
                // The drawing's text is continued right behind its own "<svg", so what stood
                // before that is dropped, and its attributes and shapes follow the ones given
                // here. "none" lets a drawing with a viewBox be stretched to the full size, even
                // if its proportions differ.
                pictures.push_back({frameName(drawing.stem().string()),
                                    fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"{}\" "
                                                "height=\"{}\"><svg width=\"100%\" height=\"100%\" "
                                                "preserveAspectRatio=\"none\"{}</svg>",
                                                width, height, svg.substr(svg.find("<svg") + 4)),
                                    width,
                                    height,
                                    {},
                                    drawing.string(),
                                    0});
            }
            // Counts as a source of the sheet, so changing the folder or the size draws it anew.
            files.push_back(folder / "package.txt");
        }
        for (const Picture& picture : pictures) {
            claim(picture);
            sheetOfFrame[picture.name] = "images/" + sheet + ".plist";
            index.try_emplace(picture.name, FrameInfo{"images/" + sheet + ".plist", picture.width, picture.height});
        }
        fs::path png = images / (sheet + ".png");
        fs::path plist = images / (sheet + ".plist");
        fs::file_time_type sources = std::max(newest(files), iconTime);
        // Leaves the sheet alone after a problem, or when both the picture and its list are at
        // least as new as the sources. This has to come after the names were claimed above.
        if (!problems.empty() || !(isOlderThan(png, sources) || isOlderThan(plist, sources)))
            continue;
        int width = 0, height = 0;
        std::vector<Placement> placements = packPictures(pictures, maxSheetWidth, width, height);
        if (height > maxSheetWidth)
            problems.add(folder.string(), 0, "the sheet is {} high; split it so that it stays within {}", height,
                         maxSheetWidth);
        else if (renderSheet(placements, width, height, png, problems))
            writeIfChanged(plist, sheetPropertyList(placements, sheet + ".png"));
    }

    // The cast's portraits make two sheets: the ordinary look, and the super look that rarity 7 and up shows, which
    // the title loads with the other icons.
    if (std::vector<Picture> portraits = castPortraits(art / "cast", problems); !portraits.empty()) {
        std::vector<Picture> looks[2];
        // Index 1 holds the super look, matching the loop over `super` below. The pictures are
        // moved out, so `portraits` is not used again.
        for (Picture& picture : portraits)
            looks[picture.name.ends_with(superPortraitEnding) ? 1 : 0].push_back(std::move(picture));
        fs::file_time_type sources = newest({art / "cast" / "cast.tsv", art / "cast" / "kit.svg"});
        for (int super = 0; super < 2; ++super) {
            const std::string sheet(super ? superPortraitSheet : std::string_view("portraits"));
            for (const Picture& picture : looks[super]) {
                claim(picture);
                sheetOfFrame[picture.name] = "images/" + sheet + ".plist";
                index.try_emplace(picture.name, FrameInfo{"images/" + sheet + ".plist", picture.width, picture.height});
            }
            fs::path png = images / (sheet + ".png"), plist = images / (sheet + ".plist");
            int width = 0, height = 0;
            // Packed on each run, even if nothing is drawn, because the resulting list is needed
            // for the comparison below.
            std::vector<Placement> placements = packPictures(looks[super], maxSheetWidth, width, height);
            std::string list = sheetPropertyList(placements, sheet + ".png");
            // A sheet whose pictures moved is drawn again, though its sources are older.
            if (problems.empty() && (isOlderThan(png, sources) || readFile(plist) != list) &&
                renderSheet(placements, width, height, png, problems))
                writeIfChanged(plist, list);
        }
    }

    for (const fs::path& file : svgFiles(art / "pictures")) {
        std::vector<Picture> pictures = readPictures(file, icons, problems);
        for (const Picture& picture : pictures) {
            claim(picture);
            // The empty sheet name marks a picture that has a PNG of its own; for the same reason
            // it gets no entry in sheetOfFrame.
            index.try_emplace(picture.name, FrameInfo{"", picture.width, picture.height});
            fs::path png = images / picture.name;
            // A single picture is drawn at 0, 0 without padding, as it has no neighbours to keep
            // apart from.
            if (problems.empty() && isOlderThan(png, std::max(newest({file}), iconTime)))
                renderSheet({{&picture, 0, 0}}, picture.width, picture.height, png, problems);
        }
    }
    // After a problem the old index stays in place, so it never lists frames from a faulty run.
    if (problems.empty())
        writeIfChanged(images / "sheets.plist", sheetIndex(sheetOfFrame));
    // Filled even when there were problems. The index is moved out, so it must not be read after
    // this.
    if (builtIndex)
        *builtIndex = std::move(index);
    return frames;
}

} // namespace assets
