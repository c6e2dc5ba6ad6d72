/*
 * Runs a league's lobby: it draws the player's card, lays out the opponents and turns a tap on one
 * of them into a fight request. Init binds the widgets and seeds the rows, then dataSetMain draws
 * hearts, power, flag, rank and record and ends with the opponent list. A tap goes from the row
 * through the static layer to fight, which spends a heart, remembers the opponent and requests the
 * fight. The pointer and the rows are shared by all leagues, so code that wants one league's lobby
 * asks through of. Leaving also removes the overlays opened over the lobby.
 */
#include "league/BottomPvPMainLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/Flag.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPHistoryLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/LeagueCard.h"
#include "league/LeagueRequests.h"
#include "league/LeagueRows.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ANetManager.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

BottomPvPMainLayer* BottomPvPMainLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomPvPMainLayer::Container>> BottomPvPMainLayer::vContainer;

namespace {

constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float ownRankSize = 28;
/// The least room between the record and the history button.
constexpr float valueGap = 6;

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

using leagueCard::placeRight;
using leagueCard::rankText;

// Gives null when no lobby is open and also when the open one belongs to another mode, so a caller
// cannot redraw the wrong league.
BottomPvPMainLayer* BottomPvPMainLayer::of(const LeagueDescriptor& league)
{
    return layer && layer->league.mode == league.mode ? layer : nullptr;
}

engine::Ref<BottomPvPMainLayer> BottomPvPMainLayer::create(const LeagueDescriptor& league)
{
    return engine::make<BottomPvPMainLayer>(league);
}

BottomPvPMainLayer::BottomPvPMainLayer(const LeagueDescriptor& league)
    : HeartLobby(league.hearts, heartRules::leagues, league.lobbyLayout), league(league)
{
    layer = this;
}

BottomPvPMainLayer::~BottomPvPMainLayer()
{
    vContainer.clear();
    // A pointer that already names another lobby is left alone.
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPMainLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    bindFrame(listNode);

    engine::Node* main = listNode->child("main");
    auto* history = main->child<engine::Button>("historyButton");
    history->setZoomScale(pressedZoom);
    history->onTap([this] { touchHistoryButton(); });
    reflashButton = main->child<engine::Button>("backPanel/reflashButton");
    reflashButton->setZoomScale(pressedZoom);
    reflashButton->onTap([this] { touchReflashButton(); });
    rankValue = main->child<engine::Text>("backPanel/rankValue");
    leagueLabel = main->child<engine::Text>("leagueLabel");
    leagueValue = main->child<engine::Text>("leagueValue");
    powerLabel = main->child<engine::Text>("powerLabel");
    powerValue = main->child<engine::Text>("powerValue");

    // Rows must be seeded before dataSetMain, because the opponent list is not laid out without
    // them.
    seedRows(vContainer, container);
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    // Paired with the uncovering in onExit; the two must stay balanced, or the tab would remain
    // covered after the lobby is gone.
    MainScene::coverCurrentTab();
    panels::fitTabArea(listNode->child("popupBack"));
    dataSetMain();
    return true;
}

void BottomPvPMainLayer::resizeScrollView()
{
    // The returned position is kept because dataSet lays the rows out from it.
    if (scrollView)
        containerComputedPos = stretchLobbyList(*scrollView, innerSize, containerPos, containerSize, listHeight());
}

void BottomPvPMainLayer::onKeyReleased(engine::Key key)
{
    // The group lobby stays under its full-screen fight; the back key offers to give the fight up.
    if (key == engine::Key::Back && league.mode == leagueMode::group && BottomGroupInGameLayer::layer) {
        // The return stands outside this test, so the key never reaches the base handler while the
        // group fight is open, even when the press was already taken.
        if (BackKey::take())
            BottomGroupInGameLayer::layer->exitGameQuestion();
        return;
    }
    MainBottomLayer::onKeyReleased(key);
}

void BottomPvPMainLayer::onExit()
{
    HeartLobby::onExit();
    // Empties the opponents as a whole, not just this league's, so the next lobby does not begin
    // with old ones.
    LeagueLists::vPvPPlayer.clear();
    // Descriptors are compared by address, which works because lobby and overlay both hold
    // references to them. A fight overlay of another league stays open.
    if (BottomPvPInGameLayer::layer && &BottomPvPInGameLayer::layer->getLeague() == &league)
        BottomPvPInGameLayer::layer->removeFromParent();
    if (BottomGroupInGameLayer::layer && &BottomGroupInGameLayer::layer->getLeague() == &league)
        BottomGroupInGameLayer::layer->removeFromParent();
    // The history is removed without a league test.
    if (BottomPvPHistoryLayer::layer)
        BottomPvPHistoryLayer::layer->removeFromParent();
    MainScene::uncoverCurrentTab();
}

void BottomPvPMainLayer::dataSetMain()
{
    setHeartInit();
    engine::Node* main = listNode->child("main");
    leagueCard::showNickName(main->child<engine::Text>("nickName"));
    localText(powerLabel);
    localText(leagueLabel);
    localFitWidthText(main->child<engine::Text>("historyButton/historyLabel"), labelMinimum);
    localFitWidthText(main->child<engine::Text>("backPanel/reflashButton/reflashLabel"), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("titleBack/titleText"), labelMinimum);
    localFontTTF(rankValue);
    localFontTTF(leagueValue);
    leagueCard::showLeader(main->child<engine::Sprite>("iconButton/icon"),
                           main->findChild<engine::ImageView>("iconEdge"));

    std::int64_t power = league.showsElitePower ? PowerFigures::myElitePower.get() : PowerFigures::myPower.get();
    // A normal power of 0 or less is taken as not yet worked out: it is computed now and stored,
    // so the next reader finds it. Elite power is shown as it stands, even at 0.
    if (power <= 0 && !league.showsElitePower) {
        PowerFigures::myPower.set(ANetManager::getInstance()->getGangsterPower());
        power = PowerFigures::myPower.get();
    }
    powerValue->setString(GameMaster::toStringHarfText(power));
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    // Placed after the text is set and fitted, since both can change its width.
    placeRight(powerLabel, powerValue);
    showPlayerFlag(main->findChild<engine::ImageView>("flag"), {}, true);
    showRankAndRecord();
    dataSet();
}

void BottomPvPMainLayer::showRankAndRecord()
{
    const LeagueStanding& standing = league.standing();
    // This method runs again on every dataReset, and an earlier long rank may have left the text
    // shrunk. Starting from the full size lets a shorter rank grow back.
    rankValue->setFontSize(ownRankSize);
    rankValue->setString(leagueCard::rankText(standing.rank));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    leagueValue->setString(formatText(textOf("#RankValue"), {standing.win, standing.lose}));
    placeRight(leagueLabel, leagueValue);
    // Placed after its label, the record keeps clear of the history button, however long the words.
    const engine::Node* history = listNode->child("main/historyButton");
    // The button's left edge less the record's start and the gap. For a button at 500, 120 wide
    // with its anchor at 0.5, the edge is 440; a record starting at 300 then has 440 - 300 - 6 =
    // 134.
    const float room = history->getPositionX() - history->getContentSize().width * history->getAnchorPoint().x -
                       leagueValue->getPositionX() - valueGap;
    // The smaller width wins, so the room can only narrow the text's box: with 134 free, a box of
    // 180 is cut to 134 and one of 100 stays 100.
    AUtil::fitTextCustomSizeWidth(leagueValue, std::min(leagueValue->getContentSize().width, room), dataMinimum);
}

// Leaves the opponents, hearts and power alone. The card on the tab is redrawn only if the tab is
// there.
void BottomPvPMainLayer::dataReset()
{
    showRankAndRecord();
    if (MainBottomPvPLayer::layer)
        MainBottomPvPLayer::layer->dataReset();
}

// The button is bound in init, so this may be called only on a lobby that has been initialised.
void BottomPvPMainLayer::disableRefresh()
{
    reflashButton->setEnabled(false);
}

void BottomPvPMainLayer::dataSet()
{
    if (!scrollView || vContainer.empty())
        return;
    const std::vector<stPvPPlayer>& players = LeagueLists::vPvPPlayer.of(league.mode);
    // Rows are reused, and an earlier list may have been longer. After eight opponents a list of
    // five would otherwise leave three old rows in sight.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    if (players.empty()) {
        scrollView->setVisible(false);
        return;
    }
    scrollView->setVisible(true);
    layOutRows(vContainer, *scrollView, containerComputedPos, static_cast<int>(players.size()),
               [&](Container& row, std::size_t index) { row.dataSet(players[index]); });
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void BottomPvPMainLayer::touchCloseButton()
{
    click();
    // Kept last, since removal can release the lobby. The clearing up follows from onExit.
    removeFromParent();
}

void BottomPvPMainLayer::touchHistoryButton()
{
    click();
    leagueRequests::openHistory(league);
}

void BottomPvPMainLayer::touchReflashButton()
{
    click();
    leagueRequests::refreshOpponents(league);
}

bool BottomPvPMainLayer::fight(const stPvPPlayer& opponent, int rev, MainBottomLayer* asker)
{
    // When no heart can be spent the refill is offered over the asker and nothing is requested.
    // The callback finds the lobby through the static pointer, as it may have closed by the time
    // the hearts change.
    if (!spendHeart(asker ? asker : this, [] {
            if (layer)
                layer->setHeart();
        }))
        return false;
    // Stored before the request goes out, so getSelected already names the right opponent when the
    // answer arrives. It is a copy and outlasts a refill of the list.
    selected = opponent;
    leagueRequests::fetchFight(league, opponent.uid, rev);
    return true;
}

void BottomPvPMainLayer::Container::dataSet(const stPvPPlayer& shown)
{
    // The row keeps its own copy, so a tap fights the opponent on show even if the shared list has
    // changed since.
    player = shown;
    leagueCard::showOpponent(*this, player);
}

void BottomPvPMainLayer::Container::touchFightButton()
{
    click();
    // Uses the defaults: an ordinary fight with `rev` 0, and the lobby itself as the place for a
    // refill offer.
    if (layer)
        layer->fight(player);
}
