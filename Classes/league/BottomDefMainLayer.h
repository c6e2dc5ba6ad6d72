#pragma once

#include "app/kit/HeartLobby.h"
#include "league/LeagueRecords.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// The defence lobby: the player's card with defence rank and best kills, the five defence hearts with their refill
/// countdown, the button that starts a fight against endless waves, and the defence ranking from the top or around
/// the player.
class BottomDefMainLayer : public HeartLobby {
public:
    static constexpr float tryPressedZoom = -0.05f;
    enum Tab { topTab = 1, myTab = 0 };

    /// One ranking row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stDefRank& row);

        engine::Widget* widget = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* name = nullptr;
        engine::Text* value = nullptr;
        /// A row may have no flag.
        engine::ImageView* flag = nullptr;
        stDefRank shown;
    };

    static BottomDefMainLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomDefMainLayer> create();

    BottomDefMainLayer();
    ~BottomDefMainLayer() override;
    bool init() override;
    void onExit() override;
    void resizeScrollView() override;

    /// Fills the whole screen and shows the top of the ranking.
    void dataSetMain();
    /// Redraws the rank and best kills, and the defence card on the tab.
    void dataReset();
    /// Sorts and shows page `index` (1 the top, 0 around the player) of the defence ranking.
    void dataSetRank(int index);
    void setHeartDefInit() { setHeartInit(); }
    void setHeartDef() { setHeart(); }

    void touchCloseButton() override;
    void touchTryButton();
    void touchMenuTopRankButton();
    void touchMenuMyRankButton();

    /// The tab whose page is shown.
    int shownPage() const { return page; }

private:
    void dataSet(int count);
    void showTab(int index);

    engine::Node* panelBack = nullptr;
    engine::Text* rankValue = nullptr;
    engine::Text* leagueValue = nullptr;
    engine::Node* noData = nullptr;
    std::array<engine::Button*, 2> menus{};
    int page = topTab;
};
