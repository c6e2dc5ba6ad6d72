/*
 * Runs the arena of the guild war over the war channel: the player's record, a list of opponents,
 * a status log and the hearts that fights cost. open sends the entry, dataSetEnter takes its
 * answer, and from then on jsonParse hands each packet to its handler. A fight goes from a row's
 * button through fight to the server, comes back to fightAnswered, which opens the battle, and
 * ends with emitWarEnd and resultAnswered. Rank, wins and losses are kept here and copied to the
 * lobby when it is open. `closing` makes the ways out exclude one another, and `closeWarOnExit`
 * decides whether the channel ends with the screen.
 */
#include "guildwar/GuildWarSMainPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/TabArea.h"
#include "battle/FightTeams.h"
#include "battle/FightWaves.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "league/BottomRealInGameLayer.h"
#include "league/LeagueCard.h"
#include "league/LeagueRows.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "net/wire/Channels.h"
#include "state/UserDataManager.h"

#include <fmt/format.h>

#include <algorithm>

GuildWarSMainPopup* GuildWarSMainPopup::layer = nullptr;
// The rows belong to the class rather than to one screen, so the destructor has to empty them:
// they point at widgets of the layout that goes away with it.
std::vector<std::unique_ptr<GuildWarSMainPopup::Container>> GuildWarSMainPopup::vContainer;
// Makers of the screens opened from here, indexed by ScreenKind. They are filled in from outside;
// for an empty entry openScreen plays the click and does nothing more.
std::array<std::function<engine::Ref<engine::Node>()>, GuildWarSMainPopup::screenKinds> GuildWarSMainPopup::screens;

using leagueCard::placeRight;
using leagueCard::plainRankText;
using leagueCard::rankText;

namespace {

namespace channel = wire::channel;

constexpr int arena = GuildWarReadyPopup::arenaRegion;
// The entry sent when the player goes from the arena to a home region on the map. A move between
// two map regions sends regionChange instead.
constexpr int mapEntry = 9005;
constexpr int regionChange = 9006;
constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float germanShrink = 2;
constexpr int germanLanguage = 4;
constexpr float messageHeight = 300;
constexpr int wonResult = 1;
/// A reconnect is tried once before the screen gives up on a lost channel.
constexpr int reconnectTries = 1;
/// The vital a side fights with in its own home region, against the plain one elsewhere.
constexpr double homeVital = 2.0;
constexpr double plainVital = 1.0;

constexpr engine::Color attackColour{255, 162, 255, 200};
constexpr engine::Color attackedColour{255, 100, 100, 200};
constexpr engine::Color rankWonColour{255, 255, 0, 255};
constexpr engine::Color rankLostColour{255, 0, 0, 255};

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

/// How far the guild's screens raise the tab area above its usual line: the arena reaches down as far.
float guildLift()
{
    return GuildLobbyPopup::layer ? GuildLobbyPopup::layer->extraLift() : 0;
}

// Null while there is no main scene, so callers test it. The summary lives inside the scene and
// must not be kept beyond it.
GuildSummary* guild()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

/// The league the war's packets name: 2 for a guild in no league yet.
int warLeague()
{
    const GuildSummary* summary = guild();
    const int league = summary ? summary->league.get() : 0;
    // Leagues 1 and 3 pass unchanged and anything else becomes 2, including the 0 used when there
    // is no summary.
    return league == 1 || league == 3 ? league : 2;
}

// The entry and the fight packet carry these ids in the same field, and both callers hand the
// result to the main scene's setSubeView.
std::vector<int> wantedOf(const Json& packet)
{
    std::vector<int> wanted;
    for (const Json& id : packet["sube_list"].array_items())
        wanted.push_back(id.int_value());
    return wanted;
}

} // namespace

engine::Ref<GuildWarSMainPopup> GuildWarSMainPopup::create()
{
    return engine::make<GuildWarSMainPopup>();
}

GuildWarSMainPopup::GuildWarSMainPopup() : hearts(HeartMode::League, heartRules::leagues)
{
    layer = this;
    rootNode = engine::loadLayout("GuildWarSMainPopup.csb");
}

// Another screen may have taken over `layer` by now, so it is cleared only when it still names
// this one.
GuildWarSMainPopup::~GuildWarSMainPopup()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

