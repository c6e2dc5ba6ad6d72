/*
 * Puts the campaign help up in place of the outgoing list: init hides the list's scroll node and
 * onExit brings it back. Both look the list up afresh through TopOutgoingPopup::layer, so either
 * step is skipped when that popup is not there.
 */
#include "economy/TopOutgoingInfoPopup.h"

#include "core/DataLoader.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

TopOutgoingInfoPopup* TopOutgoingInfoPopup::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float minimumLabelSize = 12;

/// The outgoing list behind the help, which hides while the help is up.
engine::Node* outgoingList()
{
    return TopOutgoingPopup::layer ? TopOutgoingPopup::layer->getScrollNode() : nullptr;
}

} // namespace

engine::Ref<TopOutgoingInfoPopup> TopOutgoingInfoPopup::create()
{
    return engine::make<TopOutgoingInfoPopup>();
}

TopOutgoingInfoPopup::TopOutgoingInfoPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopOutgoingInfoPopup.csb");
}

TopOutgoingInfoPopup::~TopOutgoingInfoPopup()
{
    // A newer help may have taken the pointer in its constructor, and that one must stay
    // reachable.
    if (layer == this)
        layer = nullptr;
}

bool TopOutgoingInfoPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    // listNode is read after the base init has succeeded, not before.
    auto* close = listNode->child<engine::Button>("topPanel/closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    if (engine::Node* list = outgoingList())
        list->setVisible(false);
    engine::Node* panel = listNode->child("topPanel");
    localText(panel->child<engine::Text>("titleBack/title"));
    // The layout numbers its topics from 1, so the four topics are title1 to title4 and desc1 to
    // desc4.
    for (int i = 1; i <= topics; ++i) {
        localText(panel, "title" + std::to_string(i));
        localFitHeightText(panel, "desc" + std::to_string(i), minimumLabelSize);
    }
    return true;
}

void TopOutgoingInfoPopup::onExit()
{
    MainBottomLayer::onExit();
    // Looked up again instead of being kept from init, since the list popup may have been
    // destroyed while the help was up.
    if (engine::Node* list = outgoingList())
        list->setVisible(true);
}

void TopOutgoingInfoPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
