#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <memory>
#include <string>
#include <vector>

struct stTool;
struct stToolData;

namespace engine {
class Button;
class Widget;
} // namespace engine

/// The tools tab: one row for each kind of tool the player owns with its count, the slots used and free, selling a
/// piece for marks, buying a slot for gems, and the ways to the tool shop, the summary and the exchange. Every screen
/// that hands out tools adds them through it.
class MainBottomTool2Layer : public MainBottomLayer {
public:
    /// The sort modes; any other stored value reads as acquisition order.
    enum SortMode { sortAcquired = 0, sortByRarity = 2, sortByName = 3 };
    /// The tab always shows at least this many rows.
    static constexpr int minimumRows = 6;
    static constexpr int slotBlinks = 3;
    static constexpr float slotBlinkSeconds = 0.5f;

    /// One row: an owned kind of tool, or an empty slot.
    class Container : public AWidgetUI {
    public:
        enum State { showsTool = 1, empty = 2 };

        explicit Container(engine::Widget* row);
        void dataSet(stToolData* record);
        void setEmptySlot();
        void touchListSell();
        void touchListIcon();

        engine::Button* iconButton = nullptr;
        engine::Button* sellButton = nullptr;
        engine::Text* count = nullptr;
        /// Says that the slot holds no tool.
        engine::Text* emptyLabel = nullptr;
        ToolFace face;
        stToolData* record = nullptr;
        int state = empty;
        /// Acquisition order of the record shown, kept for sorting after the record is gone.
        int uidSeq = 0;
    };

    static MainBottomTool2Layer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<MainBottomTool2Layer> create();

    MainBottomTool2Layer();
    ~MainBottomTool2Layer() override;
    bool init() override;
    void dataSet();

    /// Adds one piece of a tool; `save` writes the tool file, `recompute` the rates.
    void addTool(const stTool* tool, bool save, bool recompute);
    /// Shows a record that has already changed.
    void addToolData(stToolData* record);
    void addToolSlotFree();
    void reloadToolSlot();
    void addToolSlot();
    void sell(stToolData* record, int marks);
    /// Turns `n` pieces of the selected row's tool into `n` of `target`.
    void changeExp(const stTool* target, int n);
    /// The same for the row of a tool id, once the server has agreed to an exchange.
    void changeExpOf(int sourceId, const stTool* target, int n);
    void sortRarity();
    void sortNormal();
    void sortName();

    /// The row whose icon was tapped last; the exchange works on it.
    Container* selectedRow() const { return selected; }
    int getSortMode() const { return sortMode; }

    void touchBuyButton();
    void touchAbilityButton();
    void touchSlotButton();
    void touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase) override;
    void openSound() override {}
    void closeSound() override {}
    void onKeyReleased(engine::Key) override {}
    /// Shown again when a screen over the tab closes.
    engine::Node* getScrollNode() const { return scrollNode; }

private:
    Container* rowShowing(int toolId) const;
    Container* addRow();
    /// Redraws the owned and free counts; `atLeastOwned` reads the slots as no fewer than the tools.
    void drawSlotLabels(bool atLeastOwned);
    /// Recomputes the roster's figures of each stat the tool has.
    void updateRosterFigures(const stTool& tool) const;
    void sortBy(int mode);
    void placeRows();
    void storeSortMode(int mode);

    engine::Text* toolCnt = nullptr;
    engine::Text* freeSlot = nullptr;
    std::string freeSlotFormat;
    Container* selected = nullptr;
    int sortMode = sortAcquired;
    ListGrid grid;
};
