#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <map>
#include <memory>
#include <vector>

struct stTool;

namespace engine {
class Widget;
}

/// The tool book: every tool of the table in two columns, grey until the player owns it, with the count owned, and
/// how many different tools the player has.
class TopToolCollectionLayer : public MainBottomLayer {
public:
    /// The count of what is owned stands this far right of the close button.
    static constexpr float countOffset = 50;

    /// One tool of the book.
    class Container : public AWidgetUI {
    public:
        explicit Container(engine::Widget* cell);
        void dataSet(const stTool* shown, int owned);

        engine::Text* xLabel = nullptr;
        engine::Node* skull = nullptr;
        ToolFace face;
        const stTool* tool = nullptr;
    };

    static TopToolCollectionLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<TopToolCollectionLayer> create();

    TopToolCollectionLayer();
    ~TopToolCollectionLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void dataSet();
    void touchCloseButton();

private:
    engine::Text* countValue = nullptr;
    engine::Node* closeButton = nullptr;
    std::map<const stTool*, int> owned;
};
