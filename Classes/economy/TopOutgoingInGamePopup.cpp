/*
 * Runs the screen side of a club outgoing fight inside the bottom list area. The object registers
 * as ActionLayer::overlay, lays itself out hidden, and starts the battle from dataSet once it has
 * entered. When the battle calls readyOutgoing, the teams are fitted to the real ground position,
 * the scene's list moves down and the overlay appears; a timer then copies counts and fighters
 * from the battle. endOutgoing moves the list back by the same amount, reports the result and
 * removes the overlay.
 */
#include "economy/TopOutgoingInGamePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/OutgoingRewards.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "state/UserDataManager.h"

TopOutgoingInGamePopup* TopOutgoingInGamePopup::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float nameMinimum = 14;
constexpr float giveUpHeight = 350;

} // namespace

engine::Ref<TopOutgoingInGamePopup> TopOutgoingInGamePopup::create(stOutgoing* outgoing)
{
    return engine::make<TopOutgoingInGamePopup>(outgoing);
}

TopOutgoingInGamePopup::TopOutgoingInGamePopup(stOutgoing* outgoing)
{
    run.outgoing = outgoing;
    layer = this;
    // Set before the fight starts, so the battle can reach the overlay's callbacks and ask it for
    // groundDrop().
    ActionLayer::overlay = this;
    rootNode = engine::loadLayout("TopOutgoingIngamePopup.csb");
}

TopOutgoingInGamePopup::~TopOutgoingInGamePopup()
{
    // An overlay created later may have taken over these pointers, so each is cleared only if it
    // still names this object.
    if (ActionLayer::overlay == this)
        ActionLayer::overlay = nullptr;
    if (layer == this)
        layer = nullptr;
}

bool TopOutgoingInGamePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    auto* close = listNode->child<engine::Button>("panel/closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    panel = listNode->child("panel");
    panel->child("sep");
    panel->child("result")->setVisible(false);
    main = panel->child("main");
    for (int side = 0; side < 2; ++side) {
        const auto index = static_cast<std::size_t>(side);
        // bindSide fills this side's count, count image and fighter slots, and returns the node
        // that holds its name label, numbered from 1 in the layout.
        engine::Node* back =
            fightOverlay::bindSide(main, side, slotsPerSide, run.counts[index], countImages[index], teams[index]);
        nickNames[index] = back->child("nickName" + std::to_string(side + 1));
    }
    const float width = visibleSize.width;
    // Each box gets a second x one screen width outward: with a width of 640, a left box at 20
    // gets -620 and a right box at 600 gets 1240.
    run.talkBoxes[0].bind(listNode->child("infoBox1"), listNode->child("infoBox1")->getPositionX() - width);
    run.talkBoxes[1].bind(listNode->child("infoBox2"), listNode->child("infoBox2")->getPositionX() + width);
    for (auto& box : run.talkBoxes)
        localFontTTF(box.text);
    localFitWidthText(panel->child<engine::Text>("closeButton/label"), nameMinimum);
    localText(panel, "result");

    auto* first = dynamic_cast<engine::Text*>(nickNames[0]);
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(first);
    else
        localFontSystem(first);
    if (modalBack)
        modalBack->setVisible(false);

    // Where the band down to the tab bar is more than the teams can fill, the club's ground may stand lower.
    wantedDrop = fightOverlay::fitTeamsToBand(panel, main, close, bandHeight(), slotsPerSide, false);
    // Hidden from the end of layout until readyOutgoing, because the final fit depends on how far
    // the ground really drops.
    setVisible(false);
    return true;
}

// Already counts the list as lowered by listShift: with the list at 500, a shift of 30 and a bar
// of 100, the band is 370. Any ground drop is taken off by the caller.
float TopOutgoingInGamePopup::bandHeight() const
{
    return GameMaster::getInstance()->getListPos().y - listShift - bottomBarHeight;
}

void TopOutgoingInGamePopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void TopOutgoingInGamePopup::onExit()
{
    MainBottomLayer::onExit();
    unschedule("targetHpBar");
    fightOverlay::OutgoingRun::showOutgoingList(true);
}

