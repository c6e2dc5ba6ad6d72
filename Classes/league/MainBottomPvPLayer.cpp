/*
 * Builds the league tab from a layout and keeps one Container for each card found in it. init
 * binds the cards to their widgets and then runs dataSet, which fills the texts, stacks the rows
 * and records where the first card stands. dataSetRealPvP needs that recorded place, because it
 * shows either the PvP card or the real-time card there. Later calls only refresh: dataReset
 * refills the texts and activeBottomLayer recounts the time left. Texts come from
 * LeagueLists::standing, indexed by the card's mode, and button taps go out through leagueRequests
 * or the real-time socket.
 */
#include "league/MainBottomPvPLayer.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueRequests.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"

#include <algorithm>

MainBottomPvPLayer* MainBottomPvPLayer::layer = nullptr;
// Borrowed pointers into the layer's own cards. dataSet rebuilds the list and the destructor
// empties it, since the cards die with the layer.
std::vector<MainBottomPvPLayer::Container*> MainBottomPvPLayer::vContainer;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.05f;
constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr float infoHeight = 450;
constexpr float lightTurnSeconds = 10;
/// The cards, in the order of the list, by the name each has in the layout.
struct CardPlace {
    const char* name;
    int mode;
};
// Position in this table is also the index into cards. Code below relies on PvP being entry 0 and
// the real-time card being last, at realTimeCard.
constexpr std::array<CardPlace, MainBottomPvPLayer::cardCount> cardPlaces{{
    {"container", leagueMode::pvp},
    {"container3", leagueMode::elite},
    {"container2", leagueMode::defence},
    {"container4", leagueMode::group},
    {"container5", leagueMode::realTime},
}};
constexpr std::size_t realTimeCard = 4;
/// Cards laid out one under another; the real-time card takes the PvP card's place.
constexpr int listedCards = 4;

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::int64_t now()
{
    return TimeManager::getInstance()->getUtcTime();
}

std::string remainText(const std::string& format, std::int64_t seconds)
{
    // Clamped at zero, so a season that ran out while the tab was open shows no negative time.
    return formatText(format, {AUtil::toStringDHM(std::max<std::int64_t>(0, seconds))});
}

} // namespace

engine::Ref<MainBottomPvPLayer> MainBottomPvPLayer::create()
{
    return engine::make<MainBottomPvPLayer>();
}

MainBottomPvPLayer::MainBottomPvPLayer()
{
    layer = this;
    rootNode = engine::loadLayout("MainBottomMenu_5N.csb");
}

MainBottomPvPLayer::~MainBottomPvPLayer()
{
    vContainer.clear();
    // A newer layer may already have registered itself in its constructor; only the current one
    // clears the pointer.
    if (layer == this)
        layer = nullptr;
}

bool MainBottomPvPLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    setKeypadEnabled(false);
    // A card missing from the layout leaves a null entry, which is why the loops over cards test
    // each pointer.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto* card = scrollView ? scrollView->findChild<engine::Widget>(cardPlaces[i].name) : nullptr;
        if (!card)
            continue;
        // The card lives on the heap because setWidget's tap handlers capture its address, which
        // must not change afterwards.
        cards[i] = std::make_unique<Container>();
        cards[i]->setWidget(card, cardPlaces[i].mode);
    }
    if (cards[realTimeCard]) {
        engine::Node* back = cards[realTimeCard]->widget->findChild("back");
        // The two lights turn in opposite directions, one full turn every ten seconds.
        for (const auto& [name, turn] : {std::pair{"light1", -360.0f}, std::pair{"light2", 360.0f}})
            if (engine::Node* light = back ? back->findChild(name) : nullptr)
                light->runAction(act::forever(act::rotateBy(lightTurnSeconds, turn)));
    }
    listSlider.follow(scrollView, slider);
    localFitWidthText(listNode->child<engine::Text>("header/headerText"), labelMinimum);
    auto* info = listNode->child<engine::Button>("infoButton");
    info->setZoomScale(pressedZoom);
    info->onTap([this] { touchInfoButton(); });
    // Comes after the cards are bound and the slider follows the list, as dataSet uses both.
    dataSet();
    return true;
}

