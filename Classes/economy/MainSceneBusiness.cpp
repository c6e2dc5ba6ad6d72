// The main scene's side of the business and turf tabs: the popups it hosts for them and the clock's news it passes on.

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "economy/BottomBussCounterLayer.h"
#include "economy/BottomGsterAllocLayer.h"

namespace {

constexpr float slotAddHeight = 350;

} // namespace

// Stops without touching the screen if the picker can't be made. The slot is set before hosting,
// so the picker knows which table it fills by the time it is shown.
void MainScene::popupBottomBussAlloc(MainBottomBussLayer::Container::Table* table)
{
    engine::Ref<BottomBussAllocLayer> picker = BottomBussAllocLayer::create();
    if (!picker)
        return;
    picker->setSlot(table);
    hostScreen(picker, true);
}

void MainScene::popupBottomAreaAlloc(MainBottomNawabariLayer::Container::Spine* slot, stAreaData* area)
{
    // Stored before the picker is created, so the area is already in place while create() runs.
    // Without a turf tab there is nowhere to keep it, and the picker opens all the same.
    if (MainBottomNawabariLayer::layer)
        MainBottomNawabariLayer::layer->currentArea = area;
    engine::Ref<BottomAreaAllocLayer> picker = BottomAreaAllocLayer::create();
    if (!picker)
        return;
    picker->setSlot(slot);
    hostScreen(picker, true);
}

void MainScene::popupBottomBussCounter(int girlLevel)
{
    engine::Ref<BottomBussCounterLayer> popup = BottomBussCounterLayer::create();
    if (!popup)
        return;
    popup->setGirlLevel(girlLevel);
    hostScreen(popup, true);
}

void MainScene::popupBottomBussSlotAdd(std::int64_t price, ModalCallback callback)
{
    // Nothing is charged here: the price is only turned into text beside the money mark, and
    // acting on the answer is left to the callback, which is moved into the popup.
    openQuestion<BottomModalPopupLayer>(popupNode, popupZ, false, modalQuestion, slotAddHeight,
                                        textOf("#SlotAddConfirm"), std::move(callback), std::string(),
                                        std::to_string(price), std::string("money_mark.png"));
}

void MainScene::setBussinessStatus()
{
    if (MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->setBussinessStatus();
}

void MainScene::resetGlobalBuff()
{
    // The tab may not exist when the news comes; the call is then dropped.
    if (MainBottomNawabariLayer::layer)
        MainBottomNawabariLayer::layer->resetGlobalBuff();
}
