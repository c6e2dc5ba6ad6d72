/*
 * Fills a scrolling grid with the idle gangsters and hands the tapped one to the slot that opened
 * the picker. dataSet() makes one light cell per candidate but gives widgets to a limited number;
 * as the slider reports movement, battleScrollViewDataReset() moves widgets from far cells to
 * those near the view. The base class runs the grid, while the two derived pickers decide what
 * choosing and freeing do to their slot. setSlot() must come before the picker enters the stage,
 * because dataSet() asks whether the slot is taken. On exit the widgets go to a pool shared
 * through AUtil.
 */
#include "economy/BottomGsterAllocLayer.h"

#include "app/MainScene.h"
#include "app/kit/GangsterSort.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "economy/IdleGangsters.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float buttonZoom = -0.1f;
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float enhanceFontSize = 16;
constexpr float listMargin = 20;
constexpr float topMargin = 6.5f;
constexpr float sliderInset = 25;
/// The shared pool keeps at most this many cells: two full grids.
constexpr std::size_t poolLimit = std::size_t{2} * BottomGsterAllocLayer::cellsWithWidgets;
constexpr engine::Color enhanceColor{255, 255, 0, 255};

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

// ---- A cell ---------------------------------------------------------------------------------------------------------

void BottomGsterAllocLayer::Container::bind(engine::Node* cellWidget)
{
    widget = cellWidget;
    iconButton = widget->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child<engine::ImageView>("iconEdge");
    gsterName = widget->child<engine::Text>("gsterName");
    // The widget names its stars from 1, so stars[0] is "star1" and stars[8] is "star9".
    for (std::size_t star = 0; star < stars.size(); ++star)
        stars[star] = widget->child("star" + std::to_string(star + 1));
    enhanceLabel = widget->child<engine::Text>("enhanceLabel");
    iconButton->setTouchEnabled(true);
    iconButton->setZoomScale(buttonZoom);
    // A pooled widget may carry another screen's handler; this cell's replaces it.
    iconButton->onTap([this] { touchSelectIcon(); });
}

void BottomGsterAllocLayer::Container::touchSelectIcon()
{
    playButtonSound();
    // A cell without a gangster makes the sound and does nothing more.
    if (gangster && onChosen)
        onChosen(gangster);
}

engine::Ref<engine::Node> BottomGsterAllocLayer::Container::release()
{
    // The reference is taken first, so the widget stays alive while the cell forgets it. The
    // gangster, position and index stay in the cell, which lets it be drawn again with another
    // widget.
    engine::Ref<engine::Node> taken(widget);
    // The handler points at this cell and must not travel with the widget.
    if (iconButton)
        iconButton->onTap({});
    widget = nullptr;
    iconButton = nullptr;
    icon = nullptr;
    iconEdge = nullptr;
    gsterName = nullptr;
    stars.fill(nullptr);
    enhanceLabel = nullptr;
    return taken;
}

void BottomGsterAllocLayer::Container::dataSet(stGangsterData* shown)
{
    // Stored even when there is no widget: battleScrollViewDataReset() later draws the cell from
    // this pointer.
    gangster = shown;
    if (!widget || !shown)
        return;
    const stGangster* row = shown->row;
    const int rarity = shown->getRarity();
    if (row)
        icon->loadTexture(portraitOf(row, rarity));
    iconEdge->loadTexture(rarityFrame(rarity));
    const int enhance = shown->getEnhance();
    // Set both ways, since a recycled widget may still show the label of the gangster it had
    // before.
    enhanceLabel->setVisible(enhance != 0);
    if (enhance != 0) {
        enhanceLabel->setFontSize(enhanceFontSize);
        enhanceLabel->setString("+" + std::to_string(enhance));
        enhanceLabel->setTextColor(enhanceColor);
        AUtil::fitTextCustomSizeWidth(enhanceLabel, minimumValueSize);
    }
    fitValue(gsterName, row ? row->name : std::string(), 0, minimumValueSize);
    showStars(stars, rarity);
    // The background is loaded in either case for the same reason: a reused widget may carry the
    // other one.
    iconButton->loadTextureNormal(shown->isBeBoss() ? "portrait_back_beboss.png" : "portrait_back.png");
}

// ---- The picker -----------------------------------------------------------------------------------------------------

BottomGsterAllocLayer::BottomGsterAllocLayer(int before, int after) : cellsBefore(before), cellsAfter(after)
{
    rootNode = engine::loadLayout("BottomGsterAllocPopup.csb");
}

BottomGsterAllocLayer::~BottomGsterAllocLayer()
{
    // The picker owns its cells, the template's among them, but a cell does not own its widget.
    for (Container* cell : vContainer)
        delete cell;
    vContainer.clear();
}

