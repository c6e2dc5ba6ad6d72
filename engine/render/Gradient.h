#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {

/// A box of one colour whose opacity runs from its top to its foot through stops, drawn without a picture: a software
/// GPU shades it for far less than a stretched picture of the same fade.
class Gradient : public Node {
public:
    /// Where a stop lies, from 0 at the top to 1 at the foot, and the colour's opacity there, from 0 to 1.
    struct Stop {
        float at = 0;
        float opacity = 1;
    };

    /// Stops in order from the top; between two of them the opacity runs evenly, and beyond the first and the last
    /// it stays as they give it.
    void setStops(std::vector<Stop> stops);
    const std::vector<Stop>& getStops() const { return stops; }

protected:
    Ref<Node> copy() const override;
    void draw(Renderer& renderer, const Transform& toWorld, Color color) override;

private:
    std::vector<Stop> stops;
};

} // namespace engine
