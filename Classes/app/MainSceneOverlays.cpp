/*
 * Drives the overlays that MainScene lays over a battle: the banner of a round or mode, the
 * defence kill counter, the support call and the strong-box offer, and takes in the figures of a
 * PvP fight. bindOverlays looks up the nodes and records their resting places, which the later
 * methods animate to and from, so it has to run first. startRound shows the banner and the support
 * panel, and startRoundComplete puts the panel and an open offer away. A strong box goes from
 * showRewardStrongBox through a tap and a video to rewardTouchMovieStrongBox, with its kind and
 * amount kept in members meanwhile.
 */
#include "app/MainScene.h"

#include "app/ScreenTools.h"
#include "battle/ActionLayer.h"
#include "battle/TalkBubbles.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "net/ANative.h"
#include "net/FightFigures.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

namespace act = engine::act;

// The banner: in from the sides in a fifth of a second, a second at rest, out the other way.
constexpr float bannerFirstWait = 0.15f;
constexpr float bannerMoveSeconds = 0.2f;
constexpr float bannerRestSeconds = 1;
constexpr int bannerDimOpacity = 100;
// A banner with no preview line under its text sits this much lower.
constexpr float bannerLowered = 8;
/// The banner stands at most this share of the battle band below the screen's top.
constexpr float bannerBandShare = 0.62f;
/// The banner's top stays this far under the top bar's labels, and shrinks to no less than this share to fit.
constexpr float bannerClearance = 6;
constexpr float bannerSmallest = 0.7f;
constexpr float bannerGrownFont = 10;
/// The banner's text keeps this far from each side of the screen.
constexpr float bannerSideRoom = 40;
constexpr engine::Color bannerRed{255, 0, 0, 255};
constexpr engine::Color bannerGreen{150, 255, 150, 255};
constexpr engine::Color bannerYellow{255, 255, 0, 255};
constexpr engine::Color bannerPink{255, 120, 255, 255};
constexpr std::int64_t hundredthRound = 100;
/// Rounds from which the banner previews the marks of a rebirth.
constexpr std::int64_t previewFromRound = 50;
constexpr std::int64_t lateRound = 5000;
constexpr double lateRoundGrowth = 1.2 / 1'000'000;
constexpr double largestPreviewFactor = 5;
constexpr double marksPerRound = 500;
constexpr std::int64_t previewMultiplier = 5;
constexpr float previewGap = 18;

// The kill counter pops on every kill.
constexpr float killRestScale = 0.75f;
constexpr float killPopSeconds = 0.05f;
constexpr float killHoldSeconds = 0.35f;
constexpr float killSettleSeconds = 0.025f;
/// The defence overlay reports every so many kills.
constexpr int killReportStep = 1000;

// The support call cools down for a minute.
constexpr int supportCooldownSeconds = 60;
constexpr engine::Color coolingTint{100, 100, 100, 255};
constexpr engine::Color plainTint{255, 255, 255, 255};
// One key both starts and cancels the count-down, so the two calls have to name the same one.
constexpr std::string_view supportSchedule = "supportSchedule";

// The strong-box offer stays out five seconds.
constexpr float boxSlideSeconds = 0.25f;
constexpr float boxElasticPeriod = 0.3f;
constexpr float boxOutSeconds = 5;
constexpr float boxEaseRate = 0.1f;
constexpr float minimumValueSize = 14;
constexpr float movieLabelSize = 24;
constexpr float movieLabelMargin = 24;
constexpr int skullBoxRequest = 59;
constexpr int fameBoxRequest = 93;
/// The skull bonus that a box's requests name stays within this.
constexpr int boxSkullBonusLimit = 50;
/// A video's gems are not given when they would take the balance past this.
constexpr std::int64_t mostGems = 999'999'999;
constexpr std::uint64_t doubled = 2;
constexpr std::uint64_t tripled = 3;

/// The banner's text of a mode's start, or of a round for every kind not listed.
std::string bannerText(int kind, int variant, std::int64_t round)
{
    // The variant matters only to war and real, and the round only to the default text; the other
    // modes ignore both.
    switch (kind) {
    case battleMode::defence: return textOf("#DefenceStart");
    case battleMode::pvp: return textOf("#PvpAStart");
    case battleMode::elite: return textOf("#PvpEStart");
    case battleMode::group: return textOf("#PvpGStart");
    case battleMode::train: return textOf("#TrainStart");
    case battleMode::war: return textOf(variant == 0 ? "#WarStart" : variant == 1 ? "#WarSecondWave" : "#WarLaterWave");
    case battleMode::real: return textOf(variant == 0 ? "#EventPvpStart" : "#WarSStart");
    case battleMode::practice: return textOf("#PracticeStart");
    default: return formatText(textOf("#RoundBanner"), {round});
    }
}

