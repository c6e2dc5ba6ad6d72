/*
 * Shows the summed effects of the owned tools in a popup. Opening it fits the fixed labels once,
 * then dataSet writes the values from the shared tool map, and it can be called again when that
 * map changes. The button and the Back key both close it by removing the node, and the main scene
 * is told as the popup leaves.
 */
#include "items/BottomToolAbilityPopup.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "items/ItemCells.h"
#include "items/ToolRules.h"
#include "state/UserDataManager.h"

BottomToolAbilityPopup* BottomToolAbilityPopup::layer = nullptr;

engine::Ref<BottomToolAbilityPopup> BottomToolAbilityPopup::create()
{
    return engine::make<BottomToolAbilityPopup>();
}

BottomToolAbilityPopup::BottomToolAbilityPopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomToolAbilityPopupN.csb");
}

BottomToolAbilityPopup::~BottomToolAbilityPopup()
{
    // A newer popup may already have taken the pointer, and it must then stay.
    if (layer == this)
        layer = nullptr;
}

bool BottomToolAbilityPopup::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    showPanelWhole(popup, centerNode->child("dim"));
    auto* ok = popup->child<engine::Button>("okButton");
    ok->setZoomScale(pressedZoom);
    ok->onTap([this] { touchCloseButton(); });
    localText(ok, "okText");
    localFitWidthText(popup->child("titleBack"), "title", minimumLabelSize);
    localFitHeightText(popup, "desc", minimumLabelSize);
    // An empty tool map will do here, since only the group names of the lines are used.
    for (const ToolAbilityLine& line : toolAbilitySummary({}))
        localFitWidthText(popup->child(line.group), std::string(line.group) + "Label", minimumLabelSize);
    dataSet();
    return true;
}

void BottomToolAbilityPopup::dataSet()
{
    // Each value label is found by its group's name twice over: the box, then the same name with
    // "Value" added.
    for (const ToolAbilityLine& line : toolAbilitySummary(UserDataManager::mapToolData))
        popup->child<engine::Text>(std::string(line.group) + "/" + std::string(line.group) + "Value")
            ->setString(toolAbilityText(line));
}

void BottomToolAbilityPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void BottomToolAbilityPopup::touchInfoButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

void BottomToolAbilityPopup::onExitStarted()
{
    BaseLayer::onExitStarted();
    // Done here and not in the close handlers, so that they need only remove the popup.
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

void BottomToolAbilityPopup::onKeyReleased(engine::Key key)
{
    // The key is compared first, so that another key's release never calls take.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
