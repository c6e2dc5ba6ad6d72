/*
 * Composes the gangsters' pictures as SVG text. readCast turns the rows of cast.tsv into colours
 * and piece names, Kit looks the pieces up in kit.svg, paint puts the colours in, and svgDocument
 * wraps the result. castPortraits and castRigLooks both follow this path, one for whole portraits
 * and one for the separate body parts of a rig. Faults go to the shared Problems list and the work
 * continues with an empty piece or the cell as it stands, so one run can show several.
 */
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
    // When the file could not be read nothing has been parsed, and the reported line is 0.
    if (!text || document.Parse(text->c_str(), text->size()) != tinyxml2::XML_SUCCESS) {
        problems.add(file.string(), document.ErrorLineNum(), "not a well-formed SVG document");
        return pieces;
    }
    // Takes only groups directly under the root; a group nested in another is printed as part of
    // that one's content.
    for (auto* group = document.RootElement()->FirstChildElement("g"); group; group = group->NextSiblingElement("g")) {
        std::string inside;
        for (auto* child = group->FirstChildElement(); child; child = child->NextSiblingElement()) {
            // Compact printing adds no line breaks or indentation to the piece. A new printer per
            // child keeps the output of the previous child from being added twice.
            tinyxml2::XMLPrinter printer(nullptr, true);
            child->Accept(&printer);
            inside += printer.CStr();
        }
        // A group without an id cannot be picked and is left out. With a repeated id the first
        // group stays, as emplace does not overwrite.
        if (const char* id = group->Attribute("id"))
            pieces.emplace(id, inside);
    }
    return pieces;
}

// Accepts exactly a hash and six hex digits: "#ffc53d" passes, while "#fff" and colour words do
// not.
bool isColour(std::string_view text)
{
    return text.size() == 7 && text[0] == '#' &&
           text.substr(1).find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Multiplies each channel by shadeFactor and cuts off the fraction: "#ffc53d" gives 198, 153 and
// 47, so "#c6992f".
std::string shade(std::string_view colour)
{
    // Channels that sscanf cannot read stay 0. This matters because readCast also shades a colour
    // it has just reported; an empty cell gives "#000000".
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(std::string(colour).c_str(), "#%02x%02x%02x", &r, &g, &b);
    auto dim = [](unsigned c) { return static_cast<unsigned>(c * shadeFactor); };
    return fmt::format("#{:02x}{:02x}{:02x}", dim(r), dim(g), dim(b));
}

/// Fills the colour names of the pieces; a name stands alone in its attribute, so quotes mark it.
std::string paint(std::string svg, const std::map<std::string, std::string>& colours)
{
    for (const auto& [name, colour] : colours) {
        // The quotes belong to the searched text, so HAT does not match inside "HATBAND", nor SKIN
        // inside "SKINSHADE".
        std::string token = "\"" + name + "\"";
        for (std::size_t at = svg.find(token); at != std::string::npos; at = svg.find(token, at))
            svg.replace(at, token.size(), "\"" + colour + "\"");
    }
    return svg;
}

} // namespace