/// Whether a strong box of that reward multiplies by three rather than two.
bool triples(int reward)
{
    // The label on the movie button and the payout after the video both ask here, which keeps the
    // promised multiple and the paid one in step.
    return reward == static_cast<int>(RewardType::Skull) || reward == static_cast<int>(RewardType::Fame);
}

} // namespace

// Both hooks are static and may be empty, so they are tested before every call here.
std::function<void(int)> MainScene::defenceKillsReported;
std::function<void(bool)> MainScene::defenceBackEnabled;

// The banner's nodes must exist in the layout, while the kill counter, support panel and info box
// may be missing. The methods that open those overlays test for them and do nothing without them.
void MainScene::bindOverlays()
{
    startBackImage = topCNode->child("startBackImage");
    startLabel = topCNode->child<engine::Text>("startLabel");
    rebirthMarkLabel = startLabel->child<engine::Text>("rebirthMarkLabel");
    // On a short screen the banner rises with the shorter battle band, clear of the support call below it.
    const float band = visibleSize.height - GameMaster::getInstance()->getListPos().y;
    // Heights under topCNode are negative, counted down from the top. With a band of 400 the limit
    // is -248: a banner laid out at -300 is lifted by 52, and one at -200 already stands high
    // enough and keeps its place.
    const float lift = std::max(0.0f, -band * bannerBandShare - startBackImage->getPositionY());
    bannerBackHome = startBackImage->getPosition() + engine::Vec2{0, lift};
    bannerLabelHome = startLabel->getPosition() + engine::Vec2{0, lift};
    // It also keeps under the top bar's lowest labels; where the band leaves it too little room it stands lower
    // and thinner.
    const engine::Node* lowestButton = topRNode->getChildByName("medalButton");
    const engine::Node* lowestLabel = lowestButton ? lowestButton->findChild<engine::Text>("label") : nullptr;
    const engine::Node* support = overLineNode->getChildByName("supportPanel");
    if (lowestLabel && support) {
        const float height = startBackImage->getContentSize().height;
        // The label and the support panel hang under other parents, so both heights go through
        // world space into topCNode's before they can be compared with the banner.
        const float ceiling =
            topCNode->convertToNodeSpace(lowestLabel->convertToWorldSpace({0, 0})).y - bannerClearance;
        const float floor =
            topCNode->convertToNodeSpace(support->convertToWorldSpace({0, support->getContentSize().height})).y;
        if (bannerBackHome.y + height / 2 > ceiling) {
            // With a ceiling of -100, a floor of -160 and a back 80 high, the scale is 60 / 80 =
            // 0.75 and the middle lands at -100 - 30 = -130. When the room calls for less than 0.7
            // the scale stops there, and the banner reaches below the floor rather than become
            // unreadable.
            const float scale = std::clamp((ceiling - floor) / height, bannerSmallest, 1.0f);
            const float middle = ceiling - height * scale / 2;
            // The text's offset from the middle of the back shrinks with the back. This must be
            // worked out before bannerBackHome.y is overwritten on the next line.
            bannerLabelHome.y = middle + (bannerLabelHome.y - bannerBackHome.y) * scale;
            bannerBackHome.y = middle;
            // The back still crosses the whole street; only its height and the text shrink.
            startBackImage->setContentSize({startBackImage->getContentSize().width, height * scale});
            startLabel->setScale(scale);
        }
    }
    startBackImage->setPosition(bannerBackHome);
    startLabel->setPosition(bannerLabelHome);
    bannerFontSize = startLabel->getFontSize();
    bannerColor = startLabel->getTextColor();
    localFontTTF(startLabel);
    // Read after localFontTTF, so that a size changed by it is the one every later banner starts
    // from.
    bannerFontSize = startLabel->getFontSize();
    // Half the screen plus half the node's own width puts each just past an edge: the back waits
    // on the left, the label on the right.
    startBackImage->setPositionX(-(visibleSize.width / 2 + startBackImage->getContentSize().width / 2));
    startLabel->setPositionX(visibleSize.width / 2 + startLabel->getContentSize().width / 2);

    killLabel = topCNode->getChildByName("killLabel");
    if (killLabel) {
        killValue = killLabel->child<engine::Text>("killValue");
        killValue->setScale(0.5f);
    }

    supportPanel = overLineNode->getChildByName("supportPanel");
    if (supportPanel) {
        supportButton = supportPanel->child<engine::Button>("supportButton");
        supportButton->setZoomScale(-0.1f);
        supportButton->onTap([this] { touchSupportButton(); });
        localFitWidthText(supportButton, "supportLabel", minimumValueSize);
        supportButton->child("supportRemain")->setVisible(false);
        // The greyed button keeps its count-down bright; its icon greys with it.
        supportButton->setCascadeColorEnabled(false);
    }

    infoBox = topRNode->getChildByName("infoBox");
    if (infoBox) {
        infoBoxShowX = infoBox->getPositionX();
        // The hidden place mirrors the shown one across the parent's origin, one box width further
        // on: a box 200 wide that shows at -110 hides at 310.
        infoBoxHideX = infoBox->getContentSize().width - infoBoxShowX;
        infoBox->setPositionX(infoBoxHideX);
        localText(infoBox->findChild<engine::Text>("infoTitle"));
        movieButton = infoBox->child<engine::Button>("movieButton");
        movieButton->onTap([this] { touchMovieStrongBox(); });
        // A tap anywhere on the box counts as a tap on its button, provided the layout made the
        // box a widget.
        if (auto* box = dynamic_cast<engine::Widget*>(infoBox))
            box->onTap([this] { touchMovieStrongBox(); });
    }
}

