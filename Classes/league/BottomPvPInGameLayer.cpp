/*
 * Hosts a fight in the list area below the street and serves several modes: the PvP and elite
 * leagues, training and the defence. After init has bound the panel, entering the scene calls
 * dataSet, which picks the battle to start, and readyPvP reveals the panel and starts the
 * per-frame update. endPvP reports the result once and then waits for a popup's callback to close
 * the layer. The defence branches off early in init, in dataSet and when the player asks to leave.
 * Whatever is changed outside the layer, such as the lobby's visibility and the list's height, is
 * put back in onExit.
 */
#include "league/BottomPvPInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "league/BottomDefMainLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRequests.h"
#include "net/FightFigures.h"
#include "state/UserDataManager.h"

#include <algorithm>

BottomPvPInGameLayer* BottomPvPInGameLayer::layer = nullptr;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float nameMinimum = 14;
constexpr float giveUpHeight = 350;
constexpr float rewardHeight = 400;
constexpr float failHeight = 350;
constexpr int won = 1;

void showLobby(bool shown)
{
    // Either lobby may have started the fight, so whichever exists is switched.
    if (BottomPvPMainLayer::layer)
        BottomPvPMainLayer::layer->setVisible(shown);
    if (BottomDefMainLayer::layer)
        BottomDefMainLayer::layer->setVisible(shown);
}

} // namespace

engine::Ref<BottomPvPInGameLayer> BottomPvPInGameLayer::create(const LeagueDescriptor& league,
                                                               const stPvPPlayer& opponent)
{
    return engine::make<BottomPvPInGameLayer>(league, opponent);
}

BottomPvPInGameLayer::BottomPvPInGameLayer(const LeagueDescriptor& league, const stPvPPlayer& opponent)
    : league(league), opponent(opponent)
{
    layer = this;
    // Only the leagues' own opponents start their health afresh; the wars set theirs, and the defence has none.
    if (league.mode != leagueMode::defence)
        FightFigures::vitalRate.set(1);
    rootNode = engine::loadLayout(league.fightLayout);
}

BottomPvPInGameLayer::~BottomPvPInGameLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPInGameLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    panel = listNode->child("panel");
    main = panel->child("main");
    auto* close = panel->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    result = panel->child("result");
    result->setVisible(false);
    panel->child("sep");
    localFitWidthText(close->child<engine::Text>("label"), nameMinimum);
    if (modalBack)
        modalBack->setVisible(false);
    // The defence has its own panels and leaves here, so the names, teams and counts bound below
    // are not set up for it by this function.
    if (isDefence()) {
        bindDefence();
        setVisible(false);
        return true;
    }
    localText(panel, "result");
    // Sides count from 0 in code but from 1 in the layout: side 0 binds nickName1, side 1
    // nickName2.
    for (int side = 0; side < 2; ++side) {
        const auto index = static_cast<std::size_t>(side);
        engine::Node* back =
            fightOverlay::bindSide(main, side, panelsPerSide, counts[index], countImages[index], teams[index]);
        nickNames[index] = back->child<engine::Text>("nickName" + std::to_string(side + 1));
        // Slots start out empty, as the fighters are not known until the battle is ready.
        for (Team& team : teams[index])
            team.empty();
    }
    // The player's own name uses the game's font if one is configured, while the opponent's is set
    // in the system font in either case.
    if (!DataLoader::getInstance()->getDefaultFontName().empty())
        localFontTTF(nickNames[0]);
    else
        localFontSystem(nickNames[0]);
    localFontSystem(nickNames[1]);
    fitPanel(mostPanelHeight, panelsPerSide);
    setVisible(false);
    return true;
}

float BottomPvPInGameLayer::bandHeight() const
{
    // The room left for the panel: with the list at 900, a bar of 120 and a drop of 30 it is 750.
    return GameMaster::getInstance()->getListPos().y - bottomBarHeight - readyDrop();
}

// Makes the panel exactly as high as it needs and settles the difference to the free band. If 700
// is needed and 620 is free, the list is raised by 80, and onExit lowers it by the same 80. If 800
// is free, nothing is raised and the teams are stretched over the band instead.
void BottomPvPInGameLayer::fitPanel(float needed, int slotsPerSide)
{
    const float available = bandHeight();
    if (available < needed && MainScene::layer) {
        raised = needed - available;
        MainScene::layer->setListNodeHeight(raised);
    }
    panel->setContentSize({panel->getContentSize().width, needed});
    // The content hangs from the panel's top edge, so it moves up with the new height.
    main->setPositionY(needed);
    // Where the band down to the tab bar is taller than the panel, as on a tall screen, the teams grow into it
    // rather than leave it bare.
    if (available > needed)
        fightOverlay::fitTeamsToBand(panel, main, panel->child("closeButton"), available, slotsPerSide);
}

void BottomPvPInGameLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet();
}

void BottomPvPInGameLayer::onExit()
{
    MainBottomLayer::onExit();
    unschedule("targetHpBar");
    showLobby(true);
    FightTeams::vMatchPlayer.clear();
    // Undoes exactly what fitPanel added. Clearing raised afterwards keeps another exit from
    // lowering the list twice.
    if (raised > 0 && MainScene::layer)
        MainScene::layer->setListNodeHeight(-raised);
    raised = 0;
}

