#pragma once

#include "app/MainBottomLayer.h"
#include "core/plain/AValue.h"
#include "items/ItemCells.h"

#include <memory>
#include <vector>

struct stTool;

namespace engine {
class Button;
class Widget;
} // namespace engine

/// Turns some or all pieces of the tool chosen in the tools tab into as many pieces of another: skull tools trade for
/// free, debuff ones among themselves and the others into rarity-5 tools; ordinary rarity-5 tools spend the exchange
/// counts that the server keeps.
class BottomToolSkullChangePopup : public MainBottomLayer {
public:
    /// The slider counts ten per cent a piece.
    static constexpr int percentPerPiece = 10;
    static constexpr int candidateRarity = 5;

    /// One tool that can be taken in exchange.
    class Container : public AWidgetUI {
    public:
        explicit Container(engine::Widget* row);
        void dataSet(const stTool* candidate, bool isSource);
        void touchSelectButton();

        engine::Button* selectButton = nullptr;
        ToolFace face;
        const stTool* tool = nullptr;
    };

    static BottomToolSkullChangePopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    /// `debuffTools` trades among debuff skull tools; `free` takes no exchange count.
    static engine::Ref<BottomToolSkullChangePopup> create(bool debuffTools, bool free);
    /// The tools that a tool of these flags may become, in table order.
    static std::vector<const stTool*> candidates(bool debuffTools, bool free);

    BottomToolSkullChangePopup(bool debuffTools, bool free);
    ~BottomToolSkullChangePopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void dataSet();
    void onEventSliderCount();
    void changeTool(const stTool* target);
    void touchCloseButton();

    int chosenCount() const { return count.get(); }

private:
    void drawCount();

    bool debuffMode = false;
    bool freeMode = false;
    AValue<int> count{1};
    AValue<int> largest{1};
    engine::Text* changeRemain = nullptr;
    std::string changeRemainText;
    engine::Slider* sliderCount = nullptr;
    engine::Text* countValue = nullptr;
};
