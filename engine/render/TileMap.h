#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// An orthogonal TMX map with embedded tile sets and CSV layers. Its content size is the whole map's.
class TileMap : public Node {
public:
    explicit TileMap(std::string_view tmxFile);

    /// In tiles.
    Size getMapSize() const;
    Size getTileSize() const;
};

} // namespace engine