namespace {

/// One cast line read with its colours and the kit's pieces it picks.
struct CastLine {
    std::string gangster;
    int line = 0;
    std::map<std::string, std::string> colours;
    std::map<std::string, std::string> superColours;
    std::string body, face, hair, hat, weapon;
    std::vector<std::string> extras;
};

// An empty text gives an empty list and a comma at the end adds nothing, but "a,,b" gives an empty
// middle entry. Kit::piece turns such an entry into no piece.
std::vector<std::string> splitCommas(const std::string& text)
{
    std::vector<std::string> list;
    for (std::size_t start = 0; start < text.size();) {
        // Without a further comma find returns npos, and min makes that the end of the text.
        std::size_t comma = std::min(text.find(',', start), text.size());
        list.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

/// Reads cast.tsv; reports bad colours and repeated looks.
std::vector<CastLine> readCast(const fs::path& castFolder, Problems& problems)
{
    std::vector<CastLine> lines;
    fs::path castFile = castFolder / "cast.tsv";
    auto text = readFile(castFile);
    // Without a readable cast.tsv the cast is empty, and both callers return before they open the
    // kit.
    if (!text)
        return lines;
    Sheet cast = parseSheet(*text, castFile.string(), problems);
    std::set<std::string> looks;
    for (const SheetRow& row : cast.rows) {
        auto cell = [&](std::string_view column) { return row.get(column).value_or(""); };
        CastLine line{cell("gangster"),
                      row.line,
                      {},
                      {},
                      cell("body"),
                      cell("face"),
                      cell("hair"),
                      cell("hat"),
                      cell("weapon"),
                      splitCommas(cell("extras"))};
        // Pairs the colour name used in kit.svg with its column in cast.tsv. A new colour needs an
        // entry here, or its name stays unpainted in the picture.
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
            line.colours[name] = colour;
        }
        // The shades are derived, not read, so they need SKIN and SUIT from the loop above.
        line.colours["SKINSHADE"] = shade(line.colours["SKIN"]);
        line.colours["SUITSHADE"] = shade(line.colours["SUIT"]);
        line.colours["GOLD"] = gold;
        // Copied once the ordinary colours are complete, so that the super look differs only in
        // the gold hat band and tie.
        line.superColours = line.colours;
        line.superColours["HATBAND"] = gold;
        line.superColours["TIE"] = gold;
        // Two gangsters count as alike when body, hair, hat, suit and extras agree, whatever their
        // face, weapon or smaller colours. Hair colour is left out for hair "none", since it would
        // not show: two bald rows that differ only there are still reported.
        std::string look =
            fmt::format("{}|{}|{}|{}|{}|{}", line.body, line.hair, line.hair == "none" ? "" : cell("hairColour"),
                        line.hat, cell("suit"), cell("extras"));
        // A row without a name is reported for that alone and does not enter its look, so a later
        // row is not compared with it.
        if (line.gangster.empty())
            problems.add(castFile.string(), row.line, "a cast line needs its gangster");
        else if (!looks.insert(look).second)
            problems.add(castFile.string(), row.line, "{} looks like an earlier gangster", line.gangster);
        lines.push_back(std::move(line));
    }
    return lines;
}

/// Finds the kit's pieces, reporting those it lacks against the cast line.
class Kit {
public:
    // Keeps a reference to the problem list, so the list must outlive the kit. That reference also
    // lets the const lookups report missing pieces.
    Kit(const fs::path& castFolder, Problems& problems)
        : file((castFolder / "cast.tsv").string()), pieces(readKit(castFolder / "kit.svg", problems)),
          problems(problems)
    {}

    // Joins kind and choice into the id, such as "hair_" and the cell's text; fixed pieces like
    // "neck" pass an empty kind. An empty choice or "none" means no piece and is no fault, while
    // an unknown id is reported against the cast line and drawn as nothing.
    std::string piece(const CastLine& line, std::string_view kind, const std::string& choice) const
    {
        if (choice.empty() || choice == "none")
            return "";
        std::string id = fmt::format("{}{}", kind, choice);
        auto found = pieces.find(id);
        if (found == pieces.end()) {
            problems.add(file, line.line, "the kit has no piece {}", id);
            return "";
        }
        return found->second;
    }

    /// The head with its face, hair, hat and extras.
    std::string head(const CastLine& line) const
    {
        // SVG paints later elements over earlier ones, so this order puts the hair over the face,
        // the hat over the hair and the extras on top.
        std::string out = piece(line, "", "neck") + piece(line, "", "head") + piece(line, "face_", line.face) +
                          piece(line, "hair_", line.hair) + piece(line, "hat_", line.hat);
        for (const std::string& extra : line.extras)
            out += piece(line, "", extra);
        return out;
    }

    bool empty() const { return pieces.empty(); }

private:
    std::string file;
    std::map<std::string, std::string, std::less<>> pieces;
    Problems& problems;
};

std::string svgDocument(int width, int height, std::string_view viewBox, const std::string& inside)
{
    return fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" viewBox=\"{}\">{}</svg>",
                       width, height, viewBox, inside);
}

} // namespace

