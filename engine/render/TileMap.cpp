/*
 * Loads an orthogonal tile map once, in the constructor, and draws it either as one ready-made
 * picture or tile by tile. Each draw tries `drawPicture` first and falls back to `drawTiles`; the
 * picture is itself made by `drawTiles` into an offscreen target, so both paths lay the tiles out
 * alike. Pictures are shared between maps through a table of weak pointers by file and scale, and
 * live as long as some map holds them. Drawing relies on what `load` has checked: sizes above
 * zero, full layers and tile sets ordered by falling first id.
 */
#include "engine/render/TileMap.h"

#include "engine/files/Files.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <tinyxml2.h>

namespace engine {

namespace {

/// The top bits of a tile id say how the tile is mirrored.
constexpr std::uint32_t flippedHorizontally = 0x80000000u;
constexpr std::uint32_t flippedVertically = 0x40000000u;
constexpr std::uint32_t flippedDiagonally = 0x20000000u;
// The low 29 bits: a raw value of 0x80000005 is tile 5, mirrored left to right.
constexpr std::uint32_t idBits = ~(flippedHorizontally | flippedVertically | flippedDiagonally);

// Whatever is not a digit counts as a separator, so commas, blanks and line breaks are alike:
// "1,2,\n3" gives 1, 2 and 3.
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
        // Reached at the end of the text, where no digits are left, and at a number beyond 32
        // bits. The ids read so far are returned, and `load` finds by their count whether any are
        // lacking.
        if (error != std::errc{})
            break;
        ids.push_back(id);
        at = next;
    }
    return ids;
}

} // namespace

TileMap::TileMap(std::string_view tmxFile) : file(tmxFile)
{
    if (!load(tmxFile)) {
        reportMissing("map", tmxFile);
        // `load` fills the members as it goes and may have stopped halfway. With no rows and
        // columns the map stays usable as an empty node of size zero.
        tileSets.clear();
        layers.clear();
        columns = rows = 0;
    }
    setContentSize({static_cast<float>(columns) * tileSize.width, static_cast<float>(rows) * tileSize.height});
}

Ref<Node> TileMap::copy() const
{
    // The copy holds the same picture through its shared pointer, so it need not draw one of its
    // own at that scale.
    return Ref<Node>::adopt(new TileMap(*this));
}

