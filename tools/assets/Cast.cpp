#include "tools/assets/Cast.h"

#include "tools/assets/Sheet.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace assets {

namespace fs = std::filesystem;

namespace {

/// The colour of the super look's trim.
constexpr std::string_view gold = "#ffc53d";
/// How much darker a shade is than its colour.
constexpr double shadeFactor = 0.78;

/// The pieces of the kit by id, each the inside of its group.
std::map<std::string, std::string, std::less<>> readKit(const fs::path& file, Problems& problems)
{
    std::map<std::string, std::string, std::less<>> pieces;
    tinyxml2::XMLDocument document;
    auto text = readFile(file);
    if (!text || document.Parse(text->c_str(), text->size()) != tinyxml2::XML_SUCCESS) {
        problems.add(file.string(), document.ErrorLineNum(), "not a well-formed SVG document");
        return pieces;
    }
    for (auto* group = document.RootElement()->FirstChildElement("g"); group; group = group->NextSiblingElement("g")) {
        std::string inside;
        for (auto* child = group->FirstChildElement(); child; child = child->NextSiblingElement()) {
            tinyxml2::XMLPrinter printer(nullptr, true);
            child->Accept(&printer);
            inside += printer.CStr();
        }
        if (const char* id = group->Attribute("id"))
            pieces.emplace(id, inside);
    }
    return pieces;
}

bool isColour(std::string_view text)
{
    return text.size() == 7 && text[0] == '#' &&
           text.substr(1).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::string shade(std::string_view colour)
{
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(std::string(colour).c_str(), "#%02x%02x%02x", &r, &g, &b);
    auto dim = [](unsigned c) { return static_cast<unsigned>(c * shadeFactor); };
    return fmt::format("#{:02x}{:02x}{:02x}", dim(r), dim(g), dim(b));
}

/// Fills the colour names of the pieces; a name stands alone in its attribute, so quotes mark it.
std::string paint(std::string svg, const std::map<std::string, std::string>& colours)
{
    for (const auto& [name, colour] : colours) {
        std::string token = "\"" + name + "\"";
        for (std::size_t at = svg.find(token); at != std::string::npos; at = svg.find(token, at))
            svg.replace(at, token.size(), "\"" + colour + "\"");
    }
    return svg;
}

} // namespace

std::vector<Picture> castPortraits(const fs::path& castFolder, Problems& problems)
{
    std::vector<Picture> pictures;
    fs::path castFile = castFolder / "cast.tsv";
    auto text = readFile(castFile);
    if (!text)
        return pictures;
    auto kit = readKit(castFolder / "kit.svg", problems);
    Sheet cast = parseSheet(*text, castFile.string(), problems);
    std::set<std::string> looks;
    for (const SheetRow& row : cast.rows) {
        auto cell = [&](std::string_view column) { return row.get(column).value_or(""); };
        std::string gangster = cell("gangster");
        auto piece = [&](std::string_view kind, const std::string& choice) -> std::string {
            if (choice.empty() || choice == "none")
                return "";
            std::string id = fmt::format("{}{}", kind, choice);
            auto found = kit.find(id);
            if (found == kit.end()) {
                problems.add(castFile.string(), row.line, "the kit has no piece {}", id);
                return "";
            }
            return found->second;
        };
        std::map<std::string, std::string> colours;
        for (auto [name, column] : {std::pair{"SKIN", "skin"},
                                    {"HAIR", "hairColour"},
                                    {"HAT", "hatColour"},
                                    {"HATBAND", "hatband"},
                                    {"SUIT", "suit"},
                                    {"SHIRT", "shirt"},
                                    {"TIE", "tie"},
                                    {"BACK", "back"}}) {
            std::string colour = cell(column);
            if (!isColour(colour))
                problems.add(castFile.string(), row.line, "{}: \"{}\" is not a colour #rrggbb", column, colour);
            colours[name] = colour;
        }
        colours["SKINSHADE"] = shade(colours["SKIN"]);
        colours["SUITSHADE"] = shade(colours["SUIT"]);
        colours["GOLD"] = gold;
        std::string look =
            fmt::format("{}|{}|{}|{}|{}|{}", cell("body"), cell("hair"),
                        cell("hair") == "none" ? "" : cell("hairColour"), cell("hat"), cell("suit"), cell("extras"));
        if (gangster.empty())
            problems.add(castFile.string(), row.line, "a cast line needs its gangster");
        else if (!looks.insert(look).second)
            problems.add(castFile.string(), row.line, "{} looks like an earlier gangster", gangster);

        std::string body = piece("body_", cell("body")) + piece("", "neck") + piece("", "head") +
                           piece("face_", cell("face")) + piece("hair_", cell("hair")) + piece("hat_", cell("hat"));
        for (const std::string& extra : [&] {
                 std::vector<std::string> list;
                 std::string extras = cell("extras");
                 for (std::size_t start = 0; start < extras.size();) {
                     std::size_t comma = std::min(extras.find(',', start), extras.size());
                     list.push_back(extras.substr(start, comma - start));
                     start = comma + 1;
                 }
                 return list;
             }())
            body += piece("", extra);
        auto document = [](const std::string& inside) {
            return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" "
                               "viewBox=\"0 0 {0} {0}\">{1}</svg>",
                               portraitSize, inside);
        };
        std::map<std::string, std::string> superColours = colours;
        superColours["HATBAND"] = gold;
        superColours["TIE"] = gold;
        pictures.push_back({fmt::format("portrait_{}.png", gangster),
                            document(paint(piece("", "back") + body, colours)),
                            portraitSize,
                            portraitSize,
                            {},
                            castFile.string(),
                            row.line});
        pictures.push_back({fmt::format("portrait_{}_super.png", gangster),
                            document(paint(piece("", "back_super") + body + piece("", "chain") + piece("", "crown_pin"),
                                           superColours)),
                            portraitSize,
                            portraitSize,
                            {},
                            castFile.string(),
                            row.line});
    }
    return pictures;
}

} // namespace assets
