/*
 * Lists the free medals in a grid, fills the rest of the window with faint empty places and sells
 * the medals the player picks. The grid is filled by dataSet() once the popup has entered, from
 * the nodes and the mould that init() prepared. The select button switches the choosing mode, in
 * which taps on cells build up the list of chosen cells. Selling asks first and then runs
 * sellChosen(), which leaves the mode, removes the medals, refreshes the grid and pays the marks.
 * The chosen list holds plain pointers to cells, so it is cleared whenever the mode changes or the
 * popup leaves.
 */
#include "items/TopMedalInventoryPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "items/ToolRules.h"
#include "items/TopMedalCollectPopup.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float priceQuestionHeight = 400;
constexpr float selectLabelSize = 24;
constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color grey{greyedTint, greyedTint, greyedTint, 255};
constexpr engine::Color yellow{255, 255, 0, 255};
/// How strongly an empty place of the grid shows.
constexpr int emptyPlaceOpacity = 80;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// init() reads this flag back through getIsShow1() and passes it to initGrid() together with this
// function.
void retireTip()
{
    UserDataManager::getInstance()->setIsShow1(1);
    UserDataManager::getInstance()->saveSettingFile(true);
}

} // namespace

TopMedalInventoryPopup* TopMedalInventoryPopup::layer = nullptr;
std::vector<std::unique_ptr<MedalGridLayer::Cell>> TopMedalInventoryPopup::vContainer;
int TopMedalInventoryPopup::showInfo = 0;

engine::Ref<TopMedalInventoryPopup> TopMedalInventoryPopup::create()
{
    return engine::make<TopMedalInventoryPopup>();
}

TopMedalInventoryPopup::TopMedalInventoryPopup() : MedalGridLayer(vContainer, AUtil::tumbleMedalInvCell)
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalInventoryPopup.csb");
}

TopMedalInventoryPopup::~TopMedalInventoryPopup()
{
    // The static container would otherwise keep its cells after the popup is gone.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool TopMedalInventoryPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    initGrid(showInfo, UserDataManager::getInstance()->getIsShow1() != 0, retireTip);
    medalCount = listNode->child<engine::Text>("medalCount");
    selectButton = topMenu->child<engine::Button>("selectButton");
    collButton = topMenu->child<engine::Button>("collButton");
    sellButton = topMenu->child<engine::Button>("sellButton");
    for (engine::Button* button : {selectButton, collButton, sellButton}) {
        button->setZoomScale(pressedZoom);
        localFitWidthText(button, "label", minimumLabelSize);
    }
    selectButton->onTap([this] { touchSelectButton(); });
    collButton->onTap([this] { touchCollectButton(); });
    sellButton->onTap([this] { touchSellButton(); });
    sellButton->setVisible(false);
    // showEmptyPlaces() clones this mould, so it has to exist before the first dataSet().
    placeMould = makePlaceMould();
    MainScene::coverCurrentTab();
    return true;
}

void TopMedalInventoryPopup::onEnterFinished()
{
    MedalGridLayer::onEnterFinished();
    dataSet();
}

void TopMedalInventoryPopup::onExitStarted()
{
    MedalGridLayer::onExitStarted();
    returnCellsToPool();
    // These pointers refer to cells that have just gone back to the pool, so they must not be
    // kept.
    chosen.clear();
    MainScene::uncoverCurrentTab();
}

void TopMedalInventoryPopup::dataSet()
{
    const std::vector<stMedalData*> medals = freeMedalsNewestFirst();
    const int owned = static_cast<int>(medals.size());
    medalCount->setString(formatText("%d/%d", {owned, medalLimit}));
    // Without medals no cells are made; showEmpty() lays out the bare grid itself.
    if (owned == 0) {
        showEmpty();
        return;
    }
    emptyText->setVisible(false);
    makeCells(medals.size());
    for (std::size_t index = 0; index < medals.size(); ++index)
        cells[index]->dataSet(medals[index]);
    placeCells();
    showEmptyPlaces(owned);
}

