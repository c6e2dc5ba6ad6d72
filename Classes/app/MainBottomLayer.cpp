/*
 * Fits a tab or popup panel between the main scene's list line and its tab bar, and gives it the
 * back key, sounds and question popups. init() first records where the layout put the list, its
 * row template and the slider, then stretches them through resizeScrollView() and resizeSlider(),
 * which both measure with listHeight(). The static bar heights are shared by the panels and must
 * be set before one is laid out. The two fit methods shrink what would reach under the tab bar.
 * BackKey holds one latch for the screens, so that a press closes a single one.
 */
#include "app/MainBottomLayer.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/kit/TabArea.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float fullPercent = 100;
/// The slider's track is this much shorter than the list.
constexpr float sliderInset = 10;
constexpr std::array hiddenCurrencyBacks{"upperbar", "goldBack", "markBack", "gemBack"};
/// A panel fitted above the tab bar ends this far above it.
constexpr float panelMargin = 6;

} // namespace

bool BackKey::mainSceneLive = false;
// The main scene writes these when it lays out its list line. Until then they are 0, and a list
// would reach down to the bottom of the screen.
float MainBottomLayer::bottomBarHeight = 0;
float MainBottomLayer::quickButtonReach = 0;
float MainBottomLayer::tipBarHeight = 0;

// The first caller sets the latch and gets true; later ones get false until the main scene's key
// handler clears it. A screen may act on the press only after a true answer.
bool BackKey::take()
{
    if (!mainSceneLive)
        return true;
    if (MainScene::backKeyLatch)
        return false;
    MainScene::backKeyLatch = true;
    return true;
}

bool MainBottomLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    // A panel without a layout still starts: its node pointers stay null, which is why the methods
    // below test them.
    if (!rootNode)
        return true;
    listNode = rootNode->getChildByName("listNode");
    if (!listNode) {
        engine::log("a panel's layout lacks its listNode");
        return false;
    }
    for (const char* name : hiddenCurrencyBacks)
        if (engine::Node* back = listNode->getChildByName(name))
            back->setVisible(false);
    listNodePos = listNode->getPosition();

    scrollNode = listNode->getChildByName("scrollNode");
    if (scrollNode) {
        scrollNodePos = scrollNode->getPosition();
        scrollView = scrollNode->findChild<engine::ScrollView>("scrollView");
        if (scrollView) {
            scrollView->setClippingEnabled(true);
            // The layout's sizes and places are read before resizeScrollView() runs, because it
            // overwrites them and computes from the old ones.
            innerSize = scrollView->getInnerContainerSize();
            container = scrollView->getChildByName("container");
            if (container) {
                containerPos = container->getPosition();
                containerSize = container->getContentSize();
            }
            resizeScrollView();
        }
        sliderBack = scrollNode->getChildByName("sliderBack");
        slider = scrollNode->findChild<engine::Slider>("slider");
        if (slider) {
            resizeSlider();
            slider->setMaxPercent(static_cast<int>(fullPercent));
            // The slider shows where the list stands; the list's own bar would say it twice.
            if (scrollView)
                scrollView->setScrollBarEnabled(false);
        }
    }
    modalBack = listNode->getChildByName("modalBack");
    if (modalBack) {
        modalBack->setVisible(false);
        modalBack->setContentSize({modalBack->getContentSize().width, GameMaster::getInstance()->getListPos().y});
    }
    // listHeight() measures from the list line, so the node goes to its parent's origin; the
    // layout's own place stays in listNodePos.
    listNode->setPosition(0, 0);
    return true;
}

void MainBottomLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    openSound();
}

void MainBottomLayer::onExit()
{
    BaseLayer::onExit();
    closeSound();
}

void MainBottomLayer::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        closeByBackKey();
}

void MainBottomLayer::closeByBackKey()
{
    if (BackKey::take())
        removeFromParent();
}

// Nodes below the list line have a negative y, so adding their places lowers the top. With the
// line at 900, the scroll node at -60, the list at 0 and a bar of 150, the list gets 690.
float MainBottomLayer::listHeight() const
{
    const float scrollY = scrollView ? scrollView->getPositionY() : 0;
    return GameMaster::getInstance()->getListPos().y + scrollNodePos.y + scrollY - bottomBarHeight;
}

float MainBottomLayer::listLineNow()
{
    if (MainScene::layer && MainScene::layer->getListNode())
        return MainScene::layer->getListNode()->convertToWorldSpace({0, 0}).y;
    return GameMaster::getInstance()->getListPos().y;
}

// Only ever shrinks: a panel that fits leaves the scale as it is. With the line at 900 and a bar
// of 150 the room is 744; a panel 800 high at y -130 needs 930, so the scale becomes 0.8.
void MainBottomLayer::fitAboveTabBar(const engine::Node* panel, std::optional<float> line)
{
    if (!panel || !scrollNode)
        return;
    const float room = line.value_or(listLineNow()) - bottomBarHeight - panelMargin;
    const float needed = panel->getContentSize().height + std::abs(panel->getPositionY());
    if (needed > room)
        scrollNode->setScale(room / needed);
}

