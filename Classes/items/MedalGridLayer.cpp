/*
 * Provides the shared grid for screens that show medals: its buttons, tip, cells and sorting.
 * initGrid sets up the layout and the first cell, makeCells adds as many as are needed, the cells
 * are filled with medals, and placeCells shows those that have one. The cell list and the pool of
 * spare widgets are held by reference, so widgets handed back by returnCellsToPool can serve again
 * instead of being cloned anew.
 */
#include "items/MedalGridLayer.h"

#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr engine::Color white{255, 255, 255, 255};
constexpr std::string_view sortCloseKey = "sortClose";
/// Space between the tip and the tab bar.
constexpr float tipMargin = 12;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

// The order comes from walking the map backwards, so it rests on later medals having greater keys.
// Worn medals and incomplete entries are left out. The pointers still belong to the map and must
// not outlive its entries.
std::vector<stMedalData*> MedalGridLayer::freeMedalsNewestFirst()
{
    std::vector<stMedalData*> medals;
    for (auto found = UserDataManager::mapMedalData.rbegin(); found != UserDataManager::mapMedalData.rend(); ++found)
        if (found->second && found->second->row && !found->second->wearer)
            medals.push_back(found->second.get());
    return medals;
}

int MedalGridLayer::freeMedalCount()
{
    return static_cast<int>(freeMedalsNewestFirst().size());
}

// Only references are kept, so both lists must outlive the layer.
MedalGridLayer::MedalGridLayer(std::vector<std::unique_ptr<Cell>>& cellList,
                               std::vector<engine::Ref<engine::Node>>& cellPool)
    : cells(cellList), pool(cellPool)
{}

MedalGridLayer::Cell::Cell(engine::Widget* cellWidget)
{
    widget = cellWidget;
    face.bind(cellWidget);
    iconButton = cellWidget->child<engine::Widget>("iconButton");
    xLabel = cellWidget->child<engine::Text>("xLabel");
    nMark = cellWidget->child("nMark");
    equiped = cellWidget->findChild("equiped");
}

// The medal must not be null. The new mark shows while the time is below newUntil: with newUntil
// 100 it shows at 99 and is gone at 100.
void MedalGridLayer::Cell::dataSet(stMedalData* shown)
{
    medal = shown;
    face.show(*medal);
    xLabel->setVisible(false);
    const std::int64_t now = TimeManager::getInstance()->getUtcTime();
    nMark->setVisible(now < medal->newUntil);
}

// Switches touch off as well as hiding the cell. Neither dataSet nor placeCells switches it on
// again, so whoever fills the cell has to.
void MedalGridLayer::Cell::clear()
{
    medal = nullptr;
    selected = false;
    current = false;
    widget->setVisible(false);
    widget->setColor(white);
    widget->setTouchEnabled(false);
    iconButton->setTouchEnabled(false);
    nMark->setVisible(false);
    if (equiped)
        equiped->setVisible(false);
}

bool MedalGridLayer::initGrid(int& showInfo, bool retired, void (*retire)())
{
    topMenu = listNode->child("topMenu");
    sortButton = topMenu->child<engine::Button>("sortButton");
    sortNameButton = sortButton->child<engine::Button>("sortNameButton");
    sortGradeButton = sortButton->child<engine::Button>("sortGradeButton");
    closeButton = listNode->child<engine::Button>("closeButton");
    emptyText = listNode->child<engine::Text>("emptyText");
    titlePanel = listNode->child("titlePanel");
    // The tip stands above the tab bar, over the grid's last line on a short screen.
    const float listHeight = GameMaster::getInstance()->getListPos().y - MainBottomLayer::bottomBarHeight;
    // With a list height of 500 and a panel 60 high this gives -500 + 30 + 12 = -458, so a panel
    // laid out at -480 rises to -458 and one at -400 stays.
    const float lowestTip = -listHeight + titlePanel->getContentSize().height / 2 + tipMargin;
    titlePanel->setPositionY(std::max(titlePanel->getPositionY(), lowestTip));
    // The back reaches down to the tab bar; the empty grid's message stands between the grid's top and the tip.
    if (engine::Node* back = listNode->getChildByName("back"))
        back->setContentSize({back->getContentSize().width, listHeight + back->getPositionY()});
    if (scrollNode) {
        const float tipTop = titlePanel->getPositionY() + titlePanel->getContentSize().height / 2;
        emptyText->setPositionY((scrollNode->getPositionY() + tipTop) / 2);
    }
    for (engine::Button* button : {sortButton, sortNameButton, sortGradeButton, closeButton})
        button->setZoomScale(pressedZoom);
    sortButton->onTap([this] { touchSortButton(); });
    sortNameButton->onTap([this] { touchSortNameButton(); });
    sortGradeButton->onTap([this] { touchSortGradeButton(); });
    closeButton->onTap([this] {
        playButtonSound();
        removeFromParent();
    });
    sortNameButton->setVisible(false);
    sortGradeButton->setVisible(false);
    for (engine::Button* button : {sortButton, sortNameButton, sortGradeButton, closeButton})
        localFitWidthText(button, "label", minimumLabelSize);
    if (auto* title = listNode->findChild<engine::Text>("title"))
        localText(title);
    localFitHeightText(emptyText, minimumLabelSize);
    localText(titlePanel, "label");
    coupleListAndSlider(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);

    // The caller's counter grows only when the tip is shown. Once it has passed the limit, retire
    // is called so that the caller can remember it; it must be valid whenever retired is false.
    if (retired) {
        titlePanel->setVisible(false);
    } else if (showInfo > tipShowings) {
        titlePanel->setVisible(false);
        retire();
    } else {
        // Without this the fade would affect the panel but not the label inside it.
        titlePanel->setCascadeOpacityEnabled(true);
        titlePanel->runAction(
            engine::act::sequence({engine::act::delay(tipSeconds), engine::act::fadeTo(tipFadeSeconds, 0)}));
        ++showInfo;
    }

    cells.clear();
    adopt(static_cast<engine::Widget*>(container)).clear();
    grid.rowPitch = containerSize.height + cellGap;
    grid.columnPitch = containerSize.width + cellGap;
    grid.columns = gridColumns;
    return true;
}