void TopMedalInventoryPopup::showEmpty()
{
    emptyText->setVisible(true);
    selectButton->setEnabled(false);
    sortButton->setEnabled(false);
    // The grid is fitted for zero cells before the empty places are made, because they take their
    // positions from it.
    grid.fit(scrollView, 0, containerComputedPos);
    showEmptyPlaces(0);
    // The positions below go through world coordinates, which move with the scrolling, so the view
    // is brought to the top first.
    scrollView->jumpToTop();
    // The message stands in the first line, across both columns; the tip, while it shows, in the middle of the next.
    const auto lineMiddle = [this](const engine::Node* place) {
        return listNode->convertToNodeSpace(place->convertToWorldSpace({0, place->getContentSize().height / 2})).y;
    };
    // The list has a front element here: with no medals at least one whole line of places is made.
    emptyText->setPositionY(lineMiddle(emptyPlaces.front()));
    // The index equal to the column count is the first place of the second line, index 2 in a grid
    // of two columns. A window with room for one line has no such place, and the tip then stays
    // where it was.
    if (static_cast<int>(emptyPlaces.size()) > grid.columns)
        titlePanel->setPositionY(lineMiddle(emptyPlaces[static_cast<std::size_t>(grid.columns)]));
}

engine::Ref<engine::Node> TopMedalInventoryPopup::makePlaceMould() const
{
    engine::Ref<engine::Node> mould = engine::clone(container);
    // Parts are hidden and not removed: of the cell only the icon button stays visible, and within
    // that only its edge.
    for (const auto& child : mould->getChildren())
        child->setVisible(child->getName() == "iconButton");
    if (auto* frame = mould->findChild<engine::Widget>("iconButton")) {
        frame->setTouchEnabled(false);
        // Named apart from a medal's own frame, which the player taps.
        frame->setName("placeFrame");
        for (const auto& part : frame->getChildren())
            part->setVisible(part->getName() == "iconEdge");
    }
    static_cast<engine::Widget*>(mould.get())->setTouchEnabled(false);
    mould->setName("emptyPlace");
    // Lets the opacity set on the place reach its children; without it the visible frame would
    // stay at full strength.
    mould->setCascadeOpacityEnabled(true);
    mould->setOpacity(emptyPlaceOpacity);
    return mould;
}

void TopMedalInventoryPopup::showEmptyPlaces(int owned)
{
    // The old places are taken out of the scroll view before the list is emptied, since the list
    // is the only record of which children they are.
    for (engine::Node* place : emptyPlaces)
        place->removeFromParent();
    emptyPlaces.clear();
    // The places after the last medal, down to the window's last whole line or to the end of the medals' last line.
    const float cellHeight = container->getContentSize().height;
    // Counts the first line plus the whole row pitches that fit below it. With the first line at
    // 900, a cell height of 200 and a pitch of 220, 700 / 220 is cut to 3, which gives 4 lines. A
    // very low window still gets one.
    const int windowLines = std::max(1, static_cast<int>((grid.first.y - cellHeight) / grid.rowPitch) + 1);
    // Rounds up to whole lines: 5 medals in 2 columns take (5 + 1) / 2 = 3 lines.
    const int medalLines = (owned + grid.columns - 1) / grid.columns;
    const int places = std::max(windowLines, medalLines) * grid.columns;
    // With 5 medals, 2 columns and 4 window lines there are 8 places, so indexes 5 to 7 are filled
    // with empty ones.
    for (int index = owned; index < places; ++index) {
        engine::Ref<engine::Node> place = engine::clone(placeMould.get());
        place->setPosition(grid.at(index));
        // An empty grid's first line holds the message.
        place->setVisible(owned > 0 || index >= grid.columns);
        scrollView->addChild(place);
        emptyPlaces.push_back(place.get());
    }
}

void TopMedalInventoryPopup::touchCollectButton()
{
    playButtonSound();
    if (auto collection = TopMedalCollectPopup::create())
        listNode->addChild(collection, collectionZ);
}

