#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
} // namespace engine

struct stGangster;

/// The gangster book: every gangster of the table in a grid, the owned ones lit with the number of copies, the count
/// of owned kinds, and the way to the practice battles.
class TopGsterCollectionLayer : public MainBottomLayer {
public:
    static constexpr int entriesPerLine = 6;
    static constexpr int practiceZ = 100000;

    /// One cell of the grid.
    struct Container {
        engine::Node* widget = nullptr;
        engine::Button* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* gsterName = nullptr;
        engine::Text* enhanceLabel = nullptr;
        std::array<engine::Node*, 9> stars{};
        const stGangster* row = nullptr;
        TopGsterCollectionLayer* book = nullptr;

        void setWidget(engine::Node* cell);
        void dataSet(const stGangster* shown);
        void touchSelectIcon();
    };

    static TopGsterCollectionLayer* layer;
    static engine::Ref<TopGsterCollectionLayer> create();

    TopGsterCollectionLayer();
    ~TopGsterCollectionLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    void dataSet();
    void touchSimulationButton();
    void touchCloseButton();

    const std::vector<std::unique_ptr<Container>>& entries() const { return cells; }
    /// How many of each table gangster the player owns.
    const std::map<const stGangster*, int>& ownedCounts() const { return owned; }

private:
    std::vector<std::unique_ptr<Container>> cells;
    std::map<const stGangster*, int> owned;
    ListSlider listSlider;
    engine::Button* freeButton = nullptr;
    engine::Text* countValue = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* failLabel = nullptr;
};