void MainBottomPvPLayer::dataSet()
{
    vContainer.clear();
    // The real-time card is filled here too, even while hidden, so it has its texts if the event
    // starts later.
    for (const auto& card : cards) {
        if (!card)
            continue;
        vContainer.push_back(card.get());
        card->dataSet();
    }
    // The first card gives the row height and the x position of the others, so without it there is
    // nothing to lay out by.
    if (!cards[0] || !scrollView)
        return;
    const float rowHeight = cards[0]->widget->getContentSize().height;
    const ListLayout rows;
    // The first card's y is read here, before the loop below moves that card. The list is sized
    // for four rows, as the real-time card shares the first one.
    const float top = rows.fit(*scrollView, listedCards, rowHeight, cards[0]->widget->getPositionY());
    int row = 0;
    // The row number advances only for cards that exist, so a missing one leaves no gap: with
    // entry 2 absent, entries 0, 1 and 3 take rows 0, 1 and 2.
    for (std::size_t i = 0; i < realTimeCard; ++i)
        if (cards[i])
            cards[i]->widget->setPosition(cards[0]->widget->getPositionX(), rows.rowY(top, row++, rowHeight));
    // Must follow the loop, which gives the first card its final place, and precede
    // dataSetRealPvP, which reads it.
    firstCardPosition = cards[0]->widget->getPosition();
    listSlider.saveInnerPosition();
    dataSetRealPvP();
}

// Refills the texts without laying out the rows again, so the list stays where the player scrolled
// it. The real-time card is skipped outside its event.
void MainBottomPvPLayer::dataReset()
{
    for (const auto& card : cards)
        if (card && (card->mode != leagueMode::realTime || LeagueLists::eventRP == 1))
            card->dataSet();
    dataSetRealPvP();
}

void MainBottomPvPLayer::dataSetRealPvP()
{
    // Without a real-time card in the layout the PvP card stays visible even during the event, so
    // the first row is never left blank by the swap.
    const bool realTime = LeagueLists::eventRP == 1 && cards[realTimeCard];
    if (cards[0])
        cards[0]->widget->setVisible(!realTime);
    if (cards[realTimeCard]) {
        cards[realTimeCard]->widget->setVisible(realTime);
        cards[realTimeCard]->widget->setPosition(firstCardPosition);
    }
}

void MainBottomPvPLayer::activeBottomLayer()
{
    for (const auto& card : cards)
        if (card)
            card->showRemain();
    // The event may have begun or ended since the tab was last active, so the choice of card is
    // made again.
    dataSetRealPvP();
    MainBottomLayer::activeBottomLayer();
}

void MainBottomPvPLayer::touchInfoButton()
{
    click();
    popupBottomModal(modalMessage, infoHeight, textOf("#Power"), {}, {});
}

