/*
 * Shows one tool in a popup and reports its closing once. dataSet() stores the tool and the
 * callback, and touchCloseButton() takes the popup down before it runs that callback, which may
 * open another popup of the same class. Removing the popup by other means does not run the
 * callback.
 */
#include "items/TopToolInfoLayer.h"

#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

TopToolInfoLayer* TopToolInfoLayer::layer = nullptr;

engine::Ref<TopToolInfoLayer> TopToolInfoLayer::create()
{
    return engine::make<TopToolInfoLayer>();
}

TopToolInfoLayer::TopToolInfoLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopToolInfoPopup.csb");
}

TopToolInfoLayer::~TopToolInfoLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool TopToolInfoLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    popupBack = listNode->child("popupBack");
    popupBack->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
    face.bind(popupBack);
    localFitWidthText(popupBack, "info", minimumLabelSize);
    showStars(face.stars, 0);
    localFontTTF(face.name);
    localFontTTF(face.desc);
    auto* close = popupBack->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    localText(close, "closeText");
    close->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

// Replaces a callback set earlier without running it. With a null tool the face keeps what it
// showed, but the callback is still stored.
void TopToolInfoLayer::dataSet(const stTool* shown, std::function<void()> onClose)
{
    closeCallback = std::move(onClose);
    tool = shown;
    if (tool)
        face.show(*tool);
}

void TopToolInfoLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // Taken out of the member first, so that a second tap finds nothing to call; a moved-from
    // function has no guaranteed state, hence the explicit reset.
    std::function<void()> then = std::move(closeCallback);
    closeCallback = nullptr;
    // The parent may hold the last reference, and members are still used after the removal.
    engine::Ref<TopToolInfoLayer> keep(this);
    removeFromParent();
    // Gone from the screen: a detail that the callback opens becomes the live one.
    if (layer == this)
        layer = nullptr;
    if (then)
        then();
}