bool BottomGsterAllocLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The layout's own cell becomes cell 0 of the grid and is also the model that newCellWidget()
    // clones.
    templateCell = new Container(container);
    templateCell->position = {0, 0};
    container->setUserData(0);
    vContainer.push_back(templateCell);

    listSlider.attach(scrollView, slider, sliderBack, [this](float percent) { battleScrollViewDataReset(percent); });

    freeButton = scrollNode->child<engine::Button>("freeButton");
    freeButton->setZoomScale(buttonZoom);
    freeButton->onTap([this] { touchFreeButton(); });
    closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(buttonZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    failLabel = scrollNode->child<engine::Text>("failLabel");
    failLabel->setVisible(false);
    modalBack->setVisible(true);
    // The pointer of a tutorial would stand over the popup.
    if (MainScene::layer)
        MainScene::layer->hideTutorials();
    localFontTTF(templateCell->gsterName);
    localText(failLabel);
    localFitWidthText(freeButton, "freeLabel", minimumLabelSize);
    localFitWidthText(scrollNode, "title", minimumLabelSize);
    return true;
}

void BottomGsterAllocLayer::resizeScrollView()
{
    if (!scrollView)
        return;
    // The height left between the list's top and the bottom bar. With a list at 900, offsets of
    // -50 and -20 and a bar of 100, it is 730.
    listTall = GameMaster::getInstance()->getListPos().y + scrollNodePos.y + scrollView->getPositionY() -
               MainBottomLayer::bottomBarHeight;
    const float width = scrollView->getContentSize().width;
    scrollView->setContentSize({width, listTall});
    scrollView->setInnerContainerSize({width, listTall});
    listSize = {width, listTall};
    if (container) {
        // Keeps the first cell's distance from the top edge. If the layout is 500 tall with the
        // cell at 480, a list of 730 puts it at 710, still 20 below the top.
        firstCellPosition = {containerPos.x, listTall - innerSize.height + containerPos.y};
        containerComputedPos = firstCellPosition;
        container->setPosition(firstCellPosition);
    }
}

void BottomGsterAllocLayer::resizeSlider()
{
    if (!slider)
        return;
    // Uses listTall, so resizeScrollView() has to run first.
    const float backHeight = listTall - sliderInset;
    float oldBack = backHeight;
    if (sliderBack) {
        oldBack = sliderBack->getContentSize().height;
        sliderBack->setContentSize({sliderBack->getContentSize().width, backHeight});
    }
    const engine::Size size = slider->getContentSize();
    // The change in the track's height goes into the slider's width: a track growing from 400 to
    // 705 makes the slider 305 wider. Without a track, oldBack equals backHeight and the width
    // stays.
    slider->setContentSize({size.width + backHeight - oldBack, size.height});
    slider->setPercent(0);
}

void BottomGsterAllocLayer::onEnterFinished()
{
    dataSet();
    MainBottomLayer::onEnterFinished();
}

engine::Ref<engine::Node> BottomGsterAllocLayer::newCellWidget()
{
    // Pooled widgets come first; cloning the template is the fallback when the pool gives none.
    if (engine::Ref<engine::Node> pooled = AUtil::allocTumbleGsterCell("enhanceLabel"))
        return pooled;
    return container->cloneNode();
}

void BottomGsterAllocLayer::attach(Container* cell, const engine::Ref<engine::Node>& widget)
{
    // A widget taken from another cell of this grid is still in the scroll view and must not be
    // added twice; one from the pool or a fresh clone has yet to be added.
    if (widget->getParent() != scrollView->getInnerContainer())
        scrollView->addChild(widget);
    cell->bind(widget);
    cell->onChosen = [this](stGangsterData* g) { choose(g); };
    // The cell's index and position must be set before this call. The caller fills in the gangster
    // afterwards with the cell's dataSet().
    widget->setUserData(cell->index);
    widget->setVisible(true);
    widget->setPosition(cell->position);
}