// Makes no screen itself: it records the arena as the player's region and sends the entry. Without
// a main scene the region is not recorded, but the entry still goes out, for league 2.
void GuildWarSMainPopup::open(bool indicator)
{
    if (GuildSummary* summary = guild())
        summary->warRegion = arena;
    if (indicator)
        channelScreen::showLoading(false);
    ANetManager::getInstance()->emiteWarEnter(PowerFigures::myWarPower.get(), arena, warLeague(), channel::warSEntry);
}

// Uses no member of the screen. The server's reply comes back as a warSResult packet, which
// jsonParse gives to resultAnswered.
void GuildWarSMainPopup::emitWarEnd(int ret, int death, int total, int death2, int total2, bool gaveUp)
{
    channelScreen::showLoading(false);
    Json body = channelScreen::fightEndBody(ret, death, total, death2, total2, gaveUp);
    ANetManager::getInstance()->emitWar(channel::warSResult, std::string(channel::packetEvent), body);
}

// Turns one element of the server's "list" into an opponent. The rarity is clamped at both ends:
// -1 becomes 0, and a value above mostRarity becomes mostRarity.
stPvPPlayer GuildWarSMainPopup::readOpponent(const Json& row)
{
    stPvPPlayer player;
    player.uid = row["uid"].int_value();
    player.rank = row["rank"].int_value();
    player.name = channelScreen::nameIn(row);
    player.power = powerOf(row["power"].number_value());
    player.mainId = row["main"]["id"].int_value();
    // A frame outside the table's rows reads as the lowest.
    player.mainRarity = std::clamp(row["main"]["r"].int_value(), 0, mostRarity);
    player.country = row["country"].string_value();
    player.guildName = row["gname"].string_value();
    return player;
}

// The order matters. The base finds the list and its container first, then this screen's own parts
// are bound, and only then does the channel start to listen, because the packet handlers write to
// those parts. What is started or registered here is undone in onExit.
bool GuildWarSMainPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    heartPanel.bind(listNode->child("heartBack"));

    main = listNode->child("main");
    auto* history = main->child<engine::Button>("historyButton");
    history->setZoomScale(pressedZoom);
    history->onTap([this] { openScreen(historyScreen); });
    reflashButton = main->child<engine::Button>("backPanel/reflashButton");
    reflashButton->setZoomScale(pressedZoom);
    reflashButton->onTap([this] { touchReflashButton(); });
    engine::Node* buttons = listNode->child("arenaButtons");
    // Pairs each button's name in the layout with its action, so the loop below sets up the four
    // alike. A new arena button needs a line here and a child of that name under "arenaButtons".
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"rankButton", [this] { openScreen(rankScreen); }},
        {"rankWarButton", [this] { openScreen(rankWarScreen); }},
        {"regionButton", [this] { openScreen(regionScreen); }},
        {"homeButton", [this] { touchHomeButton(); }},
    };
    for (const auto& [name, action] : actions) {
        auto* button = buttons->child<engine::Button>(name);
        button->setZoomScale(pressedZoom);
        button->onTap(action);
        localFitWidthText(button->child<engine::Text>("label"), labelMinimum);
    }
    rankValue = main->child<engine::Text>("backPanel/rankValue");
    leagueLabel = main->child<engine::Text>("leagueLabel");
    leagueValue = main->child<engine::Text>("leagueValue");
    powerLabel = main->child<engine::Text>("powerLabel");
    powerValue = main->child<engine::Text>("powerValue");
    noData = listNode->child("noData");
    localText(static_cast<engine::Text*>(noData));
    noData->setVisible(false);

    auto* log = listNode->child<engine::ListView>("statusBack/statusListView");
    auto* line = log->child<engine::Text>("container");
    localFontSystem(line);
    statusLog.bind(log, line, logLines);
    statusLog.showWhenEmpty(localText(listNode->child("statusBack"), "noLog"));

    effectNode = rootNode->child("effectNode");
    effectNode->setVisible(false);

    seedRows(vContainer, container);
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    // Over the guild's screens the tab is covered already, and they give it back as they close.
    coversTheTab =
        MainScene::layer && MainScene::layer->currentScrollNode && MainScene::layer->currentScrollNode->isVisible();
    // The flag is kept so that onExit uncovers the tab only if this screen covered it.
    if (coversTheTab)
        MainScene::coverCurrentTab();
    engine::Node* back = listNode->child("popupBack");
    // The back is fitted to the tab area first, and the lift is then added to the height this
    // gives. With no guild lobby open the lift is 0 and the height stays as fitted.
    panels::fitTabArea(back);
    back->setContentSize({back->getContentSize().width, back->getContentSize().height + guildLift()});
    if (modalBack)
        modalBack->setContentSize(
            {modalBack->getContentSize().width, modalBack->getContentSize().height + guildLift()});
    channel.listen(
        this, [this](const Json& packet) { jsonParse(packet); }, [this](bool lost) { onWarClose(lost); });
    channel.reconnectWith([this] { reconnect(); }, reconnectTries);
    // The callback holds `this`, so the observer has to be removed before the screen goes, which
    // onExit does.
    engine::NotificationCenter::getInstance()->addObserver(this, "onWarError",
                                                           [this](const std::any&) { onWarError(); });
    // Fills the screen with the figures at hand; dataSetEnter calls it again once the server's
    // entry has brought the real rank and record.
    dataSetMain();
    return true;
}

