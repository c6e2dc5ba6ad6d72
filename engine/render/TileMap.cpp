#include "engine/render/TileMap.h"

#include "engine/files/Files.h"
#include "engine/render/Renderer.h"

#include <charconv>
#include <filesystem>
#include <tinyxml2.h>

namespace engine {

namespace {

/// The top bits of a tile id say how the tile is mirrored.
constexpr std::uint32_t flippedHorizontally = 0x80000000u;
constexpr std::uint32_t flippedVertically = 0x40000000u;
constexpr std::uint32_t flippedDiagonally = 0x20000000u;
constexpr std::uint32_t idBits = ~(flippedHorizontally | flippedVertically | flippedDiagonally);

std::vector<std::uint32_t> parseCsv(std::string_view text)
{
    std::vector<std::uint32_t> ids;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        while (at < end && (*at < '0' || *at > '9'))
            ++at;
        std::uint32_t id = 0;
        const auto [next, error] = std::from_chars(at, end, id);
        if (error != std::errc{})
            break;
        ids.push_back(id);
        at = next;
    }
    return ids;
}

} // namespace

TileMap::TileMap(std::string_view tmxFile)
{
    if (!load(tmxFile)) {
        reportMissing("map", tmxFile);
        tileSets.clear();
        layers.clear();
        columns = rows = 0;
    }
    setContentSize({static_cast<float>(columns) * tileSize.width, static_cast<float>(rows) * tileSize.height});
}

Ref<Node> TileMap::copy() const
{
    return Ref<Node>::adopt(new TileMap(*this));
}

bool TileMap::load(std::string_view tmxFile)
{
    const std::optional<std::string> text = files::read(tmxFile);
    if (!text)
        return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* map = document.FirstChildElement("map");
    if (!map || std::string_view(map->Attribute("orientation") ? map->Attribute("orientation") : "") != "orthogonal")
        return false;
    columns = map->IntAttribute("width");
    rows = map->IntAttribute("height");
    tileSize = Size(map->IntAttribute("tilewidth"), map->IntAttribute("tileheight"));
    if (columns <= 0 || rows <= 0 || tileSize.width <= 0 || tileSize.height <= 0)
        return false;

    const std::filesystem::path folder = std::filesystem::path(tmxFile).parent_path();
    for (auto* set = map->FirstChildElement("tileset"); set; set = set->NextSiblingElement("tileset")) {
        const tinyxml2::XMLElement* image = set->FirstChildElement("image");
        if (!image || !image->Attribute("source"))
            return false;
        TileSet tiles;
        tiles.firstId = set->UnsignedAttribute("firstgid", 1);
        tiles.tileSize = Size(set->IntAttribute("tilewidth"), set->IntAttribute("tileheight"));
        tiles.spacing = set->IntAttribute("spacing");
        tiles.margin = set->IntAttribute("margin");
        tiles.texture = TextureCache::getInstance()->get((folder / image->Attribute("source")).string());
        if (!tiles.texture || tiles.tileSize.width <= 0 || tiles.tileSize.height <= 0)
            return false;
        const int imageWidth = image->IntAttribute("width", static_cast<int>(tiles.texture->getSize().width));
        tiles.columns =
            std::max(1, set->IntAttribute(
                            "columns", (imageWidth - 2 * tiles.margin + tiles.spacing) /
                                           static_cast<int>(tiles.tileSize.width + static_cast<float>(tiles.spacing))));
        tileSets.push_back(std::move(tiles));
    }
    // Ids are looked up from the highest first id down.
    std::ranges::sort(tileSets, std::greater{}, &TileSet::firstId);

    for (auto* layer = map->FirstChildElement("layer"); layer; layer = layer->NextSiblingElement("layer")) {
        const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
        const char* encoding = data ? data->Attribute("encoding") : nullptr;
        if (!data || !encoding || std::string_view(encoding) != "csv")
            return false;
        Layer tiles;
        tiles.name = layer->Attribute("name") ? layer->Attribute("name") : "";
        tiles.visible = layer->IntAttribute("visible", 1) != 0;
        tiles.opacity = layer->FloatAttribute("opacity", 1);
        tiles.tiles = parseCsv(data->GetText() ? data->GetText() : "");
        if (tiles.tiles.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
            return false;
        layers.push_back(std::move(tiles));
    }
    return true;
}

Size TileMap::getMapSize() const
{
    return {columns, rows};
}

Size TileMap::getTileSize() const
{
    return tileSize;
}

std::uint32_t TileMap::getTile(std::string_view layer, int column, int row) const
{
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return 0;
    for (const Layer& tiles : layers)
        if (tiles.name == layer)
            return tiles.tiles[static_cast<std::size_t>(row) * columns + column] & idBits;
    return 0;
}

void TileMap::draw(Renderer& renderer, const Transform& toWorld, Color color)
{
    constexpr float halfTexel = 0.5f;
    const float mapHeight = static_cast<float>(rows) * tileSize.height;
    std::vector<Quad> quads;
    for (const Layer& layer : layers) {
        if (!layer.visible)
            continue;
        Color tint = color;
        tint.a = static_cast<std::uint8_t>(static_cast<float>(tint.a) * std::clamp(layer.opacity, 0.0f, 1.0f));
        const Color premultiplied = tint.premultiplied();
        for (const TileSet& set : tileSets) {
            quads.clear();
            const Size textureSize = set.texture->getSize();
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(row) * columns + column];
                    const std::uint32_t id = raw & idBits;
                    if (id < set.firstId || id == 0 || (&set != &tileSets.front() && id >= (&set - 1)->firstId))
                        continue;
                    // Rows count down from the top of the map; a tall tile stands on its cell's bottom edge.
                    const Rect cell{{static_cast<float>(column) * tileSize.width,
                                     mapHeight - static_cast<float>(row + 1) * tileSize.height},
                                    set.tileSize};
                    if (!renderer.isInView(toWorld * cell))
                        continue;
                    const int index = static_cast<int>(id - set.firstId);
                    const int row = index / set.columns;
                    const float left = static_cast<float>(
                        set.margin +
                        (index % set.columns) * static_cast<int>(set.tileSize.width + static_cast<float>(set.spacing)));
                    const float top = static_cast<float>(
                        set.margin + row * static_cast<int>(set.tileSize.height + static_cast<float>(set.spacing)));
                    // Half a texel in from each edge, so that filtering never reaches into the next tile.
                    float u0 = (left + halfTexel) / textureSize.width;
                    float u1 = (left + set.tileSize.width - halfTexel) / textureSize.width;
                    float v0 = (top + set.tileSize.height - halfTexel) / textureSize.height;
                    float v1 = (top + halfTexel) / textureSize.height;
                    if (raw & flippedHorizontally)
                        std::swap(u0, u1);
                    if (raw & flippedVertically)
                        std::swap(v0, v1);
                    const auto corner = [&](float x, float y, float u, float v) {
                        return Vertex{toWorld * Vec2(x, y), {u, v}, premultiplied};
                    };
                    quads.push_back(
                        {corner(cell.left(), cell.bottom(), u0, v0), corner(cell.right(), cell.bottom(), u1, v0),
                         corner(cell.right(), cell.top(), u1, v1), corner(cell.left(), cell.top(), u0, v1)});
                }
            renderer.drawQuads({set.texture, blends::normal, getProgramState()}, quads);
        }
    }
}

} // namespace engine
