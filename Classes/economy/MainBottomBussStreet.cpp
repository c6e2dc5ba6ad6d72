// The little street over the business tab: passers-by with their lines and now and then a gift, the counter girl's
// lines, and the blinking lights.

#include "economy/MainBottomBussLayer.h"

#include "app/MainScene.h"
#include "battle/ActionLayer.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/EconomyRules.h"
#include "economy/WorkerFigure.h"
#include "engine/action/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Layout.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <cstdlib>

namespace act = engine::act;

namespace {

/// A passer's figure carries this tag.
constexpr int figureTag = 1;
constexpr int giftTag = 100;
constexpr int giftZ = 100;
constexpr int valueTextZ = 10000;
constexpr int shadowOpacity = 100;
/// Walking takes this long a point.
constexpr float secondsPerPoint = 0.04f;
/// A passer who waits for the one ahead starts this long a point of the other's way.
constexpr float waitPerPoint = 0.03f;
constexpr float pauseSeconds = 1.5f;
constexpr float lineSeconds = 3.5f;
constexpr long targetSpread = 200;
constexpr long backTargetSpread = 100;
constexpr float stepOnMinimum = 80;
constexpr long stepOnSpread = 120;
// Only walkingIn makes the other passer wait. walkingOn holds from the first stop until the next
// figure is set up, and 0, which startStreet writes, means neither.
constexpr int walkingIn = 1;
constexpr int walkingOn = 2;
constexpr int passerRow = 5;
/// Bubbles of kind 2 face left of the speaker, kind 3 right.
constexpr int bubbleLeft = 2;
constexpr int bubbleRight = 3;
constexpr float bubbleRise = 0.8f;
constexpr float bubbleOffset = 30;
constexpr float noBubbleBeyond = 0.85f;
// The draw runs from 0 to 99 and is compared with <=, so 0 to 5 win: six chances in a hundred.
constexpr long giftChance = 5;
constexpr long giftOutOf = 100;
constexpr float giftSize = 80;
constexpr float giftTurnSeconds = 3;
constexpr float giftFade = 0.5f;
constexpr float giftTakenFade = 0.25f;
constexpr float valueTextGrowth = 4;
constexpr float valueTextOutline = 4;
constexpr float valueTextRise = 30;
constexpr float valueTextSeconds = 0.5f;
constexpr long girlTalkBase = 15;
constexpr long girlTalkSpread = 15;
constexpr float girlBubbleX = 0.2f;
constexpr long counterLightBase = 7;
constexpr long counterLightSpread = 10;
constexpr long rowLightBase = 5;
constexpr long rowLightSpread = 10;
constexpr float blinkSeconds = 0.3f;
constexpr int blinkTimes = 3;
constexpr engine::Color giftGoldColor{255, 230, 0, 255};
constexpr engine::Color black{0, 0, 0, 255};

// Returns a reference to one of its own arguments, so both strings must outlive the use; the
// callers pass fields of gangster rows.
const std::string& lineOf(const std::string& first, const std::string& second, long choice)
{
    return choice == 1 ? second : first;
}

void blinkOne(engine::Node* a, engine::Node* b)
{
    engine::Node* light = (lrand48() & 1) ? b : a;
    if (light)
        light->runAction(act::blink(blinkSeconds, blinkTimes));
}

} // namespace

// Puts both passers back to the start. Actions are stopped before the children go, because the
// running sequences hold plain pointers to the figures that removeAllChildren drops.
void MainBottomBussLayer::startStreet()
{
    for (std::size_t passer = 0; passer < passerHolders.size(); ++passer) {
        engine::Node* holder = passerHolders[passer];
        holder->stopAllActions();
        holder->removeAllChildren();
        holder->setPosition(passer == 0 ? firstStart : secondStart);
        auto shadow = engine::make<engine::Sprite>("shadow.png");
        shadow->setOpacity(shadowOpacity);
        holder->addChild(shadow);
        passerStates[passer] = 0;
        passerLeaving[passer] = false;
        resetSpinePass(holder, static_cast<int>(passer));
    }
}

