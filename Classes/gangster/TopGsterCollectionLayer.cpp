/*
 * Fills a scrolling grid with one cell per row of the gangster table and marks the rows the player
 * holds. init binds the layout and turns its template into the first cell; onEnterFinished then
 * runs dataSet, which counts copies, adds missing cells, places them and restores the scroll
 * position. onExitStarted stores that position and hands the added cells to a pool shared with
 * other grids. Tapping a cell opens the info screen for its row.
 */
#include "gangster/TopGsterCollectionLayer.h"

#include "app/MainScene.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "gangster/GangsterReplies.h"
#include "gangster/TopGsterInfoLayer.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float entryPressedZoom = -0.05f;
constexpr float popupPressedZoom = -0.1f;
constexpr float minimumLabelSize = 12;
constexpr float minimumValueSize = 14;
constexpr float entryGap = 10;
constexpr float listPadding = 20;
constexpr float firstLineInset = 6.5f;
/// Gangsters the player has never owned stay in the dark.
constexpr engine::Color unownedTint{150, 150, 150, 255};

} // namespace

TopGsterCollectionLayer* TopGsterCollectionLayer::layer = nullptr;

engine::Ref<TopGsterCollectionLayer> TopGsterCollectionLayer::create()
{
    return engine::make<TopGsterCollectionLayer>();
}

TopGsterCollectionLayer::TopGsterCollectionLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopGsterCollectionPopup.csb");
}

TopGsterCollectionLayer::~TopGsterCollectionLayer()
{
    // A newer book may have taken over the pointer before this one is destroyed, so only its own
    // entry is cleared.
    if (layer == this)
        layer = nullptr;
}

bool TopGsterCollectionLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    if (!scrollView || !container)
        return false;
    // The layout's own template serves as cell 0, so dataSet has to add only count - 1 more.
    auto first = std::make_unique<Container>();
    first->book = this;
    first->setWidget(container);
    cells.push_back(std::move(first));
    scrollView->setScrollBarAutoHideEnabled(false);
    listSlider.attach(scrollView, slider, sliderBack, {});

    freeButton = scrollNode->child<engine::Button>("freeButton");
    freeButton->setZoomScale(entryPressedZoom);
    freeButton->onTap([this] { touchSimulationButton(); });
    localFitWidthText(freeButton, "freeLabel", minimumLabelSize);
    // The practice battles plug themselves in; until then the book offers no way there.
    freeButton->setVisible(static_cast<bool>(growthHooks::openPractice));
    countValue = scrollNode->child<engine::Text>("titleBack/countValue");
    closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(popupPressedZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    localFitWidthText(closeButton, "closeText", minimumLabelSize);
    panels::fitTabArea(listNode->child("bookBack"));
    failLabel = scrollNode->child<engine::Text>("failLabel");
    failLabel->setVisible(false);
    localText(failLabel);

    if (modalBack) {
        modalBack->setVisible(true);
        modalBack->setPosition(-GameMaster::getInstance()->getDesignResolutionSize().width / 2,
                               -GameMaster::getInstance()->getListPos().y);
    }
    // Paired with uncoverCurrentTab in onExitStarted; the early returns above leave the tab
    // uncovered.
    MainScene::coverCurrentTab();
    return true;
}

void TopGsterCollectionLayer::onEnterFinished()
{
    dataSet();
    MainBottomLayer::onEnterFinished();
}