void BottomPvPInGameLayer::dataSet()
{
    // The defence has no opponent and no name texts, so it must return before the lines that fill
    // them.
    if (isDefence()) {
        for (engine::Button* button : backButtons)
            button->setEnabled(false);
        if (ActionLayer* battle = ActionLayer::layer)
            battle->startDefence();
        return;
    }
    nickNames[0]->setString(UserDataManager::getInstance()->getNickName());
    AUtil::fitTextCustomSizeWidth(nickNames[0], nameMinimum);
    nickNames[1]->setString(opponent.name);
    AUtil::fitTextCustomSizeWidth(nickNames[1], nameMinimum);
    ActionLayer* battle = ActionLayer::layer;
    if (!battle)
        return;
    // Training is told by the fight mode and is tested first, so it wins over the league's mode;
    // what is neither training nor elite starts as PvP.
    if (league.fightMode == battleMode::train)
        battle->startTrain();
    else if (league.mode == leagueMode::elite)
        battle->startElite();
    else
        battle->startPvP();
}

void BottomPvPInGameLayer::readyPvP()
{
    if (MainScene::layer)
        MainScene::layer->removeChildByTag(loadingTag);
    // From here on giving up is possible; askGiveUp ignores requests made while the battle still
    // loads.
    ready = true;
    showLobby(false);
    setVisible(true);
    for (std::size_t side = 0; side < 2; ++side) {
        // The counts start from the teams actually in the battle, and tick then follows the
        // losses.
        counts[side].reset(static_cast<int>(ActionLayer::vecActionGster[side].size()));
        countImages[side]->setVisible(true);
    }
    // The name is the handle for stopping the updates: onExit, endPvP and the give-up answer
    // unschedule by the same string.
    schedule("targetHpBar", [this](float) { tick(); });
}

void BottomPvPInGameLayer::tick()
{
    fightOverlay::followBattle(counts, teams);
}

void BottomPvPInGameLayer::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (isDefence())
        askStop();
    else
        askGiveUp();
}

void BottomPvPInGameLayer::onKeyReleased(engine::Key key)
{
    // Once the fight is over the back key is the result's to take.
    if (key != engine::Key::Back || ended || !BackKey::take())
        return;
    if (isDefence())
        askStop();
    else
        askGiveUp();
}

void BottomPvPInGameLayer::askGiveUp()
{
    if (ended || !ready)
        return;
    // The callback captures nothing and finds the layer through the static pointer, because the
    // layer may be gone when the answer arrives.
    popupBottomModal(modalQuestion, giveUpHeight, textOf("#RankGiveup"), {}, [](int answer) {
        // A fight that ended while the question stood is reported already.
        if (answer != answerYes || !layer || layer->ended)
            return;
        // Has to be set before the battle completes, so that endPvP closes at once instead of
        // showing the loss.
        layer->gaveUp = true;
        layer->unschedule("targetHpBar");
        if (ActionLayer* battle = ActionLayer::layer)
            battle->startPvPComplete();
    });
}

void BottomPvPInGameLayer::endPvP(int result)
{
    if (ended)
        return;
    // Blocks a second result, a late yes to the give-up question and the back key, all of which
    // test this flag.
    ended = true;
    unschedule("targetHpBar");
    // Reported before any popup, so the result does not depend on the player closing one.
    report(result);
    // The panels leave the screen; the reward's popup stands in their place.
    panel->setVisible(false);
    if (result != won) {
        if (gaveUp) {
            close();
            return;
        }
        // The layer stays until the message is closed; the removal then triggers onExit, which
        // shows the lobby again.
        popupBottomModal(modalMessage, failHeight, textOf("#RankFailTitle"), {}, [](int) {
            if (layer)
                layer->close();
        });
        return;
    }
    // A medal takes the place of the gems: this branch returns before any are added, and the layer
    // closes when the medal request calls back.
    if (stMedalData* medal = GameMaster::genMedalPvP()) {
        if (MainScene::layer)
            MainScene::layer->httpPostMedalDropInfo(medal, league.medalDropType, false, [] {
                if (layer)
                    layer->close();
            });
        return;
    }
    const stEtc* reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc);
    // A missing record pays 0 gems, and the success popup still appears.
    const int gems = reward ? reward->buyGem.get() : 0;
    UserDataManager::getInstance()->addGem(gems, false, true);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    popupBottomModal2(
        modalMessage, rewardHeight, textOf("#RankSuccTitle"),
        [](int) {
            if (layer)
                layer->close();
        },
        textOf("#RankSuccDesc"), std::to_string(gems), "money_gem.png");
}

void BottomPvPInGameLayer::report(int result)
{
    leagueRequests::reportEnd(league, result, opponent.uid);
}

void BottomPvPInGameLayer::close()
{
    // Leaving the scene runs onExit, so every way of closing also restores the lobby and the
    // list's height.
    removeFromParent();
}