// Divides the height between the opponents and the status log, and keeps the returned y as the
// place of the first row, which dataSet passes on when it lays out the rows.
void GuildWarSMainPopup::resizeScrollView()
{
    if (!scrollView)
        return;
    const float firstRow = channelScreen::shareWithLog(
        scrollView, listNode->child("statusBack"), listHeight() + guildLift(), containerSize.height, innerSize.width);
    containerComputedPos = {containerPos.x, firstRow};
    // Resized first while the base binds the list, before this screen has found its own parts.
    if (engine::Node* empty = listNode->getChildByName("noData")) {
        // Centres the "noData" text on the list, reckoning the scroll view's y as its top edge.
        // With the parent at y 100, the list at 500 and a height of 400, the top is 600 and the
        // text goes to 400.
        const float height = scrollView->getContentSize().height;
        const float listTop = scrollView->getParent()->getPositionY() + scrollView->getPositionY();
        empty->setPosition(scrollView->getParent()->getPositionX() + scrollView->getPositionX() +
                               scrollView->getContentSize().width / 2,
                           listTop - height / 2);
    }
}

void GuildWarSMainPopup::resizeSlider()
{
    // The slider gets its size from the list before it is placed beside it.
    channelScreen::fitSliderToList(scrollView, slider);
    listSlider.placeBeside();
}

void GuildWarSMainPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Ticks the hearts once a second. onExit unschedules it by the same key, so the two strings
    // must stay equal.
    schedule(
        "remainSec",
        [this](float) {
            if (layer)
                setHeart();
        },
        1.0f);
}

// Undoes init and onEnterFinished, whichever way the screen is left. The timer, the channel's
// listener and the observer go first, so that none of them calls into a screen being taken down.
void GuildWarSMainPopup::onExit()
{
    MainBottomLayer::onExit();
    unschedule("remainSec");
    channel.stop();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // A fight under way ends as disconnected, so that the battle keeps its end and goes back to its rounds.
    if (BottomRealInGameLayer* fight = BottomRealInGameLayer::layer; fight && !fight->isDisconnected())
        fight->setDisconnected();
    // Finds the screens by the tag openScreen gave them, screenZ plus the kind. The region screen
    // is not among those removed here.
    for (int kind : {historyScreen, rankScreen, rankWarScreen})
        if (engine::Node* shown = listNode ? listNode->getChildByTag(screenZ + kind) : nullptr)
            shown->removeFromParent();
    // False after touchHomeButton has sent the player elsewhere: the next screen goes on using the
    // connection, so it must stay open.
    if (closeWarOnExit)
        ANetManager::getInstance()->sioWarClose();
    if (coversTheTab)
        MainScene::uncoverCurrentTab();
}

// During a fight the Back key asks whether to leave the fight, and the arena stays beneath it.
// Otherwise it closes the arena.
void GuildWarSMainPopup::onKeyReleased(engine::Key key)
{
    if (key != engine::Key::Back || !BackKey::take())
        return;
    if (BottomRealInGameLayer::layer) {
        BottomRealInGameLayer::layer->exitGameQuestion();
        return;
    }
    closeScreen();
}

