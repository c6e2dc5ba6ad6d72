/*
 * Shows five device settings as switch buttons and stores a change as soon as a button is tapped.
 * A Setting value doubles as the index into buttons and labels, and row "menu1" belongs to value
 * 0, so the layout and the enum must keep the same order. The values live in the user state:
 * valueOf reads them, toggle writes and saves them, and showValue draws them. While this popup is
 * up, the option screen's content is hidden through TopOptionPopup::layer.
 */
#include "social/TopOptionPerfPopup.h"

#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "social/TopOptionPopup.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;
constexpr float switchZoom = -0.025f;
constexpr float minimumLabelSize = 12;
constexpr char savingOffLook[] = "button_main.png";
constexpr char savingOnLook[] = "button_middle.png";
/// Rows that carry a recommendation.
constexpr int recommendedRows = 2;

} // namespace

TopOptionPerfPopup* TopOptionPerfPopup::layer = nullptr;

engine::Ref<TopOptionPerfPopup> TopOptionPerfPopup::create()
{
    return engine::make<TopOptionPerfPopup>();
}

TopOptionPerfPopup::TopOptionPerfPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopOptionPerfPopup.csb");
}

TopOptionPerfPopup::~TopOptionPerfPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool TopOptionPerfPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView)
        return false;
    auto* closeButton = scrollNode->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    localText(scrollNode, "title");
    engine::Node* page = scrollView->child("page1");
    for (int index = 0; index < settingCount; ++index) {
        engine::Node* row = page->child("menu" + std::to_string(index + 1));
        buttons[index] = row->child<engine::Button>("setButton");
        buttons[index]->setZoomScale(switchZoom);
        buttons[index]->onTap([this, index] { toggle(static_cast<Setting>(index)); });
        labels[index] = buttons[index]->child<engine::Text>("label");
        localFontTTF(labels[index]);
        localFitWidthText(row, "title", minimumLabelSize);
        localFitHeightText(row, "desc", minimumLabelSize);
        if (index < recommendedRows)
            localFitWidthText(row, "recomand", minimumLabelSize);
    }
    if (modalBack)
        modalBack->setVisible(true);
    // The option screen's content gives way to this popup; onExitStarted brings it back.
    if (TopOptionPopup::layer)
        TopOptionPopup::layer->showContent(false);
    dataSet();
    return true;
}

void TopOptionPerfPopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    // The option screen may have gone first, hence the null test.
    if (TopOptionPopup::layer)
        TopOptionPopup::layer->showContent(true);
}

// Four settings are flags and are turned into 0 or 1; the ads setting is already kept as a number
// and is returned as it stands.
int TopOptionPerfPopup::valueOf(Setting setting)
{
    const UserDataManager* user = UserDataManager::getInstance();
    switch (setting) {
    case showGoldDrop: return user->showGoldDrop ? 1 : 0;
    case showEffectAnimation: return user->showEffectAnimation ? 1 : 0;
    case showDamageLabel: return user->showDamageLabel ? 1 : 0;
    case highAnimationInterval: return user->highAnimationInterval ? 1 : 0;
    case enableAds: return user->adsEnabled;
    case settingCount: break;
    }
    return 0;
}

// Only settings that are not 1 are drawn. The other buttons keep the look they have from the
// layout, so the layout has to show the saving as off.
void TopOptionPerfPopup::dataSet()
{
    for (int index = 0; index < settingCount; ++index)
        if (valueOf(static_cast<Setting>(index)) != 1)
            showValue(static_cast<Setting>(index), 0);
}

void TopOptionPerfPopup::showValue(Setting setting, int value)
{
    // The button offers the saving option: a richer look on shows the saving as off.
    labels[setting]->setString(value == 1 ? "OFF" : "ON");
    buttons[setting]->loadTextures(value == 1 ? savingOffLook : savingOnLook,
                                   value == 1 ? savingOffLook : savingOnLook);
}

// Draws the new value first, then changes the live field and calls its setter, and saves once at
// the end for whichever setting it was.
void TopOptionPerfPopup::toggle(Setting setting)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    UserDataManager* user = UserDataManager::getInstance();
    // Flips the value: 1 gives (1 + 1) % 2 = 0, and 0 gives 1.
    const int value = (valueOf(setting) + 1) % 2;
    showValue(setting, value);
    switch (setting) {
    case showGoldDrop:
        user->showGoldDrop = value == 1;
        user->setShowGoldDrop(value);
        break;
    case showEffectAnimation:
        user->showEffectAnimation = value == 1;
        user->setShowEffectAnimation(value);
        break;
    case showDamageLabel:
        user->showDamageLabel = value == 1;
        user->setShowDamageLabel(value);
        break;
    case highAnimationInterval:
        user->highAnimationInterval = value == 1;
        // The new frame rate takes effect at once. It is asked of the user state after the flag
        // has changed, so the order of these two lines matters.
        engine::Director::getInstance()->setFramesPerSecond(user->framesPerSecond());
        user->setHighAnimationInterval(value);
        break;
    case enableAds:
        user->adsEnabled = value;
        user->setEnableADS(value);
        break;
    case settingCount: return;
    }
    user->saveSettingFile(true);
    // The title scene is told after the new value has been stored and saved.
    if (setting == enableAds)
        TitleScene::setEnableADS();
}

void TopOptionPerfPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
