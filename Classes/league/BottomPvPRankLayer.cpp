/*
 * Fills one scrolling list with whichever ranking the two rows of tabs select. A tap on a new tab
 * changes the selection and sends a page request through leagueRequests, while the rows are read
 * from LeagueLists when dataSetRank, dataSetRound or dataSetMark is called with a page index.
 * Those three meet in showList, which lays out the rows, fills them and leaves the scroll position
 * and the time line to finish. The row objects sit in a static vector, seeded in init and emptied
 * in the destructor, and nothing can be laid out while it is empty.
 */
#include "league/BottomPvPRankLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/ListLayout.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "league/LeagueRequests.h"
#include "league/LeagueRows.h"
#include "net/ANetManager.h"

BottomPvPRankLayer* BottomPvPRankLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomPvPRankLayer::Container>> BottomPvPRankLayer::vContainer;

namespace {

constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr int russian = 7;
/// Rows of list 0 above this index stand in the first screen of the list.
constexpr int firstScreenRows = 11;
constexpr std::string_view activeTab = "button_bottom_active.png";
constexpr std::string_view idleTab = "button_bottom_inactive.png";
constexpr engine::Color ownRow{255, 255, 0, 255};
constexpr engine::Color otherRow{255, 255, 255, 255};

bool inRussian()
{
    return DataLoader::getInstance()->language == russian;
}

std::string grouped(std::int64_t value)
{
    return GameMaster::toStringCommaEx(value);
}

/// The last row of `rows` that is the player's own, or 0.
template <class Row>
int ownRowOf(const std::vector<Row>& rows)
{
    // Zero stands both for the first row and for no match. finish scrolls to the top in either
    // case, so the two need no telling apart.
    int own = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].uid == ANetManager::getInstance()->userId)
            own = static_cast<int>(i);
    return own;
}

} // namespace

engine::Ref<BottomPvPRankLayer> BottomPvPRankLayer::create(const LeagueDescriptor& league)
{
    return engine::make<BottomPvPRankLayer>(league);
}

BottomPvPRankLayer::BottomPvPRankLayer(const LeagueDescriptor& league)
    : LeagueListLayer(league.seasons.rankingLayout), league(league)
{
    layer = this;
}

BottomPvPRankLayer::~BottomPvPRankLayer()
{
    // The rows are static and outlive the screen, but hold plain pointers to its widgets, so they
    // go with it.
    vContainer.clear();
    // A newer screen may already have taken the pointer in its constructor; then it must keep it.
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPRankLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    seedRows(vContainer, container);
    bindList();
    rankTime = listNode->child<engine::Text>("rankTime");
    // The layout's own text is the source of the format, so it has to be read before finish writes
    // over the label.
    timeFormat = DataLoader::getInstance()->getLocalizedString(rankTime->getString(), false);
    localFontTTF(rankTime);
    engine::Node* topMenu = listNode->child("topMenu");
    for (int i = 0; i < static_cast<int>(menus.size()); ++i) {
        // The layout counts its buttons from 1 and Tab from 0: index 0 is "menu1" for leagueTab,
        // index 4 is "menu5" for aroundTab. Indexes up to roundTab choose the ranking, the other
        // two choose the page, so a reordered Tab breaks both the names and this split.
        auto* menu = topMenu->child<engine::Button>("menu" + std::to_string(i + 1));
        menu->setUserData(i);
        localFitWidthText(menu->child<engine::Text>("label"), labelMinimum);
        menu->onTap([this, i] {
            if (i <= roundTab)
                touchTopMenuButton(i);
            else
                touchTopSubMenuButton(i);
        });
        menus[static_cast<std::size_t>(i)] = menu;
    }
    standInTabArea();
    // Page 1 matches the starting tabs, leagueTab and topTab. It is drawn from what LeagueLists
    // already holds; no request is sent here.
    dataSetRank(1);
    return true;
}