// Both handlers hold a reference to the Cell, which stays good when the list is sorted because the
// Cell is allocated on its own. A tap on the icon counts as a tap on the cell.
MedalGridLayer::Cell& MedalGridLayer::adopt(engine::Widget* cellWidget)
{
    cells.push_back(std::make_unique<Cell>(cellWidget));
    Cell& cell = *cells.back();
    cellWidget->setTouchHandler([this, &cell](engine::Widget*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended)
            touchContainer(cell);
    });
    cell.iconButton->setTouchHandler([this, &cell](engine::Widget*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended)
            touchContainer(cell);
    });
    return cell;
}

// Only ever adds cells; a smaller count leaves the list as it is. Spare widgets are used before
// the template is cloned, and each gets a new Cell and is cleared of what it showed before.
void MedalGridLayer::makeCells(std::size_t count)
{
    while (cells.size() < count) {
        engine::Ref<engine::Node> made;
        if (!pool.empty()) {
            made = pool.back();
            pool.pop_back();
        } else {
            made = engine::clone(container);
        }
        scrollView->addChild(made);
        adopt(static_cast<engine::Widget*>(made.get())).clear();
    }
    grid.fit(scrollView, static_cast<int>(cells.size()), containerComputedPos);
}

// Grid places are counted over filled cells only, so there are no gaps. The partition is stable,
// which keeps the order sortCells has just made.
void MedalGridLayer::placeCells()
{
    std::stable_partition(cells.begin(), cells.end(), [](const std::unique_ptr<Cell>& cell) { return cell->medal; });
    int index = 0;
    for (const auto& cell : cells) {
        if (!cell->medal) {
            cell->widget->setVisible(false);
            continue;
        }
        cell->widget->setPosition(grid.at(index++));
        cell->widget->setVisible(true);
    }
    scrollView->jumpToTop();
}

void MedalGridLayer::returnCellsToPool()
{
    for (std::size_t index = 0; index < cells.size(); ++index) {
        Cell& cell = *cells[index];
        // The widgets may live on in the pool while their Cells are destroyed below, so handlers
        // that refer to those Cells must go first.
        cell.widget->setTouchHandler({});
        cell.iconButton->setTouchHandler({});
        // The template belongs to the layout and is not pooled.
        if (cell.widget == container)
            continue;
        // Holds the widget through its removal, which might otherwise release the last reference.
        // If the pool is full, the widget is let go at the end of the pass.
        engine::Ref<engine::Node> kept(cell.widget);
        cell.widget->removeFromParent();
        if (pool.size() < poolLimit)
            pool.push_back(kept);
    }
    cells.clear();
}

// With one free medal or none there is nothing to sort. A second tap closes the choice, and a
// timer closes it if nothing is tapped.
void MedalGridLayer::touchSortButton()
{
    playButtonSound();
    if (freeMedalCount() <= 1)
        return;
    if (sortOpen) {
        closeSortChoice();
        return;
    }
    sortOpen = true;
    sortNameButton->setVisible(true);
    sortGradeButton->setVisible(true);
    scheduleOnce(
        sortCloseKey, [this](float) { closeSortChoice(); }, sortChoiceSeconds);
}

void MedalGridLayer::touchSortNameButton()
{
    playButtonSound();
    sortCells(true);
}

void MedalGridLayer::touchSortGradeButton()
{
    playButtonSound();
    sortCells(false);
}

void MedalGridLayer::closeSortChoice()
{
    sortOpen = false;
    // Cancels the pending timer, which could otherwise cut short a choice opened again soon after.
    unschedule(sortCloseKey);
    sortNameButton->setVisible(false);
    sortGradeButton->setVisible(false);
}

void MedalGridLayer::sortCells(bool byName)
{
    closeSortChoice();
    // The current cell comes first whatever its medal, then cells with a medal before those
    // without. Names rise and grades fall: grades 3, 5, 3 become 5, 3, 3, with the two equal ones
    // in their former order.
    const auto before = [byName](const std::unique_ptr<Cell>& a, const std::unique_ptr<Cell>& b) {
        if (a->current != b->current)
            return a->current;
        if (!a->medal || !b->medal)
            return a->medal && !b->medal;
        return byName ? a->medal->row->name < b->medal->row->name : a->medal->grade > b->medal->grade;
    };
    std::stable_sort(cells.begin(), cells.end(), before);
    // Sorting only reorders the list; the widgets move here.
    placeCells();
}