// Sends a fresh figure in from wherever the holder stands. That is the passer's own start on the
// first round and secondStart on later ones, since both ways off the street end there.
void MainBottomBussLayer::resetSpinePass(engine::Node* holder, int passer)
{
    const auto i = static_cast<std::size_t>(passer);
    const std::size_t other = 1 - i;
    passerStates[i] = walkingIn;
    passerLeaving[i] = false;
    float wait = 0;
    // Holds this passer back while the other still has ground to cover: 400 points left give 400 *
    // 0.03 = 12 seconds. The clamp that follows turns an overshoot into no wait.
    if (passerStates[other] == walkingIn)
        wait = (passerHolders[other]->getPositionX() - passerTargets[other].x) * waitPerPoint;
    wait = std::max(0.0f, wait);
    holder->removeChildByTag(figureTag);

    const stGangster* row = DataLoader::getInstance()->getRandomGangster(passerRow, true, false);
    passerRows[i] = nullptr;
    if (!row || row->spine.empty() || row->atlasSuper.empty())
        return;
    passerRows[i] = row;
    engine::Ref<engine::Skeleton> figure = workers::figureFrom(row->atlasSuper, row->spine);
    if (!figure)
        return;
    workers::mixBothWays(figure, "Walk", "Idle");
    figure->setAnimation("Walk", true);
    figure->setRootScaleX(1);
    holder->addChild(figure, 1, figureTag);

    passerTargets[i] = {endPoint.x + static_cast<float>(lrand48() % targetSpread), endPoint.y};
    const float walk = std::max(0.0f, (holder->getPositionX() - passerTargets[i].x) * secondsPerPoint);
    // The idle pose is queued for wait + walk seconds, the moment the move ends, since the
    // sequence below spends the same two times before the figure stands still.
    figure->addAnimation("Idle", true, wait + walk);

    engine::Skeleton* body = figure;
    const stGangster* speaker = row;
    // The first stop: wait, walk, pause, speak or offer a gift, pause, then arrive. It runs on the
    // holder and keeps a plain pointer to the figure, which hangs from that holder until
    // resetSpinePass or startStreet removes it.
    holder->runAction(act::sequence(
        {act::delay(wait), act::moveTo(walk, passerTargets[i]), act::delay(pauseSeconds),
         act::call([this, holder, body, speaker] {
             const long choice = lrand48() % 2;
             showTalkBox(holder, body, lineOf(speaker->dialog01, speaker->dialog02, choice), lineSeconds, true);
             // The figure remembers the draw, even when a gift took the line's place, so that the
             // second stop can say the other line.
             body->setUserData(choice);
         }),
         act::delay(pauseSeconds), act::call([this, holder, passer] { arrive(holder, passer); })}));
}

// Plans the leg after the first stop. A passer in the left half turns and steps on to the right by
// 80 to 199 points; one in the right half walks on left to less than 100 points from endPoint.
void MainBottomBussLayer::arrive(engine::Node* holder, int passer)
{
    const auto i = static_cast<std::size_t>(passer);
    passerStates[i] = walkingOn;
    auto* body = dynamic_cast<engine::Skeleton*>(holder->getChildByTag(figureTag));
    if (!body)
        return;
    const float x = holder->getPositionX();
    const float width = getContentSize().width;
    if (x <= width * 0.5f) {
        passerTargets[i] = {x + stepOnMinimum + static_cast<float>(lrand48() % stepOnSpread), endPoint.y};
        body->setRootScaleX(-1);
        // A step that would reach firstStart becomes a walk all the way off to secondStart. With
        // firstStart.x at 440, a step of 150 from 300 gives 450, so the passer leaves.
        if (firstStart.x <= passerTargets[i].x) {
            passerTargets[i] = secondStart;
            passerLeaving[i] = true;
        }
    } else {
        passerTargets[i] = {endPoint.x + static_cast<float>(lrand48() % backTargetSpread), endPoint.y};
    }
    const float walk = std::fabs(x - passerTargets[i].x) * secondsPerPoint;
    body->setAnimation("Walk", true);
    body->addAnimation("Idle", true, walk);
    const stGangster* row = passerRows[i];
    holder->runAction(act::sequence(
        {act::moveTo(walk, passerTargets[i]), act::delay(pauseSeconds), act::call([this, holder, body, row] {
             // The second line is the one the first stop did not say.
             const long other = (body->getUserData() + 1) % 2;
             if (row)
                 showTalkBox(holder, body, lineOf(row->dialog01, row->dialog02, other), lineSeconds, false);
         }),
         act::delay(pauseSeconds), act::call([this, holder, passer] {
             secondStop(holder, passer, passerLeaving[static_cast<std::size_t>(passer)]);
         })}));
}

