/*
 * Runs the defence form of the fight overlay, from binding six panels a side to paying out the
 * result. Once bound, readyDef shows the overlay and starts a tick that copies the battle's counts
 * and marks to the panel. The fight finishes in endDef, which the battle calls, also after askStop
 * has told the battle to complete. Three flags carry state between these steps: ready opens the
 * stop question, gaveUp picks the exit without a reward, and ended lets the payout run once.
 */
#include "league/BottomPvPInGameLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "league/BottomDefMainLayer.h"
#include "league/BottomDefResultPopup.h"
#include "league/DefenceScore.h"
#include "league/LeagueRequests.h"
#include "net/FightFigures.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float labelMinimum = 12;
constexpr float stopHeight = 350;
constexpr float tickSeconds = 0.1f;
/// The ranged fighters' pull-back is used again this long after they are back.
constexpr float rangedRest = 0.5f;
constexpr float bestFadeIn = 0.2f;
constexpr float bestHold = 0.8f;
// The side whose fighters are counted. Only this side gets a count image and value; nothing is
// bound here for the other.
constexpr int enteredSide = 0;

// Only a token of exactly 1 doubles. The running figure and the final payout both ask here, so
// they follow the same rule.
bool doubleRewards()
{
    return UserDataManager::getInstance()->eventToken2X == 1;
}

void showSupport(bool shown)
{
    if (MainScene* scene = MainScene::layer)
        shown ? scene->showSupportPanel() : scene->hideSupportPanel();
}

} // namespace

bool BottomPvPInGameLayer::isDefence() const
{
    return league.mode == leagueMode::defence;
}

// With no battle present the marks are worked out for 0 kills.
std::int64_t BottomPvPInGameLayer::marksSoFar() const
{
    const ActionLayer* battle = ActionLayer::layer;
    return defenceScore::marksFor(battle ? battle->defenceKills : 0, UserDataManager::rebornToolBuffRate,
                                  doubleRewards());
}

void BottomPvPInGameLayer::bindDefence()
{
    // The count stays hidden until readyDef has a real number of fighters to put in it.
    countImages[enteredSide] = main->child("countImage");
    counts[enteredSide].value = main->child<engine::Text>("countImage/countValue");
    countImages[enteredSide]->setVisible(false);
    for (int side = 0; side < 2; ++side) {
        auto& slots = teams[static_cast<std::size_t>(side)];
        slots.resize(defencePanelsPerSide);
        for (int slot = 0; slot < defencePanelsPerSide; ++slot) {
            Team& team = slots[static_cast<std::size_t>(slot)];
            // Widget names count from 1 and the arrays from 0, so side 0, slot 5 is "team1_6".
            team.setWidget(main->child("team" + std::to_string(side + 1) + "_" + std::to_string(slot + 1)));
            localFontTTF(team.gsterName);
        }
    }
    // The order fixes the index: touchBackButton takes entry 1 for the rangers and entry 0 for the
    // others.
    const std::array<std::pair<const char*, const char*>, 2> backs{
        {{"backButtonS", "backLabelS"}, {"backButtonL", "backLabelL"}}};
    for (std::size_t i = 0; i < backs.size(); ++i) {
        auto* button = panel->child<engine::Button>(backs[i].first);
        button->setZoomScale(pressedZoom);
        const bool rangers = i == 1;
        button->onTap([this, rangers] { touchBackButton(rangers); });
        localFitWidthText(button->child<engine::Text>(backs[i].second), labelMinimum);
        backButtons[i] = button;
    }
    localFitWidthText(dynamic_cast<engine::Text*>(result), labelMinimum);
    localFitWidthText(main->child<engine::Text>("towerBack/towerLabel"), labelMinimum);
    if (engine::Node* mark = main->findChild("mark"))
        markValue = mark->findChild<engine::Text>("markValue");
    if (markValue)
        localFontTTF(markValue);
    fitPanel(panel->getContentSize().height, defencePanelsPerSide);
    // The pull-back buttons stand level with the stop button, wherever the fitting put it.
    const float stopY = panel->child("closeButton")->getPositionY();
    for (engine::Button* button : backButtons)
        button->setPositionY(stopY);
}

void BottomPvPInGameLayer::readyDef()
{
    if (MainScene::layer)
        MainScene::layer->removeChildByTag(loadingTag);
    ready = true;
    if (BottomDefMainLayer* lobby = BottomDefMainLayer::layer)
        lobby->setVisible(false);
    setVisible(true);
    // Read once from the battle's own list, so the battle must have filled that list before it
    // calls readyDef.
    counts[enteredSide].reset(static_cast<int>(ActionLayer::vecActionGster[enteredSide].size()));
    countImages[enteredSide]->setVisible(true);
    // askStop and endDef stop this update by the same key, so the name must match in all three
    // places. At 0.1 seconds it runs about ten times a second.
    schedule(
        "targetHpBar",
        [this](float) {
            fightOverlay::followBattle(counts, teams);
            if (markValue)
                markValue->setString(GameMaster::toStringCommaEx(marksSoFar()));
        },
        tickSeconds);
}