void MainBottomPvPLayer::Container::setWidget(engine::Widget* card, int cardMode)
{
    widget = card;
    mode = cardMode;
    widget->setUserData(mode);
    engine::Node* titlePlace = card->child("titlePlace");
    title = titlePlace->child<engine::Text>("title");
    localFitWidthText(title, labelMinimum);
    league = titlePlace->child<engine::Text>("league");
    localText(league);
    // The localized text serves as the format. It is copied now because dataSet overwrites the
    // label with the finished text, after which the placeholders are gone; rankFormat and
    // remainFormat are kept for the same reason.
    leagueFormat = league->getString();
    engine::Node* desc = card->child("descPlace");
    rankValue = desc->child<engine::Text>("rankValue");
    localText(rankValue);
    rankFormat = rankValue->getString();
    remainTime = desc->child<engine::Text>("remainTime");
    localText(remainTime);
    remainFormat = remainTime->getString();
    // The card's icon opens the mode's rules; the real-time war's lobby stays disabled until it is built.
    if (auto* icon = card->child<engine::Button>("main/icon")) {
        icon->onTap([this] {
            click();
            leagueRequests::openRules(leagues::ofMode(mode));
        });
    }
    const std::array<std::pair<const char*, void (Container::*)()>, 4> buttons{{
        {"enterButton", &Container::touchEnterButton},
        {"rankButton", &Container::touchRankButton},
        {"legendButton", &Container::touchLegendButton},
        {"myButton", &Container::touchMyButton},
    }};
    for (const auto& [name, handler] : buttons) {
        auto* button = desc->child<engine::Button>(name);
        button->setZoomScale(pressedZoom);
        // Derives the label's node name from the button's: "enterButton" has "Button" at index 5,
        // and replacing those 6 characters gives "enterLabel". A new entry in the table must
        // contain "Button".
        const std::string label = std::string(name).replace(std::string(name).find("Button"), 6, "Label");
        localFitWidthText(button, label, labelMinimum);
        const bool league = mode != leagueMode::realTime;
        const bool seasons = handler == &Container::touchLegendButton || handler == &Container::touchMyButton ||
                             handler == &Container::touchRankButton;
        // The real-time war's card opens the PvP league's seasons.
        const bool played = league || mode == leagueMode::realTime;
        const bool lobby = handler == &Container::touchEnterButton && played;
        button->setEnabled(handler && (lobby || (played && seasons)));
        if (handler)
            button->onTap([this, handler = handler] {
                click();
                (this->*handler)();
            });
    }
}

void MainBottomPvPLayer::Container::dataSet()
{
    // Stamped together with the fill, because showRemain counts the elapsed seconds from here.
    filledAt = now();
    const LeagueStanding& standing = LeagueLists::standing[static_cast<std::size_t>(mode)];
    const int number = standing.leagueNo;
    // The format is adjusted to the number first and the number is put in afterwards, so the same
    // value is passed twice.
    league->setString(formatText(AUtil::formatEnglishSt(leagueFormat, number), {number}));
    // Fitting depends on the text's width, so it follows each setString.
    AUtil::fitTextCustomSizeWidth(league, dataMinimum);
    // Ranks count from 1; anything lower means the player has no rank yet.
    if (standing.rank < 1)
        rankValue->setString(textOf("#NoRank"));
    else
        rankValue->setString(formatText(AUtil::formatEnglishSt(rankFormat, standing.rank),
                                        {GameMaster::toStringCommaEx(std::int64_t{standing.rank})}));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    remainTime->setString(remainText(remainFormat, standing.remain));
}

void MainBottomPvPLayer::Container::showRemain()
{
    const LeagueStanding& standing = LeagueLists::standing[static_cast<std::size_t>(mode)];
    // Neither remain nor filledAt is changed, so repeated calls do not subtract the same time
    // twice. With 3600 seconds left at the fill and 100 passed since, it shows 3500.
    remainTime->setString(remainText(remainFormat, standing.remain - (now() - filledAt)));
}

void MainBottomPvPLayer::Container::touchEnterButton()
{
    if (mode == leagueMode::realTime) {
        // The lobby opens when the channel's entry is answered.
        if (MainScene* scene = MainScene::layer) {
            // The loading popup goes up before the connection starts. If it cannot be created the
            // connection is still made, but with no main scene neither happens.
            if (auto indicator = FullLoadingPopup::create()) {
                indicator->dataSet({}, textOf("#ConnectWar"));
                indicator->setTag(loadingTag);
                scene->addChildBase(indicator, FullLoadingPopup::sceneZ);
            }
            ANetManager::getInstance()->connectRealSocketIO();
        }
        return;
    }
    if (layer)
        leagueRequests::enter(layer, leagues::ofMode(mode));
}

void MainBottomPvPLayer::Container::touchRankButton()
{
    leagueRequests::openRanking(leagues::ofMode(mode));
}

void MainBottomPvPLayer::Container::touchLegendButton()
{
    leagueRequests::openLegends(leagues::ofMode(mode), false);
}

void MainBottomPvPLayer::Container::touchMyButton()
{
    leagueRequests::openLegends(leagues::ofMode(mode), true);
}