void TopMedalInventoryPopup::touchSelectButton()
{
    playButtonSound();
    setSelecting(!selecting);
}

// Both entering and leaving the mode start from nothing chosen. The sell button shows only in the
// mode and stays disabled until a cell is picked; sorting is off meanwhile.
void TopMedalInventoryPopup::setSelecting(bool on)
{
    selecting = on;
    chosen.clear();
    closeSortChoice();
    sellButton->setVisible(on);
    sellButton->setEnabled(false);
    sortButton->setEnabled(!on);
    auto* label = selectButton->child<engine::Text>("label");
    label->setString(textOf(on ? "#UnSelect" : "#Select"));
    label->setFontSize(selectLabelSize);
    AUtil::fitTextCustomSizeWidth(label, minimumDataSize);
    for (const auto& cell : cells) {
        cell->selected = false;
        // While choosing, an unpicked cell is grey and a picked one turns white; outside the mode
        // the cells are white and ignore touches.
        cell->widget->setColor(on ? grey : white);
        cell->face.desc->setTextColor(white);
        cell->widget->setTouchEnabled(on);
        cell->iconButton->setTouchEnabled(on);
    }
}

void TopMedalInventoryPopup::touchContainer(Cell& cell)
{
    if (!selecting || !cell.medal)
        return;
    playButtonSound();
    cell.selected = !cell.selected;
    cell.widget->setColor(cell.selected ? white : grey);
    cell.face.desc->setTextColor(cell.selected ? yellow : white);
    // The list is kept in step with the cell's own flag, and the lookup prevents a cell from being
    // entered twice.
    const auto found = std::ranges::find(chosen, &cell);
    if (cell.selected && found == chosen.end())
        chosen.push_back(&cell);
    else if (!cell.selected && found != chosen.end())
        chosen.erase(found);
    sellButton->setEnabled(!chosen.empty());
}

std::vector<const stMedalData*> TopMedalInventoryPopup::chosenMedals() const
{
    std::vector<const stMedalData*> medals;
    for (const Cell* cell : chosen)
        if (cell->medal)
            medals.push_back(cell->medal);
    return medals;
}

void TopMedalInventoryPopup::touchSellButton()
{
    playButtonSound();
    if (chosen.empty())
        return;
    const std::int64_t total = medalSalePrice(chosenMedals());
    // Nothing is sold until the player answers yes. The answer goes through the static pointer, so
    // it is dropped if the popup has closed by then.
    popupBottomModal2(
        modalQuestion, priceQuestionHeight, formatText(textOf("#SellMedals"), {static_cast<int>(chosen.size())}),
        [](int answer) {
            if (answer == answerYes && layer)
                layer->sellChosen();
        },
        textOf("#ReturnValue"), GameMaster::toStringCommaEx(total), "money_mark.png");
}

void TopMedalInventoryPopup::sellChosen()
{
    // Copied because setSelecting(false) on the next line empties the chosen list.
    const std::vector<Cell*> sold = chosen;
    // This enables the sort button again, so it must come before showEmpty(), which disables it
    // when no medal is left.
    setSelecting(false);
    std::vector<const stMedalData*> medals;
    for (const Cell* cell : sold)
        if (cell->medal)
            medals.push_back(cell->medal);
    // The price is worked out while the medals still exist; the loop below removes them.
    const std::int64_t total = medalSalePrice(medals);
    UserDataManager* user = UserDataManager::getInstance();
    for (Cell* cell : sold) {
        if (!cell->medal)
            continue;
        user->removeMedalData(cell->medal);
        // The cell is cleared along with its medal, so it does not go on showing one that has been
        // removed.
        cell->clear();
    }
    user->saveMedalInfo(true);
    // Counted afresh after the removal, so the label and the choice between the empty and the
    // filled grid agree.
    const int owned = freeMedalCount();
    medalCount->setString(formatText("%d/%d", {owned, medalLimit}));
    if (owned == 0) {
        showEmpty();
    } else {
        placeCells();
    }
    user->addMarkValue(total, true);
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
}
