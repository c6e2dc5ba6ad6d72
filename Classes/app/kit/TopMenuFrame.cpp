#include "app/kit/TopMenuFrame.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace {

/// Points kept between a raised panel and the top menu's lowest label above it.
constexpr float topMenuMargin = 4;
/// Points kept between a panel reaching down over the tip line and the tab buttons.
constexpr float tabBarMargin = 6;
/// A panel short of room shrinks no further than this; below it, it rises over the top menu instead.
constexpr float smallestPanelScale = 0.8f;
/// Points kept between the name plate and the list line raised up to it.
constexpr float namePlateMargin = 6;

} // namespace

engine::Node* TopMenuFrame::bind(engine::Node* screen, engine::Node* listNode)
{
    listNode->child<engine::Button>("closeButton")->onTap([screen] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        screen->removeFromParent();
    });
    engine::Node* panel = listNode->child("panel");
    BaseLayer::localText(panel->child("titleBack"), "title");
    return panel;
}

float TopMenuFrame::namePlateLine()
{
    if (!MainScene::layer)
        return engine::Director::getInstance()->getVisibleSize().height;
    return MainScene::layer->namePlateFloor() - namePlateMargin;
}

bool TopMenuFrame::enter(engine::Node* panel, engine::Node* modalBack, Ceiling ceiling)
{
    if (modalBack)
        modalBack->setVisible(true);
    MainScene::coverCurrentTab();
    MainScene* scene = MainScene::layer;
    const float available = GameMaster::getInstance()->getListPos().y - MainBottomLayer::bottomBarHeight;
    // The panel hangs from the list line; it needs its own height and the gap above and below it, as scaled.
    const engine::Node* holder = panel->getParent();
    const float scale = panel->getScaleY() * (holder ? holder->getScaleY() : 1);
    const float needed = (panel->getContentSize().height + 2 * std::abs(panel->getPositionY())) * scale;
    spare = available - needed;
    if (spare >= 0)
        return false;
    raised = -spare;
    spare = 0;
    if (scene && ceiling == Ceiling::topMenu)
        raised = keepUnderTopMenu(*scene, panel, scale);
    else
        raised = std::min(raised, std::max(0.0f, namePlateLine() - GameMaster::getInstance()->getListPos().y));
    if (scene)
        scene->setListNodeHeight(raised);
    if (modalBack) {
        // The dim also reaches the top of the screen: the name plate and top menu that the raised panel rises over
        // lie under it, not cut by the panel's edge.
        const engine::Size size = modalBack->getContentSize();
        const float top = engine::Director::getInstance()->getVisibleSize().height;
        const float above =
            std::max(0.0f, modalBack->getParent()->convertToNodeSpace({0, top}).y - modalBack->getPositionY());
        modalBack->setPositionY(modalBack->getPositionY() + above);
        modalBack->setContentSize({size.width, size.height + raised + above});
    }
    return true;
}

float TopMenuFrame::keepUnderTopMenu(const MainScene& scene, engine::Node* panel, float scale)
{
    // Raised by all it lacks, the panel would rise over the name plate and the top menu and cut through them. It
    // rises only as far as the top menu's lowest label, reaches down over the tip line to the tab buttons, and
    // shrinks from its top by what is still missing.
    const float line = GameMaster::getInstance()->getListPos().y;
    const float gap = std::abs(panel->getPositionY()) * scale;
    const float headroom = std::max(0.0f, scene.topMenuFloor() - topMenuMargin - (line - gap));
    if (raised <= headroom)
        return raised;
    const float floor = MainBottomLayer::bottomBarHeight - MainBottomLayer::tipBarHeight + tabBarMargin;
    const float height = panel->getContentSize().height * scale;
    const float shrink = std::clamp((line + headroom - gap - floor) / height, smallestPanelScale, 1.0f);
    panel->setScale(panel->getScale() * shrink);
    // The close button keeps its place on the panel's corner.
    if (engine::Node* holder = panel->getParent())
        if (engine::Node* close = holder->getChildByName("closeButton")) {
            const engine::Vec2 top = panel->getPosition();
            close->setPosition(top + (close->getPosition() - top) * shrink);
            close->setScale(close->getScale() * shrink);
        }
    return std::max(headroom, floor + height * shrink + gap - line);
}

void TopMenuFrame::leave(std::string_view newMark, bool spent)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    if (raised != 0)
        scene->setListNodeHeight(-raised);
    raised = 0;
    MainScene::uncoverCurrentTab();
    if (spent)
        if (engine::Node* mark = findNamed(scene, newMark))
            mark->setVisible(false);
}
