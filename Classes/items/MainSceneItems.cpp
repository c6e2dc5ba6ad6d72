/*
 * Opens item screens over the main scene: a medal's card together with its drop request, the tool
 * shop and the tool summary. Each is added only if it could be created.
 */
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "items/BottomToolAbilityPopup.h"
#include "items/BottomToolBuyLayer.h"
#include "items/ItemRequests.h"
#include "items/TopMedalInfoLayer.h"
#include "state/PlayerRecords.h"

void MainScene::httpPostMedalDropInfo(stMedalData* medal, int where, bool fullScreen, std::function<void()> onClose)
{
    if (!medal || !medal->row)
        return;
    // Sent before the card is made and with an empty reply handler, so the card does not wait for
    // the server.
    sendRequest(medalDropRequest, medalDropBody(*medal, where, 0), {});
    auto card = TopMedalInfoLayer::create();
    if (!card)
        return;
    card->dataSet(medal, std::move(onClose));
    modalNode->addChild(card, TopMedalInfoLayer::modalZ);
    if (fullScreen)
        card->setFullModal();
}

void MainScene::popupBottomToolBuy()
{
    if (auto shop = BottomToolBuyLayer::create())
        hostScreen(shop, true);
}

void MainScene::popupBottomToolAbility()
{
    quickButton->setVisible(false);
    // The qualified name calls the base version directly, passing by any addChild of the scene's
    // own.
    if (auto summary = BottomToolAbilityPopup::create())
        engine::Node::addChild(summary, BottomToolAbilityPopup::sceneZ);
}