void BottomPvPRankLayer::onExit()
{
    // The defence's pages go with its screen; the game-wide pages stay for the next.
    for (std::size_t i = 0; i < 2; ++i) {
        if (league.mode == leagueMode::defence) {
            LeagueLists::vDefRank[i].clear();
            continue;
        }
        LeagueLists::vPvPRank[i].clear();
        LeagueLists::vRankRound[i].clear();
        LeagueLists::vRankMark[i].clear();
    }
    MainBottomLayer::onExit();
}

void BottomPvPRankLayer::touchTopMenuButton(int index)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (index == mainTab)
        return;
    // The old tab's picture has to change before mainTab is overwritten below, since mainTab is
    // the only record of which button was active.
    menus[static_cast<std::size_t>(mainTab)]->loadTextureNormal(std::string(idleTab));
    menus[static_cast<std::size_t>(index)]->loadTextureNormal(std::string(activeTab));
    // A new ranking starts from its top page. With marks and aroundTab selected, a tap on roundTab
    // leaves roundTab and topTab selected and asks for round page 1.
    menus[topTab]->loadTextureNormal(std::string(activeTab));
    menus[aroundTab]->loadTextureNormal(std::string(idleTab));
    mainTab = index;
    subTab = topTab;
    askList(1);
}

void BottomPvPRankLayer::touchTopSubMenuButton(int index)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (index == subTab)
        return;
    menus[static_cast<std::size_t>(subTab)]->loadTextureNormal(std::string(idleTab));
    menus[static_cast<std::size_t>(index)]->loadTextureNormal(std::string(activeTab));
    subTab = index;
    // Tab numbers are not page numbers: topTab asks for page 1, aroundTab for page 0.
    askList(index == topTab ? 1 : 0);
}

void BottomPvPRankLayer::askList(int index)
{
    // Marks and rounds are game-wide, so their requests take the page alone; the league's own
    // ranking also needs the descriptor.
    if (mainTab == markTab)
        leagueRequests::markPage(index);
    else if (mainTab == roundTab)
        leagueRequests::roundPage(index);
    else
        leagueRequests::rankPage(league, index);
}

void BottomPvPRankLayer::dataSet(int count)
{
    if (!scrollView || vContainer.empty())
        return;
    // An empty list swaps the scroll view, time line and slider for the noData node; a later list
    // with rows swaps them back.
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    rankTime->setVisible(count > 0);
    for (engine::Node* side : {static_cast<engine::Node*>(slider), sliderBack})
        if (side)
            side->setVisible(count > 0);
    if (count == 0)
        return;
    // Hiding the whole set first keeps leftovers of a longer list out of a shorter one: with 50
    // rows held and 20 to show, 30 have to stay hidden.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    layOutRows(vContainer, *scrollView, containerComputedPos, count, [](Container&, std::size_t) {});
    listSlider.saveInnerPosition();
}

template <class Row>
void BottomPvPRankLayer::showList(int index, const std::vector<Row>& rows, int minutes, bool leagueList)
{
    const int count = static_cast<int>(rows.size());
    dataSet(count);
    // dataSet returns early without a scroll view or a first row, and then there may be fewer row
    // objects than records. The loop below indexes without a check, so it relies on this test.
    if (count == 0 || vContainer.size() < rows.size())
        return;
    for (std::size_t i = 0; i < rows.size(); ++i)
        vContainer[i]->dataSet(rows[i]);
    finish(index, ownRowOf(rows), count, minutes, leagueList);
}

void BottomPvPRankLayer::dataSetRank(int index)
{
    if (league.mode == leagueMode::defence) {
        std::vector<stDefRank>& rows = LeagueLists::vDefRank[static_cast<std::size_t>(index)];
        // Only the ranks around the player come in the server's order rather than in rank order.
        if (index == 0)
            sortDefRanks(rows);
        showList(index, rows, 0, true);
        return;
    }
    // The 0 minutes go unused, because a league list shows the realtime text instead of a time
    // left.
    showList(index, LeagueLists::vPvPRank[static_cast<std::size_t>(index)].of(league.mode), 0, true);
}