// The list gives up height first and the scale covers the rest. With room for 700, a frame
// reaching down 900, a list 500 high and a shortest list of 350, the list gives 150 and the scale
// becomes 700 / 750. `shortestList` must not exceed the list's present height, or the clamp below
// has no valid range.
void MainBottomLayer::fitListAboveTabBar(engine::Node* frame, float shortestList)
{
    if (!frame || !scrollNode || !scrollView)
        return;
    // A list inside a box of its own would leave the box's other parts where they stood.
    if (scrollView->getParent() != scrollNode) {
        fitAboveTabBar(frame);
        return;
    }
    const float room = listLineNow() - bottomBarHeight - panelMargin;
    const float needed = -panels::footOf(frame);
    const float over = needed - room;
    if (over <= 0)
        return;
    const float listFoot = panels::footOf(scrollView);
    const float given = std::clamp(over, 0.0f, scrollView->getContentSize().height - shortestList);
    if (given > 0) {
        // The frame, the list and the slider's parts are left out here because they are shortened
        // with their tops in place; moving them too would shift them twice.
        for (const engine::Ref<engine::Node>& child : scrollNode->getChildren())
            if (child.get() != frame && child.get() != sliderBack && child.get() != slider &&
                child.get() != scrollView && child->getPositionY() < listFoot)
                child->setPositionY(child->getPositionY() + given);
        for (engine::Node* node : {frame, static_cast<engine::Node*>(scrollView), sliderBack})
            if (node)
                panels::shortenKeepingTop(node, given);
        // The slider lies on its side, its top end at its anchor's share of its width: its width is its length.
        if (slider) {
            // A slider 400 long, anchored at its middle at y -300, has its top at -100. Giving up
            // 100 makes it 300 long at y -250, with the top still at -100.
            slider->setContentSize({slider->getContentSize().width - given, slider->getContentSize().height});
            slider->setPositionY(slider->getPositionY() + slider->getAnchorPoint().x * given);
        }
        // The row template keeps its distance from the top of the list.
        if (container) {
            // The template's y counts from the list's lower edge, which has just risen by `given`.
            // Both stored places follow, so they agree with the node.
            containerPos.y -= given;
            containerComputedPos.y -= given;
            container->setPositionY(containerPos.y);
        }
    }
    if (needed - given > room)
        scrollNode->setScale(room / (needed - given));
}

void MainBottomLayer::resizeScrollView()
{
    if (!scrollView)
        return;
    if (listAsLaidOut) {
        listSize = scrollView->getContentSize();
        containerComputedPos = containerPos;
        return;
    }
    const float height = listHeight();
    const float width = scrollView->getContentSize().width;
    scrollView->setContentSize({width, height});
    scrollView->setInnerContainerSize({width, height});
    listSize = {width, height};
    if (container) {
        // The row template keeps its distance from the top of the list.
        containerComputedPos = {containerPos.x, height - innerSize.height + containerPos.y};
        // A template at 550 in an inner area of 600 stands 50 below the top; in a list 900 high it
        // moves to 850.
        container->setPosition(containerComputedPos);
    }
}

void MainBottomLayer::resizeSlider()
{
    // A list kept as laid out keeps its slider as laid out beside it, from end to end.
    if (!slider || listAsLaidOut)
        return;
    const float height = listHeight();
    float oldBackHeight = height;
    if (sliderBack) {
        oldBackHeight = sliderBack->getContentSize().height;
        sliderBack->setContentSize({sliderBack->getContentSize().width, height - sliderInset});
    }
    // The slider lies on its side, so its width is its length.
    const engine::Size size = slider->getContentSize();
    // The slider grows by the same height as its back, plus the inset. With a height of 700 and a
    // back laid out 500 high, a slider 480 long becomes 690.
    slider->setContentSize({size.width + height + sliderInset - oldBackHeight, size.height});
    slider->setPercent(0);
}

void MainBottomLayer::activeBottomLayer()
{
    setVisible(true);
    resume();
    active = true;
}

// The panel stays in the tree with its state, its actions and schedules paused, until
// activeBottomLayer() undoes all three steps.
void MainBottomLayer::hideBottomLayer()
{
    setVisible(false);
    pause();
    active = false;
}

// The four shortcuts differ in the popup class and in the flag that is true for the full form. The
// second class's versions take the callback before the description, so check the order when
// switching between them.
BottomModalPopupLayer* MainBottomLayer::popupBottomModal(int type, float height, const std::string& title,
                                                         const std::string& desc, ModalCallback callback,
                                                         const std::string& value, const std::string& image)
{
    return openQuestion<BottomModalPopupLayer>(questionHost(), questionZ, false, type, height, title,
                                               std::move(callback), desc, value, image);
}

BottomModalPopupLayer* MainBottomLayer::popupFullModal(int type, float height, const std::string& title,
                                                       const std::string& desc, ModalCallback callback,
                                                       const std::string& value, const std::string& image)
{
    return openQuestion<BottomModalPopupLayer>(questionHost(), questionZ, true, type, height, title,
                                               std::move(callback), desc, value, image);
}

BottomModalPopup2Layer* MainBottomLayer::popupBottomModal2(int type, float height, const std::string& title,
                                                           ModalCallback callback, const std::string& desc,
                                                           const std::string& value, const std::string& image)
{
    return openQuestion<BottomModalPopup2Layer>(questionHost(), questionZ, false, type, height, title,
                                                std::move(callback), desc, value, image);
}

BottomModalPopup2Layer* MainBottomLayer::popupFullModal2(int type, float height, const std::string& title,
                                                         ModalCallback callback, const std::string& desc,
                                                         const std::string& value, const std::string& image)
{
    return openQuestion<BottomModalPopup2Layer>(questionHost(), questionZ, true, type, height, title,
                                                std::move(callback), desc, value, image);
}

void MainBottomLayer::openSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_popopen");
}

void MainBottomLayer::closeSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_popclose");
}
