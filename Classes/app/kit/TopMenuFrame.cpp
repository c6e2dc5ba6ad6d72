#include "app/kit/TopMenuFrame.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <cmath>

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

bool TopMenuFrame::enter(engine::Node* panel, engine::Node* modalBack)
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