void BottomGsterAllocLayer::dataSet()
{
    // Decided before the early return below, so a taken slot can be freed even when there is no
    // grid to show.
    freeButton->setVisible(slotHasGangster());
    candidates = idleGangsters();
    // With fewer than two idle gangsters the message replaces the grid.
    if (candidates.size() < 2) {
        failLabel->setVisible(true);
        scrollView->setVisible(false);
        return;
    }
    failLabel->setVisible(false);
    scrollView->setVisible(true);
    gangster_sort::sortGangsters(candidates, UserDataManager::getInstance()->getSortGster(), false);

    // Cells beyond the new count would otherwise keep a gangster from the earlier list.
    for (Container* cell : vContainer)
        cell->gangster = nullptr;
    const auto count = static_cast<int>(candidates.size());
    const float cellWidth = containerSize.width;
    const float cellHeight = containerSize.height;
    // Rounds up: 13 candidates give (13 + 5) / 6 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const float gridHeight = listMargin + static_cast<float>(rows) * (cellHeight + cellGap);
    // The inner container only grows here. Its origin is at the bottom, so a taller grid also
    // needs a higher first cell; a grid that fits keeps the position from resizeScrollView().
    if (scrollView->getInnerContainerSize().height < gridHeight) {
        scrollView->setInnerContainerSize({scrollView->getInnerContainerSize().width, gridHeight});
        firstCellPosition.y = gridHeight - topMargin;
        container->setPosition(firstCellPosition);
    }

    for (int i = 0; i < count; ++i) {
        const int row = i / columns;
        // Candidate 8 lands in column 2 of row 1, both counted from 0; rows go down as y falls.
        const engine::Vec2 position{firstCellPosition.x + static_cast<float>(i % columns) * (cellWidth + cellGap),
                                    firstCellPosition.y - static_cast<float>(row) * (cellHeight + cellGap)};
        Container* cell = nullptr;
        // Cells are reused by index, so cell 0 stays the template's and keeps its own widget.
        if (i < static_cast<int>(vContainer.size())) {
            cell = vContainer[static_cast<std::size_t>(i)];
            cell->position = position;
            cell->index = i;
            if (cell->widget) {
                cell->widget->setPosition(position);
                cell->onChosen = [this](stGangsterData* g) { choose(g); };
            } else {
                attach(cell, newCellWidget());
            }
        } else {
            cell = new Container();
            cell->position = position;
            cell->index = i;
            vContainer.push_back(cell);
            // The first 78 cells, 13 full rows, get widgets at once. Later ones hold just their
            // data until the list scrolls near them.
            if (i < cellsWithWidgets)
                attach(cell, newCellWidget());
        }
        // Comes after attach(), so a cell with a widget is drawn and one without merely remembers
        // its gangster.
        cell->dataSet(candidates[static_cast<std::size_t>(i)]);
    }
    // Cells left over from a longer list show nothing.
    for (std::size_t i = candidates.size(); i < vContainer.size(); ++i)
        if (vContainer[i]->widget)
            vContainer[i]->widget->setVisible(false);
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
}

void BottomGsterAllocLayer::battleScrollViewDataReset(float percent)
{
    // The two sizes can differ: the template cell exists even with no candidates, and cells from a
    // longer list remain. The smaller one keeps both cases in range.
    const auto count = static_cast<int>(std::min(vContainer.size(), candidates.size()));
    if (count == 0)
        return;
    // The window's ends are inclusive and index vContainer unchecked, so they have to lie between
    // 0 and count - 1.
    const RowWindow window = RowWindow::around(count, percent, cellsBefore, cellsAfter);
    const int first = window.first;
    const int last = window.last;
    int missing = 0;
    for (int i = first; i <= last; ++i)
        if (!vContainer[static_cast<std::size_t>(i)]->widget)
            ++missing;
    // Counting first means that donors give up no more widgets than are needed, and a small scroll
    // that needs none ends here.
    if (missing == 0)
        return;

    std::vector<engine::Ref<engine::Node>> spare;
    // Donors are taken from the start of the list, farthest from the window first. With a window
    // from 60 to 138 and five widgets missing, cells 1 to 5 give theirs if they have them; cell 0
    // is skipped because its widget is the model for cloning.
    for (int i = 0; i < first && static_cast<int>(spare.size()) < missing; ++i)
        if (Container* donor = vContainer[static_cast<std::size_t>(i)]; donor->widget && donor != templateCell)
            spare.push_back(donor->release());
    // If the cells before the window were not enough, as after scrolling back up, the rest come
    // from the end of the list inward.
    for (int i = count - 1; i > last && static_cast<int>(spare.size()) < missing; --i)
        if (Container* donor = vContainer[static_cast<std::size_t>(i)]; donor->widget && donor != templateCell)
            spare.push_back(donor->release());

    for (int i = first; i <= last; ++i) {
        Container* cell = vContainer[static_cast<std::size_t>(i)];
        if (cell->widget)
            continue;
        engine::Ref<engine::Node> widget;
        if (!spare.empty()) {
            widget = spare.back();
            spare.pop_back();
        } else {
            // Reached when the cells outside the window had too few widgets to give.
            widget = newCellWidget();
        }
        attach(cell, widget);
        // Redraws the widget, which still shows the donor's gangster, with the one this cell has
        // remembered.
        cell->dataSet(cell->gangster);
    }
}

void BottomGsterAllocLayer::touchFreeButton()
{
    playButtonSound();
    freeSlot();
}

void BottomGsterAllocLayer::touchCloseButton()
{
    playButtonSound();
    close();
}

void BottomGsterAllocLayer::close()
{
    removeFromParent();
}