void TopOutgoingInGamePopup::dataSet()
{
    auto* first = dynamic_cast<engine::Text*>(nickNames[0]);
    first->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(first, nameMinimum);
    // The enemy side's name and count image come back in readyOutgoing, when the first wave is
    // known.
    nickNames[1]->setVisible(false);
    run.counts[1].value->setVisible(false);
    countImages[1]->setVisible(false);
    if (ActionLayer::layer && run.outgoing)
        ActionLayer::layer->startOutgoing(run.outgoing);
}

void TopOutgoingInGamePopup::readyOutgoing(int wave)
{
    // Only the first call fits and measures. The drop is read back from the battle, since it may
    // differ from the wantedDrop offered in init. A drop of 20 shortens the band by 20 and makes
    // shift 50.
    if (!run.ready) {
        // The band reaches down to the tab bar once the list has come down with the ground.
        const float drop = ActionLayer::layer ? ActionLayer::layer->getGroundDrop() : 0;
        fightOverlay::fitTeamsToBand(panel, main, panel->child("closeButton"), bandHeight() - drop, slotsPerSide);
        shift = listShift + drop;
    }
    if (MainScene::layer) {
        MainScene::layer->removeChildByTag(loadingTag);
        // Moves the list once, before ready is set. endOutgoing passes the same shift with the
        // opposite sign, so shift must not change in between.
        if (!run.ready)
            MainScene::layer->setListNodeHeight(-shift);
    }
    run.ready = true;
    fightOverlay::OutgoingRun::showOutgoingList(false);
    setVisible(true);
    for (std::size_t side = 0; side < 2; ++side) {
        nickNames[side]->setVisible(true);
        countImages[side]->setVisible(true);
    }
    run.showWave(dynamic_cast<engine::Text*>(nickNames[1]), wave, true);
    // The key is shared with the unschedule calls in onExit, endOutgoing and the give-up answer.
    schedule("targetHpBar", [this](float) { tick(); });
}

void TopOutgoingInGamePopup::nextWave(int wave)
{
    // The false marks a later wave; readyOutgoing passes true for the opening one. Only the enemy
    // slots are emptied below, as the player's team carries on.
    run.showWave(dynamic_cast<engine::Text*>(nickNames[1]), wave, false);
    // The last wave's fighters are gone from the battle: their slots go too.
    for (Team& slot : teams[1])
        slot.empty();
}

void TopOutgoingInGamePopup::tick()
{
    // Updates both sides' counts and fighter slots in one pass over the shared state.
    fightOverlay::followBattle(run.counts, teams);
}

void TopOutgoingInGamePopup::showInfoBox(const stOutTalk& talk)
{
    run.showTalk(talk);
}

void TopOutgoingInGamePopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    askGiveUp();
}

void TopOutgoingInGamePopup::onKeyReleased(engine::Key key)
{
    // BackKey::take() stands second so that other keys never reach it.
    if (key == engine::Key::Back && BackKey::take())
        askGiveUp();
}

void TopOutgoingInGamePopup::askGiveUp()
{
    if (run.ended)
        return;
    popupBottomModal(modalQuestion, giveUpHeight, textOf("#RankGiveup"), {}, [](int answer) {
        // The order matters: giveUp() is called only after a yes and with the overlay still alive,
        // so any other answer leaves the run untouched.
        if (answer != answerYes || !layer || !layer->run.giveUp())
            return;
        layer->unschedule("targetHpBar");
        fightOverlay::OutgoingRun::stopBattle();
    });
}

void TopOutgoingInGamePopup::endOutgoing(bool won)
{
    // Lets the ending go through only if the run accepts it, so the list is not moved back twice.
    if (!run.end())
        return;
    unschedule("targetHpBar");
    MainScene* scene = MainScene::layer;
    // The list was lowered only if the fight became ready; moving it otherwise would leave it too
    // high.
    if (scene && run.ready)
        scene->setListNodeHeight(shift);
    if (scene)
        scene->removeChildByTag(loadingTag);
    reportOutgoingResult(run.outgoing, won, run.gaveUp);
    // Comes last because the object may be destroyed by it, while the lines above still use run
    // and shift.
    removeFromParent();
}