// Marks are round x 500 x factor, cut to a whole number, then raised by the player's bonuses and
// multiplied by 5. The factor is the stage's rebornBonus; past round 5000 it also grows with the
// round and is held to 5 at most. At round 6000 with a bonus of 1 the factor is 1.0072, giving
// about 3,021,600 marks and a preview of about 15,108,000. Without stage data the bonus is 0, so
// the preview is 0 up to round 5000.
std::int64_t MainScene::rebirthMarkPreviewFor(std::int64_t round)
{
    const stStage* stage = DataLoader::getInstance()->getStageData(static_cast<int>(round));
    const double bonus = stage ? stage->rebornBonus : 0;
    double factor = bonus;
    if (round > lateRound)
        factor = std::min(bonus + static_cast<double>(round) * lateRoundGrowth, largestPreviewFactor);
    double marks = std::trunc(static_cast<double>(round) * marksPerRound * factor);
    const UserDataManager* user = UserDataManager::getInstance();
    // The two rates are summed and used as a multiplier only when the sum exceeds 1, so small or
    // absent bonuses never lower the marks.
    const double extra = UserDataManager::rebornToolBuffRate + user->subeBonus;
    if (extra > 1)
        marks = std::trunc(marks * extra);
    const double total = marks * previewMultiplier;
    // As a double this limit rounds up to 2^63, so the strict comparison below lets through only
    // totals under 2^63, which the final cast can hold. Its negated form also sends a NaN to the
    // largest figure.
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    // Beyond the signed range the preview shows the largest figure.
    if (!(total < static_cast<double>(largest)))
        return largest;
    return static_cast<std::int64_t>(total);
}

// The short form for callers that have nothing to run when the banner leaves.
void MainScene::showStartRoundEffect(int kind, int value)
{
    showStartRoundEffect(kind, {}, value);
}

