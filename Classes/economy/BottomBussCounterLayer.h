#pragma once

#include "app/MainBottomLayer.h"
#include "engine/skeleton/Skeleton.h"

#include <array>

namespace engine {
class Button;
}

struct stBusinessGirl;

/// The counter girl's popup: the girl at the counter now and, below the top level, the next one with the gems her
/// upgrade costs.
class BottomBussCounterLayer : public MainBottomLayer {
public:
    /// One girl's view: her figure, her bonus and her stars.
    class Spine {
    public:
        engine::Node* holder = nullptr;
        engine::Text* levelDesc = nullptr;
        /// The bonus text as the layout wrote it: a format with one figure.
        std::string levelFormat;
        engine::Node* firstStar = nullptr;
    };

    static constexpr int topLevel = 6;

    static BottomBussCounterLayer* layer;
    static engine::Ref<BottomBussCounterLayer> create();

    BottomBussCounterLayer();
    ~BottomBussCounterLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    void setGirlLevel(int level) { girlLevel = level; }
    void dataSet();
    /// Shows a girl's figure in view 0 (now) or 1 (next).
    void setBusinessGirl(const stBusinessGirl* row, int view);

private:
    void touchUpgradeButton();
    void touchCloseButton();
    void showView(int view, const stBusinessGirl* row, int stars);

    int girlLevel = 1;
    engine::Node* panel = nullptr;
    engine::Button* upgradeButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* title = nullptr;
    engine::Text* desc = nullptr;
    std::array<Spine, 2> views{};
    engine::Text* value = nullptr;
    engine::Node* image = nullptr;
    engine::Text* maxLevel = nullptr;
    float raisedHeight = 0;
};
