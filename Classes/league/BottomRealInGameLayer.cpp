/*
 * Lays an overlay over a real-time fight and settles the outcome when the battle ends. Entering
 * the scene starts the battle, readyReal reveals the overlay and starts the tick that feeds both
 * sides' losses to the name plates, and endReal removes the overlay, sends the result and pays a
 * win. Where the result goes and which screen hides meanwhile are callbacks in Host, so the
 * overlay can serve more than one opener.
 */
#include "league/BottomRealInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "league/BottomRealMainLayer.h"
#include "net/ANetManager.h"
#include "net/FightFigures.h"
#include "state/UserDataManager.h"

#include <algorithm>

BottomRealInGameLayer* BottomRealInGameLayer::layer = nullptr;

namespace {

constexpr float closedHeight = 300;
constexpr int won = 1;

} // namespace

BottomRealInGameLayer::Host BottomRealInGameLayer::liveWar()
{
    Host host;
    host.sendResult = &BottomRealMainLayer::emitWarEnd;
    host.showScreen = [](bool shown) {
        // The lobby is looked up on each call instead of being captured, so a lobby that has
        // closed during the fight is simply skipped.
        if (BottomRealMainLayer* lobby = BottomRealMainLayer::layer)
            lobby->setVisible(shown);
    };
    return host;
}

engine::Ref<BottomRealInGameLayer> BottomRealInGameLayer::create(const stPvPPlayer& opponent, Host host)
{
    return engine::make<BottomRealInGameLayer>(opponent, std::move(host));
}

BottomRealInGameLayer::BottomRealInGameLayer(const stPvPPlayer& opponent, Host host)
    : opponent(opponent), host(std::move(host))
{
    layer = this;
    rootNode = engine::loadLayout("BottomRealInGameLayer.csb");
}

BottomRealInGameLayer::~BottomRealInGameLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomRealInGameLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    fight.bind(this, bottomLNode->child<engine::Button>("panel/closeButton"), centerNode->child("popupNode"), [] {
        // The battle too is looked up when the callback runs, as it may be gone by then.
        if (ActionLayer* battle = ActionLayer::layer)
            battle->startRealComplete();
    });
    plates.bind(topLNode->child("panel1"), topRNode->child("panel2"));
    engine::Node* panel3 = bottomRNode->child("panel3");
    fallen.bind(panel3);
    localText(panel3, "fallenTitle");
    centerNode->child("result")->setVisible(false);
    localText(centerNode, "result");
    // The overlay stays out of sight until readyReal.
    setVisible(false);
    return true;
}

void BottomRealInGameLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    dataSet();
}

void BottomRealInGameLayer::onExit()
{
    BaseLayer::onExit();
    fight.leave();
    // This undoes the hiding done in readyReal. Standing in onExit, it also covers an overlay
    // removed without endReal.
    if (host.showScreen)
        host.showScreen(true);
    FightTeams::vMatchPlayer.clear();
}

void BottomRealInGameLayer::dataSet()
{
    plates.show(UserDataManager::getInstance()->getNickName(), opponent.name);
    using F = PvpFightFigures;
    // The shared figures are brought into range before startReal: the first three are at least 1,
    // tct at most 1 and tcp at least 0. For example, a ta of 0.8 becomes 1 and a tcp of -2 becomes
    // 0.
    F::ta = std::max(F::ta, 1.0);
    F::th = std::max(F::th, 1.0);
    F::ts = std::max(F::ts, 1.0);
    F::tct = std::min(F::tct, 1.0);
    F::tcp = std::max(F::tcp, 0);
    if (ActionLayer* battle = ActionLayer::layer)
        battle->startReal(host.battleMode);
}

void BottomRealInGameLayer::readyReal()
{
    fight.stand();
    if (host.showScreen)
        host.showScreen(false);
    setVisible(true);
    // The number entered on each side is taken from the battle's lists here, so they must be
    // filled before this call.
    plates.slideIn({static_cast<int>(ActionLayer::vecActionGster[0].size()),
                    static_cast<int>(ActionLayer::vecActionGster[1].size())});
    schedule("targetHpBar", [this](float dt) { tick(dt); });
}

void BottomRealInGameLayer::tick(float dt)
{
    // If a newer overlay has taken the static pointer, this one stops counting and sending.
    if (layer != this)
        return;
    ActionLayer* battle = ActionLayer::layer;
    if (!battle)
        return;
    plates.counts[0].update(battle->deathCount[0]);
    // Only side 0, the player's own, goes into the heartbeat; side 1's losses just update the
    // plates.
    fight.beat(dt, battle->deathCount[0]);
    plates.counts[1].update(battle->deathCount[1]);
}

void BottomRealInGameLayer::setDeathGangsterInfo(const stGangsterData* record)
{
    fallen.show(record);
}

void BottomRealInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    exitGameQuestion();
}

void BottomRealInGameLayer::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back)
        fight.backKey();
}

void BottomRealInGameLayer::exitGameQuestion()
{
    fight.askGiveUp();
}

void BottomRealInGameLayer::setDisconnected()
{
    fight.disconnect();
}

void BottomRealInGameLayer::endReal(int result)
{
    // When end() refuses, the call is dropped before anything is removed, sent or paid.
    if (!fight.end())
        return;
    MainScene* scene = MainScene::layer;
    // Removal may release the last other reference, yet fight, host and plates are still read
    // below; this one keeps the object alive until the return.
    const engine::Ref<engine::Node> keep(this);
    removeFromParent();
    if (fight.isDisconnected() || !scene)
        return;
    // With the socket closed the player gets a message, and the result is neither sent nor paid.
    if (!ANetManager::getInstance()->isConnectedSocketIO()) {
        scene->tellMessage(textOf("#OnClose"), closedHeight);
        return;
    }
    // The fallen are those of the last tick, not read afresh from the battle.
    if (host.sendResult)
        host.sendResult(result, plates.counts[0].lastFallen, plates.counts[0].total, plates.counts[1].lastFallen,
                        plates.counts[1].total, fight.gaveUp());
    if (result != won || !host.paysWin)
        return;
    // A win pays either a medal or gems: if a medal comes up, the return below skips the gems.
    if (stMedalData* medal = GameMaster::genMedalPvP()) {
        scene->httpPostMedalDropInfo(medal, MedalDropType::PvPNormal, true, {});
        return;
    }
    // The gems of a win come without a popup; the log tells of the win.
    const stEtc* reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc);
    // Without a PvPSucc record the win adds 0 gems.
    UserDataManager::getInstance()->addGem(reward ? reward->buyGem.get() : 0, false, true);
    scene->dataSetGem();
}