// False at the first thing it cannot use, with the members left half filled; the constructor
// empties them.
bool TileMap::load(std::string_view tmxFile)
{
    const std::optional<std::string> text = files::read(tmxFile);
    if (!text)
        return false;
    tinyxml2::XMLDocument document;
    if (document.Parse(text->data(), text->size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* map = document.FirstChildElement("map");
    // A missing attribute comes back as null, from which no string view may be made, so it is read
    // as an empty string.
    if (!map || std::string_view(map->Attribute("orientation") ? map->Attribute("orientation") : "") != "orthogonal")
        return false;
    columns = map->IntAttribute("width");
    rows = map->IntAttribute("height");
    tileSize = Size(map->IntAttribute("tilewidth"), map->IntAttribute("tileheight"));
    // A missing number reads as 0 and so fails here too.
    if (columns <= 0 || rows <= 0 || tileSize.width <= 0 || tileSize.height <= 0)
        return false;

    // Image paths are relative to the folder of the map file.
    const std::filesystem::path folder = std::filesystem::path(tmxFile).parent_path();
    for (auto* set = map->FirstChildElement("tileset"); set; set = set->NextSiblingElement("tileset")) {
        // A tile set kept in a file of its own has no image element here, so it fails the whole
        // map.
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
        // Without a given count, the columns follow from the image: n tiles have n - 1 gaps, hence
        // one spacing is added before dividing. With a width of 136, margin 1, spacing 2 and tiles
        // 32 wide, (136 - 2 + 2) / 34 gives 4. At least 1, as `drawTiles` divides by it.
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
        // One id for each cell exactly, so that `getTile` and `drawTiles` can index by row and
        // column without checking the layer's length.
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

// Places off the map and unknown layer names give 0, like an empty cell. Where several layers
// share a name, the first in the file answers.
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
    if (!drawPicture(renderer, toWorld, color))
        drawTiles(renderer, toWorld, color);
}

namespace {

/// The first pixel, counted from 0, whose centre lies at or beyond `edge`.
int firstPixelFrom(float edge)
{
    // Pixel n has its centre at n + 0.5: an edge at 2.5 gives 2, one at 2.6 gives 3. Two areas
    // that meet at an edge therefore neither share a pixel nor leave one out.
    return static_cast<int>(std::ceil(edge - 0.5f));
}

} // namespace

bool TileMap::drawPicture(Renderer& renderer, const Transform& toWorld, Color color)
{
    const Transform toPixels = renderer.getWorldToPixels() * toWorld;
    const Vec2 scale(toPixels.a, toPixels.d);
    // Not turned, skewed or mirrored, so that the map covers an upright rectangle of pixels.
    const bool upright = toPixels.b == 0 && toPixels.c == 0 && scale.x > 0 && scale.y > 0;
    const bool steady = scale.x == lastScale.x && scale.y == lastScale.y;
    // Noted before any return, so that the next frame can compare its scale even when this one is
    // drawn by tiles.
    lastScale = scale;
    // The picture is made in white and without a program, so a tint or a program of the node's own
    // needs the tiles.
    if (!upright || color != colors::white || getProgramState() || columns == 0 || rows == 0)
        return false;
    // A first picture is made at once, a later one only when the scale has held for two frames: at
    // scales 1, 1.1 and 1.1 the second frame is drawn by tiles and the third gets a new picture.
    if (!picture || picture->scale.x != scale.x || picture->scale.y != scale.y) {
        // A map whose scale changes from one frame to the next, as in a zoom, is drawn by its tiles.
        if (picture && !steady)
            return false;
        // Both halves of a street that tiles sideways show one picture.
        static std::map<std::pair<std::string, std::pair<float, float>>, std::weak_ptr<Picture>> made;
        // Entries whose picture no map holds any more go, so that the table does not grow with
        // every scale ever shown.
        std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
        const auto key = std::make_pair(file, std::make_pair(scale.x, scale.y));
        // A missing key adds an empty weak pointer, which locks to null. If no picture can be
        // made, that entry counts as expired and goes at the next pass.
        picture = made[key].lock();
        if (!picture) {
            picture = makePicture(renderer, scale);
            if (!picture)
                return false;
            made[key] = picture;
        }
    }
    // The pixels that the map's tiles would cover where it lies now, and the picture moved to the nearest whole pixel
    // of where it lies: the tiles are shown as they are drawn at that place, by up to half a pixel off.
    const Size content = getContentSize();
    const int left = firstPixelFrom(toPixels.tx);
    const int right = firstPixelFrom(toPixels.tx + content.width * scale.x);
    const int bottom = firstPixelFrom(toPixels.ty);
    const int top = firstPixelFrom(toPixels.ty + content.height * scale.y);
    const Size size = picture->texture->getSize();
    // Nothing to cover, or more pixels than the picture has, which would sample beyond its edge:
    // the tiles are drawn instead.
    if (right <= left || top <= bottom || static_cast<float>(right - left) > size.width ||
        static_cast<float>(top - bottom) > size.height)
        return false;
    // The renderer takes world coordinates, so the whole-pixel corners are carried back from
    // pixels.
    const Transform toWorldFromPixels = renderer.getWorldToPixels().inverse();
    // One texel for each pixel: where the map covers 64 pixels of a picture 65 wide, u ends at
    // 64/65 and the last column stays unused.
    const float u = static_cast<float>(right - left) / size.width;
    // Rows count from the top of the picture, whose bottom row is the map's.
    const float v = 1 - static_cast<float>(top - bottom) / size.height;
    const auto corner = [&](int x, int y, float cu, float cv) {
        return Vertex{toWorldFromPixels * Vec2(static_cast<float>(x), static_cast<float>(y)), {cu, cv}, colors::white};
    };
    const Quad quad{corner(left, bottom, 0, 1), corner(right, bottom, u, 1), corner(right, top, u, v),
                    corner(left, top, 0, v)};
    renderer.drawQuads({picture->texture, blends::normal, nullptr}, std::span(&quad, 1));
    return true;
}

// Draws the tiles off screen, reads the pixels back and hands them to a texture, which keeps them
// and so can be uploaded again to a new GL context.
std::shared_ptr<TileMap::Picture> TileMap::makePicture(Renderer& renderer, Vec2 scale)
{
    const Size content = getContentSize();
    const float width = content.width * scale.x;
    const float height = content.height * scale.y;
    // The tiles cover the pixels whose centres lie on the map; where the map ends within a pixel, that pixel is the
    // last one's again, as the map may stand a fraction of a pixel further along than the picture.
    const int covered = firstPixelFrom(width);
    const int coveredRows = firstPixelFrom(height);
    // The picture takes the part pixel in as well. A width of 64.5 has 64 covered columns and a
    // picture of 65; standing at 10.3, the map covers pixels 10 to 74, which needs all 65.
    const int pictureWidth = static_cast<int>(std::ceil(width));
    const int pictureHeight = static_cast<int>(std::ceil(height));
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // `largest` stays 0 if GL does not answer, which refuses any picture.
    if (covered <= 0 || coveredRows <= 0 || pictureWidth > largest || pictureHeight > largest)
        return nullptr;
    std::vector<Color> pixels;
    {
        OffscreenTarget target(pictureWidth, pictureHeight);
        if (!target.isComplete())
            return nullptr;
        // Scale without an offset: the map's lower left corner lies on a pixel corner, and its
        // points serve as world coordinates.
        Transform toPixels;
        toPixels.a = scale.x;
        toPixels.d = scale.y;
        // Cleared to transparent, so that empty cells let through what lies behind the map.
        renderer.pushTarget({target.framebuffer(), pictureWidth, pictureHeight, toPixels, true}, colors::clear);
        drawTiles(renderer, {}, colors::white);
        renderer.popTarget();
        pixels = target.readPixels();
    }
    // The loops below index by the full size, so a failed or short read ends here.
    if (pixels.size() != static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(pictureHeight))
        return nullptr;
    // Rows from the top: the rows beyond the map are the first ones.
    const int topRows = pictureHeight - coveredRows;
    // Row `topRows` is copied upwards before its own right end is filled; the fill after the copy
    // completes each row by itself. `covered` is at least 1 here, so there is a last column to
    // repeat.
    for (int row = 0; row < pictureHeight; ++row) {
        Color* line = &pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(pictureWidth)];
        if (row < topRows)
            std::copy_n(&pixels[static_cast<std::size_t>(topRows) * static_cast<std::size_t>(pictureWidth)],
                        pictureWidth, line);
        std::fill(line + covered, line + pictureWidth, line[covered - 1]);
    }
    auto made = std::make_shared<Picture>();
    made->texture = make<Texture>(pictureWidth, pictureHeight);
    made->texture->setPixels(0, 0, pictureWidth, pictureHeight, pixels);
    made->texture->setNearest(true);
    made->scale = scale;
    return made;
}

// Makes one draw call for each pair of visible layer and tile set. Layers come in file order,
// later ones on top; within a layer, the tiles of the set with the highest first id are drawn
// first.
void TileMap::drawTiles(Renderer& renderer, const Transform& toWorld, Color color)
{
    constexpr float halfTexel = 0.5f;
    const float mapHeight = static_cast<float>(rows) * tileSize.height;
    std::vector<Quad> quads;
    for (const Layer& layer : layers) {
        if (!layer.visible)
            continue;
        Color tint = color;
        // The fraction is cut off: an alpha of 255 at opacity 0.5 becomes 127.
        tint.a = static_cast<std::uint8_t>(static_cast<float>(tint.a) * std::clamp(layer.opacity, 0.0f, 1.0f));
        const Color premultiplied = tint.premultiplied();
        for (const TileSet& set : tileSets) {
            quads.clear();
            const Size textureSize = set.texture->getSize();
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column) {
                    const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(row) * columns + column];
                    const std::uint32_t id = raw & idBits;
                    // The set before this one in the list has the next higher first id, which ends
                    // this set's range. With sets from 101 and from 1, id 120 belongs to the first
                    // and id 50 to the second. The front set has no upper end.
                    if (id < set.firstId || id == 0 || (&set != &tileSets.front() && id >= (&set - 1)->firstId))
                        continue;
                    // Rows count down from the top of the map; a tall tile stands on its cell's bottom edge.
                    const Rect cell{{static_cast<float>(column) * tileSize.width,
                                     mapHeight - static_cast<float>(row + 1) * tileSize.height},
                                    set.tileSize};
                    if (!renderer.isInView(toWorld * cell))
                        continue;
                    // Id 120 in a set from 101 with 8 columns has index 19: row 2, column 3. With
                    // margin 1, spacing 2 and tiles of 32, its corner in the image is at 103, 69.
                    const int index = static_cast<int>(id - set.firstId);
                    // From here on `row` is the tile's row in the image and hides the map's row,
                    // so the cell has to be worked out before.
                    const int row = index / set.columns;
                    const float left = static_cast<float>(
                        set.margin +
                        (index % set.columns) * static_cast<int>(set.tileSize.width + static_cast<float>(set.spacing)));
                    const float top = static_cast<float>(
                        set.margin + row * static_cast<int>(set.tileSize.height + static_cast<float>(set.spacing)));
                    // Half a texel in from each edge, so that filtering never reaches into the next tile.
                    float u0 = (left + halfTexel) / textureSize.width;
                    float u1 = (left + set.tileSize.width - halfTexel) / textureSize.width;
                    // Image rows count down and the map's points up, so v0, for the bottom edge,
                    // is the larger.
                    float v0 = (top + set.tileSize.height - halfTexel) / textureSize.height;
                    float v1 = (top + halfTexel) / textureSize.height;
                    // Only the texture coordinates change places; the tile stays in its cell.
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
