/*
 * Drives the lobby of the defence league: the player's own standing, two pages of ranks and the
 * button that spends a heart on a fight. init() binds the layout and seeds the row list, then
 * dataSetMain() fills the header and opens the top page. A tab button only highlights itself and
 * asks leagueRequests for its page; dataSetRank() is what puts the rows of LeagueLists on screen.
 * It relies on dataSet() to lay out the row widgets before it writes into them.
 */
#include "league/BottomDefMainLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/LeagueCard.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueRequests.h"
#include "league/LeagueRows.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

BottomDefMainLayer* BottomDefMainLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomDefMainLayer::Container>> BottomDefMainLayer::vContainer;

namespace {

constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr float ownRankSize = 28;
/// Rows of the ranks around the player above this index stand in the first screen of the list.
constexpr int firstScreenRows = 11;
constexpr std::string_view activeTab = "button_bottom_active.png";
constexpr std::string_view idleTab = "button_bottom_inactive.png";
constexpr engine::Color ownRow{255, 255, 0, 255};
constexpr engine::Color otherRow{255, 255, 255, 255};

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::string grouped(std::int64_t value)
{
    return GameMaster::toStringCommaEx(value);
}

} // namespace

engine::Ref<BottomDefMainLayer> BottomDefMainLayer::create()
{
    return engine::make<BottomDefMainLayer>();
}

BottomDefMainLayer::BottomDefMainLayer()
    : HeartLobby(leagues::defence.hearts, heartRules::leagues, leagues::defence.lobbyLayout)
{
    layer = this;
}

BottomDefMainLayer::~BottomDefMainLayer()
{
    // The rows are static but hold plain pointers to this lobby's widgets, so they go with it.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool BottomDefMainLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    bindFrame(listNode);
    engine::Node* main = listNode->child("main");
    auto* tryButton = main->child<engine::Button>("backPanel/tryButton");
    tryButton->setZoomScale(tryPressedZoom);
    tryButton->onTap([this] { touchTryButton(); });
    rankValue = main->child<engine::Text>("backPanel/rankValue");
    leagueValue = main->child<engine::Text>("leagueLabel/leagueValue");
    // Slot 0 is the top ranks button and slot 1 the one for the player's own ranks; showTab()
    // relies on this order.
    for (std::size_t i = 0; i < menus.size(); ++i) {
        auto* menu = listNode->child<engine::Button>(i == 0 ? "menu4" : "menu5");
        localFitWidthText(menu->child<engine::Text>("label"), labelMinimum);
        menu->onTap([this, i] {
            if (i == 0)
                touchMenuTopRankButton();
            else
                touchMenuMyRankButton();
        });
        menus[i] = menu;
    }
    noData = listNode->child("noData");
    noData->setVisible(false);
    localText(dynamic_cast<engine::Text*>(noData));
    localFitWidthText(tryButton->child<engine::Text>("tryLabel"), labelMinimum);
    localFitWidthText(main->child<engine::Text>("leagueLabel"), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("titleBack/title"), labelMinimum);
    seedRows(vContainer, container);
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    MainScene::coverCurrentTab();
    panels::fitTabArea(listNode->child("popupBack"));
    // Comes last, because filling the lobby needs the bound labels, the noData notice and the
    // seeded rows.
    dataSetMain();
    return true;
}

void BottomDefMainLayer::resizeScrollView()
{
    // Keeps the new position of the first row, from which dataSet() lays out the list.
    if (scrollView)
        containerComputedPos = stretchLobbyList(*scrollView, innerSize, containerPos, containerSize, listHeight());
}

void BottomDefMainLayer::onExit()
{
    HeartLobby::onExit();
    // The fight layer serves more than one league, so it is removed only if its league is this
    // very object; comparing addresses is enough for that.
    if (BottomPvPInGameLayer::layer && &BottomPvPInGameLayer::layer->getLeague() == &leagues::defence)
        BottomPvPInGameLayer::layer->removeFromParent();
    MainScene::uncoverCurrentTab();
}

void BottomDefMainLayer::dataSetMain()
{
    setHeartDefInit();
    engine::Node* main = listNode->child("main");
    leagueCard::showNickName(main->child<engine::Text>("nickName"));
    leagueCard::showLeader(main->child<engine::Sprite>("iconButton/icon"),
                           main->child("iconButton")->findChild<engine::ImageView>("iconEdge"));
    localFontTTF(rankValue);
    localFontTTF(leagueValue);
    showPlayerFlag(main->findChild<engine::ImageView>("flag"), {}, true);
    dataReset();
    dataSetRank(topTab);
}