// `closing` is set before the channel is touched, so that a second call, or an onWarClose that
// arrives meanwhile, does not remove the screen again. The channel is closed when the war ends
// with this screen, and merely no longer listened to when another screen takes it over.
void GuildWarSMainPopup::closeScreen()
{
    if (closing)
        return;
    closing = true;
    if (closeWarOnExit)
        channel.close();
    else
        channel.stop();
    removeFromParent();
}

void GuildWarSMainPopup::setHeartInit()
{
    heartPanel.open(hearts);
}

// Called by the timer each second, before and after a heart is spent in fight, and after a refill.
void GuildWarSMainPopup::setHeart()
{
    heartPanel.tick(hearts);
}

// Takes the server's answer to the entry. The record goes to the lobby as well as to this screen,
// so that both show the same figures. The members are set before dataSetMain, which draws from
// them.
void GuildWarSMainPopup::dataSetEnter(const Json& entry)
{
    if (MainScene* scene = MainScene::layer)
        scene->setSubeView(wantedOf(entry), entry["sube_week"].int_value());
    if (GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer) {
        lobby->rank = entry["rank"].int_value();
        lobby->win = entry["win"].int_value();
        lobby->lose = entry["lose"].int_value();
    }
    rank = entry["rank"].int_value();
    win = entry["win"].int_value();
    lose = entry["lose"].int_value();
    warSEnable = entry["enable"].int_value();
    dataSetMain();
    // A value other than 1 shuts the arena: the refresh button is disabled and the empty text
    // shown, while getPlayers and touchReflashButton test the same field and do nothing.
    if (warSEnable != 1) {
        reflashButton->setEnabled(false);
        noData->setVisible(true);
    }
    // The player's own rate is 2.0 when the arena is the home region and 1.0 otherwise. The
    // opponent's rate starts at 1.0 and is set for each accepted fight in fightAnswered.
    UserDataManager::getInstance()->vitalRate.set(entry["home"].int_value() == arena ? homeVital : plainVital);
    FightFigures::vitalRate.set(plainVital);
}

void GuildWarSMainPopup::dataSetMain()
{
    setHeartInit();
    leagueCard::showNickName(main->child<engine::Text>("nickName"));
    localText(powerLabel);
    localFitWidthText(leagueLabel, labelMinimum);
    localFitWidthText(main->child<engine::Text>("historyButton/historyLabel"), labelMinimum);
    localFitWidthText(main->child<engine::Text>("backPanel/reflashButton/reflashLabel"), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("titleBack/titleText"), labelMinimum);
    localFontTTF(rankValue);
    localFontTTF(leagueValue);
    if (DataLoader::getInstance()->language == germanLanguage)
        leagueValue->setFontSize(leagueValue->getFontSize() - germanShrink);
    leagueCard::showLeader(main->child<engine::Sprite>("iconButton/icon"),
                           main->findChild<engine::ImageView>("iconEdge"));
    // A power of 0 or less counts as not worked out yet: it is then taken from the network manager
    // and stored, so that later readers find it.
    std::int64_t power = PowerFigures::myPower.get();
    if (power <= 0) {
        PowerFigures::myPower.set(ANetManager::getInstance()->getGangsterPower());
        power = PowerFigures::myPower.get();
    }
    powerValue->setString(GameMaster::toStringHarfText(power));
    // The value is shrunk to fit before placeRight sets it beside its label, since the shrinking
    // can change its width.
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    placeRight(powerLabel, powerValue);
    if (const std::string country = UserDataManager::getInstance()->getCountry(); !country.empty())
        showFlag(main->findChild<engine::ImageView>("flag"), country);
    showRankAndRecord();
    // The server sends the first list after the entry.
    if (scrollView)
        scrollView->setVisible(false);
}

void GuildWarSMainPopup::showRankAndRecord()
{
    rankValue->setString(rankText(rank));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    // Twelve wins and five losses read "12 / 5".
    leagueValue->setString(fmt::format("{} / {}", win, lose));
    AUtil::fitTextCustomSizeWidth(leagueValue, dataMinimum);
    placeRight(leagueLabel, leagueValue);
}

// Expects the caller to have set rank, win and lose already. It copies them to the lobby, if one
// is open, and redraws both screens, so the lobby is right when the player returns to it.
void GuildWarSMainPopup::dataReset()
{
    if (GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer) {
        lobby->rank = rank;
        lobby->win = win;
        lobby->lose = lose;
    }
    showRankAndRecord();
    if (GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer)
        lobby->dateSetHome();
}

