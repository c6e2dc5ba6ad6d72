/*
 * Shows a popup that compares the present girl with the next one and sells the step between them
 * for gems. init() finds the layout's parts and makes room on the main screen, and
 * onEnterFinished() fills them through dataSet(), so setGirlLevel() has to be called before the
 * popup enters the stage. A paid upgrade or a trip to the shop removes the popup, and
 * onExitStarted() then undoes what init() changed outside it.
 */
#include "economy/BottomBussCounterLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/WorkerFigure.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "state/UserDataManager.h"

namespace {

constexpr float buttonZoom = -0.1f;
constexpr float minimumLabelSize = 12;
constexpr float girlScale = 1.6666666f;
constexpr float starPitch = 10;
constexpr float questionHeight = 350;
// Marks the figure inside its holder, so that setBusinessGirl() can find and replace it.
constexpr int figureTag = 1;

} // namespace

BottomBussCounterLayer* BottomBussCounterLayer::layer = nullptr;

engine::Ref<BottomBussCounterLayer> BottomBussCounterLayer::create()
{
    return engine::make<BottomBussCounterLayer>();
}

BottomBussCounterLayer::BottomBussCounterLayer()
{
    layer = this;
    rootNode = engine::loadLayout("BottomBussCounterPopupX.csb");
}

BottomBussCounterLayer::~BottomBussCounterLayer()
{
    // A newer popup may already have taken the pointer; then it must stay.
    if (layer == this)
        layer = nullptr;
}

bool BottomBussCounterLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    closeButton = scrollNode->child<engine::Button>("closeButton");
    panel = scrollNode->child("panel");
    upgradeButton = panel->child<engine::Button>("upgradeButton");
    title = panel->child<engine::Text>("titleBack/title");
    desc = panel->child<engine::Text>("desc");
    value = panel->child<engine::Text>("value");
    for (std::size_t view = 0; view < views.size(); ++view) {
        Spine& shown = views[view];
        // The layout counts from 1: views[0] is "spine1" and views[1] is "spine2".
        shown.holder = panel->child("spine" + std::to_string(view + 1));
        shown.levelDesc = shown.holder->child<engine::Text>("levelDesc");
        shown.firstStar = shown.holder->child("star1");
    }
    image = panel->child("image");
    maxLevel = panel->child<engine::Text>("maxLevel");
    maxLevel->setVisible(false);
    for (engine::Button* button : {upgradeButton, closeButton})
        button->setZoomScale(buttonZoom);
    upgradeButton->onTap([this] { touchUpgradeButton(); });
    closeButton->onTap([this] { touchCloseButton(); });
    modalBack->setVisible(true);
    // The pointer of a tutorial would stand over the popup.
    if (MainScene::layer)
        MainScene::layer->hideTutorials();
    // The list under the popup is hidden here and shown again in onExitStarted().
    if (MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->getScrollNode()->setVisible(false);

    // A panel taller than the room under the battle band lifts the whole list area.
    if (MainScene::layer) {
        engine::Node* mainList = MainScene::layer->getListNode();
        engine::Node* mainScroll = mainList->getChildByName("scrollNode");
        const float room = mainList->getPositionY() + (mainScroll ? mainScroll->getPositionY() : 0);
        const float tall = panel->getContentSize().height;
        if (tall > room) {
            // Kept so that the exit can take back exactly this much. A panel 700 tall with room
            // for 620 gives 80, and the modal back grows by the same 80.
            raisedHeight = tall - room;
            MainScene::layer->setListNodeHeight(raisedHeight);
            modalBack->setContentSize(
                {modalBack->getContentSize().width, modalBack->getContentSize().height + raisedHeight});
        }
    }
    for (Spine& shown : views) {
        localText(shown.levelDesc);
        // The format is read once, after localText() and before showView() first overwrites the
        // label with a finished figure.
        shown.levelFormat = shown.levelDesc->getString();
    }
    return true;
}

void BottomBussCounterLayer::onEnterFinished()
{
    // The level is not known yet in init(), which is why the filling waits until here.
    dataSet();
    MainBottomLayer::onEnterFinished();
}

