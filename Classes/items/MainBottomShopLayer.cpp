/*
 * Runs a shop screen with three tabs that share one scroll view. init takes one template row per
 * tab out of the layout and stores it as the first entry of that tab's vContainer list, from which
 * rowAt clones further rows. Changing tabs detaches the old rows, then scrollSet sizes the list
 * and attaches the new ones before their records are filled in. Detached rows stay alive in
 * vContainer and are reused when their tab returns. While the layer is active, a timer refreshes
 * the amounts of the item rows every second.
 */
#include "items/MainBottomShopLayer.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr std::string_view activeTabPicture = "button_bottom_active.png";
constexpr std::string_view idleTabPicture = "button_bottom_inactive.png";
constexpr std::string_view refreshKey = "rewardGold";
constexpr float refreshSeconds = 1;
constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float fullPercent = 100;
/// Russian names the gem tab at length: its button widens and its neighbours move aside by as much, so that the
/// three tabs keep their gaps and stay on the screen.
constexpr engine::Size russianGemTab{230, 56};
constexpr engine::Size russianGemLabel{230, 35};
constexpr float russianGemLabelX = 115;
constexpr float russianGemLabelSize = 24;

} // namespace

MainBottomShopLayer* MainBottomShopLayer::layer = nullptr;
std::array<std::vector<std::unique_ptr<MainBottomShopLayer::Container>>, MainBottomShopLayer::shopTabCount>
    MainBottomShopLayer::vContainer;

engine::Ref<MainBottomShopLayer> MainBottomShopLayer::create()
{
    return engine::make<MainBottomShopLayer>();
}

MainBottomShopLayer::MainBottomShopLayer()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

MainBottomShopLayer::~MainBottomShopLayer()
{
    if (layer == this)
        layer = nullptr;
    // The rows die with the screen; a new shop after a restart builds its own.
    for (auto& rows : vContainer)
        rows.clear();
}

bool MainBottomShopLayer::init()
{
    // The list and the slider are used without further checks from here on, so a layout that lacks
    // either one fails init.
    if (!MainBottomLayer::init() || !scrollView || !slider)
        return false;
    engine::SpriteFrameCache::getInstance()->addSheet(sheetFile);
    setKeypadEnabled(false);
    scrollView->setScrollBarAutoHideEnabled(false);
    scrollView->setEventHandler([this](engine::ScrollView*, engine::ScrollView::Event) { onEventScrollView(); });
    slider->setEventHandler([this](engine::Slider*, engine::Slider::Event event) {
        if (event == engine::Slider::Event::PercentChanged)
            onEventSlidert();
    });
    slider->setPercent(0);

    engine::Node* topMenu = listNode->child("topMenu");
    for (int tab = tabItems; tab < shopTabCount; ++tab) {
        // Tabs count from 0 and the layout's names from 1, so tab 0 is "menu1"; the templates
        // below follow the same rule with "container1".
        auto* button = topMenu->child<engine::Button>("menu" + std::to_string(tab + 1));
        button->setUserData(tab);
        localFitWidthText(button, "label", minimumLabelSize);
        button->onTap([this, tab] {
            DataLoader::getInstance()->playSound("sfx_ui_button_normal");
            touchTopMenuButton(tab);
        });
        menuButtons[static_cast<std::size_t>(tab)] = button;
    }
    if (DataLoader::getInstance()->language == Language::Russian) {
        engine::Button* gems = menuButtons[tabGems];
        // Half of the added width falls on each side. A button 180 wide growing to 230 moves each
        // neighbour by 25. This has to be computed before setContentSize replaces the old width.
        const float aside = (russianGemTab.width - gems->getContentSize().width) / 2;
        gems->setContentSize(russianGemTab);
        if (auto* label = gems->findChild<engine::Text>("label")) {
            label->setContentSize(russianGemLabel);
            label->setPositionX(russianGemLabelX);
            label->setFontSize(russianGemLabelSize);
            localFitWidthText(label, minimumDataSize);
        }
        menuButtons[tabItems]->setPositionX(menuButtons[tabItems]->getPositionX() - aside);
        menuButtons[tabSkulls]->setPositionX(menuButtons[tabSkulls]->getPositionX() + aside);
    }

    for (int tab = tabItems; tab < shopTabCount; ++tab) {
        auto* row = scrollView->child<engine::Widget>("container" + std::to_string(tab + 1));
        templates[static_cast<std::size_t>(tab)] = row;
        std::unique_ptr<Container> wrapped;
        // The wrapper type chosen here must match the type scrollSet and the dataSet methods ask
        // of rowAt for the same tab.
        if (tab == tabItems)
            wrapped = std::make_unique<Container2>();
        else if (tab == tabGems)
            wrapped = std::make_unique<Container3>();
        else
            wrapped = std::make_unique<Container4>();
        // The wrapper takes hold of the row before it leaves the list; in the other order nothing
        // might keep it alive.
        wrapped->setWidget(row);
        row->removeFromParent(false);
        vContainer[static_cast<std::size_t>(tab)].push_back(std::move(wrapped));
    }
    touchTopMenuButton(tabItems);
    return true;
}

// Starts the one-second refresh, which hideBottomLayer stops under the same key, so no ticks run
// for a hidden shop.
void MainBottomShopLayer::activeBottomLayer()
{
    MainBottomLayer::activeBottomLayer();
    schedule(
        refreshKey, [this](float) { rewardGold(); }, refreshSeconds);
}

void MainBottomShopLayer::hideBottomLayer()
{
    MainBottomLayer::hideBottomLayer();
    unschedule(refreshKey);
}

