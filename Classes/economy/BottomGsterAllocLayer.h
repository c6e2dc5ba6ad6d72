#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"

#include <array>
#include <functional>

#include <vector>

namespace engine {
class Button;
class ImageView;
class Widget;
} // namespace engine

struct stGangsterData;

/// What the business and turf pickers share: the idle gangsters as a grid of portrait cells, six to a row, in the
/// roster's order, whose widgets are recycled while scrolling and pooled when the picker closes.
class BottomGsterAllocLayer : public MainBottomLayer {
public:
    /// One cell of the grid; it may hold its gangster without a widget until the list scrolls near it.
    class Container {
    public:
        Container() = default;
        explicit Container(engine::Node* widget) { bind(widget); }

        /// Finds the cell's parts in a widget.
        void bind(engine::Node* widget);
        /// Takes the widget away, for another cell.
        engine::Ref<engine::Node> release();
        void dataSet(stGangsterData* gangster);
        /// The cell's gangster is chosen.
        void touchSelectIcon();

        engine::Node* widget = nullptr;
        engine::Button* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* gsterName = nullptr;
        std::array<engine::Node*, 9> stars{};
        engine::Text* enhanceLabel = nullptr;
        stGangsterData* gangster = nullptr;
        engine::Vec2 position;
        int index = 0;
        /// Called when the cell's gangster is chosen.
        std::function<void(stGangsterData*)> onChosen;
    };

    static constexpr int columns = 6;
    static constexpr float cellGap = 10;
    /// Cells that get widgets when the grid is built; the rest get theirs while scrolling.
    static constexpr int cellsWithWidgets = 78;

    ~BottomGsterAllocLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    void dataSet();
    void battleScrollViewDataReset(float percent);
    void resizeScrollView() override;
    void resizeSlider() override;

    const std::vector<stGangsterData*>& getCandidates() const { return candidates; }
    const std::vector<Container*>& cells() const { return vContainer; }

protected:
    BottomGsterAllocLayer(int cellsBefore, int cellsAfter);

    virtual bool slotHasGangster() const = 0;
    virtual void choose(stGangsterData* gangster) = 0;
    virtual void freeSlot() = 0;
    /// The tab whose list hides while the picker is open.
    virtual engine::Node* ownerScrollNode() const = 0;
    void touchCloseButton();
    void close();

    engine::Button* freeButton = nullptr;

private:
    engine::Ref<engine::Node> newCellWidget();
    void attach(Container* cell, const engine::Ref<engine::Node>& widget);
    void touchFreeButton();

    std::vector<Container*> vContainer;
    std::vector<stGangsterData*> candidates;
    Container* templateCell = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* failLabel = nullptr;
    engine::Vec2 firstCellPosition;
    ListSlider listSlider;
    float listTall = 0;
    int cellsBefore = 0;
    int cellsAfter = 0;
};

/// Chooses the gangster who works at a business table, or takes the one there off.
class BottomBussAllocLayer : public BottomGsterAllocLayer {
public:
    static BottomBussAllocLayer* layer;
    static engine::Ref<BottomBussAllocLayer> create();

    BottomBussAllocLayer();
    ~BottomBussAllocLayer() override;

    /// The table being filled, set before the picker enters the stage.
    void setSlot(MainBottomBussLayer::Container::Table* table) { slot = table; }

protected:
    bool slotHasGangster() const override;
    void choose(stGangsterData* gangster) override;
    void freeSlot() override;
    engine::Node* ownerScrollNode() const override;

private:
    MainBottomBussLayer::Container::Table* slot = nullptr;
};

/// Chooses the gangster for one of an area's three places, or takes the one there off.
class BottomAreaAllocLayer : public BottomGsterAllocLayer {
public:
    static BottomAreaAllocLayer* layer;
    static engine::Ref<BottomAreaAllocLayer> create();

    BottomAreaAllocLayer();
    ~BottomAreaAllocLayer() override;

    void setSlot(MainBottomNawabariLayer::Container::Spine* place) { slot = place; }

protected:
    bool slotHasGangster() const override;
    void choose(stGangsterData* gangster) override;
    void freeSlot() override;
    engine::Node* ownerScrollNode() const override;

private:
    MainBottomNawabariLayer::Container::Spine* slot = nullptr;
};