// Restarts the banner from off screen with the text, colour and height of the given kind. The
// callback runs once the rest is over; it is not called when the label is unbound, nor when
// another banner replaces this one before that moment.
void MainScene::showStartRoundEffect(int kind, std::function<void()> callback, int variant)
{
    if (!startLabel)
        return;
    for (engine::Node* node : {static_cast<engine::Node*>(startBackImage), static_cast<engine::Node*>(startLabel)}) {
        // Move and fade carry separate tags because they run side by side on the same node.
        // Stopping both keeps a banner that is still on its way from pulling against the new one.
        node->stopActionByTag(bannerMoveTag);
        node->stopActionByTag(bannerFadeTag);
        node->setVisible(true);
    }
    // The previous banner may have grown the font or shrunk it to fit, so the size is reset before
    // the new text is set.
    startLabel->setFontSize(bannerFontSize);
    const std::int64_t round = UserDataManager::getInstance()->getRoundValue();
    startLabel->setString(bannerText(kind, variant, round));
    float targetY = bannerLabelHome.y;
    rebirthMarkLabel->setVisible(false);
    // Ordinary rounds are whatever lies outside the span from versus to outgoingClub, with defence
    // taken out by name. A mode numbered outside that span gets the round colours and the rebirth
    // preview.
    const bool rounds = kind != battleMode::defence && (kind < battleMode::versus || kind > battleMode::outgoingClub);
    if (rounds) {
        // The layout's colour on ordinary rounds, red on every hundredth.
        startLabel->setTextColor(round % hundredthRound == 0 ? bannerRed : bannerColor);
        if (round >= previewFromRound) {
            const std::int64_t preview = rebirthMarkPreviewFor(round);
            rebirthMarkPreview.set(preview);
            rebirthMarkLabel->setString(GameMaster::toStringCommaEx(preview));
            rebirthMarkLabel->setVisible(true);
        } else {
            targetY -= bannerLowered;
        }
    } else if (kind == battleMode::war) {
        startLabel->setTextColor(bannerYellow);
        startLabel->setFontSize(bannerFontSize + bannerGrownFont);
        targetY -= bannerLowered;
    } else if (kind == battleMode::outgoingGroup || kind == battleMode::outgoingClub) {
        // The hook may be unset, and a count of 0 makes a wave numbered from 0 pass as the last.
        // Waves count from 0 here but from 1 on screen: of 3 waves, variant 0 reads as 1 of 3 and
        // variant 2 is the boss. The text replaces the one bannerText gave.
        const int last = OutgoingCampaign::waveCount ? OutgoingCampaign::waveCount() : 0;
        const bool boss = variant + 1 >= last;
        startLabel->setString(boss ? textOf("#BossWave") : formatText(textOf("#WaveBanner"), {variant + 1, last}));
        startLabel->setTextColor(boss ? bannerRed : bannerPink);
        startLabel->setFontSize(bannerFontSize + bannerGrownFont);
        targetY -= bannerLowered;
    } else {
        startLabel->setTextColor(bannerGreen);
    }
    // However long the words of a language, the text crosses the street whole, inside the ribbon's folded ends.
    const float room = (visibleSize.width - 2 * bannerSideRoom) / startLabel->getScale();
    AUtil::fitTextCustomSizeWidth(startLabel, room, bannerFontSize * bannerSmallest);
    const engine::Size label = startLabel->getContentSize();
    // The preview is a child of the label and uses its coordinates, so it can be centred only
    // after the fitting has settled the label's width.
    rebirthMarkLabel->setPosition(label.width / 2, -previewGap);

    const float halfScreen = visibleSize.width / 2;
    const float backHalf = startBackImage->getContentSize().width / 2;
    const float labelHalf = label.width / 2;
    startBackImage->setPositionX(-(halfScreen + backHalf));
    startLabel->setPosition(halfScreen + labelHalf, targetY);
    engine::Weak<MainScene> weak(this);
    // The back enters from the left and leaves on the right while the label crosses the other way.
    // The call stands between the rest and the exit, so the callback runs 0.15 + 0.2 + 1 = 1.35
    // seconds after the start, with the banner still in place.
    startBackImage->runAction(
        act::sequence({act::delay(bannerFirstWait),
                       act::ease(act::moveTo(bannerMoveSeconds, bannerBackHome), engine::easing::exponentialIn),
                       act::delay(bannerRestSeconds), act::call([callback = std::move(callback)] {
                           DataLoader::getInstance()->playSound("sfx_ui_slide");
                           if (callback)
                               callback();
                       }),
                       act::ease(act::moveTo(bannerMoveSeconds, {halfScreen + backHalf, bannerBackHome.y}),
                                 engine::easing::backIn)}),
        bannerMoveTag);
    startLabel->runAction(
        act::sequence(
            {act::delay(bannerFirstWait),
             act::ease(act::moveTo(bannerMoveSeconds, {bannerLabelHome.x, targetY}), engine::easing::exponentialIn),
             act::delay(bannerRestSeconds),
             act::ease(act::moveTo(bannerMoveSeconds, {-(halfScreen + labelHalf), targetY}), engine::easing::backIn)}),
        bannerMoveTag);
    // The fade repeats the waits and durations of the move. If one of them changes in only one
    // sequence, the banner is no longer fully opaque exactly while it rests.
    for (engine::Node* node : {static_cast<engine::Node*>(startBackImage), static_cast<engine::Node*>(startLabel)}) {
        node->setOpacity(bannerDimOpacity);
        node->runAction(
            act::sequence({act::delay(bannerFirstWait), act::fadeTo(bannerMoveSeconds, 255),
                           act::delay(bannerRestSeconds), act::fadeTo(bannerMoveSeconds, bannerDimOpacity)}),
            bannerFadeTag);
    }
    DataLoader::getInstance()->playSound("sfx_ui_slide");
}

