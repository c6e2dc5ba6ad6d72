#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Button;
class Text;
class Widget;
} // namespace engine

/// The league tab: a card for each mode (PvP, elite, defence, group; the real-time war in the PvP card's place during
/// its event) with its season number, the player's rank and the season's time left, and the buttons into the mode.
class MainBottomPvPLayer : public MainBottomLayer {
public:
    static constexpr int cardCount = 5;

    /// One mode's card.
    class Container {
    public:
        void setWidget(engine::Widget* card, int cardMode);
        /// Fills the card from the standing and stamps the time.
        void dataSet();
        /// The season's time left, less what passed since the card was filled.
        void showRemain();
        void touchEnterButton();
        void touchRankButton();
        void touchLegendButton();
        void touchMyButton();

        engine::Widget* widget = nullptr;
        int mode = 0;
        std::int64_t filledAt = 0;
        engine::Text* title = nullptr;
        engine::Text* league = nullptr;
        engine::Text* rankValue = nullptr;
        engine::Text* remainTime = nullptr;
        std::string leagueFormat;
        std::string rankFormat;
        std::string remainFormat;
    };

    static MainBottomPvPLayer* layer;
    static std::vector<Container*> vContainer;
    static engine::Ref<MainBottomPvPLayer> create();

    MainBottomPvPLayer();
    ~MainBottomPvPLayer() override;
    bool init() override;
    void onKeyReleased(engine::Key) override {}
    void activeBottomLayer() override;
    void openSound() override {}
    void closeSound() override {}

    void dataSet();
    void dataReset();
    /// The PvP card, or the real-time card in its place.
    void dataSetRealPvP();
    void touchInfoButton();

private:
    std::array<std::unique_ptr<Container>, cardCount> cards;
    ListSlider listSlider;
    engine::Vec2 firstCardPosition;
};
