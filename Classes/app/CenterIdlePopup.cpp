/*
 * Sums up an absence from totals that other classes hold. The constructor loads the layout, init
 * looks up the texts and prepares their fonts, and its last step, dataSet, reads the totals from
 * TimeManager and UserDataManager and writes them. Totals that change after that are not followed.
 * The OK button and the back key both end the popup by taking it off its parent.
 */
#include "app/CenterIdlePopup.h"

#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumValueSize = 14;
/// Languages whose figures are drawn a little larger.
constexpr std::array enlargedLanguages{1, 19};
constexpr float enlargedFigureGrowth = 2;

} // namespace

CenterIdlePopup* CenterIdlePopup::layer = nullptr;

engine::Ref<CenterIdlePopup> CenterIdlePopup::create()
{
    return engine::make<CenterIdlePopup>();
}

std::string CenterIdlePopup::idleTimeText(std::int64_t seconds)
{
    // Both limits belong to the shorter form: 3600 seconds still go through toStringMMSS and 86400
    // through toStringHMS. From 86401 on the argument no longer counts, and 432000 seconds are
    // shown.
    if (seconds <= hourSeconds)
        return AUtil::toStringMMSS(seconds);
    if (seconds <= daySeconds)
        return AUtil::toStringHMS(seconds);
    return AUtil::toStringDHMS(longAbsenceShown);
}

CenterIdlePopup::CenterIdlePopup()
{
    layer = this;
    rootNode = engine::loadLayout("CenterIdlePopup.csb");
}

CenterIdlePopup::~CenterIdlePopup()
{
    // A newer popup may already have put itself in layer, and its pointer must survive the end of
    // an older one.
    if (layer == this)
        layer = nullptr;
}

bool CenterIdlePopup::init()
{
    if (!BaseLayer::init())
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    showPanelWhole(popup, centerNode->child("dim"));
    roundValue = popup->child<engine::Text>("round/roundValue");
    engine::Node* titleBack = popup->child("titleBack");
    title = titleBack->child<engine::Text>("title");
    info = popup->child<engine::Text>("info");
    idleTime = popup->child<engine::Text>("idleTime");
    idleLabel = idleTime->child<engine::Text>("idleLabel");
    for (std::size_t row = 0; row < goldValues.size(); ++row) {
        engine::Node* gold = popup->child("gold" + std::to_string(row + 1));
        goldTitles[row] = gold->child<engine::Text>("goldTitle");
        goldValues[row] = gold->child<engine::Text>("goldValue");
    }
    auto* ok = popup->child<engine::Button>("okButton");
    ok->setZoomScale(pressedZoom);
    ok->onTap([this] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        removeFromParent();
    });
    okButton = ok;

    localFitWidthText(title, minimumLabelSize);
    localFitHeightText(info, minimumLabelSize);
    localText(idleLabel);
    localFontTTF(idleTime);
    localFontTTF(roundValue);
    localText(popup->child("round"), "roundTitle");
    localText(ok->findChild<engine::Text>("okText"));
    for (engine::Text* goldTitle : goldTitles)
        localText(goldTitle);
    DataLoader* data = DataLoader::getInstance();
    const bool enlarged = std::ranges::find(enlargedLanguages, data->language) != enlargedLanguages.end();
    for (engine::Text* value : goldValues) {
        // Size and font are set before dataSet, which fits the finished strings to their width.
        if (enlarged)
            value->setFontSize(value->getFontSize() + enlargedFigureGrowth);
        if (!data->languageFontName.empty())
            value->setFontName(data->languageFontName);
    }
    dataSet();
    return true;
}

void CenterIdlePopup::dataSet()
{
    info->setString(textOf("#IdleTimeDesc"));
    idleTime->setString(idleTimeText(TimeManager::idleTotalTime));
    // The label is a child of the time text, so half that text's height centres it on the line.
    // This follows setString, as the size depends on the string.
    idleLabel->setPositionY(idleTime->getContentSize().height / 2);
    const std::int64_t marks = TimeManager::getInstance()->idleMark.get();
    // The order must match the nodes gold1 to gold3.
    const std::array<std::int64_t, 3> figures{TimeManager::idleBattleGold, marks, TimeManager::idleAreaGold};
    for (std::size_t row = 0; row < figures.size(); ++row)
        goldValues[row]->setString(GameMaster::toStringHarfText(figures[row]));
    const int rounds = UserDataManager::getInstance()->idleRound.get();
    // Zero or fewer rounds read as a dash.
    roundValue->setString(rounds >= 1 ? GameMaster::toStringCommaEx(rounds) : "-");
    AUtil::fitTextCustomSizeWidth(roundValue, minimumValueSize);
    // The main scene may not exist, and its marks need a refresh only when some were gained.
    if (marks > 0 && MainScene::layer)
        MainScene::layer->dataSetMark();
    for (engine::Text* value : goldValues) {
        localText(value);
        AUtil::fitTextCustomSizeWidth(value, minimumLabelSize);
    }
}

void CenterIdlePopup::onKeyReleased(engine::Key key)
{
    // Other keys never reach take, and when take refuses, the popup stays open.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