// A passer already off the street is replaced at once; one still on it walks to secondStart first.
void MainBottomBussLayer::secondStop(engine::Node* holder, int passer, bool leaving)
{
    if (leaving) {
        resetSpinePass(holder, passer);
        return;
    }
    auto* body = dynamic_cast<engine::Skeleton*>(holder->getChildByTag(figureTag));
    const auto i = static_cast<std::size_t>(passer);
    passerTargets[i] = secondStart;
    const float walk = std::fabs(holder->getPositionX() - secondStart.x) * secondsPerPoint;
    if (body) {
        body->setAnimation("Walk", true);
        body->addAnimation("Idle", true, walk);
        body->setRootScaleX(-1);
    }
    holder->runAction(act::sequence(
        {act::moveTo(walk, secondStart), act::call([this, holder, passer] { resetSpinePass(holder, passer); })}));
}

// Returns the node it put up, or null when there is none: an empty text or a speaker near the
// right edge gives no bubble.
engine::Node* MainBottomBussLayer::showTalkBox(engine::Node* holder, engine::Skeleton* figure, const std::string& text,
                                               float delay, bool giftAllowed)
{
    auto* clock = TimeManager::getInstance();
    const float width = getContentSize().width;
    // The draw stands last, so it is made only when a gift is possible. A gift takes the place of
    // the line, even when showGiftBox returns null.
    if (holder != girlHolder && giftAllowed && !clock->businessList.empty() && ActionLayer::layer &&
        ActionLayer::layer->getBestRoundGold() > 0 && lrand48() % giftOutOf <= giftChance)
        return showGiftBox(holder, figure, delay);
    if (text.empty())
        return nullptr;
    const float x = holder->getPositionX();
    // On a layer 640 wide, a speaker beyond x = 544 stays silent.
    if (x > width * noBubbleBeyond)
        return nullptr;

    const float speakerHeight = figure ? figure->getBoundingBox().size.height : 0;
    const int kind = x <= width * 0.5f ? bubbleRight : bubbleLeft;
    const bool right = kind == bubbleRight;
    return bubbles.show(holder, right ? TalkBubbles::Tail::left : TalkBubbles::Tail::right, text,
                        {right ? -bubbleOffset : bubbleOffset, speakerHeight * bubbleRise}, delay, kind, kind);
}

engine::Node* MainBottomBussLayer::showGiftBox(engine::Node* holder, engine::Skeleton* figure, float delay)
{
    if (!engine::SpriteFrameCache::getInstance()->findFrame("gifticon.png"))
        return nullptr;
    auto gift = engine::make<engine::Panel>();
    gift->setContentSize({giftSize, giftSize});
    gift->setBackgroundColor({0, 0, 0, 0});
    gift->setAnchorPoint({0.5f, 0});
    gift->setTouchEnabled(true);
    auto glow = engine::make<engine::Sprite>("effect_iteamBG01.png");
    glow->setPosition(giftSize / 2, giftSize / 2);
    glow->runAction(act::forever(act::rotateBy(giftTurnSeconds, -360)));
    gift->addChild(glow, 1);
    auto box = engine::make<engine::Sprite>("gifticon.png");
    box->setPosition(giftSize / 2, giftSize / 2);
    gift->addChild(box, 2);
    gift->setPosition(0, figure ? figure->getBoundingBox().size.height : 0);
    holder->removeChildByTag(giftTag);
    holder->addChild(gift, giftZ, giftTag);
    engine::Panel* shown = gift;
    gift->onTap([this, shown, holder] { tapGift(shown, holder); });
    // Left alone, the gift stays for delay seconds, fades and removes itself; it can still be
    // tapped during that fade.
    gift->runAction(act::sequence({act::delay(delay), act::fadeTo(giftFade, 0), act::removeSelf()}));
    return gift;
}