void MainScene::startRound()
{
    // The empty callback in the next call also selects the overload that takes a variant.
    dataSetRound();
    showStartRoundEffect(battleMode::rounds, {}, 0);
    showSupportPanel();
}

void MainScene::startRoundComplete()
{
    hideSupportPanel();
    if (!isInfoBoxOpen || !infoBox)
        return;
    // Stopping the actions also drops the pending call from showRewardStrongBox that would close
    // the offer. The flag and the neighbouring buttons are therefore restored by hand below;
    // otherwise those buttons would stay dead.
    infoBox->stopAllActions();
    DataLoader::getInstance()->playSound("sfx_ui_slide");
    infoBox->runAction(act::ease(act::moveTo(boxSlideSeconds, {infoBoxHideX, infoBox->getPositionY()}),
                                 engine::easing::rateOut(boxEaseRate)));
    isInfoBoxOpen = false;
    setStrongBoxNeighboursTouchable(true);
}

void MainScene::showKillLabel()
{
    if (!killLabel)
        return;
    killLabel->setVisible(true);
    killValue->setScale(killRestScale);
    killValue->setString("0");
    // The fighters' talk keeps clear of the counter, which would hide it.
    TalkBubbles::overhead = {killLabel->getTransformToWorld() * engine::Rect{{0, 0}, killLabel->getContentSize()}};
}

void MainScene::hideKillLabel()
{
    if (killLabel)
        killLabel->setVisible(false);
    TalkBubbles::overhead.clear();
}

// Quick kills overlap the pop, so the running one is stopped and the scale put back before the
// next begins. The report fires only when the count lands exactly on a multiple of 1000: a step
// from 999 to 1001 would pass it by, and a count of 0 would set it off.
void MainScene::setKillLabel(int kills)
{
    if (!killLabel)
        return;
    killValue->stopAllActions();
    killValue->setScale(killRestScale);
    killValue->setString(GameMaster::toStringCommaEx(kills));
    killValue->runAction(act::sequence({act::ease(act::scaleTo(killPopSeconds, 1), engine::easing::backOut),
                                        act::delay(killHoldSeconds), act::scaleTo(killSettleSeconds, killRestScale)}));
    DataLoader::getInstance()->playSound("sfx_ui_slide");
    if (kills % killReportStep == 0 && defenceKillsReported)
        defenceKillsReported(kills);
}

// Undoes what touchSupportButton greyed, hid and disabled. It does not test supportPanel, so
// callers must know that the panel exists.
void MainScene::showSupportIdle()
{
    supportPanel->setColor(plainTint);
    supportButton->setColor(plainTint);
    supportButton->child("supportIcon")->setColor(plainTint);
    supportButton->setEnabled(true);
    supportButton->child("supportLabel")->setVisible(true);
    supportButton->child("supportRemain")->setVisible(false);
}

void MainScene::touchSupportButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    supportPanel->setColor(coolingTint);
    supportButton->setColor(coolingTint);
    supportButton->child("supportIcon")->setColor(coolingTint);
    supportButton->setEnabled(false);
    supportButton->child("supportLabel")->setVisible(false);
    auto* remain = supportButton->child<engine::Text>("supportRemain");
    remain->setVisible(true);
    remain->setString(formatText("%02d:%02d", {supportCooldownSeconds / 60, supportCooldownSeconds % 60}));
    // The first tick finds 60 and shows 00:59, the 59th finds 2 and shows 00:01, and the 60th
    // finds 1 and makes the button ready again. The text 01:00 is set above because the first tick
    // comes a second later.
    supportRemainSecs = supportCooldownSeconds;
    supportPanel->schedule(
        supportSchedule,
        [this](float) {
            const int left = supportRemainSecs;
            supportRemainSecs = left - 1;
            if (left >= 2) {
                supportButton->child<engine::Text>("supportRemain")
                    ->setString(formatText("%02d:%02d", {(left - 1) / 60, (left - 1) % 60}));
                return;
            }
            showSupportIdle();
            supportPanel->unschedule(supportSchedule);
        },
        1, supportCooldownSeconds);
    if (ActionLayer::layer)
        ActionLayer::layer->onActionSupport();
}