// Both sources of opponents end here: the warSList packet and the reply to the refresh request,
// which has the same "list" field. The new list replaces the old one whole, so an empty reply
// leaves no opponents.
void GuildWarSMainPopup::getPlayers(const Json& reply)
{
    if (warSEnable != 1)
        return;
    players.clear();
    for (const Json& row : reply["list"].array_items())
        players.push_back(readOpponent(row));
    dataSet();
}

void GuildWarSMainPopup::dataSet()
{
    showOpponentRows(vContainer, scrollView, containerComputedPos, players, listSlider);
}

void GuildWarSMainPopup::addStatusText(const std::string& text, engine::Color color)
{
    statusLog.add(text, color);
}

void GuildWarSMainPopup::showAttackedEffect()
{
    channelScreen::showScreenEdge(effectNode, listNode, listNode->child("statusBack"));
}

// Gives null when no shown row has this uid. Packets can name players outside the list, so callers
// test the result.
GuildWarSMainPopup::Container* GuildWarSMainPopup::rowOf(int uid) const
{
    return shownRowOf(vContainer, uid);
}

// Sends a packet to its handler by its number "p". New packet numbers need a case here, or they
// end up in the log as errors.
void GuildWarSMainPopup::jsonParse(const Json& packet)
{
    const int number = packet["p"].int_value();
    switch (number) {
    case channel::warSAttacked:
        addStatusText(channelScreen::statusText("IO_Attacked") + " << " + channelScreen::nameIn(packet) + " (" +
                          plainRankText(packet["rank"].int_value()) + ")",
                      attackedColour);
        showAttackedEffect();
        break;
    case channel::warSAttackEnded: attackEnded(packet); break;
    case channel::warSFight: fightAnswered(packet); break;
    case channel::warSResult: resultAnswered(packet); break;
    case channel::warSList:
        // Takes away the loading sign that touchReflashButton puts on the list node under this
        // tag. It may not be there, as the server also sends a list unasked after the entry.
        if (engine::Node* waiting = listNode->getChildByTag(loadingTag))
            waiting->removeFromParent();
        getPlayers(packet);
        break;
    case channel::warSRanks:
        // Rewrites the rank text of the rows on show and blinks it; changes for players without a
        // row are passed over. The order of the rows stays as it was.
        for (const Json& change : packet["list"].array_items())
            if (Container* row = rowOf(change["uid"].int_value())) {
                row->rankValue->setString(plainRankText(change["rank"].int_value()));
                channelScreen::blinkChanged(row->rankValue);
            }
        break;
    case channel::warSUnderAttack:
        if (Container* row = rowOf(packet["uid"].int_value()))
            channelScreen::showAttackedEffect(row->edgeEffect, channelScreen::rowEdge);
        break;
    // Needs no action, but has its own case so that it is not logged as an error.
    case channel::warRejoin: break;
    default: engine::log("jsonParse Error {}", number); break;
    }
}

// The packet is used only when its attacker is this player; otherwise the rank and record in it
// would overwrite the player's own.
void GuildWarSMainPopup::attackEnded(const Json& packet)
{
    if (packet["attack_uid"].int64_value() != UserDataManager::getInstance()->userId.get())
        return;
    rank = packet["rank"].int_value();
    win = packet["win"].int_value();
    lose = packet["lose"].int_value();
    dataReset();
    const auto [line, colour] = channelScreen::endedLine(packet, " : ");
    addStatusText(line, colour);
}