// Buttons not yet bound are passed over. Enabling also brings the support panel up; disabling
// leaves that panel as it is.
void BottomPvPInGameLayer::enableBackButton(bool enabled)
{
    for (engine::Button* button : backButtons)
        if (button)
            button->setEnabled(enabled);
    if (enabled)
        showSupport(true);
}

void BottomPvPInGameLayer::touchBackButton(bool rangers)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    engine::Button* button = backButtons[rangers ? 1 : 0];
    // Called for both kinds because it starts the pull-back, but only the rangers' rest uses the
    // returned time: a walk of 2 seconds keeps their button off for 2.5.
    const float walk = AObject::objectDefenceBack(rangers);
    button->setEnabled(false);
    const float rest = rangers ? walk + rangedRest : static_cast<float>(PvpFightFigures::lad);
    // Held weakly, so the waiting action neither keeps the button alive nor touches it once it is
    // gone.
    engine::Weak<engine::Button> weak(button);
    button->runAction(act::after(rest, [weak] {
        if (engine::Button* again = weak.get())
            again->setEnabled(true);
    }));
}

// Does nothing before the fight is ready or after it has ended. The support panel is hidden while
// the question stands and returns on any answer but yes.
void BottomPvPInGameLayer::askStop()
{
    if (ended || !ready)
        return;
    showSupport(false);
    const ActionLayer* battle = ActionLayer::layer;
    const int kills = battle ? battle->defenceKills : 0;
    // Exactly the limit still counts as giving up; one kill more keeps the result. The choice is
    // made when the question opens and is captured, so its wording and its effect agree.
    const bool keeps = kills > defenceScore::mostGivenUp;
    popupBottomModal(modalQuestion, stopHeight, textOf(keeps ? "#QuestionStop" : "#RankGiveup"), {},
                     [keeps](int answer) {
                         // The overlay may have ended or gone while the question stood open, so
                         // the answer looks it up again and does not hold a pointer to it.
                         if (!layer || layer->ended)
                             return;
                         if (answer != answerYes) {
                             showSupport(true);
                             return;
                         }
                         // Set before the battle is told to complete, because endDef reads it to
                         // choose between payout and plain exit.
                         layer->gaveUp = !keeps;
                         layer->unschedule("targetHpBar");
                         if (ActionLayer* fight = ActionLayer::layer)
                             fight->startDefenceComplete();
                     });
}

void BottomPvPInGameLayer::httpDef(int kills)
{
    leagueRequests::reportDefenceRun(kills);
}

void BottomPvPInGameLayer::endDef(int kills)
{
    if (ended)
        return;
    // Set before anything is paid, so a second call returns above without a second reward.
    ended = true;
    DataLoader::getInstance()->playSound("sfx_ingame_def_end");
    showSupport(false);
    unschedule("targetHpBar");
    // A given-up fight reports 0 kills, adds no gems or marks and closes at once without the
    // result popup.
    if (gaveUp) {
        httpDef(0);
        close();
        return;
    }
    // Compared with the standing before this fight is reported. With a best of 500, 500 kills show
    // nothing and 501 show the result for about a second: 0.2 fading in, 0.8 held.
    if (league.standing().kill < kills) {
        result->setOpacity(0);
        result->setVisible(true);
        result->runAction(act::sequence({act::fadeIn(bestFadeIn), act::delay(bestHold), act::hide()}));
    }
    UserDataManager* user = UserDataManager::getInstance();
    const stEtc* reward = DataLoader::getInstance()->getEtcData(systemKey::PvPSucc);
    // A missing reward record pays 0 gems and the rest of the payout goes on.
    const int gems = reward ? reward->buyGem.get() : 0;
    user->addGem(gems, false, false);
    // Worked out from the kills handed in, not from the battle's counter that marksSoFar reads.
    const std::int64_t marks = defenceScore::marksFor(kills, UserDataManager::rebornToolBuffRate, doubleRewards());
    leagueRequests::reportDefenceEnd(kills, marks);
    if (marks > 0) {
        user->addLifetimeMarks(marks);
        user->addMarkValue(marks, false);
    }
    // Redrawn only after both balances have changed; the save below likewise takes in gems and
    // marks together.
    if (MainScene* scene = MainScene::layer) {
        scene->dataSetGem();
        scene->dataSetMark();
    }
    user->saveUserInfo(true, true, true);
    auto popup = BottomDefResultPopup::create();
    // The overlay stays beneath the popup and closes from this callback, which finds it through
    // the static pointer.
    popup->dataSet(GameMaster::toStringCommaEx(std::int64_t{gems}), GameMaster::toStringCommaEx(marks),
                   textOf("#DefKillCount") + " : " + std::to_string(kills), [](int) {
                       if (layer)
                           layer->close();
                   });
    addChild(popup, resultZ);
}