void TopGsterCollectionLayer::dataSet()
{
    // Counts copies per table row. The keys are row addresses, so the lookup further down matches
    // only if a gangster points at the very entry held in gangsterTable. Gangsters without a row
    // are left out.
    owned.clear();
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->row)
            ++owned[gangster->row];

    auto* data = DataLoader::getInstance();
    std::vector<const stGangster*> table;
    for (const auto& [id, row] : data->gangsterTable)
        table.push_back(&row);
    const int count = static_cast<int>(table.size());
    // Cells are only ever added here, so a second call reuses those already made. The pool is
    // asked first, and the template is cloned when it gives nothing.
    while (static_cast<int>(cells.size()) < count) {
        engine::Ref<engine::Node> widget = AUtil::allocTumbleGsterCell("iconButton/enhanceLabel");
        if (!widget)
            widget = engine::clone(container);
        scrollView->addChild(widget);
        auto cell = std::make_unique<Container>();
        cell->book = this;
        cell->setWidget(widget);
        cells.push_back(std::move(cell));
    }

    const float width = containerSize.width;
    const float height = containerSize.height;
    // Rounds up to whole lines: with 6 per line, 13 gangsters give (13 + 5) / 6 = 3 lines. With
    // cells 100 high the grid then needs 20 + 3 * 110 = 350.
    const int lines = (count + entriesPerLine - 1) / entriesPerLine;
    const float needed = listPadding + static_cast<float>(lines) * (height + entryGap);
    engine::Vec2 position = containerComputedPos;
    // A grid that fits keeps the template's designed position. A taller one enlarges the inner
    // container, and the first line is then measured down from its new top edge: 350 - 6.5 =
    // 343.5.
    if (needed > listSize.height) {
        scrollView->setInnerContainerSize({listSize.width, needed});
        position.y = needed - firstLineInset;
    }
    int ownedKinds = 0;
    for (int j = 0; j < count; ++j) {
        Container& cell = *cells[static_cast<std::size_t>(j)];
        cell.widget->setPosition(position);
        cell.widget->setVisible(true);
        // The dark tint and the cell's dataSet, which hides the count label, come first so that a
        // reused cell loses its earlier marks. The owned branch must follow them, or its label
        // would be hidden again.
        cell.widget->setColor(unownedTint);
        cell.dataSet(table[static_cast<std::size_t>(j)]);
        if (const auto found = owned.find(cell.row); found != owned.end()) {
            // Counts kinds, not copies: three copies of one gangster show "x3" but add 1 here.
            ++ownedKinds;
            cell.widget->setColor(engine::colors::white);
            cell.enhanceLabel->setVisible(true);
            cell.enhanceLabel->setString("x" + std::to_string(found->second));
            cell.enhanceLabel->setTextColor(engine::colors::white);
        }
        position.x += width + entryGap;
        // Wraps after the sixth cell: j = 5 ends the first line, and j = 6 starts the next at the
        // left edge.
        if ((j + 1) % entriesPerLine == 0) {
            position.x = containerComputedPos.x;
            position.y -= height + entryGap;
        }
    }
    // Cells beyond the table's size stay allocated but hidden. With an empty table this includes
    // the template, and failLabel shows instead.
    for (std::size_t j = static_cast<std::size_t>(count); j < cells.size(); ++j)
        cells[j]->widget->setVisible(false);
    countValue->setString(std::to_string(ownedKinds) + "/" + std::to_string(count));
    failLabel->setVisible(count == 0);

    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    // Takes the percent stored by onExitStarted, and comes last because the grid must have its
    // final size first.
    listSlider.jumpTo(static_cast<float>(UserDataManager::getInstance()->getScrollGster()));
}

void TopGsterCollectionLayer::touchSimulationButton()
{
    playButton();
    if (growthHooks::openPractice)
        growthHooks::openPractice(listNode, practiceZ);
}

void TopGsterCollectionLayer::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void TopGsterCollectionLayer::onExitStarted()
{
    auto* user = UserDataManager::getInstance();
    // The cast drops the fraction, so 37.8 percent comes back as 37.
    user->setScrollGster(static_cast<int>(listSlider.percent()));
    user->saveSettingFile(true);
    // The cells outlive the book in the shared pool, for the next grid that needs them.
    for (const auto& cell : cells) {
        // The cell holds a bare pointer, so this reference keeps the widget alive between leaving
        // its parent and entering the pool.
        engine::Ref<engine::Node> keep(cell->widget);
        // The template belongs to this book's layout and must not enter the pool.
        if (cell->widget == container)
            continue;
        // The next owner binds its own handler; none may reach this book's cells meanwhile.
        cell->iconButton->setTouchHandler({});
        cell->widget->removeFromParent(false);
        AUtil::tumbleGsterCell.push_back(keep);
    }
    MainScene::uncoverCurrentTab();
    MainBottomLayer::onExitStarted();
}

// ---- Cells ------------------------------------------------------------------------------------------------------

void TopGsterCollectionLayer::Container::setWidget(engine::Node* cell)
{
    widget = cell;
    iconButton = widget->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child<engine::ImageView>("iconEdge");
    gsterName = widget->child<engine::Text>("gsterName");
    enhanceLabel = iconButton->child<engine::Text>("enhanceLabel");
    // Child names count from one: index 0 is "star1" and index 8 is "star9".
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[i] = iconButton->child("star" + std::to_string(i + 1));
    iconButton->setTouchEnabled(true);
    iconButton->setZoomScale(entryPressedZoom);
    // The handler captures this cell's address. It stays valid while the list grows because the
    // vector holds unique pointers, not the cells themselves.
    iconButton->onTap([this] { touchSelectIcon(); });
    localFontTTF(gsterName);
    enhanceLabel->setVisible(false);
}

void TopGsterCollectionLayer::Container::dataSet(const stGangster* shown)
{
    row = shown;
    enhanceLabel->setVisible(false);
    if (!row)
        return;
    // Shows the table's starting rarity, even when the player's own copies have risen above it.
    icon->loadTexture(portraitOf(row, row->startRarity));
    iconEdge->loadTexture(rarityFrame(row->startRarity));
    gsterName->setString(row->name);
    AUtil::fitTextCustomSizeWidth(gsterName, minimumValueSize);
    showStars(stars, row->startRarity);
    iconButton->loadTextureNormal("portrait_back.png");
}

void TopGsterCollectionLayer::Container::touchSelectIcon()
{
    playButton();
    if (row && book)
        TopGsterInfoLayer::open(book->listNode, row, true);
}
