#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An orthogonal TMX map with embedded tile sets and CSV layers. Its content size is the whole map's.
class TileMap : public Node {
public:
    explicit TileMap(std::string_view tmxFile);

    /// In tiles.
    Size getMapSize() const;
    Size getTileSize() const;
    /// The global tile id at a place of a layer, counted from the top left, without its flip bits; 0 is empty.
    std::uint32_t getTile(std::string_view layer, int column, int row) const;

protected:
    TileMap(const TileMap&) = default;
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    struct TileSet {
        std::uint32_t firstId = 1;
        Size tileSize;
        int columns = 1;
        int spacing = 0;
        int margin = 0;
        Ref<Texture> texture;
    };
    struct Layer {
        std::string name;
        bool visible = true;
        float opacity = 1;
        std::vector<std::uint32_t> tiles;
    };

    /// The map drawn once at the scale it is shown at, shared by the maps of one file shown at that scale.
    struct Picture {
        Ref<Texture> texture;
        Vec2 scale;
    };

    bool load(std::string_view tmxFile);
    /// Puts each tile on the renderer as a quad of its own, where it lands.
    void drawTiles(Renderer& renderer, const Transform& toWorld, Color color);
    /// Puts the map on the renderer as one picture on whole pixels, where it is shown upright and untinted, and at a
    /// scale of its picture or the scale of the frame before. False where it was not.
    bool drawPicture(Renderer& renderer, const Transform& toWorld, Color color);
    /// The map at this many pixels a map point, drawn into a picture of its own; null where no target can be had.
    std::shared_ptr<Picture> makePicture(Renderer& renderer, Vec2 scale);

    std::string file;
    std::shared_ptr<Picture> picture;
    /// The scale it was last shown at, in pixels a map point.
    Vec2 lastScale;
    int columns = 0;
    int rows = 0;
    Size tileSize;
    std::vector<TileSet> tileSets;
    std::vector<Layer> layers;
};

} // namespace engine