// Opens the battle if the server accepted the fight and at least one opposing gangster is left to
// fight. The team, the opponent's vital rate and the packet's tools are all stored before the
// battle layer is opened.
void GuildWarSMainPopup::fightAnswered(const Json& packet)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    std::size_t taken = 0;
    if (packet["ret"].int_value() == 1) {
        FightTeams::vMatchPlayer.clear();
        scene->setSubeView(wantedOf(packet), packet["sube_week"].int_value());
        FightFigures::vitalRate.set(packet["home"].int_value() == arena ? homeVital : plainVital);
        const UserDataManager* user = UserDataManager::getInstance();
        for (const Json& entry : packet["gster"].array_items()) {
            stMatchPlayer player = readMatchPlayer(entry);
            // Gangsters on the player's substitute check are left out of the opposing team. With
            // five sent and one left out, `taken` is 4 and the fight starts.
            if (!user->isSubeGangster(player.id))
                FightTeams::vMatchPlayer.push_back(std::move(player));
        }
        taken = FightTeams::vMatchPlayer.size();
        MainScene::setPvpTool(valuejson::toValueMap(packet));
    }
    // Zero means either a refusal or a team of which nobody was left. Both take the loading sign
    // away and keep the player in the arena.
    if (taken == 0) {
        // The heart spent on a refused fight is not given back.
        scene->removeChildByTag(loadingTag);
        return;
    }
    scene->pupupBottomWarSIngameLayer();
    addStatusText(channelScreen::statusText("IO_Attack") + " >> " + channelScreen::nameIn(packet, "uid2") + " (" +
                      rankText(packet["rank"].int_value()) + ")",
                  attackColour);
}

void GuildWarSMainPopup::resultAnswered(const Json& packet)
{
    // A reset voids the result: the player is told, the arena closes and the lobby asks for the
    // war's state afresh. The record in such a packet is not read.
    if (packet["reset"].int_value() == 1) {
        if (MainScene::layer)
            MainScene::layer->tellMessage(textOf("#ResultError"), messageHeight);
        // Removal can destroy this screen, so what follows reaches the lobby through its static
        // pointer and touches no member.
        closeScreen();
        if (GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer)
            lobby->httpPostWarInfo({});
        return;
    }
    rank = packet["rank"].int_value();
    win = packet["win"].int_value();
    lose = packet["lose"].int_value();
    dataReset();
    if (packet["ret"].int_value() == wonResult)
        addStatusText(textOf("#RankSuccTitle"), rankWonColour);
    else
        addStatusText(textOf("#RankFailTitle"), rankLostColour);
}

// The flag is raised before connecting, so that an error during the attempt is recognised by
// onWarError as a failed reconnect.
void GuildWarSMainPopup::reconnect()
{
    ANetManager& net = *ANetManager::getInstance();
    net.warReconnecting = true;
    if (MainScene* scene = MainScene::layer)
        if (auto loading = FullLoadingPopup::create()) {
            loading->dataSet({}, textOf("#ConnectWar"));
            scene->addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
        }
    net.connectWarSocketIO();
}

// Runs when the channel has ended. A loss during a fight is told to the fight, and otherwise to
// the player as a message. The screen then removes itself with stop instead of going through
// closeScreen, which could close a channel that is already gone.
void GuildWarSMainPopup::onWarClose(bool lost)
{
    // Giving up after a failed reconnect leaves no reconnect under way.
    ANetManager::getInstance()->warReconnecting = false;
    if (lost) {
        if (BottomRealInGameLayer::layer)
            BottomRealInGameLayer::layer->setDisconnected();
        else if (MainScene::layer)
            MainScene::layer->tellMessage(textOf("#OnClose"), messageHeight);
    }
    if (!closing) {
        closing = true;
        channel.stop();
        removeFromParent();
    }
}

void GuildWarSMainPopup::onWarError()
{
    ANetManager& net = *ANetManager::getInstance();
    MainScene* scene = MainScene::layer;
    if (BottomRealInGameLayer::layer) {
        // The fight learns first, so that the battle still ends with its overlay.
        BottomRealInGameLayer::layer->setDisconnected();
    } else if (net.warReconnecting && scene) {
        // Removes the sign that reconnect put on the scene. An error with neither a fight nor a
        // reconnect under way closes the arena without a message.
        scene->removeChildByTag(loadingTag);
        scene->tellMessage(textOf("#OnClose"), messageHeight);
    }
    // Cleared only after the branch above has read it.
    net.warReconnecting = false;
    closeScreen();
}

void GuildWarSMainPopup::touchCloseButton()
{
    click();
    // Set again here because touchHomeButton may have cleared it: a player who closes the screen
    // leaves the war, even with a move still unanswered.
    closeWarOnExit = true;
    closeScreen();
}

