/*
 * Carries war packets from the network queue to a screen, and keeps that screen's log, list and
 * effects in shape. FightChannel reacts to two notifications: one makes it hand the queued packets
 * to the screen's handler, the other makes it reconnect or report the close. StatusLog reuses its
 * text lines and follows new ones unless the player has dragged away from the end. The free
 * functions share the height between list and log, play the edge and blink effects, word a fight's
 * end and put up or remove the loading indicator.
 */
#include "app/kit/ChannelScreen.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/action/Actions.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "net/ANetManager.h"

#include <algorithm>
#include <utility>

namespace channelScreen {

namespace act = engine::act;

namespace {

// The two tags differ so that stopping one effect by its tag leaves the other running.
constexpr int edgeActionTag = 4401;
constexpr int blinkActionTag = 4402;
constexpr float blinkSeconds = 0.5f;
constexpr int blinkTimes = 3;
constexpr float fullPercent = 100;
constexpr int lineTag = 777;
constexpr float rowGap = 10;
constexpr float firstRowTop = 6.5f;
constexpr float logGap = 8;
constexpr float logInset = 8;
constexpr float leastLogHeight = 90;
constexpr float mostLogHeight = 160;
constexpr float sliderInset = 10;
constexpr int wonResult = 1;
constexpr int gaveUpType = 1;
constexpr int droppedType = 2;
constexpr engine::Color wonColour{255, 192, 203, 200};
constexpr engine::Color lostColour{144, 238, 144, 200};

} // namespace

FightChannel::~FightChannel()
{
    // The observers capture this object, so they must be gone before it is.
    stop();
}

void FightChannel::listen(engine::Node* owner, PacketHandler packetHandler, CloseHandler closeHandler)
{
    // Drops the observers of an earlier owner first; otherwise a second listen() would add another
    // pair beside them. A reconnect set before stays in force.
    stop();
    screen = owner;
    onPacket = std::move(packetHandler);
    onClose = std::move(closeHandler);
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, "onWarPacket", [this](const std::any&) { walkQueue(); });
    centre->addObserver(this, "onWarClose", [this](const std::any&) { channelClosed(); });
}

void FightChannel::stop()
{
    // A null screen means "not listening", which makes a repeated stop() harmless and ends a walk
    // of the queue that is under way.
    if (!screen)
        return;
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    screen = nullptr;
}

void FightChannel::close()
{
    // Stopping and dropping the reconnect come first, so that a close notice caused by
    // sioWarClose() can neither reconnect nor reach the screen.
    stop();
    reconnect = {};
    ANetManager::getInstance()->sioWarClose();
}

void FightChannel::reconnectWith(std::function<void()> again, int most)
{
    reconnect = std::move(again);
    // tries keeps the full allowance and triesLeft what is left of it. With 3, three closes in a
    // row reconnect and the fourth is reported; a packet notice in between sets the count back to
    // 3.
    tries = triesLeft = most;
}

void FightChannel::walkQueue()
{
    if (!screen)
        return;
    std::vector<Json>& queue = ANetManager::getInstance()->warPackets;
    // The packets are moved out before any handler runs, so one that arrives meanwhile goes into
    // the emptied queue and does not disturb this loop.
    const std::vector<Json> packets = std::move(queue);
    queue.clear();
    triesLeft = tries;
    // The screen may close itself on a packet; it stays alive until the walk is over.
    const engine::Ref<engine::Node> keep(screen);
    for (const Json& packet : packets) {
        // A handler may have called stop() or close(); the remaining packets are then dropped.
        if (!screen)
            break;
        onPacket(packet);
    }
}

void FightChannel::channelClosed()
{
    if (!screen)
        return;
    if (reconnect && triesLeft > 0) {
        --triesLeft;
        reconnect();
        return;
    }
    const engine::Ref<engine::Node> keep(screen);
    // Stopped before onClose runs, so that the handler may listen again without being undone
    // afterwards; the reference above keeps the screen alive through it.
    stop();
    // Whatever was asked of the channel will not be answered: the player is told so instead.
    hideLoading();
    if (onClose)
        onClose(true);
}

void StatusLog::bind(engine::ListView* view, engine::Text* line, std::size_t most, float top)
{
    list = view;
    templateLine = line;
    mostLines = most;
    topShare = top;
    templateLine->setTag(lineTag);
    templateLine->setVisible(false);
    list->removeAllItems();
    list->setItemsMargin(lineGap);
    // Scrolling marks the log as held by the player, and reaching the bottom frees it again. The
    // handler captures this object, which must therefore stay in place as long as the list sends
    // events.
    list->setEventHandler([this](engine::ScrollView*, engine::ScrollView::Event event) {
        if (event == engine::ScrollView::Event::Scrolling)
            dragged = true;
        else if (event == engine::ScrollView::Event::ReachedBottom)
            dragged = false;
    });
}