// Pays out a gift. Touch goes off first, so a second tap during the fade cannot pay again. The
// amount comes from the best round and the number of workers at the time of the tap, not when the
// gift appeared.
void MainBottomBussLayer::tapGift(engine::Node* gift, engine::Node* holder)
{
    auto* panel = dynamic_cast<engine::Widget*>(gift);
    if (panel)
        panel->setTouchEnabled(false);
    const std::int64_t best = ActionLayer::layer ? ActionLayer::layer->getBestRoundGold() : 0;
    const auto workersNow = static_cast<int>(TimeManager::getInstance()->businessList.size());
    const std::int64_t gold = economy::giftGold(best, workersNow);
    UserDataManager::getInstance()->addGold(gold);
    if (MainScene::layer)
        MainScene::layer->dataSetGold();

    // The label is borrowed from a pool and may carry its last user's fade and colour, so both are
    // set afresh, and its font size is remembered for giving it back.
    engine::Text* label = MainScene::allocValueUpText();
    const float size = label->getFontSize();
    label->setOpacity(255);
    label->setTextColor(giftGoldColor);
    label->setString(GameMaster::toStringShortText(gold));
    label->setPosition(gift->getPosition());
    label->setFontSize(size * valueTextGrowth);
    label->setOutline(black, valueTextOutline);
    // Hung on the holder rather than the gift, which is gone after a quarter of a second while the
    // text needs half a second.
    holder->addChild(label, valueTextZ);
    label->runAction(act::sequence(
        {act::parallel({act::fadeOut(valueTextSeconds), act::moveBy(valueTextSeconds, {0, valueTextRise})}),
         act::call([label, size] {
             label->setFontSize(size);
             label->setOutline(black, 1);
             MainScene::freeValueUpText(label);
         })}));
    gift->stopAllActions();
    gift->runAction(act::sequence({act::fadeTo(giftTakenFade, 0), act::removeSelf()}));
}

// Each countdown loses dt per call and is drawn afresh once it runs out: 15 to 29 seconds for the
// girl, 7 to 16 for the counter, 5 to 14 for a row.
void MainBottomBussLayer::businessLightSchedule(float dt)
{
    girlTalkCountdown -= dt;
    if (girlTalkCountdown <= 0 && girlRow) {
        const long choice = lrand48() % 2;
        engine::Node* bubble =
            showTalkBox(girlHolder, girl, lineOf(girlRow->dialog01, girlRow->dialog02, choice), lineSeconds, false);
        if (bubble) {
            const engine::Size holder = girlHolder->getContentSize();
            bubble->setPosition(holder.width * girlBubbleX, holder.height * bubbleRise);
        }
        girlTalkCountdown = static_cast<float>(girlTalkBase + lrand48() % girlTalkSpread);
    }
    counterLightCountdown -= dt;
    if (counterLightCountdown <= 0) {
        blinkOne(counterLight1, counterLight2);
        counterLightCountdown = static_cast<float>(counterLightBase + lrand48() % counterLightSpread);
    }
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        row->lightCountdown -= dt;
        if (row->lightCountdown <= 0) {
            blinkOne(row->light1, row->light2);
            row->lightCountdown = static_cast<float>(rowLightBase + lrand48() % rowLightSpread);
            // At most one row blinks per call. The rows after it miss this dt, which only moves
            // their next blink slightly later.
            break;
        }
    }
}