// Unlike hideSupportPanel, this also cancels a running cool-down, so the next time the panel shows
// its button is ready.
void MainScene::resetSupportPanel()
{
    if (!supportPanel)
        return;
    supportPanel->setVisible(false);
    supportPanel->unschedule(supportSchedule);
    supportRemainSecs = 0;
    showSupportIdle();
}

// Leaves the count-down scheduled, so hiding the panel between rounds does not hand out a fresh
// support call.
void MainScene::hideSupportPanel()
{
    if (supportPanel)
        supportPanel->setVisible(false);
}

void MainScene::showSupportPanel()
{
    if (supportPanel)
        supportPanel->setVisible(true);
}

void MainScene::enableBackButton(bool enabled)
{
    if (defenceBackEnabled)
        defenceBackEnabled(enabled);
}

void MainScene::setStrongBoxNeighboursTouchable(bool touchable)
{
    std::vector<engine::Node*> neighbours{topRNode->getChildByName("chatButton"),
                                          topRNode->getChildByName("giftButton"),
                                          topRNode->getChildByName("medalButton")};
    // The two buttons on the left are included only while isTopMenuLabel is false. Names that the
    // layout lacks come back null and are skipped below.
    if (!isTopMenuLabel) {
        neighbours.push_back(topLNode->getChildByName("outgoingButton"));
        neighbours.push_back(topLNode->getChildByName("noteButton"));
    }
    for (engine::Node* button : neighbours)
        if (button)
            button->setTouchEnabled(touchable);
}

bool MainScene::isReadyADS() const
{
    return ANative::getInstance()->isReadyADS();
}

bool MainScene::isReadyVideoADS() const
{
    return ANative::getInstance()->isReadyVideoADS();
}

// Shows the offer for a box of the given kind and amount, replacing one still on screen. The
// neighbouring buttons are off while it stands out and come back as it starts to leave, after the
// slide in and five seconds of rest.
void MainScene::showRewardStrongBox(int kind, std::uint64_t amount)
{
    if (!infoBox)
        return;
    strongBoxReward = kind;
    strongBoxValue.set(amount);
    isInfoBoxOpen = true;
    // Cleared only here, so one offer starts at most one video, however often it is tapped.
    isMoviePending = false;
    auto* label = movieButton->child<engine::Text>("label");
    label->setString(textOf(triples(kind) ? "#Get3X" : "#Get2X"));
    label->setFontSize(movieLabelSize);
    AUtil::fitTextCustomSizeWidth(label, movieButton->getContentSize().width - movieLabelMargin, minimumValueSize);
    // The ticket picture and the full figure are the defaults for a kind not listed below; gold
    // alone uses the short form of the number.
    std::string picture = "main_ticket.png";
    std::string value = GameMaster::toStringCommaEx(static_cast<std::int64_t>(amount));
    switch (kind) {
    case static_cast<int>(RewardType::Gold):
        picture = "money_gold.png";
        value = GameMaster::toStringShortText(static_cast<std::int64_t>(amount));
        break;
    case static_cast<int>(RewardType::Gem): picture = "money_gem.png"; break;
    case static_cast<int>(RewardType::Skull): picture = "money_skull.png"; break;
    case static_cast<int>(RewardType::Fame): picture = "money_fame.png"; break;
    default: break;
    }
    if (auto* image = infoBox->findChild<engine::Sprite>("infoImage")) {
        // The size is kept and put back so that the new frame fills the layout's box whatever its
        // own size.
        const engine::Size box = image->getContentSize();
        image->setFrame(picture);
        image->setContentSize(box);
    }
    auto* figure = infoBox->child<engine::Text>("infoValue");
    figure->setString(value);
    AUtil::fitTextCustomSizeWidth(figure, minimumValueSize);
    setStrongBoxNeighboursTouchable(false);

    infoBox->stopAllActions();
    infoBox->setTouchEnabled(true);
    movieButton->setTouchEnabled(true);
    DataLoader::getInstance()->playSound("sfx_ui_slide");
    const float y = infoBox->getPositionY();
    // The call comes seconds later, when the scene may be gone, hence the weak reference.
    engine::Weak<MainScene> weak(this);
    infoBox->runAction(act::sequence(
        {act::ease(act::moveTo(boxSlideSeconds, {infoBoxShowX, y}), engine::easing::elasticOut(boxElasticPeriod)),
         act::delay(boxOutSeconds), act::call([weak] {
             if (MainScene* scene = weak.get()) {
                 DataLoader::getInstance()->playSound("sfx_ui_slide");
                 scene->isInfoBoxOpen = false;
                 scene->setStrongBoxNeighboursTouchable(true);
             }
         }),
         act::ease(act::moveTo(boxSlideSeconds, {infoBoxHideX, y}), engine::easing::rateOut(boxEaseRate))}));
}

