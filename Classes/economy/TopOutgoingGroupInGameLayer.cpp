/*
 * Runs the screen side of a group outgoing fight. The constructor registers the object as
 * ActionLayer::overlay, and dataSet starts the battle once the layer has entered. From then on the
 * battle drives it through the FightOverlay calls: readyGroup brings in the names and hides the
 * surrounding interface, nextWave and the talk and fallen calls update it, and endGroup restores
 * the scene, reports and removes the overlay. The shared state sits in run, whose ready and ended
 * flags decide which of these steps still apply.
 */
#include "economy/TopOutgoingGroupInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "economy/OutgoingRewards.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

TopOutgoingGroupInGameLayer* TopOutgoingGroupInGameLayer::layer = nullptr;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float nameMinimum = 14;

} // namespace

engine::Ref<TopOutgoingGroupInGameLayer> TopOutgoingGroupInGameLayer::create(stOutgoing* outgoing)
{
    return engine::make<TopOutgoingGroupInGameLayer>(outgoing);
}

TopOutgoingGroupInGameLayer::TopOutgoingGroupInGameLayer(stOutgoing* outgoing)
{
    run.outgoing = outgoing;
    layer = this;
    // Registered here, before dataSet starts the fight, so the battle has an overlay to call from
    // its first step.
    ActionLayer::overlay = this;
    rootNode = engine::loadLayout("TopOutgoingGroupInGameLayer.csb");
}

TopOutgoingGroupInGameLayer::~TopOutgoingGroupInGameLayer()
{
    // Both pointers are cleared only if they still name this object, so an overlay created later
    // stays registered.
    if (ActionLayer::overlay == this)
        ActionLayer::overlay = nullptr;
    if (layer == this)
        layer = nullptr;
}

bool TopOutgoingGroupInGameLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    auto* close = bottomLNode->child<engine::Button>("panel/closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(close->child<engine::Text>("label"), nameMinimum);
    engine::Node* panels[2] = {topLNode->child("panel1"), topRNode->child("panel2")};
    // Sides count from 0 in the arrays and from 1 in the layout: side 1 is the right panel with
    // "nickName2", "countValue2" and "infoBox2/text".
    for (std::size_t side = 0; side < 2; ++side) {
        const std::string number = std::to_string(side + 1);
        nickNames[side] = panels[side]->child<engine::Text>("nickName" + number);
        countImages[side] = panels[side]->child("countImage" + number);
        run.counts[side].value = panels[side]->child<engine::Text>("countValue" + number);
        run.counts[side].totalFirst = side == 1;
        // Stays hidden until the name slide in readyGroup has ended.
        countImages[side]->setVisible(false);
        localFontTTF(run.talkBoxes[side].text = panels[side]->child<engine::Text>("infoBox" + number + "/text"));
    }
    // The layout height is saved before the names are moved to mid-panel, as readyGroup slides
    // both back to it. The left name's height serves for both sides.
    savedNameY = nickNames[0]->getPositionY();
    const float half = panels[0]->getContentSize().height / 2;
    for (engine::Text* name : nickNames)
        name->setPositionY(half);
    engine::Node* first = panels[0]->child("infoBox1");
    // The second value lies one screen width to the left: with a box at 100 and a width of 640 it
    // is -540. The right box mirrors this.
    run.talkBoxes[0].bind(first, first->getPositionX() - visibleSize.width);
    engine::Node* second = panels[1]->child("infoBox2");
    // The right panel stands on the screen's right edge.
    run.talkBoxes[1].bind(second, second->getPositionX() + visibleSize.width);
    engine::Node* panel3 = bottomRNode->child("panel3");
    fallen.bind(panel3);
    localText(panel3, "fallenTitle");
    popupNode = centerNode->child("popupNode");
    centerNode->child("result")->setVisible(false);
    localText(centerNode, "result");
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(nickNames[0]);
    else
        localFontSystem(nickNames[0]);
    return true;
}

void TopOutgoingGroupInGameLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    // The fight starts from here and not from init, so the overlay is fully on screen when the
    // battle begins to call it.
    dataSet();
}

// Reached on every way out, so the timer stops and the outgoing list hidden by readyGroup returns
// even if endGroup did not run.
void TopOutgoingGroupInGameLayer::onExit()
{
    BaseLayer::onExit();
    unschedule("targetHpBar");
    fightOverlay::OutgoingRun::showOutgoingList(true);
}

