#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <memory>
#include <vector>

struct stTool;

namespace engine {
class Button;
class ImageView;
class Widget;
} // namespace engine

/// The tool shop: a short random list of tools for marks or gems, replaced for free once its hour has run out or at
/// once for gems.
class BottomToolBuyLayer : public MainBottomLayer {
public:
    static constexpr int rowCount = 6;
    static constexpr int listSeconds = 3600;

    /// One tool on offer.
    class Container : public AWidgetUI {
    public:
        explicit Container(engine::Widget* row);
        void dataSet(const stTool* offered);
        void touchBuyButton();

        engine::Button* buyButton = nullptr;
        engine::Text* buyValue = nullptr;
        engine::ImageView* buyIcon = nullptr;
        engine::Text* ownCount = nullptr;
        ToolFace face;
        const stTool* tool = nullptr;
        bool inGems = false;
        int price = 0;
    };

    static BottomToolBuyLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomToolBuyLayer> create();
    /// The first paid refresh after each start asks first.
    static bool askBeforePaidRefresh;

    BottomToolBuyLayer();
    ~BottomToolBuyLayer() override;
    bool init() override;
    void onExitStarted() override;
    void dataSet();
    void reflashRandomBuyList(int gemPrice);
    void buy(Container* row);
    void touchReflashButton();
    void touchCloseButton();

    int secondsLeft() const { return remainSec; }

private:
    void fillRows(const std::vector<const stTool*>& list);
    void drawRemain();
    /// Takes the refresh price, or offers the shop.
    void payRefresh(int price);
    void offerShop();
    void placeRows();

    engine::Text* timeRemain = nullptr;
    int remainSec = 0;
    ListGrid grid;
};