void MainBottomShopLayer::touchTopMenuButton(int tab)
{
    // Tapping the open tab again changes nothing, so its scroll position is kept.
    if (tab == currentMenu)
        return;
    // Without clean-up the rows keep their schedules, which wait until the rows are shown again.
    scrollView->removeAllChildren(false);
    if (engine::Button* old = menuButtons[static_cast<std::size_t>(currentMenu)])
        old->loadTextureNormal(idleTabPicture);
    menuButtons[static_cast<std::size_t>(tab)]->loadTextureNormal(activeTabPicture);
    currentMenu = tab;
    switch (tab) {
    case tabItems: dataSetItem(); break;
    case tabGems: dataSetGem(); break;
    default: dataSetSkull(); break;
    }
    // scrollSet has jumped the new list to its top, and the slider follows to 0.
    slider->setPercent(0);
}

// Returns the row at an index, cloning the tab's first row until the list is long enough. It needs
// the entry made by init, because rows.front() is the source of each clone.
template <class Row>
Row& MainBottomShopLayer::rowAt(int tab, std::size_t index)
{
    auto& rows = vContainer[static_cast<std::size_t>(tab)];
    while (rows.size() <= index) {
        auto row = std::make_unique<Row>();
        row->setWidget(engine::clone(rows.front()->holder.get()));
        rows.push_back(std::move(row));
    }
    // The cast is unchecked: Row has to be the type this tab's list was filled with.
    return static_cast<Row&>(*rows[index]);
}

// Sizes the list for a number of rows and attaches exactly that many. The rows must have no parent
// at this point, which touchTopMenuButton ensures by emptying the list first; surplus rows from a
// longer earlier list stay detached.
void MainBottomShopLayer::scrollSet(int tab, std::size_t count)
{
    const engine::Widget* shape = templates[static_cast<std::size_t>(tab)];
    const float pitch = shape->getContentSize().height + rowGap;
    const engine::Size view = scrollView->getContentSize();
    // A short list still starts at the top of the view.
    const float inner = std::max(listPadding + static_cast<float>(count) * pitch, view.height);
    scrollView->setInnerContainerSize({view.width, inner});
    auto& rows = vContainer[static_cast<std::size_t>(tab)];
    for (std::size_t index = 0; index < count; ++index) {
        Container* row = nullptr;
        if (tab == tabItems)
            row = &rowAt<Container2>(tab, index);
        else if (tab == tabGems)
            row = &rowAt<Container3>(tab, index);
        else
            row = &rowAt<Container4>(tab, index);
        // Positions count down from the top of the inner area, so index 2 at a pitch of 120 stands
        // 240 below the first row.
        row->holder->setPosition(shape->getPositionX(), inner - firstRowDrop - static_cast<float>(index) * pitch);
        scrollView->addChild(row->holder);
    }
    (void)rows;
    scrollView->jumpToTop();
    // Measured directly after the jump, this is the container's offset at the top of the list, the
    // reference onEventScrollView divides by.
    scrollRange = scrollView->getInnerContainerPosition().y;
}

void MainBottomShopLayer::dataSetItem()
{
    // Entries with seq 0 are left out, so a row's index can differ from the item's index in
    // shopItemList. Collecting them first gives scrollSet the true count.
    std::vector<stShopItem*> records;
    for (stShopItem& item : DataLoader::getInstance()->shopItemList)
        if (item.seq != 0)
            records.push_back(&item);
    scrollSet(tabItems, records.size());
    for (std::size_t index = 0; index < records.size(); ++index)
        rowAt<Container2>(tabItems, index).dataSet(*records[index]);
}

void MainBottomShopLayer::dataSetGem()
{
    auto& records = DataLoader::getInstance()->shopGemList;
    scrollSet(tabGems, records.size());
    for (std::size_t index = 0; index < records.size(); ++index)
        rowAt<Container3>(tabGems, index).dataSet(records[index]);
}

void MainBottomShopLayer::dataSetSkull()
{
    auto& records = DataLoader::getInstance()->shopSkullList;
    scrollSet(tabSkulls, records.size());
    for (std::size_t index = 0; index < records.size(); ++index)
        rowAt<Container4>(tabSkulls, index).dataSet(records[index]);
}

// Goes through the stored rows, not the visible ones, so it also reaches item rows while another
// tab is open. Rows without a record have not been filled yet and are skipped.
void MainBottomShopLayer::dataSetItemRemain()
{
    for (const auto& row : vContainer[tabItems])
        if (auto* item = static_cast<Container2*>(row.get()); item->record)
            item->resetRemain();
}

// Called by the timer once a second; it updates only the amounts and does not rebuild the list.
void MainBottomShopLayer::rewardGold()
{
    for (const auto& row : vContainer[tabItems])
        if (auto* item = static_cast<Container2*>(row.get()); item->record)
            item->refreshAmount();
}

void MainBottomShopLayer::onEventScrollView()
{
    // A list no taller than its view has no offset to scroll through, and the division below would
    // be by zero.
    if (scrollRange == 0)
        return;
    const float y = scrollView->getInnerContainerPosition().y;
    // The offset moves from scrollRange at the top to 0 at the bottom, so the share is inverted.
    // With a range of -400, an offset of -400 gives 0, -100 gives 75 and 0 gives 100.
    slider->setPercent(static_cast<int>(fullPercent - y / scrollRange * fullPercent));
}

// The reverse direction of onEventScrollView: the slider's percentage counts from the top, just as
// the jump does.
void MainBottomShopLayer::onEventSlidert()
{
    scrollView->jumpToPercentVertical(static_cast<float>(slider->getPercent()));
}
