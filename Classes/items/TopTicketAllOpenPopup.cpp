/*
 * Shows the totals of a bulk ticket opening in a small popup that the caller fills. init() binds
 * one count label and one name label for each of the five outcomes, and dataSet() writes to them,
 * so dataSet() may run only after init() has succeeded. No gems are paid here: counts and sum are
 * only displayed. The OK button removes the popup.
 */
#include "items/TopTicketAllOpenPopup.h"

#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

TopTicketAllOpenPopup* TopTicketAllOpenPopup::layer = nullptr;

engine::Ref<TopTicketAllOpenPopup> TopTicketAllOpenPopup::create()
{
    return engine::make<TopTicketAllOpenPopup>();
}

TopTicketAllOpenPopup::TopTicketAllOpenPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

TopTicketAllOpenPopup::~TopTicketAllOpenPopup()
{
    // A newer instance may have taken over the pointer by now, and that one must stay reachable.
    if (layer == this)
        layer = nullptr;
}

bool TopTicketAllOpenPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    okButton = popup->child<engine::Button>("okButton");
    localText(okButton, "okText");
    okButton->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        removeFromParent();
    });
    localText(popup->child("titleBack"), "title");
    value = popup->child<engine::Text>("value");
    for (int index = 0; index < outcomes; ++index) {
        engine::Node* panel = popup->child("panel_" + std::to_string(index + 1));
        countTexts[static_cast<std::size_t>(index)] = panel->child<engine::Text>("count");
        descTexts[static_cast<std::size_t>(index)] = localFontTTF(panel, "desc");
    }
    popup->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
    if (modalBack) {
        modalBack->setVisible(true);
        modalBack->setContentSize({modalBack->getContentSize().width, 2 * modalBack->getContentSize().height});
    }
    return true;
}

void TopTicketAllOpenPopup::dataSet(const std::array<int, outcomes>& counts, std::int64_t sum)
{
    DataLoader* data = DataLoader::getInstance();
    for (int index = 0; index < outcomes; ++index) {
        // Outcomes count from 1 in the ticket table but from 0 in the arrays: counts[0] belongs to
        // row 1 and appears in panel_1. An outcome without a row gets an empty name and still
        // shows its count.
        const stTicket* row = data->getTicketData(index + 1);
        descTexts[static_cast<std::size_t>(index)]->setString(row ? data->getTextkeyData(row->rewardName) : "");
        countTexts[static_cast<std::size_t>(index)]->setString(
            formatText("X %d", {counts[static_cast<std::size_t>(index)]}));
    }
    value->setString(GameMaster::toStringCommaEx(sum));
}
