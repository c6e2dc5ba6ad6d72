#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {
class Text;
class Widget;
} // namespace engine

/// A book of every kind in a table: a grid of cells grown from the layout's row template, lit where the player owns
/// that kind and grey where not, with the count of kinds owned beside the close button. A book adds how a cell shows
/// its kind, what it counts as owned and what it covers while it is open.
class CollectionBook : public MainBottomLayer {
public:
    /// The count of what is owned stands this far right of the close button.
    static constexpr float countOffset = 50;

    /// One cell of a book: the number owned, and the whole cell greyed where there is none.
    class Cell : public AWidgetUI {
    public:
        explicit Cell(engine::Widget* cell);
        void showOwned(int count);

        engine::Text* xLabel = nullptr;
    };

    bool init() override;
    /// Fills the book as it comes in.
    void onEnterFinished() override;
    void touchCloseButton();
    /// Shows every kind of the table with the number the player owns.
    virtual void dataSet() = 0;

protected:
    /// Grows `cells` to one for each kind of `table` and shows, in table order, every kind that has a rarity with the
    /// number of it in `owned`; then the count of kinds owned.
    template <class Table, class Shown>
    void fillBook(std::vector<std::unique_ptr<Shown>>& cells, const Table& table,
                  const std::map<const typename Table::mapped_type*, int>& owned);

    engine::Node* closeButton = nullptr;

private:
    /// A hidden copy of the row template in the list.
    engine::Widget* addCell();
    /// Where `count` cells stand, the list grown to hold them.
    ListGrid layOut(int count);
    void showCount(int owned, int total);

    engine::Text* countValue = nullptr;
};

template <class Table, class Shown>
void CollectionBook::fillBook(std::vector<std::unique_ptr<Shown>>& cells, const Table& table,
                              const std::map<const typename Table::mapped_type*, int>& owned)
{
    while (cells.size() < table.size())
        cells.push_back(std::make_unique<Shown>(addCell()));
    const ListGrid grid = layOut(static_cast<int>(cells.size()));
    int placed = 0;
    for (const auto& [id, kind] : table) {
        if (kind.rarity == 0)
            continue;
        Shown& cell = *cells[static_cast<std::size_t>(placed)];
        cell.widget->setPosition(grid.at(placed));
        cell.widget->setVisible(true);
        const auto found = owned.find(&kind);
        cell.dataSet(&kind, found == owned.end() ? 0 : found->second);
        ++placed;
    }
    showCount(static_cast<int>(owned.size()), static_cast<int>(table.size()));
}