engine::Ref<engine::Text> StatusLog::takeLine()
{
    if (!spare.empty()) {
        engine::Ref<engine::Text> line = std::move(spare.back());
        spare.pop_back();
        return line;
    }
    engine::Ref<engine::Text> line = engine::clone(templateLine.get());
    line->setTag(lineTag);
    return line;
}

void StatusLog::add(const std::string& text, engine::Color color)
{
    if (!list)
        return;
    // Where the log stood before the line came, to keep the player's place.
    const float viewHeight = list->getContentSize().height;
    const float oldInner = list->getInnerContainerSize().height;
    const float oldPercent = list->getScrolledPercentVertical();

    engine::Ref<engine::Text> line = takeLine();
    // A reused line still carries its last size, text and colour, so all of them are set again
    // before the fitting.
    line->setFontSize(fontSize);
    line->setString(" - " + text);
    line->setTextColor(color);
    AUtil::fitTextCustomSizeWidth(line.get(), fitMinimum);
    line->setVisible(true);
    list->pushBackItem(line.get());
    showEmptyNote();
    // Lines come one at a time, so taking out one is enough to keep the limit. The spare list
    // takes its reference before the removal, or the line could be freed instead of reused.
    if (list->getItemCount() > mostLines) {
        if (auto* oldest = dynamic_cast<engine::Text*>(list->getItem(0)))
            spare.emplace_back(oldest);
        list->removeItem(0);
    }
    if (dragged)
        return;
    // Follows the new line if the log did not fill its view yet or stood near either end. Past
    // this test oldInner is greater than viewHeight, so the division below has a positive divisor.
    if (oldInner <= viewHeight || oldPercent <= topShare || oldPercent >= fullPercent - followShare) {
        list->jumpToBottom();
        return;
    }
    // Between the ends the lines shown stay where they were.
    const float scrolled = oldPercent / fullPercent * (oldInner - viewHeight);
    const float grown = oldInner + line->getContentSize().height + lineGap - viewHeight;
    list->jumpToPercentVertical(scrolled / grown * fullPercent);
}

void StatusLog::clear()
{
    if (!list)
        return;
    // The lines are saved for reuse before the list lets go of them.
    for (std::size_t i = 0; i < list->getItemCount(); ++i)
        if (auto* line = dynamic_cast<engine::Text*>(list->getItem(i)))
            spare.emplace_back(line);
    list->removeAllItems();
    dragged = false;
    showEmptyNote();
}

void StatusLog::showWhenEmpty(engine::Node* note)
{
    emptyNote = note;
    showEmptyNote();
}

void StatusLog::showEmptyNote()
{
    // A log that has no list yet counts as empty, so the note shows.
    if (emptyNote)
        emptyNote->setVisible(!list || list->getItemCount() == 0);
}

std::size_t StatusLog::lineCount() const
{
    return list ? list->getItemCount() : 0;
}

std::string StatusLog::line(std::size_t index) const
{
    auto* text = list ? dynamic_cast<engine::Text*>(list->getItem(index)) : nullptr;
    // The " - " that add() puts in front is part of the text returned.
    return text ? text->getString() : std::string();
}

engine::Color StatusLog::lineColor(std::size_t index) const
{
    auto* text = list ? dynamic_cast<engine::Text*>(list->getItem(index)) : nullptr;
    return text ? text->getTextColor() : engine::Color{};
}

void showAttackedEffect(engine::Node* edge, EdgeTiming timing)
{
    if (!edge)
        return;
    // A new hit restarts the effect from dark; two sequences at once would both work on the
    // opacity. It has to be made visible again because the last run ended hidden.
    edge->stopActionByTag(edgeActionTag);
    edge->setVisible(true);
    edge->setOpacity(0);
    edge->runAction(
        act::sequence({act::fadeIn(timing.fade), act::delay(timing.stay), act::fadeOut(timing.fade), act::hide()}),
        edgeActionTag);
}

void blinkChanged(engine::Node* text)
{
    if (!text)
        return;
    text->stopActionByTag(blinkActionTag);
    // Stopping a blink halfway can leave the text hidden, so the sequence ends by showing it.
    text->runAction(act::sequence({act::blink(blinkSeconds, blinkTimes), act::show()}), blinkActionTag);
}