void MainScene::touchMovieStrongBox()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (isMoviePending)
        return;
    infoBox->setTouchEnabled(false);
    movieButton->setTouchEnabled(false);
    isMoviePending = true;
    // The callback captures nothing and looks at the static layer when the video ends, so it
    // neither keeps this scene alive nor touches one that has gone. A video that ends without a
    // reward leaves the offer spent.
    ANative::getInstance()->showADS([](const std::string&, bool rewarded) {
        if (layer && rewarded)
            layer->rewardTouchMovieStrongBox();
    });
}

void MainScene::rewardTouchMovieStrongBox()
{
    // The box paid once when it opened; the video adds the rest of the multiple.
    const std::uint64_t extra = strongBoxValue.get() * ((triples(strongBoxReward) ? tripled : doubled) - 1);
    if (extra == 0)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // Counted before the kinds part ways, so a video whose gems are then refused still counts.
    user->setBoxAds(user->getBoxAds() + 1);
    switch (strongBoxReward) {
    case static_cast<int>(RewardType::Gold): showGoldUpEffect(static_cast<std::int64_t>(extra)); break;
    case static_cast<int>(RewardType::Gem):
        // The sum is made in 64 bits and checked before anything is narrowed to int. From
        // 999,999,990 gems an extra 5 is given, but an extra 10 would make 1,000,000,000 and is
        // refused whole, not cut down to the limit.
        if (const std::int64_t balance = user->getGem() + static_cast<std::int64_t>(extra);
            balance >= 1 && balance <= mostGems) {
            user->addGem(static_cast<int>(extra), false, true);
            dataSetGem();
            showGemUpEffect(static_cast<int>(extra));
        }
        break;
    case static_cast<int>(RewardType::Skull):
    case static_cast<int>(RewardType::Fame): {
        const bool skulls = strongBoxReward == static_cast<int>(RewardType::Skull);
        const auto amount = static_cast<std::int64_t>(extra);
        // The server pays the box it saw opened; the request only says that its video was watched.
        engine::ValueMap body{{"get", std::string("movie")}, {"isEvent1st", 1}};
        if (skulls)
            body["boxSkull"] = std::clamp(UserDataManager::boxSkullValue.get(), 0, boxSkullBonusLimit);
        // Nothing is shown until the reply says ret 1. The effect then shows the amount worked out
        // here, while the new balance comes from the reply. The layer is tested again because the
        // reply may outlive the scene.
        sendRequest(skulls ? skullBoxRequest : fameBoxRequest, body,
                    [skulls, amount](int, bool ok, const engine::ValueMap& reply) {
                        if (!layer || !ok || intOf(reply, "ret") != 1)
                            return;
                        if (skulls) {
                            layer->showSkullUpEffect(static_cast<int>(amount));
                            layer->dataSetSkull(int64Of(reply, "skull"));
                        } else {
                            layer->fameGained(amount, int64Of(reply, "fame"));
                        }
                    });
        break;
    }
    default:
        // Tickets, and any kind not listed, are added on the device and saved at once, without a
        // request to the server.
        user->ticketCount.set(user->ticketCount.get() + static_cast<int>(extra));
        user->saveUserInfo(true, false, false);
        showTicketUpEffect(static_cast<int>(extra));
        break;
    }
}

