#pragma once

#include "items/CollectionBook.h"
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
class TopToolCollectionLayer : public CollectionBook {
public:
    /// One tool of the book.
    class Container : public Cell {
    public:
        explicit Container(engine::Widget* cell);
        void dataSet(const stTool* shown, int owned);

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
    void onExitStarted() override;
    void dataSet() override;

private:
    std::map<const stTool*, int> owned;
};