std::vector<Picture> castPortraits(const fs::path& castFolder, Problems& problems)
{
    std::vector<Picture> pictures;
    std::vector<CastLine> cast = readCast(castFolder, problems);
    if (cast.empty())
        return pictures;
    Kit kit(castFolder, problems);
    std::string file = (castFolder / "cast.tsv").string();
    std::string box = fmt::format("0 0 {0} {0}", portraitSize);
    for (const CastLine& line : cast) {
        // Both looks share this figure, so its pieces are looked up once per gangster. It is still
        // unpainted here, because each look has its own colours.
        std::string figure = kit.piece(line, "body_", line.body) + kit.head(line);
        pictures.push_back(
            {fmt::format("portrait_{}.png", line.gangster),
             svgDocument(portraitSize, portraitSize, box, paint(kit.piece(line, "", "back") + figure, line.colours)),
             portraitSize,
             portraitSize,
             {},
             file,
             line.line});
        // The super look swaps the back piece and lays chain and crown pin over the figure; the
        // back stays first so that it lies behind everything.
        pictures.push_back({fmt::format("portrait_{}_super.png", line.gangster),
                            svgDocument(portraitSize, portraitSize, box,
                                        paint(kit.piece(line, "", "back_super") + figure +
                                                  kit.piece(line, "", "chain") + kit.piece(line, "", "crown_pin"),
                                              line.superColours)),
                            portraitSize,
                            portraitSize,
                            {},
                            file,
                            line.line});
    }
    return pictures;
}

std::vector<RigLook> castRigLooks(const fs::path& castFolder, Problems& problems)
{
    std::vector<RigLook> looks;
    std::vector<CastLine> cast = readCast(castFolder, problems);
    if (cast.empty())
        return looks;
    Kit kit(castFolder, problems);
    std::string file = (castFolder / "cast.tsv").string();
    // Each piece's box in the kit's units, and its size in the atlas.
    struct Box {
        std::string_view region;
        int width, height;
        std::string_view viewBox;
    };
    // In these boxes the view box is as large as the picture, so pieces are drawn at scale 1. The
    // head's box begins at 14, -8 and cuts out x from 14 to 114 and y from -8 to 92.
    const Box head{"head", 100, 100, "14 -8 100 100"}, torso{"torso", 48, 60, "0 0 48 60"},
        arm{"arm", 18, 48, "0 0 18 48"}, leg{"leg", 20, 50, "0 0 20 50"}, weapon{"weapon", 64, 24, "0 0 64 24"},
        aura{"aura", 100, 124, "0 0 100 124"}, noAura{"aura", 4, 4, "0 0 4 4"};
    for (const CastLine& line : cast) {
        // The ordinary look comes first, then the super look, so each cast line adds two entries.
        for (bool grand : {false, true}) {
            const auto& colours = grand ? line.superColours : line.colours;
            RigLook look{fmt::format("Atlas_{}{}.atlas", line.gangster, grand ? "_Super" : ""), {}};
            // Paints and appends one piece to the look of this round; it holds that look by
            // reference and so must not be used after the move below.
            auto part = [&](const Box& box, const std::string& inside) {
                look.parts.push_back({std::string(box.region),
                                      svgDocument(box.width, box.height, box.viewBox, paint(inside, colours)),
                                      box.width,
                                      box.height,
                                      {},
                                      file,
                                      line.line});
            };
            part(head, kit.head(line));
            part(torso, kit.piece(line, "torso_", line.body) + (grand ? kit.piece(line, "", "chain_small") : ""));
            part(arm, kit.piece(line, "", "arm"));
            part(leg, kit.piece(line, "", "leg"));
            // With weapon "none" the picture is empty but still added, so the look keeps its
            // weapon region.
            part(weapon, kit.piece(line, "weapon_", line.weapon));
            // The super look stands in a glow; the ordinary one has the same piece, empty.
            if (grand)
                part(aura, kit.piece(line, "", "aura"));
            else
                part(noAura, "");
            looks.push_back(std::move(look));
        }
    }
    return looks;
}

} // namespace assets
