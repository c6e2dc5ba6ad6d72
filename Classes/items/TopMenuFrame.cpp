/*
 * Makes room for a panel opened from the top menu and puts the main scene back afterwards. enter()
 * hides what lies behind and compares the panel's needs with the space available. It returns true
 * if the list had to be raised and false if the spare height is left for the caller to use.
 * leave() takes back the same raise.
 */
#include "items/TopMenuFrame.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "core/GameMaster.h"

#include <cmath>

namespace {

engine::Node* findNamed(engine::Node* node, std::string_view name)
{
    if (!node)
        return nullptr;
    if (node->getName() == name)
        return node;
    for (const engine::Ref<engine::Node>& child : node->getChildren())
        if (engine::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

} // namespace

bool TopMenuFrame::enter(engine::Node* panel, engine::Node* modalBack)
{
    if (modalBack)
        modalBack->setVisible(true);
    MainScene* scene = MainScene::layer;
    if (scene) {
        if (scene->currentScrollNode)
            scene->currentScrollNode->setVisible(false);
        scene->hideCurrentBottomLayer();
    }
    const float available = GameMaster::getInstance()->getListPos().y - MainBottomLayer::bottomBarHeight;
    // The panel hangs from the list line; it needs its own height and the gap above and below it.
    const float needed = panel->getContentSize().height + 2 * std::abs(panel->getPositionY());
    // With 800 available and a panel 900 high at -20, 940 are needed: spare is -140, so the list
    // is raised by 140 and spare becomes 0.
    spare = available - needed;
    if (spare >= 0)
        return false;
    raised = -spare;
    spare = 0;
    if (scene)
        scene->setListNodeHeight(raised);
    if (modalBack)
        modalBack->setContentSize({modalBack->getContentSize().width, modalBack->getContentSize().height + raised});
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
    if (scene->currentScrollNode)
        scene->currentScrollNode->setVisible(true);
    scene->exitPopup();
    scene->activeCurrentBottomLayer();
    if (spent)
        if (engine::Node* mark = findNamed(scene, newMark))
            mark->setVisible(false);
}
