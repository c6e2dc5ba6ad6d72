#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "engine/files/Value.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
} // namespace engine

struct stWarShop;

/// The guild war shop: goods bought with the guild's fame, the currency that guild wars earn, and a one-off fame
/// gift. The server charges its own price, and the good is applied here by its kind.
class GuildWarShopPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildWarShopPopup.csb";
    static constexpr int buyRequest = 7701;
    static constexpr int giftRequest = 7702;
    /// The login's gift state once the gift is taken.
    static constexpr int giftTaken = 200;

    /// One good on offer.
    class Container : public AWidgetUI {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stWarShop& shown);
        void touchBuyButton();

        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* name = nullptr;
        engine::Text* desc = nullptr;
        engine::Button* buyButton = nullptr;
        engine::Text* buyValue = nullptr;
        const stWarShop* good = nullptr;
    };

    static GuildWarShopPopup* layer;
    /// The rows on offer, in the table's order.
    std::vector<std::unique_ptr<Container>> vContainer;

    static engine::Ref<GuildWarShopPopup> create();
    GuildWarShopPopup();
    ~GuildWarShopPopup() override;
    bool init() override;

    /// Builds and fills a row for each good of the table.
    void dataSet();
    /// Stands `count` rows one under another.
    void dataSet(int count);

    /// Applies a bought good by its kind from the server's answer: the new fame, then the good. Runs whether or
    /// not the shop is still open; only its popups need the shop.
    static void applyPurchase(const stWarShop& good, const engine::ValueMap& reply);
    /// Stores a new fame total of the guild and shows it on the lobby while it stands.
    static void storeFame(std::int64_t fame);

private:
    void buy(const stWarShop& good);
    void touchEventButton();

    engine::Button* eventButton = nullptr;
    engine::Node* fameIcon = nullptr;
    ListSlider listSlider;
};
