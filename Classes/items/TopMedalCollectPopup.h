#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <map>
#include <memory>
#include <vector>

struct stMedal;

namespace engine {
class Widget;
}

/// Every kind of medal of the table, lit when the player owns one of that kind, with the number owned and the count
/// of kinds owned.
class TopMedalCollectPopup : public MainBottomLayer {
public:
    /// The count of what is owned stands this far right of the close button.
    static constexpr float countOffset = 50;

    /// One kind of medal.
    class Container : public AWidgetUI {
    public:
        explicit Container(engine::Widget* cell);
        void dataSet(const stMedal* kind, int owned);

        engine::ImageView* iconEdgeE = nullptr;
        engine::Text* xLabel = nullptr;
        MedalFace face;
        const stMedal* medal = nullptr;
    };

    static TopMedalCollectPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<TopMedalCollectPopup> create();

    TopMedalCollectPopup();
    ~TopMedalCollectPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void dataSet();
    void touchCloseButton();

private:
    engine::Node* closeButton = nullptr;
    std::map<const stMedal*, int> owned;
};
