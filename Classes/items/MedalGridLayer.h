#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <memory>
#include <string_view>
#include <vector>

struct stMedalData;

namespace engine {
class Button;
class Widget;
} // namespace engine

/// The grid of owned medals that the inventory and the picker share: two columns of cells kept in a pool between
/// openings, the name and grade sort that opens for a few seconds, and the tip that shows the first few times.
class MedalGridLayer : public MainBottomLayer {
public:
    /// The sort choice closes by itself after this long.
    static constexpr float sortChoiceSeconds = 5;
    /// The tip stands this long, then fades; after this many showings it is retired.
    static constexpr float tipSeconds = 15;
    static constexpr float tipFadeSeconds = 1;
    static constexpr int tipShowings = 2;
    /// Pools keep at most this many cells; one per medal the player may hold.
    static constexpr std::size_t poolLimit = 100;
    /// The most unequipped medals a player holds.
    static constexpr int medalLimit = 100;

    /// One cell of the grid; a cell without a medal stays hidden.
    class Cell : public AWidgetUI {
    public:
        explicit Cell(engine::Widget* cellWidget);
        void dataSet(stMedalData* shown);
        void clear();

        engine::Widget* iconButton = nullptr;
        engine::Text* xLabel = nullptr;
        engine::Node* nMark = nullptr;
        engine::Node* equiped = nullptr;
        MedalFace face;
        stMedalData* medal = nullptr;
        bool selected = false;
        /// The picker's cell of the slot's own medal, which heads the grid.
        bool current = false;
    };

    /// The unequipped medals the player owns, newest first.
    static std::vector<stMedalData*> freeMedalsNewestFirst();
    static int freeMedalCount();

    /// The list, which a screen over the grid hides.
    engine::Node* getScrollNode() const { return scrollNode; }

protected:
    MedalGridLayer(std::vector<std::unique_ptr<Cell>>& cells, std::vector<engine::Ref<engine::Node>>& pool);

    /// Finds the shared widgets and shows the tip unless it is retired.
    bool initGrid(int& showInfo, bool retired, void (*retire)());
    /// Makes cells for `count` medals: the template first, then pooled or cloned ones.
    void makeCells(std::size_t count);
    /// Places the cells with a medal from the first position, two to a line.
    void placeCells();
    /// Every cell but the template goes back into the pool.
    void returnCellsToPool();
    void touchSortButton();
    void touchSortNameButton();
    void touchSortGradeButton();
    void sortCells(bool byName);
    void closeSortChoice();
    /// Called when a cell is touched.
    virtual void touchContainer(Cell& cell) = 0;

    std::vector<std::unique_ptr<Cell>>& cells;
    std::vector<engine::Ref<engine::Node>>& pool;
    engine::Text* emptyText = nullptr;
    engine::Button* sortButton = nullptr;
    engine::Button* sortNameButton = nullptr;
    engine::Button* sortGradeButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Node* titlePanel = nullptr;
    engine::Node* topMenu = nullptr;
    bool sortOpen = false;
    ListGrid grid;

private:
    Cell& adopt(engine::Widget* cellWidget);
};
