/*
 * Lists a league's past fights and turns a tap on a row's button into a revenge fight. init seeds
 * the shared row vector from the layout, then dataSet lays the rows out over the history list of
 * the league's mode. Each row keeps its own copy of its fight and hands it to the layer through
 * the static pointer, and the layer asks the league's lobby to start the fight. The layer closes
 * itself once the lobby has accepted.
 */
#include "league/BottomPvPHistoryLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/ListLayout.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "league/BottomPvPMainLayer.h"
#include "league/LeagueRows.h"
#include "state/TimeManager.h"

BottomPvPHistoryLayer* BottomPvPHistoryLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomPvPHistoryLayer::Container>> BottomPvPHistoryLayer::vContainer;

namespace {

constexpr float revengeZoom = -0.025f;
constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr engine::Color wonColor{255, 165, 0, 255};
constexpr engine::Color lostColor{211, 51, 51, 255};

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

engine::Ref<BottomPvPHistoryLayer> BottomPvPHistoryLayer::create(const LeagueDescriptor& league)
{
    return engine::make<BottomPvPHistoryLayer>(league);
}

bool BottomPvPHistoryLayer::offersRevenge(const stPvPHistory& fight)
{
    // camp 1 is an attack by the player and rev 1 a defence already answered; neither gets the
    // button. The limit is exclusive: at 1439 minutes revenge is still offered, at 1440 no longer.
    return fight.camp != 1 && fight.min < revengeMinutes && fight.rev != 1;
}

BottomPvPHistoryLayer::BottomPvPHistoryLayer(const LeagueDescriptor& league)
    : LeagueListLayer("BottomPvpHistoryPopup.csb"), league(league)
{
    layer = this;
}

BottomPvPHistoryLayer::~BottomPvPHistoryLayer()
{
    // The rows are static but hold bare pointers to this layer's widgets, so they must not outlive
    // it.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPHistoryLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The rows have to exist before dataSet, which returns at once on an empty vector.
    seedRows(vContainer, container);
    bindList();
    standInTabArea();
    engine::Node* titles = listNode->child("titlePanel");
    for (int i = 1; i <= 4; ++i)
        localFitWidthText(titles->child<engine::Text>("label" + std::to_string(i)), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("titleBack/titleText"), labelMinimum);
    dataSet();
    return true;
}

void BottomPvPHistoryLayer::dataSet()
{
    if (!scrollView || vContainer.empty())
        return;
    const std::vector<stPvPHistory>& fights = LeagueLists::vPvPHistory.of(league.mode);
    // Rows are reused from call to call, so one filled for a longer list must not stay visible
    // when the new list is shorter.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    noData->setVisible(fights.empty());
    scrollView->setVisible(!fights.empty());
    if (fights.empty())
        return;
    layOutRows(vContainer, *scrollView, containerComputedPos, static_cast<int>(fights.size()),
               [&](Container& row, std::size_t index) { row.dataSet(fights[index]); });
    // The list goes to its top before the slider saves the position and is set to 0, which keeps
    // the two in step.
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void BottomPvPHistoryLayer::revenge(const stPvPHistory& fight)
{
    BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(league);
    // The hearts and the start of the fight are the lobby's, so without it revenge does nothing.
    if (!lobby)
        return;
    LeagueLists::selectPlayerData.uid = fight.uid2;
    LeagueLists::selectPlayerData.name = fight.name;
    // Without a heart the lobby offers its refill; the screen stays for the revenge that follows.
    if (lobby->fight(LeagueLists::selectPlayerData, 1, this))
        removeFromParent();
}

void BottomPvPHistoryLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    day = row->child<engine::Text>("day");
    name = row->child<engine::Text>("name");
    ret = row->child<engine::Text>("ret");
    camp = row->child<engine::Text>("camp");
    revengeButton = row->child<engine::Button>("revengeButton");
    revengeButton->setZoomScale(revengeZoom);
    // Capturing the row is sound because the vector holds it by unique_ptr: its address stays the
    // same when the vector grows.
    revengeButton->onTap([this] { touchRevengeButton(); });
    // Looked up with findChild and tested before use, as a row's layout may have no flag.
    flag = row->findChild<engine::ImageView>("flag");
    localFontSystem(name);
    localFontTTF(ret);
    localFontTTF(camp);
    localFontTTF(day);
    localFitWidthText(revengeButton->child<engine::Text>("revengeLabel"), labelMinimum);
}

void BottomPvPHistoryLayer::Container::dataSet(const stPvPHistory& shown)
{
    // The row keeps a copy, so a later tap acts on the fight it displays even if the history list
    // has been refilled since.
    fight = shown;
    day->setString(TimeManager::getPassTimeString(fight.min));
    // For built-in opponents, whose uid2 is at most lastBuiltIn, the name is a key into the
    // localized strings; a real player's name is shown as it is.
    name->setString(fight.uid2 <= stPvPPlayer::lastBuiltIn
                        ? DataLoader::getInstance()->getLocalizedString(fight.name, false)
                        : fight.name);
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
    ret->setString(textOf(fight.ret == 1 ? "#Succ" : "#Fail"));
    ret->setTextColor(fight.ret == 1 ? wonColor : lostColor);
    camp->setString(textOf(fight.camp == 1 ? "#Attack" : "#Defend"));
    // Set both ways, since a reused row may have shown the button for its previous fight.
    revengeButton->setVisible(offersRevenge(fight));
    if (flag && !fight.country.empty())
        showFlag(flag, fight.country);
}

void BottomPvPHistoryLayer::Container::touchRevengeButton()
{
    click();
    // revenge may remove the layer and with it this row, so nothing here may touch the row
    // afterwards.
    if (layer)
        layer->revenge(fight);
}
