/*
 * Runs the screen side of a group league fight, from the battle's start to the payout. Entering
 * the scene leads to dataSet, which starts the battle; the overlay stays hidden until readyGroup
 * shows it and begins the per-frame count of the fallen. endGroup reports the result, puts reward
 * or loss on the main scene and removes the overlay, whose onExit brings the lobby back. The flags
 * ready, ended and gaveUp keep these steps from running twice or out of turn.
 */
#include "league/BottomGroupInGameLayer.h"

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
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRequests.h"
#include "state/UserDataManager.h"

BottomGroupInGameLayer* BottomGroupInGameLayer::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float nameMinimum = 14;
constexpr float rewardHeight = 400;
constexpr float failHeight = 350;
constexpr int won = 1;

void showLobby(const LeagueDescriptor& league, bool shown)
{
    // A league without an open lobby has nothing to hide or show.
    if (BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(league))
        lobby->setVisible(shown);
}

} // namespace

engine::Ref<BottomGroupInGameLayer> BottomGroupInGameLayer::create(const LeagueDescriptor& league,
                                                                   const stPvPPlayer& opponent)
{
    return engine::make<BottomGroupInGameLayer>(league, opponent);
}

BottomGroupInGameLayer::BottomGroupInGameLayer(const LeagueDescriptor& league, const stPvPPlayer& opponent)
    : league(league), opponent(opponent)
{
    layer = this;
    rootNode = engine::loadLayout(league.fightLayout);
}

BottomGroupInGameLayer::~BottomGroupInGameLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomGroupInGameLayer::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    auto* close = bottomLNode->child<engine::Button>("panel/closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(close->child<engine::Text>("label"), nameMinimum);
    plates.bind(topLNode->child("panel1"), topRNode->child("panel2"));
    engine::Node* panel3 = bottomRNode->child("panel3");
    fallen.bind(panel3);
    localText(panel3, "fallenTitle");
    popupNode = centerNode->child("popupNode");
    centerNode->child("result")->setVisible(false);
    localText(centerNode, "result");
    // Stays invisible while the battle loads; readyGroup shows it.
    setVisible(false);
    return true;
}

void BottomGroupInGameLayer::onEnterFinished()
{
    BaseLayer::onEnterFinished();
    dataSet();
}

void BottomGroupInGameLayer::onExit()
{
    BaseLayer::onExit();
    unschedule("targetHpBar");
    // The chrome is hidden in readyGroup and restored in endGroup. This covers a fight that is
    // taken off the screen between the two, and the flags keep the restore from running a second
    // time after a normal end.
    if (ready && !ended)
        showChrome(true);
    showLobby(league, true);
    FightTeams::vMatchPlayer.clear();
}

void BottomGroupInGameLayer::dataSet()
{
    plates.show(UserDataManager::getInstance()->getNickName(), opponent.name);
    // The names are set before the battle starts, so they stand on the plates when readyGroup
    // slides these in.
    if (ActionLayer* battle = ActionLayer::layer)
        battle->startGroup();
}

void BottomGroupInGameLayer::readyGroup()
{
    if (MainScene::layer)
        MainScene::layer->removeChildByTag(loadingTag);
    // A repeated call must not hide the chrome again, since it is restored just once.
    if (!ready)
        showChrome(false);
    ready = true;
    showLobby(league, false);
    setVisible(true);
    // The two team sizes go to the plates as starting figures, for example {5, 4}; from then on
    // tick passes the deaths of each side, in the same order.
    plates.slideIn({static_cast<int>(ActionLayer::vecActionGster[0].size()),
                    static_cast<int>(ActionLayer::vecActionGster[1].size())});
    schedule("targetHpBar", [this](float) { tick(); });
}

void BottomGroupInGameLayer::showChrome(bool shown)
{
    // The fight's street fills the whole screen.
    if (MainScene::layer)
        MainScene::layer->setGroupExitUI(shown);
}

void BottomGroupInGameLayer::tick()
{
    if (ActionLayer* battle = ActionLayer::layer)
        plates.update({battle->deathCount[0], battle->deathCount[1]});
}

void BottomGroupInGameLayer::setDeathGangsterInfo(const stGangsterData* record)
{
    fallen.show(record);
}

void BottomGroupInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    exitGameQuestion();
}

void BottomGroupInGameLayer::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        exitGameQuestion();
}

void BottomGroupInGameLayer::exitGameQuestion()
{
    // Before the fight is ready, or once it has ended, there is nothing to give up, so neither the
    // button nor the back key opens the question.
    if (ended || !ready)
        return;
    // The answer may come after this overlay has gone, so the callback captures nothing and looks
    // the overlay up through the static pointer.
    fightOverlay::askGiveUpOnce(popupNode, [] {
        // A fight that ended meanwhile is reported already.
        if (!layer || layer->ended)
            return;
        // Set before the battle is told to complete, so that endGroup finds it and leaves out the
        // loss popup.
        layer->gaveUp = true;
        layer->unschedule("targetHpBar");
        if (ActionLayer* battle = ActionLayer::layer)
            battle->startGroupComplete();
    });
}

void BottomGroupInGameLayer::endGroup(int result)
{
    if (ended)
        return;
    // Set ahead of everything else: a second end report returns above, and the onExit caused by
    // the removal below does not restore the chrome again.
    ended = true;
    unschedule("targetHpBar");
    MainScene* scene = MainScene::layer;
    if (scene && ready)
        showChrome(true);
    // The result is reported even when there is no main scene to show a popup on.
    leagueRequests::reportEnd(league, result, opponent.uid);
    if (scene) {
        if (result == won) {
            // A win pays either a medal or gems. If genMedalPvP gives no medal, the gems come from
            // the PvPSucc record, or are 0 when that record is missing.
            if (stMedalData* medal = GameMaster::genMedalPvP()) {
                scene->httpPostMedalDropInfo(medal, league.medalDropType, true, {});
            } else {
                const stEtc* reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc);
                const int gems = reward ? reward->buyGem.get() : 0;
                UserDataManager::getInstance()->addGem(gems, false, true);
                scene->dataSetGem();
                scene->popupFullModal(modalMessage, rewardHeight, textOf("#RankSuccTitle"), textOf("#RankSuccDesc"), {},
                                      std::to_string(gems), "money_gem.png");
            }
        } else if (!gaveUp) {
            // Reached for a loss that was fought out; a player who gave up gets no popup.
            scene->popupFullModal(modalMessage, failHeight, textOf("#RankFailTitle"), {}, {}, {}, {});
        }
    }
    // The popups belong to the main scene, so they outlive the overlay removed here.
    removeFromParent();
}