void BottomPvPRankLayer::dataSetRound(int index)
{
    showList(index, LeagueLists::vRankRound[static_cast<std::size_t>(index)], LeagueLists::roundMin, false);
}

void BottomPvPRankLayer::dataSetMark(int index)
{
    showList(index, LeagueLists::vRankMark[static_cast<std::size_t>(index)], LeagueLists::markMin, false);
}

void BottomPvPRankLayer::finish(int index, int ownRow, int count, int minutes, bool leagueList)
{
    if (!scrollView)
        return;
    // List 1 opens at the top even when the player is in it. List 0 does so while the own row is
    // at index 10 or lower, where it can be seen without scrolling.
    if (index == 1 || ownRow < firstScreenRows) {
        scrollView->jumpToTop();
        listSlider.jumpTo(0);
    } else {
        // The cast keeps the division from being done in integers, which would give 0 for every
        // row. Row 50 of 120 gives 41.67, cut to 41 for the slider. The count is above 0 here, as
        // showList returns on an empty list.
        const double percent = static_cast<double>(ownRow) / count * 100;
        listSlider.jumpTo(static_cast<float>(static_cast<int>(percent)));
    }
    if (leagueList) {
        rankTime->setString(formatText(timeFormat, {textOf("#Realtime")}));
        // The PvP league's live line stands in every language as it is.
        if (league.mode == leagueMode::pvp) {
            rankTime->setVisible(true);
            return;
        }
    } else {
        // With less than a minute left there is no time to tell, so the line that dataSet has just
        // shown is hidden again.
        if (minutes < 1) {
            rankTime->setVisible(false);
            return;
        }
        rankTime->setString(formatText(timeFormat, {GameMaster::toStringTimeLeft(minutes)}));
    }
    AUtil::fitTextCustomSizeWidth(rankTime, dataMinimum);
    // In Russian the line stays hidden, except for the PvP league's, which has returned above.
    rankTime->setVisible(!inRussian());
}

void BottomPvPRankLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    rank = row->child<engine::Text>("rank");
    name = row->child<engine::Text>("name");
    value = row->child<engine::Text>("value");
    flag = row->findChild<engine::ImageView>("flag");
    valueFormat = textOf("#RankValue");
    localFontTTF(rank);
    localFontTTF(value);
    localFontSystem(name);
}

void BottomPvPRankLayer::Container::show(int uid, int rankValue, const std::string& shownName,
                                         const std::string& shownValue, const std::string& country)
{
    // A rank of 0 means the player has no place yet and reads "-".
    rank->setString(rankValue == 0 ? std::string("-") : grouped(rankValue));
    name->setString(shownName);
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
    value->setString(shownValue);
    AUtil::fitTextCustomSizeWidth(value, dataMinimum);
    const bool own = uid == ANetManager::getInstance()->userId;
    // Both colours are set each time because row objects are reused: one that was yellow in the
    // last list must turn white when it now holds another player.
    widget->setColor(own ? ownRow : otherRow);
    showPlayerFlag(flag, country, own);
}

void BottomPvPRankLayer::Container::dataSet(const stPvPRank& row)
{
    // Russian takes a fixed pattern in place of the localized one: 12 wins and 3 losses read "12 /
    // 3".
    show(row.uid, row.rank, row.name, formatText(inRussian() ? "%d / %d" : valueFormat, {row.win, row.lose}),
         row.country);
}

void BottomPvPRankLayer::Container::dataSet(const stRankRound& row)
{
    show(row.uid, row.rank, row.name, grouped(row.mr), row.country);
}

void BottomPvPRankLayer::Container::dataSet(const stDefRank& row)
{
    show(row.uid, row.rank, row.name, grouped(row.kill), row.country);
}

void BottomPvPRankLayer::Container::dataSet(const stRankMark& row)
{
    // The marks arrive in thousands.
    show(row.uid, row.rank, row.name, grouped(row.ms) + "K", row.country);
}
