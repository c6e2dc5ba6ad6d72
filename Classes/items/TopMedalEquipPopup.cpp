/*
 * Offers a gangster's medal slot a grid of medals and passes the choice on to the gangster's
 * detail layer. init() sets up the grid and the free button, so it has to run before dataSet(),
 * which turns the list from offeredMedals() into cells. A tap on a cell or on the free button ends
 * in equip(), which hands the slot and the medal over and closes the popup. What lies behind is
 * hidden while the popup is open and shown again as it leaves.
 */
#include "items/TopMedalEquipPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// init() reads the same flag back through getIsShow2() and hands both the flag and this function
// to initGrid().
void retireTip()
{
    UserDataManager::getInstance()->setIsShow2(1);
    UserDataManager::getInstance()->saveSettingFile(true);
}

} // namespace

TopMedalEquipPopup* TopMedalEquipPopup::layer = nullptr;
std::vector<std::unique_ptr<MedalGridLayer::Cell>> TopMedalEquipPopup::vContainer;
int TopMedalEquipPopup::showInfo = 0;

engine::Ref<TopMedalEquipPopup> TopMedalEquipPopup::create()
{
    return engine::make<TopMedalEquipPopup>();
}

// Collects the kinds worn in the other slots, then keeps the unworn medals of the remaining kinds.
// For slot 1, with kind 3 in slot 0 and kind 7 in slot 2, medals of kinds 3 and 7 are left out.
std::vector<stMedalData*> TopMedalEquipPopup::offeredMedals(const stGangsterData& gangster, int slot)
{
    std::vector<int> takenKinds;
    stMedalData* current = nullptr;
    for (int other = 0; other < medalSlotCount; ++other) {
        stMedalData* worn = gangster.medals[static_cast<std::size_t>(other)];
        if (other == slot)
            current = worn;
        else if (worn && worn->row)
            takenKinds.push_back(worn->row->medalType);
    }
    std::vector<stMedalData*> offered;
    for (const auto& [key, medal] : UserDataManager::mapMedalData) {
        // The slot's own medal is skipped here because it is put in front afterwards; otherwise it
        // could appear twice.
        if (!medal || !medal->row || medal->wearer || medal.get() == current)
            continue;
        if (std::ranges::find(takenKinds, medal->row->medalType) == takenKinds.end())
            offered.push_back(medal.get());
    }
    // Newest first, with the slot's own medal ahead of all.
    std::ranges::reverse(offered);
    if (current && current->row)
        offered.insert(offered.begin(), current);
    return offered;
}

TopMedalEquipPopup::TopMedalEquipPopup() : MedalGridLayer(vContainer, AUtil::tumbleMedalSetCell)
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalEquipPopup.csb");
}

TopMedalEquipPopup::~TopMedalEquipPopup()
{
    // The container is static and outlives the popup, so the cells it owns are destroyed here.
    vContainer.clear();
    // Another popup may have registered itself in the meantime; its pointer must stay.
    if (layer == this)
        layer = nullptr;
}

bool TopMedalEquipPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    initGrid(showInfo, UserDataManager::getInstance()->getIsShow2() != 0, retireTip);
    freeButton = topMenu->child<engine::Button>("freeButton");
    freeButton->setZoomScale(pressedZoom);
    localFitWidthText(freeButton, "label", minimumLabelSize);
    freeButton->onTap([this] { touchFreeButton(); });
    // onExitStarted() makes this node visible again.
    if (MainScene::layer && MainScene::layer->currentScrollNode)
        MainScene::layer->currentScrollNode->setVisible(false);
    return true;
}

void TopMedalEquipPopup::showPopupBacks(bool shown)
{
    if (BottomGsterInfoELayer::layer)
        if (engine::Node* back = findNamed(BottomGsterInfoELayer::layer, "popupBack"))
            back->setVisible(shown);
    if (MainScene::layer)
        if (engine::Node* back = MainScene::layer->getPopupNode()->getChildByName("popupBack"))
            back->setVisible(shown);
}

void TopMedalEquipPopup::onEnterFinished()
{
    MedalGridLayer::onEnterFinished();
    showPopupBacks(false);
}

void TopMedalEquipPopup::onExitStarted()
{
    MedalGridLayer::onExitStarted();
    returnCellsToPool();
    showPopupBacks(true);
    if (MainScene::layer) {
        if (MainScene::layer->currentScrollNode)
            MainScene::layer->currentScrollNode->setVisible(true);
        MainScene::layer->activeCurrentBottomLayer();
    }
}

void TopMedalEquipPopup::dataSet(stGangsterData* shown, int slot)
{
    gangster = shown;
    slotIndex = slot;
    // The range check guards the index into the medals array: a negative slot cast to std::size_t
    // would become a huge index.
    if (!gangster || slot < 0 || slot >= medalSlotCount)
        return;
    currentMedal = gangster->medals[static_cast<std::size_t>(slot)];
    freeButton->setEnabled(currentMedal != nullptr);
    const std::vector<stMedalData*> offered = offeredMedals(*gangster, slot);
    // The list is empty only if no medal is free for this slot and the slot holds none that has a
    // row.
    if (offered.empty()) {
        scrollView->setVisible(false);
        emptyText->setVisible(true);
        sortButton->setEnabled(false);
        return;
    }
    emptyText->setVisible(false);
    makeCells(offered.size());
    for (std::size_t index = 0; index < offered.size(); ++index) {
        Cell& cell = *cells[index];
        cell.dataSet(offered[index]);
        // Touch is switched on for each cell first and off again for the worn medal, so the state
        // a cell had before does not matter.
        cell.widget->setTouchEnabled(true);
        cell.iconButton->setTouchEnabled(true);
        cell.current = offered[index] == currentMedal;
        if (cell.current) {
            if (cell.equiped)
                cell.equiped->setVisible(true);
            cell.widget->setTouchEnabled(false);
            cell.iconButton->setTouchEnabled(false);
        }
    }
    placeCells();
}

void TopMedalEquipPopup::touchFreeButton()
{
    playButtonSound();
    // A null medal stands for freeing the slot.
    equip(nullptr);
}

void TopMedalEquipPopup::touchContainer(Cell& cell)
{
    // The worn medal is refused here too, besides having its touch switched off in dataSet().
    if (cell.current || !cell.medal)
        return;
    playButtonSound();
    equip(cell.medal);
}

void TopMedalEquipPopup::equip(stMedalData* medal)
{
    if (BottomGsterInfoELayer::layer)
        BottomGsterInfoELayer::layer->equipMedal(slotIndex, medal);
    // Removal comes last because it may release the popup; no member is used after it.
    removeFromParent();
}