void GuildWarSMainPopup::touchReflashButton()
{
    click();
    if (warSEnable != 1)
        return;
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, screenZ, loadingTag);
    // The callback captures nothing and goes through `layer`, because the screen may have been
    // closed before the reply comes. A failed request takes the loading sign away and leaves the
    // old opponents in place.
    sendRequest(opponentsRequest,
                {{"myRank", engine::Value(rank)},
                 {"myPower", engine::Value(static_cast<double>(PowerFigures::myWarPower.get()))}},
                [](int, bool ok, const engine::ValueMap& reply) {
                    if (!layer)
                        return;
                    if (engine::Node* waiting = layer->listNode->getChildByTag(loadingTag))
                        waiting->removeFromParent();
                    if (ok)
                        layer->getPlayers(valuejson::toJson(reply));
                });
}

// Moves the player to the home region by one of three routes: from the arena to a map region with
// mapEntry, between two map regions with regionChange, and from a map region to the arena with
// warSEntry. A player already at home sends nothing.
void GuildWarSMainPopup::touchHomeButton()
{
    click();
    GuildSummary* summary = guild();
    if (!summary)
        return;
    const int home = summary->warHomeRegion;
    const int current = summary->warRegion;
    if (home == current)
        return;
    channelScreen::showLoading(false);
    // The new region is recorded without waiting for the answer. `current` was read beforehand,
    // since the choice of route below depends on where the player was.
    summary->warRegion = home;
    ANetManager& net = *ANetManager::getInstance();
    // The screen that answers the entry takes this one's place on the same channel.
    closeWarOnExit = false;
    if (current == arena) {
        net.emiteWarEnter(PowerFigures::myWarPower.get(), home, warLeague(), mapEntry);
    } else if (home != arena) {
        Json body;
        body["league"] = warLeague();
        body["region"] = home;
        net.emitWar(regionChange, std::string(channel::packetEvent), body);
    } else {
        net.emiteWarEnter(PowerFigures::myWarPower.get(), arena, warLeague(), channel::warSEntry);
    }
}

void GuildWarSMainPopup::openScreen(ScreenKind kind)
{
    click();
    if (!screens[kind])
        return;
    // The tag screenZ + kind is what onExit searches for, so the two must change together. A maker
    // may return nothing, and then no child is added.
    if (engine::Ref<engine::Node> shown = screens[kind]())
        listNode->addChild(shown, screenZ, screenZ + kind);
}

// Spends a heart and asks the server for the fight. True means that the request was sent, not that
// it was accepted: that comes later, in fightAnswered. A revenge also names the opponent's guild
// in "guid2" and sets "rev".
bool GuildWarSMainPopup::fight(const stPvPPlayer& opponent, bool revenge, int guid)
{
    // The pool comes up to date before a heart goes, so that the hours since are counted once.
    setHeart();
    // Without a heart nothing is sent and a refill is offered instead. Its callback goes through
    // `layer`, as the arena may be closed by the time it runs.
    if (!hearts.spend()) {
        offerRefill(this, hearts, 0, {}, true, [] {
            if (layer)
                layer->setHeart();
        });
        return false;
    }
    setHeart();
    targetPlayer = opponent;
    channelScreen::showLoading(false);
    Json body;
    if (revenge) {
        body["guid2"] = guid;
        body["rev"] = 1;
    }
    body["uid2"] = opponent.uid;
    ANetManager::getInstance()->emitWar(channel::warSFight, std::string(channel::packetEvent), body);
    return true;
}

void GuildWarSMainPopup::Container::setWidget(engine::Widget* row)
{
    // The base binds the parts that rows of rivals share; the guild name and the edge effect are
    // this screen's additions.
    RivalRow::setWidget(row);
    gName = row->child<engine::Text>("backPanel/gName");
    localFontSystem(gName);
    edgeEffect = row->child("edgeEffect");
    edgeEffect->setVisible(false);
}

// Keeps its own copy of the opponent, which touchFightButton later hands to fight, so the row does
// not depend on the `players` list staying unchanged.
void GuildWarSMainPopup::Container::dataSet(const stPvPPlayer& shown)
{
    player = shown;
    leagueCard::showOpponent(*this, player);
    gName->setString(player.guildName);
    AUtil::fitTextCustomSizeWidth(gName, dataMinimum);
    fightButton->setEnabled(layer && layer->isEnabled());
}

// The static rows hold no link to their screen, so the tap goes through `layer` and does nothing
// more than click when there is none.
void GuildWarSMainPopup::Container::touchFightButton()
{
    click();
    if (layer)
        layer->fight(player);
}