namespace {

double numberIn(const engine::ValueMap& map, std::string_view key)
{
    // A missing figure reads as 0, and the limits in setPvpTool turn that into a harmless value
    // for the figure concerned.
    const auto found = map.find(key);
    return found == map.end() ? 0 : found->second.asDouble();
}

/// Outside [low, high] a figure falls back to 1 rather than to the nearer bound.
double oneOutside(double value, double low, double high)
{
    // With bounds of 0.2 and 1, a value of 0.1 gives 1 and not 0.2. A missing figure, read as 0,
    // therefore leaves whatever it multiplies unchanged.
    return value < low || value > high ? 1 : value;
}

} // namespace

// Copies the figures of a fight into the static fields of PvpFightFigures, holding them to limits
// on the way. Each field named here is written on every call, so a figure absent this time does
// not linger from the fight before.
void MainScene::setPvpTool(const engine::ValueMap& figures)
{
    using F = PvpFightFigures;
    F::ta = numberIn(figures, "ta");
    F::th = numberIn(figures, "th");
    F::ts = numberIn(figures, "ts");
    F::tct = std::min(numberIn(figures, "tct"), 1.0);
    F::tcp = std::max(intOf(figures, "tcp"), 0);
    F::tcd = numberIn(figures, "tcd");
    F::spd = numberIn(figures, "spd");
    // These four are multipliers and may only raise: 0.8 or a missing figure becomes 1. The loop
    // has to follow the reads above, which would otherwise overwrite the floor.
    for (double* multiplier : {&F::spd, &F::ta, &F::th, &F::ts})
        *multiplier = std::max(*multiplier, 1.0);
    constexpr double lowestShare = 0.2;
    constexpr double lowestLongSkillShare = 0.05;
    F::sad = oneOutside(numberIn(figures, "sad"), lowestShare, 1);
    F::lad = oneOutside(numberIn(figures, "lad"), lowestShare, 1);
    F::shd = oneOutside(numberIn(figures, "shd"), lowestShare, 1);
    F::lhd = oneOutside(numberIn(figures, "lhd"), lowestShare, 1);
    F::ssd = oneOutside(numberIn(figures, "ssd"), lowestShare, 1);
    // This share alone may go as low as 0.05: 0.1 stands here, where for ssd it would turn into 1.
    F::lsd = oneOutside(numberIn(figures, "lsd"), lowestLongSkillShare, 1);
    constexpr int mostCritChanceCut = 20;
    constexpr double mostCritTimeCut = 0.6;
    constexpr double mostSpeedCut = 0.4;
    constexpr double mostReduction = 0.09;
    constexpr double mostLongRange = 0.3;
    // Cuts are held to the nearer bound instead of falling back: 25 becomes 20, and a missing one
    // stays 0, which cuts nothing.
    F::tcpd = std::clamp(intOf(figures, "tcpd"), 0, mostCritChanceCut);
    F::tctd = std::clamp(numberIn(figures, "tctd"), 0.0, mostCritTimeCut);
    F::spdd = std::clamp(numberIn(figures, "spdd"), 0.0, mostSpeedCut);
    F::cdd = oneOutside(numberIn(figures, "cdd"), lowestShare, 1);
    F::ad = std::max(numberIn(figures, "ad"), 0.0);
    F::add = std::max(numberIn(figures, "add"), 0.0);
    F::rd = std::clamp(numberIn(figures, "rd"), 0.0, mostReduction);
    F::bup = std::max(numberIn(figures, "bup"), 0.0);
    F::fd = std::max(numberIn(figures, "fd"), 0.0);
    F::lr = std::clamp(numberIn(figures, "lr"), 0.0, mostLongRange);
    F::knock = std::clamp(numberIn(figures, "knock"), 0.0, 1.0);
    F::knockR = std::clamp(numberIn(figures, "knockR"), 0.0, 1.0);
    constexpr int mostAttackCritChance = 30;
    engine::ValueMap extra;
    // The last two figures come nested under ext1. When that is absent or not a map, extra stays
    // empty and both end up 0.
    if (const auto found = figures.find("ext1"); found != figures.end() && found->second.isMap())
        extra = found->second.asValueMap();
    F::acp = std::clamp(intOf(extra, "acp"), 0, mostAttackCritChance);
    F::acd = std::max(numberIn(extra, "acd"), 0.0);
}