void TopOutgoingGroupInGameLayer::dataSet()
{
    nickNames[0]->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(nickNames[0], nameMinimum);
    // The opponent's name stays hidden until readyGroup has a wave to show in it.
    nickNames[1]->setVisible(false);
    run.counts[1].value->setVisible(false);
    // Without a battle layer or an outgoing no fight starts, and the overlay just stays open.
    if (ActionLayer::layer && run.outgoing)
        ActionLayer::layer->startOutgoing(run.outgoing);
}

void TopOutgoingGroupInGameLayer::readyGroup(int wave)
{
    MainScene* scene = MainScene::layer;
    if (scene) {
        scene->removeChildByTag(loadingTag);
        // Tested before ready is set below, so a repeated call does not hide the interface again.
        // endGroup relies on the same flag to know whether there is anything to restore.
        if (!run.ready)
            hideChrome(true);
    }
    run.ready = true;
    fightOverlay::OutgoingRun::showOutgoingList(false);
    nickNames[1]->setVisible(true);
    run.showWave(nickNames[1], wave, true);
    for (std::size_t side = 0; side < 2; ++side) {
        engine::Text* name = nickNames[side];
        const bool last = side == 1;
        // Each name keeps its x and only changes height. The callback acts for the right side
        // alone, which shows both count images once, when the slide is over.
        name->runAction(
            act::sequence({act::moveTo(nameSlideSeconds, {name->getPositionX(), savedNameY}), act::call([this, last] {
                               if (last)
                                   for (engine::Node* image : countImages)
                                       image->setVisible(true);
                           })}));
    }
    // The key must match the unschedule calls in onExit, endGroup and the give-up answer.
    schedule("targetHpBar", [this](float) { tick(); });
}

void TopOutgoingGroupInGameLayer::hideChrome(bool hide)
{
    // The scene's call has the opposite sense: hiding passes false, and restoring passes true.
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    // The group fight's streets fill the whole screen.
    scene->setGroupExitUI(!hide);
}

void TopOutgoingGroupInGameLayer::nextWave(int wave)
{
    run.showWave(nickNames[1], wave, false);
}

void TopOutgoingGroupInGameLayer::tick()
{
    // The counts are pulled from the battle on each tick, so nothing changes while no battle
    // exists.
    if (ActionLayer* battle = ActionLayer::layer)
        for (std::size_t side = 0; side < 2; ++side)
            run.counts[side].update(battle->deathCount[side]);
}

void TopOutgoingGroupInGameLayer::showInfoBox(const stOutTalk& talk)
{
    run.showTalk(talk);
}

void TopOutgoingGroupInGameLayer::setDeathGangsterInfo(stGangsterData* record)
{
    fallen.show(record);
}

void TopOutgoingGroupInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    exitGameQuestion();
}

void TopOutgoingGroupInGameLayer::onKeyReleased(engine::Key key)
{
    // The key is compared first, so BackKey::take() is called for the back key only.
    if (key == engine::Key::Back && BackKey::take())
        exitGameQuestion();
}

void TopOutgoingGroupInGameLayer::exitGameQuestion()
{
    if (run.ended)
        return;
    // The answer may come after the overlay has gone, so the handler captures nothing and checks
    // the static layer. It stops the timer and the battle but does not remove the overlay;
    // endGroup does that.
    fightOverlay::askGiveUpOnce(popupNode, [] {
        if (!layer || !layer->run.giveUp())
            return;
        layer->unschedule("targetHpBar");
        fightOverlay::OutgoingRun::stopBattle();
    });
}

void TopOutgoingGroupInGameLayer::endGroup(bool won)
{
    // If run.end() refuses, nothing below happens: no second restore, report or removal.
    if (!run.end())
        return;
    unschedule("targetHpBar");
    if (MainScene* scene = MainScene::layer) {
        // The loading indicator is removed here too, for a fight that ends before readyGroup could
        // do it.
        scene->removeChildByTag(loadingTag);
        if (run.ready)
            hideChrome(false);
    }
    reportOutgoingResult(run.outgoing, won, run.gaveUp);
    // Kept last, since removal may destroy this object, and the report above still reads run.
    removeFromParent();
}