void BottomBussCounterLayer::setBusinessGirl(const stBusinessGirl* row, int view)
{
    engine::Node* holder = views[static_cast<std::size_t>(view)].holder;
    // The old figure goes before the checks, so a missing row or a figure that cannot be made
    // leaves the view empty instead of showing the previous girl.
    holder->removeChildByTag(figureTag);
    if (!row || row->data.empty() || row->spine.empty())
        return;
    engine::Ref<engine::Skeleton> girl = workers::figureFrom(row->data, row->spine);
    if (!girl)
        return;
    girl->setScale(girlScale);
    girl->setAnimation("Nawabari", true);
    girl->setPosition(holder->getContentSize().width / 2, 0);
    // A negative horizontal scale mirrors the figure.
    girl->setRootScaleX(-1);
    holder->addChild(girl, 0, figureTag);
}

void BottomBussCounterLayer::showView(int view, const stBusinessGirl* row, int stars)
{
    Spine& shown = views[static_cast<std::size_t>(view)];
    setBusinessGirl(row, view);
    workers::showStars(shown.firstStar, stars, starPitch, shown.holder->getContentSize().width / 2);
    localFontTTF(shown.levelDesc);
    // Filled from the kept format, not from the label's present text, so repeated calls work.
    // Without a row the bonus reads as 0.
    shown.levelDesc->setString(formatText(shown.levelFormat, {row ? row->gold.get() : 0}));
}

void BottomBussCounterLayer::dataSet()
{
    DataLoader* data = DataLoader::getInstance();
    const stBusinessGirl* row = data->getBusinessGirlData(girlLevel);
    showView(0, row, girlLevel);
    localFitWidthText(title, minimumLabelSize);
    localText(desc);
    localFitWidthText(maxLevel, minimumLabelSize);
    localFitWidthText(upgradeButton, "upgradeValue", minimumLabelSize);

    // At level 6 there is no next girl: the price, the button and the second view disappear, and
    // the present girl moves to the middle of the panel.
    if (girlLevel >= topLevel) {
        maxLevel->setVisible(true);
        value->setVisible(false);
        views[1].holder->setVisible(false);
        image->setVisible(false);
        upgradeButton->setVisible(false);
        views[0].holder->setPositionX(panel->getContentSize().width * 0.5f);
        return;
    }
    showView(1, data->getBusinessGirlData(girlLevel + 1), girlLevel + 1);
    // The price of a step stands in the row of the level being left, so going from 2 to 3 costs
    // the gems of row 2.
    value->setString(GameMaster::toStringCommaEx(row ? row->gem.get() : 0));
}

void BottomBussCounterLayer::touchUpgradeButton()
{
    if (girlLevel >= topLevel)
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_special");
    const stBusinessGirl* row = DataLoader::getInstance()->getBusinessGirlData(girlLevel);
    const int price = row ? row->gem.get() : 0;
    // A missing row counts as price 0 and stops here, so no upgrade is given without a price.
    if (price <= 0)
        return;
    auto* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    if (gems != 0 && gems >= price) {
        user->addBusinessGirlValue(1);
        user->addGem(-price, true, true);
        // The refreshes follow both changes to the user data, so the screens behind are redrawn
        // after the level and the gems have moved.
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
        if (MainBottomBussLayer::layer) {
            MainBottomBussLayer::layer->setBusinessGirl();
            MainBottomBussLayer::layer->setBussinessStatus();
        }
        // girlLevel still holds the old level, so the popup closes instead of redrawing itself.
        removeFromParent();
        return;
    }
    popupBottomModal(modalQuestion, questionHeight, textOf("#GemNeed"), textOf("#GoShop"), [this](int answer) {
        // Any other answer leaves the popup open as it was.
        if (answer != answerYes)
            return;
        // Removal may end this object's life, so what follows uses no member.
        removeFromParent();
        if (MainScene::layer)
            MainScene::layer->moveShopMenu();
    });
}

void BottomBussCounterLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void BottomBussCounterLayer::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    if (raisedHeight != 0 && MainScene::layer)
        MainScene::layer->setListNodeHeight(-raisedHeight);
    // Cleared so that a second exit would not lower the list again.
    raisedHeight = 0;
    if (MainBottomBussLayer::layer)
        MainBottomBussLayer::layer->getScrollNode()->setVisible(true);
    if (MainScene::layer) {
        MainScene::layer->exitPopup();
        MainScene::layer->hideTutorials();
    }
}