float shareWithLog(engine::ScrollView* list, engine::Node* logBack, float area, float rowHeight, float innerWidth)
{
    auto* log = logBack->getChildByName("statusListView");
    const float leastList = rowHeight + 2 * rowGap;
    // The log gets what the list's least height leaves, within 90 to 160. With an area of 400 and
    // rows of 100 the list needs 120, the log takes 160 and the list gets 232. With an area of 200
    // both fall back to their least, 120 and 90, and together with the gap need 218.
    const float logHeight = std::clamp(area - leastList - logGap, leastLogHeight, mostLogHeight);
    const float height = std::max(area - logHeight - logGap, leastList);
    logBack->setContentSize({logBack->getContentSize().width, logHeight});
    if (log)
        log->setContentSize({log->getContentSize().width, logHeight - 2 * logInset});
    list->setContentSize({list->getContentSize().width, height});
    list->setInnerContainerSize({innerWidth, height});
    engine::Node* holder = list->getParent();
    // This sum is the list's top as seen by the holder's parent, so the log's back has to hang in
    // that same space.
    const float listTop = holder->getPositionY() + list->getPositionY();
    logBack->setPositionY(listTop - height - logGap);
    return height - firstRowTop;
}

float leastShare(float rowHeight)
{
    // The smallest area in which shareWithLog() fits both parts: 218 for rows of 100.
    return rowHeight + 2 * rowGap + logGap + leastLogHeight;
}

void fitSliderToList(engine::ScrollView* list, engine::Slider* slider)
{
    if (!list || !slider)
        return;
    const float height = list->getContentSize().height;
    // The slider's length is its width, so the list's height goes there: a list of 232 gives 222.
    slider->setContentSize({height - sliderInset, slider->getContentSize().height});
    if (engine::Node* back = list->getParent()->getChildByName("sliderBack"))
        back->setContentSize({back->getContentSize().width, height - sliderInset});
}

void showScreenEdge(engine::Node* effectNode, engine::Node* listNode, engine::Node* logBack)
{
    auto* edge = dynamic_cast<engine::ImageView*>(effectNode->getChildByName("bottomEffect"));
    if (!edge)
        return;
    // The nodes may have different parents, so both places go through world space into the
    // effect's own. The height is kept from going below zero.
    const engine::Vec2 listTop = effectNode->convertToNodeSpace(listNode->convertToWorldSpace({}));
    const float bottom = effectNode->convertToNodeSpace(logBack->convertToWorldSpace({})).y;
    edge->setPosition(listTop.x, listTop.y);
    edge->setContentSize({edge->getContentSize().width, std::max(0.0f, listTop.y - bottom)});
    showAttackedEffect(effectNode, screenEdge);
}

std::pair<std::string, engine::Color> endedLine(const Json& packet, const std::string& arrow)
{
    const std::string name = nameIn(packet);
    if (packet["ret"].int_value() == wonResult)
        return {statusText("IO_War_B_Attack_S") + arrow + name, wonColour};
    std::string line = statusText("IO_War_B_Attack_F") + arrow + name;
    const int type = packet["type"].int_value();
    if (type == gaveUpType)
        line += " - " + textOf("#GiveUp");
    else if (type == droppedType)
        line += " - " + textOf("#Connection");
    // A type other than 1 or 2 adds no reason to the line.
    return {line, lostColour};
}

Json fightEndBody(int ret, int death, int total, int death2, int total2, bool gaveUp)
{
    Json body;
    body["ret"] = ret == 1 ? 1 : 0;
    // Totals are raised to at least 1 and losses kept between 0 and their total: 7 of 5 is sent as
    // 5 of 5, and 3 of 0 as 1 of 1.
    body["total"] = std::max(total, 1);
    body["death"] = std::clamp(death, 0, std::max(total, 1));
    body["total2"] = std::max(total2, 1);
    body["death2"] = std::clamp(death2, 0, std::max(total2, 1));
    body["type"] = gaveUp ? 1 : 0;
    return body;
}

void showLoading(bool clearBack)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        if (clearBack)
            indicator->setOpacity(0);
        scene->addChildBase(indicator, FullLoadingPopup::sceneZ);
    }
}

void hideLoading()
{
    if (MainScene* scene = MainScene::layer)
        while (scene->getChildByTag(loadingTag))
            scene->removeChildByTag(loadingTag);
}

std::string nameIn(const Json& packet, const char* uidKey, const char* nameKey)
{
    constexpr int lastBuiltIn = 1000;
    const std::string name = packet[nameKey].string_value();
    // Up to uid 1000 the name is a text key and is looked up in the player's language; from 1001
    // on it is shown as sent.
    if (packet[uidKey].int_value() <= lastBuiltIn)
        return DataLoader::getInstance()->getLocalizedString(name, false);
    return name;
}

std::string statusText(const char* key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

} // namespace channelScreen