// Refreshes the player's rank and score from the current standing without touching the list, and
// passes the refresh on to the league menu if that is open.
void BottomDefMainLayer::dataReset()
{
    const LeagueStanding& standing = leagues::defence.standing();
    // The fitting below can leave a smaller font behind, so the size is put back first; otherwise
    // a short rank after a long one would stay small.
    rankValue->setFontSize(ownRankSize);
    rankValue->setString(leagueCard::rankText(standing.rank));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    leagueValue->setString(grouped(standing.kill));
    if (MainBottomPvPLayer::layer)
        MainBottomPvPLayer::layer->dataReset();
}

// Shows either the list or the noData notice and prepares the given number of rows without filling
// them. Every row is hidden first, so that a short page does not show leftovers of a longer one.
void BottomDefMainLayer::dataSet(int count)
{
    if (!scrollView || vContainer.empty())
        return;
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    if (count == 0)
        return;
    layOutRows(vContainer, *scrollView, containerComputedPos, count, [](Container&, std::size_t) {});
    listSlider.saveInnerPosition();
}

// Shows one page, where index is topTab or myTab and also selects the list in LeagueLists. The
// sorting happens in that shared list itself, so row i on screen and entry i in the list stay the
// same player. An empty page ends after the notice is shown.
void BottomDefMainLayer::dataSetRank(int index)
{
    page = index;
    showTab(index);
    std::vector<stDefRank>& rows = LeagueLists::vDefRank[static_cast<std::size_t>(index)];
    const int count = static_cast<int>(rows.size());
    dataSet(count);
    if (count == 0)
        return;
    // The lobby orders both pages by the server's order, largest first.
    sortDefRanks(rows);
    // Stays 0 if the player is not in the list, which leads to the top of the page below.
    int own = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        vContainer[i]->dataSet(rows[i]);
        if (rows[i].uid == ANetManager::getInstance()->userId)
            own = static_cast<int>(i);
    }
    // Indexes 0 to 10 need no scrolling. Beyond that the player's index becomes a whole percentage
    // of the list: 25 of 50 rows gives 50.
    if (index == topTab || own < firstScreenRows) {
        scrollView->jumpToTop();
        listSlider.jumpTo(0);
    } else {
        listSlider.jumpTo(static_cast<float>(static_cast<int>(static_cast<double>(own) / count * 100)));
    }
}

void BottomDefMainLayer::showTab(int index)
{
    menus[0]->loadTextureNormal(std::string(index == topTab ? activeTab : idleTab));
    menus[1]->loadTextureNormal(std::string(index == myTab ? activeTab : idleTab));
}

void BottomDefMainLayer::touchCloseButton()
{
    click();
    removeFromParent();
}

void BottomDefMainLayer::touchTryButton()
{
    click();
    // The fight starts only if spendHeart() reports success. Its callback refreshes the hearts
    // through the static pointer, since the lobby may be gone when it runs.
    if (spendHeart(this, [] {
            if (layer)
                layer->setHeartDef();
        }))
        leagueRequests::startDefenceFight();
}

void BottomDefMainLayer::touchMenuTopRankButton()
{
    click();
    // The tab changes at once as an answer to the tap; the old rows stay until dataSetRank() runs
    // for the new page.
    showTab(topTab);
    leagueRequests::defenceLobbyPage(topTab);
}

void BottomDefMainLayer::touchMenuMyRankButton()
{
    click();
    showTab(myTab);
    leagueRequests::defenceLobbyPage(myTab);
}

void BottomDefMainLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    rank = row->child<engine::Text>("rank");
    name = row->child<engine::Text>("name");
    value = row->child<engine::Text>("value");
    flag = row->findChild<engine::ImageView>("flag");
    localFontTTF(rank);
    localFontTTF(value);
    localFontSystem(name);
}

void BottomDefMainLayer::Container::dataSet(const stDefRank& row)
{
    shown = row;
    // Rank 0 stands for no rank and is shown as a dash.
    rank->setString(row.rank == 0 ? std::string("-") : grouped(row.rank));
    name->setString(row.name);
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
    value->setString(grouped(row.kill));
    AUtil::fitTextCustomSizeWidth(value, dataMinimum);
    const bool own = row.uid == ANetManager::getInstance()->userId;
    // Set in both cases because rows are reused between pages: a row that was the player's on one
    // page may be someone else's on the next.
    widget->setColor(own ? ownRow : otherRow);
    showPlayerFlag(flag, row.country, own);
}