void BottomGsterAllocLayer::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    // The widgets outlive the picker in the pool shared with the other gangster grids; the template stays with the
    // layout, which goes with the picker.
    for (Container* cell : vContainer) {
        if (!cell->widget || cell == templateCell)
            continue;
        // release() also drops the tap handler, which would otherwise point at a cell the
        // destructor deletes. The reference keeps the widget alive once it leaves its parent.
        engine::Ref<engine::Node> widget = cell->release();
        widget->removeFromParent(false);
        // When the pool is full, the widget is let go as the reference leaves scope.
        if (AUtil::tumbleGsterCell.size() < poolLimit)
            AUtil::tumbleGsterCell.push_back(widget);
    }
    if (engine::Node* owner = ownerScrollNode())
        owner->setVisible(true);
    if (MainScene::layer) {
        MainScene::layer->exitPopup();
        MainScene::layer->hideTutorials();
    }
}

// ---- The business picker --------------------------------------------------------------------------------------------

BottomBussAllocLayer* BottomBussAllocLayer::layer = nullptr;

engine::Ref<BottomBussAllocLayer> BottomBussAllocLayer::create()
{
    auto picker = engine::make<BottomBussAllocLayer>();
    if (!picker)
        return {};
    // The tab's list is hidden as soon as the picker exists; onExitStarted() in the base class
    // shows it again.
    if (engine::Node* owner = picker->ownerScrollNode())
        owner->setVisible(false);
    return picker;
}

// The window reaches equally far both ways, and 39 + 39 matches the 78 widgets the grid starts
// with.
BottomBussAllocLayer::BottomBussAllocLayer() : BottomGsterAllocLayer(39, 39)
{
    layer = this;
}

BottomBussAllocLayer::~BottomBussAllocLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomBussAllocLayer::slotHasGangster() const
{
    // Before setSlot() there is no slot, which counts as free and hides the free button.
    return slot && slot->gangster;
}

engine::Node* BottomBussAllocLayer::ownerScrollNode() const
{
    return MainBottomBussLayer::layer ? MainBottomBussLayer::layer->getScrollNode() : nullptr;
}

void BottomBussAllocLayer::choose(stGangsterData* gangster)
{
    if (!slot)
        return;
    TimeManager::getInstance()->addBusinessSchedule(gangster);
    slot->alloc(gangster, true);
    // The count is refreshed after alloc(), so that the new worker is already at the table.
    if (MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->resetBusinessCount();
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    // Closing comes last because it removes the picker whose cell is still handling the tap.
    close();
}

void BottomBussAllocLayer::freeSlot()
{
    if (!slot)
        return;
    slot->alloc(nullptr, true);
    // This picker stays open after freeing, so the button is disabled against a second tap.
    freeButton->setEnabled(false);
    if (MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->resetBusinessCount();
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
}

// ---- The turf picker ------------------------------------------------------------------------------------------------

BottomAreaAllocLayer* BottomAreaAllocLayer::layer = nullptr;

engine::Ref<BottomAreaAllocLayer> BottomAreaAllocLayer::create()
{
    return engine::make<BottomAreaAllocLayer>();
}

// The window leans toward the cells after the view, but 34 + 44 is again 78.
BottomAreaAllocLayer::BottomAreaAllocLayer() : BottomGsterAllocLayer(34, 44)
{
    layer = this;
}

BottomAreaAllocLayer::~BottomAreaAllocLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomAreaAllocLayer::slotHasGangster() const
{
    return slot && slot->gangster;
}

engine::Node* BottomAreaAllocLayer::ownerScrollNode() const
{
    return MainBottomNawabariLayer::layer ? MainBottomNawabariLayer::layer->getScrollNode() : nullptr;
}

void BottomAreaAllocLayer::choose(stGangsterData* gangster)
{
    // Without an area there is nothing to schedule, so the tap changes nothing and the picker
    // stays open.
    if (!slot || !slot->row->area)
        return;
    slot->alloc(gangster, true);
    // The area open in the turf tab takes precedence; the slot's own row supplies it when the tab
    // is gone or has none open.
    stAreaData* area = MainBottomNawabariLayer::layer && MainBottomNawabariLayer::layer->currentArea
                           ? MainBottomNawabariLayer::layer->currentArea
                           : slot->row->area;
    TimeManager::getInstance()->addAreaSchedule(area, gangster);
    // The row is reset before its figures are set again, in the same order as in freeSlot().
    slot->row->resetContainer();
    slot->row->setContainerSpine();
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    close();
}

void BottomAreaAllocLayer::freeSlot()
{
    if (!slot)
        return;
    slot->alloc(nullptr, true);
    freeButton->setEnabled(false);
    slot->row->resetContainer();
    slot->row->setContainerSpine();
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    // Unlike the business picker, this one closes once the place is free.
    close();
}
