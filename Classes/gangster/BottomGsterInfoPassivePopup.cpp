/*
 * Runs the two popups for rerolling a gangster's passive: the first lists the passives that can
 * come up and offers a single or a tenfold reroll, the second shows the tenfold draws to pick
 * from. A single reroll takes gems from the user data and lets the details panel draw through
 * genPassive. A tenfold one goes out as a request, and a reply with ret 1 opens the results popup
 * as a child of the first. That popup draws its rows while it initialises and hands the picked one
 * to genPassiveEx. The popups and the details panel reach each other through their static layer
 * pointers, which are null-checked before use.
 */
#include "gangster/BottomGsterInfoPassivePopup.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/base/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gangster/BottomGsterInfoELayer.h"
#include "gangster/GangsterGrowth.h"
#include "gangster/GangsterPanels.h"
#include "state/UserDataManager.h"

#include <cstdlib>

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float messageHeight = 350;
constexpr float minimumSize = 14;
constexpr float minimumLabelSize = 12;
// Rows are looked up as list1 to list14, so the number has to follow the layout; a passive past
// the last row would not be listed.
constexpr int optionCount = 14;

/// Stands the popup where the details panel stands, over a dim back twice the tab area's height.
void placeLikeDetails(engine::Node* popup, engine::Node* modalBack)
{
    panels::placeDetailsPanel(popup);
    panels::coverTabArea(modalBack, 2);
}

} // namespace

// Set by the constructor and cleared by the destructor, so callbacks that outlive a popup can tell
// whether one still exists.
BottomGsterInfoPassivePopup* BottomGsterInfoPassivePopup::layer = nullptr;

engine::Ref<BottomGsterInfoPassivePopup> BottomGsterInfoPassivePopup::create()
{
    return engine::make<BottomGsterInfoPassivePopup>();
}

BottomGsterInfoPassivePopup::BottomGsterInfoPassivePopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomGsterInfoPassivePopup.csb");
}

BottomGsterInfoPassivePopup::~BottomGsterInfoPassivePopup()
{
    // A newer popup may already have taken the pointer; clearing it without the check would cut
    // that one off.
    if (layer == this)
        layer = nullptr;
}

bool BottomGsterInfoPassivePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    auto* close = popup->child<engine::Button>("closeButton");
    auto* reset = popup->child<engine::Button>("resetButton");
    for (engine::Button* button : {close, reset})
        button->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    reset->onTap([this] { touchResetButton(); });
    // The tenfold button is optional in the layout: it is looked up with findChild, and both
    // places in init that use it skip it when absent.
    if (auto* reset10 = popup->findChild<engine::Button>("reset10Button")) {
        reset10->setZoomScale(pressedZoom);
        reset10->onTap([this] { touchReset10Button(); });
    }
    placeLikeDetails(popup, modalBack);
    panels::localiseAt(popup, "titleBack/title", minimumLabelSize);
    panels::localiseAt(popup, "titlePanel/label1", minimumLabelSize);
    panels::localiseAt(popup, "titlePanel/label2", minimumLabelSize);
    // The passives that can come up, with their ranges, in the order of their ids.
    auto passive = DataLoader::getInstance()->passiveTable.begin();
    const auto passivesEnd = DataLoader::getInstance()->passiveTable.end();
    for (int n = 1; n <= optionCount; ++n) {
        auto* label = dynamic_cast<engine::Text*>(popup->getChildByPath("list" + std::to_string(n) + "/label1"));
        // A missing label leaves the iterator where it is, so the passive moves on to the next row
        // that has one instead of being lost.
        if (!label)
            continue;
        // With fewer passives than rows, the whole spare row is hidden through the label's parent,
        // not just its text.
        if (passive == passivesEnd) {
            label->getParent()->setVisible(false);
            continue;
        }
        // Shows the name and the value range, so a passive with minimum 5 and maximum 10 ends in
        // "5~10".
        label->setString(passive->second.name + "  " + std::to_string(passive->second.minValue.get()) + "~" +
                         std::to_string(passive->second.maxValue.get()));
        label->setTextColor(BottomGsterInfoPassiveRetPopup::resultColor(passive->second.id));
        AUtil::fitTextCustomSizeWidth(label, minimumSize);
        ++passive;
    }
    localFitHeightText(popup, "question", minimumLabelSize);
    localFitWidthText(close, "closeText", minimumLabelSize);
    localFitWidthText(reset, "resetText", minimumLabelSize);
    if (auto* price = reset->findChild<engine::Text>("resetValue")) {
        const stEtc* etc = DataLoader::getInstance()->getEtcData(BottomGsterInfoELayer::rerollPriceKey);
        // Without a price row the label shows 0, the same fallback touchResetButton uses when it
        // charges.
        price->setString(GameMaster::toStringCommaEx(etc ? etc->buyGem.get() : 0));
    }
    if (auto* reset10 = popup->findChild<engine::Button>("reset10Button"))
        localFitWidthText(reset10, "reset10Text", minimumLabelSize);
    return true;
}

void BottomGsterInfoPassivePopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

// Reads the price again at the tap, takes the gems, refreshes the gem display and only then lets
// the details panel draw the new passive.
void BottomGsterInfoPassivePopup::touchResetButton()
{
    playButton();
    const stEtc* etc = DataLoader::getInstance()->getEtcData(BottomGsterInfoELayer::rerollPriceKey);
    const int price = etc ? etc->buyGem.get() : 0;
    auto* user = UserDataManager::getInstance();
    const int gems = user->getGem();
    // The first test also turns away a player without gems when the price is 0, which the second
    // test alone would let through.
    if (gems < 1 || gems < price) {
        // The popup stays open under the message and closes when the message calls back.
        popupBottomModal(modalMessage, messageHeight, textOf("#GemNeed"), {}, [this](int) { removeFromParent(); });
        return;
    }
    user->addGem(-price, true, true);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    if (BottomGsterInfoELayer::layer)
        BottomGsterInfoELayer::layer->genPassive();
    removeFromParent();
}

void BottomGsterInfoPassivePopup::touchReset10Button()
{
    playButton();
    // The request names the gangster by its uid, so without one the tap does nothing beyond the
    // button sound.
    if (!gangster)
        return;
    engine::ValueMap body{{"uidStr", engine::Value(gangster->uidText)},
                          {"pr7Count", engine::Value(gangster->passiveCount)},
                          {"ten", engine::Value(1)}};
    requestWithIndicator(listNode, tenfoldRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        // The reply can arrive after the popup has closed, so the lambda captures nothing and
        // looks the popup up again through layer.
        BottomGsterInfoPassivePopup* self = layer;
        if (!self || !ok)
            return;
        if (intOf(reply, "ret") != 1) {
            self->popupBottomModal(modalMessage, messageHeight, textOf("#SkullNeed"), {}, [](int) {
                if (layer)
                    layer->removeFromParent();
            });
            return;
        }
        // The skull balance shown is the one in the reply; nothing is subtracted here.
        if (MainScene::layer)
            MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
        // Added under this popup's list node, so removing this popup takes the results with it.
        if (auto results = BottomGsterInfoPassiveRetPopup::create())
            self->listNode->addChild(results, resultsZ);
    });
}

// ---- The ten results --------------------------------------------------------------------------------------------

BottomGsterInfoPassiveRetPopup* BottomGsterInfoPassiveRetPopup::layer = nullptr;

engine::Ref<BottomGsterInfoPassiveRetPopup> BottomGsterInfoPassiveRetPopup::create()
{
    return engine::make<BottomGsterInfoPassiveRetPopup>();
}

BottomGsterInfoPassiveRetPopup::BottomGsterInfoPassiveRetPopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomGsterInfoPassiveRetPopup.csb");
}

BottomGsterInfoPassiveRetPopup::~BottomGsterInfoPassiveRetPopup()
{
    if (layer == this)
        layer = nullptr;
}

// Gives a passive the same colour in the list of options and in the results. Ids sixteen apart
// share a colour.
engine::Color BottomGsterInfoPassiveRetPopup::resultColor(int passiveId)
{
    static constexpr std::array<engine::Color, 16> colours{{{200, 200, 200, 255},
                                                            {121, 189, 255, 255},
                                                            {255, 255, 117, 255},
                                                            {255, 111, 111, 255},
                                                            {255, 50, 50, 255},
                                                            {197, 197, 255, 255},
                                                            {255, 206, 84, 255},
                                                            {255, 196, 196, 255},
                                                            {165, 255, 151, 255},
                                                            {255, 211, 99, 255},
                                                            {255, 199, 255, 255},
                                                            {89, 173, 255, 255},
                                                            {255, 165, 0, 255},
                                                            {255, 192, 203, 255},
                                                            {255, 255, 0, 255},
                                                            {255, 255, 255, 255}}};
    // The remainder is taken twice to keep the index in 0 to 15 for negative ids as well: 17 gives
    // 1, and -1 gives -1, then 15.
    return colours[static_cast<std::size_t>(((passiveId % 16) + 16) % 16)];
}

bool BottomGsterInfoPassiveRetPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    auto* close = popup->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(close, "label", minimumLabelSize);
    for (int i = 0; i < resultCount; ++i) {
        engine::Node* row = popup->child("list" + std::to_string(i + 1));
        labels[static_cast<std::size_t>(i)] = row->child<engine::Text>("label1");
        auto* select = row->child<engine::Button>("selectButton");
        select->setUserData(i);
        select->setZoomScale(pressedZoom);
        select->onTap([this, i] { touchSelectButton(i); });
        localFitWidthText(select, "label", minimumLabelSize);
        selectButtons[static_cast<std::size_t>(i)] = select;
    }
    placeLikeDetails(popup, modalBack);
    panels::localiseAt(popup, "titleBack/title", minimumLabelSize);
    auto* question = popup->child<engine::Text>("titlePanel/label1");
    question->setString(textOf("#SelectQ"));
    AUtil::fitTextCustomSizeWidth(question, minimumSize);
    // Has to come last, because dataSet writes to the labels and select buttons collected in the
    // loop above.
    dataSet();
    return true;
}

// Draws resultCount passives with values, then fills the rows from results. Rows left without a
// result are blanked and their buttons disabled.
void BottomGsterInfoPassiveRetPopup::dataSet()
{
    auto* data = DataLoader::getInstance();
    results.clear();
    srand48(engine::wallClock::seconds());
    for (int i = 0; i < resultCount; ++i) {
        // Draws a slot, not a passive, so an id that fills more slots comes up more often. lrand48
        // is never negative, which keeps the remainder a valid index.
        const int id = data->passiveDrawTable[static_cast<std::size_t>(lrand48() % DataLoader::passiveSlots)];
        const stPassive* passive = data->getPassive(id);
        // An id without a table row yields no result, so fewer rows than draws may be filled.
        if (!passive)
            continue;
        const int low = passive->minValue.get();
        // The 1 makes the maximum reachable: for 5 to 10 the span is 6, and adding 0 to 5 to the
        // low end gives 5 to 10.
        const int span = passive->maxValue.get() - low + 1;
        const int first = low + static_cast<int>(lrand48() % span);
        const int second = low + static_cast<int>(lrand48() % span);
        Result result;
        result.passive = passive;
        // Keeping the lower of two rolls makes high values rarer. With six possible values the top
        // one needs both rolls to hit it, about 1 in 36 instead of 1 in 6.
        result.value.set(std::min(first, second));
        // The key combines id, value and draw number. Should two draws get the same key, the later
        // one replaces the earlier.
        results[growth::rerollResultKey(id, result.value.get(), i)] = result;
    }
    shown.fill(nullptr);
    std::size_t row = 0;
    for (const auto& [key, result] : results) {
        const stPassive& passive = *result.passive;
        engine::Text* label = labels[row];
        label->setString(
            formatText(passive.desc, {result.value.get(), passive.minValue.get(), passive.maxValue.get()}));
        label->setTextColor(resultColor(passive.id));
        AUtil::fitTextCustomSizeWidth(label, minimumSize);
        // Points into results rather than copying, so results must not be cleared or rebuilt
        // without refilling shown as well.
        shown[row] = &result;
        ++row;
    }
    for (; row < labels.size(); ++row) {
        labels[row]->setString("");
        selectButtons[row]->setEnabled(false);
    }
}

// Closes only the results: no passive is applied, and the reroll popup underneath stays open.
void BottomGsterInfoPassiveRetPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void BottomGsterInfoPassiveRetPopup::touchSelectButton(int row)
{
    playButton();
    // Null covers both a row outside the range and a row that received no result.
    const Result* result = row >= 0 && row < resultCount ? shown[static_cast<std::size_t>(row)] : nullptr;
    if (!result)
        return;
    // Must run before the removal below, since result points into this popup's own results.
    if (BottomGsterInfoELayer::layer)
        BottomGsterInfoELayer::layer->genPassiveEx(result->passive, result->value.get());
    // The reroll popup holds this one; removing it closes both.
    if (BottomGsterInfoPassivePopup::layer)
        BottomGsterInfoPassivePopup::layer->removeFromParent();
    else
        removeFromParent();
}
