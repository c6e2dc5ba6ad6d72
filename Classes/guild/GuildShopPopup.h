#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
} // namespace engine

struct stTool;

/// The guild shop: every tool of the tool table that has a price in skulls, bought as often as the player likes.
/// The server charges its own price and answers the skulls left.
class GuildShopPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildShopPopup.csb";
    static constexpr int buyRequest = 7027;

    /// One tool on offer.
    class Container : public AWidgetUI {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stTool* tool);
        void touchBuyButton();

        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* name = nullptr;
        engine::Text* desc = nullptr;
        engine::Button* buyButton = nullptr;
        engine::Text* buyValue = nullptr;
        const stTool* tool = nullptr;
    };

    static GuildShopPopup* layer;
    /// The rows on offer.
    static std::vector<std::unique_ptr<Container>> vContainer;

    static engine::Ref<GuildShopPopup> create();
    GuildShopPopup();
    ~GuildShopPopup() override;
    bool init() override;

    /// Builds and fills a row for each tool on offer.
    void dataSet();
    /// Stands `count` rows one under another.
    void dataSet(int count);

    /// The tools the shop sells, in id order.
    static std::vector<const stTool*> offers();

private:
    void buy(const stTool* tool);

    ListSlider listSlider;
};
