/*
 * Fits the account screens into the room around the battle. One helper dims and centres a popup;
 * the other two functions form a pair, and the lift that the entering call returns must be handed
 * to the leaving call, so that the list area ends at the height it started from.
 */
#include "social/AccountScreens.h"

#include "app/MainScene.h"
#include "core/GameMaster.h"

void centrePopup(engine::Node* popup, engine::Node* modalBack)
{
    if (modalBack) {
        modalBack->setVisible(true);
        // Twice the room below the battle: the dim reaches over the battle too.
        modalBack->setContentSize({modalBack->getContentSize().width, modalBack->getContentSize().height * 2});
    }
    popup->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
}

float enterTopMenuScreen(float need, engine::Node* modalBack)
{
    if (modalBack)
        modalBack->setVisible(true);
    MainScene* main = MainScene::layer;
    if (!main)
        return 0;
    // Nothing of the tab's list shows beside or under the screen.
    MainScene::coverCurrentTab();
    const engine::Node* list = main->getListNode();
    const engine::Node* scroll = list->getChildByName("scrollNode");
    // With the list at 500 and the scroll node at -40 the room is 460, so a need of 520 gives a
    // lift of 60.
    const float room = list->getPositionY() + (scroll ? scroll->getPositionY() : 0);
    if (room >= need)
        return 0;
    const float lift = need - room;
    main->setListNodeHeight(lift);
    if (modalBack)
        modalBack->setContentSize({modalBack->getContentSize().width, modalBack->getContentSize().height + lift});
    return lift;
}

void leaveTopMenuScreen(float listLift)
{
    MainScene* main = MainScene::layer;
    if (!main)
        return;
    if (listLift != 0)
        main->setListNodeHeight(-listLift);
    MainScene::uncoverCurrentTab();
}
