/*
 * Holds what books share, whatever kind they list. init finds the widgets, onEnterFinished calls
 * the derived dataSet, and fillBook grows the cells with addCell, places them with layOut and
 * finishes with showCount. init has to come first, because showCount takes its position from
 * closeButton.
 */
#include "items/CollectionBook.h"

#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color grey{greyedTint, greyedTint, greyedTint, 255};

} // namespace

CollectionBook::Cell::Cell(engine::Widget* cell)
{
    widget = cell;
    xLabel = cell->child<engine::Text>("xLabel");
}

void CollectionBook::Cell::showOwned(int count)
{
    widget->setColor(count > 0 ? white : grey);
    xLabel->setVisible(count > 0);
    if (count > 0)
        xLabel->setString("x" + std::to_string(count));
}

bool CollectionBook::init()
{
    if (!MainBottomLayer::init())
        return false;
    coupleListAndSlider(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    closeButton = close;
    countValue = listNode->findChild<engine::Text>("countValue");
    localText(listNode, "title");
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void CollectionBook::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void CollectionBook::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

// The local reference ends with this method; the list, as parent, keeps the clone alive behind the
// returned pointer.
engine::Widget* CollectionBook::addCell()
{
    auto clone = engine::clone(static_cast<engine::Widget*>(container));
    clone->setVisible(false);
    scrollView->addChild(clone);
    return clone.get();
}

ListGrid CollectionBook::layOut(int count)
{
    ListGrid grid;
    // Pitches run from one cell's start to the next: a cell 100 high gives a rowPitch of 110.
    grid.rowPitch = containerSize.height + cellGap;
    grid.columnPitch = containerSize.width + cellGap;
    grid.columns = gridColumns;
    grid.fit(scrollView, count, containerComputedPos);
    return grid;
}

void CollectionBook::showCount(int owned, int total)
{
    const std::string count = formatText("%d/%d", {owned, total});
    // Only a layout without its own "countValue" gets a label made here, and later calls reuse it.
    if (!countValue)
        countValue = addBookCount(listNode, closeButton->getPosition() + engine::Vec2{countOffset, 0}, count);
    countValue->setString(count);
}
