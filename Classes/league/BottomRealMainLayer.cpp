/*
 * Runs a lobby that lives on a push channel: button taps send requests, and whatever comes back,
 * asked for or not, enters through jsonParse and ends as a change to the vital, the standing, the
 * opponents' rows or the log. init binds the layout's nodes and starts listening, onEnterFinished
 * starts the two timers, and onExit undoes both along with what init did to the main scene. Rank,
 * wins and losses are kept in MainScene, so a result is written there first and then redrawn from
 * there. The static layer pointer lets rows, timers and late popup answers find the lobby or learn
 * that it has gone. The closing flag lets the lobby be removed once, whether the player or the
 * channel ends it.
 */
#include "league/BottomRealMainLayer.h"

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
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "league/BottomPvPHistoryLayer.h"
#include "league/BottomRealInGameLayer.h"
#include "league/LeagueCard.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueRequests.h"
#include "league/LeagueRows.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ANetManager.h"
#include "net/ValueJson.h"
#include "net/wire/Channels.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <fmt/format.h>

#include <algorithm>

BottomRealMainLayer* BottomRealMainLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomRealMainLayer::Container>> BottomRealMainLayer::vContainer;

using channelScreen::nameIn;
using channelScreen::showLoading;
using channelScreen::statusText;
using leagueCard::placeRight;
using leagueCard::plainRankText;
using leagueCard::rankText;

namespace {

namespace channel = wire::channel;

constexpr float dataMinimum = 14;
constexpr float labelMinimum = 12;
constexpr float germanShrink = 2;
constexpr int germanLanguage = 4;
constexpr float messageHeight = 300;
constexpr float refusalHeight = 350;
constexpr float recoverHeight = 300;
// The timer runs more often than the vital can rise, so a whole minute shows at most about ten
// seconds after it is complete.
constexpr float vitalSeconds = 10;
constexpr std::int64_t secondsPerMinute = 60;

constexpr engine::Color attackColour{255, 162, 255, 200};
constexpr engine::Color attackedColour{255, 100, 100, 200};
constexpr engine::Color plainColour{255, 255, 255, 200};

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::int64_t wallNow()
{
    return TimeManager::getInstance()->getUtcTime();
}

} // namespace

stPvPPlayer BottomRealMainLayer::readOpponent(const Json& row)
{
    stPvPPlayer player;
    player.uid = row["uid"].int_value();
    player.rank = row["rank"].int_value();
    player.name = nameIn(row);
    player.power = powerOf(row["power"].number_value());
    player.mainId = row["main"]["id"].int_value();
    player.mainRarity = row["main"]["r"].int_value();
    player.country = row["country"].string_value();
    return player;
}

engine::Ref<BottomRealMainLayer> BottomRealMainLayer::create()
{
    return engine::make<BottomRealMainLayer>();
}

// The pointer is set before the layout is loaded, so code that goes through layer already finds
// this lobby while init runs.
BottomRealMainLayer::BottomRealMainLayer() : hearts(HeartMode::League, heartRules::leagues)
{
    layer = this;
    rootNode = engine::loadLayout("BottomRealMainPopup.csb");
}

BottomRealMainLayer::~BottomRealMainLayer()
{
    vContainer.clear();
    // The comparison keeps a lobby that dies late from clearing the pointer of a newer one that
    // has already taken its place.
    if (layer == this)
        layer = nullptr;
}

Json BottomRealMainLayer::warEndBody(int ret, int death, int total, int death2, int total2, bool gaveUp)
{
    return channelScreen::fightEndBody(ret, death, total, death2, total2, gaveUp);
}

void BottomRealMainLayer::emitWarEnd(int ret, int death, int total, int death2, int total2, bool gaveUp)
{
    showLoading(false);
    Json body = warEndBody(ret, death, total, death2, total2, gaveUp);
    ANetManager::getInstance()->emitWar(channel::realTimeResult, std::string(channel::packetEvent), body);
}

// Adds one point for each whole minute and moves the step by those minutes alone, so the leftover
// seconds count towards the next one. With value 97.5, lastStep 1000 and now 1150, two minutes
// have passed: the result is 99.5 with the step at 1120, and the remaining 30 seconds are kept.
std::pair<double, std::int64_t> BottomRealMainLayer::vitalStep(double value, std::int64_t lastStep, std::int64_t now)
{
    const std::int64_t minutes = (now - lastStep) / secondsPerMinute;
    // A clock set back counts as no time, and the step starts over from now.
    if (minutes < 0)
        return {value, now};
    // Integer division drops the fraction towards zero, so a clock set back by less than a minute
    // also ends here and keeps the old step.
    if (minutes == 0)
        return {value, lastStep};
    // A full vital gains nothing, but the step below still advances, so time spent at full is not
    // saved up for a later fall.
    if (value < fullVital)
        value = std::min(fullVital, value + static_cast<double>(minutes));
    return {value, lastStep + minutes * secondsPerMinute};
}

// The order matters: nodes are bound before anything sizes or fills them, the raise is settled
// before the list is measured again, and dataSetMain comes last because it writes into the bound
// nodes.
bool BottomRealMainLayer::init()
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
    history->onTap([this] { touchHistoryButton(); });
    reflashButton = main->child<engine::Button>("backPanel/reflashButton");
    reflashButton->setZoomScale(pressedZoom);
    reflashButton->onTap([this] { touchReflashButton(); });
    recoverButton = listNode->child<engine::Button>("recoverButton");
    recoverButton->setZoomScale(pressedZoom);
    recoverButton->onTap([this] { touchRecoverButton(); });
    localFitWidthText(recoverButton->child<engine::Text>("label"), labelMinimum);
    rankValue = main->child<engine::Text>("backPanel/rankValue");
    leagueLabel = main->child<engine::Text>("leagueLabel");
    leagueValue = main->child<engine::Text>("leagueValue");
    powerLabel = main->child<engine::Text>("powerLabel");
    powerValue = main->child<engine::Text>("powerValue");
    vitalLabel = listNode->child<engine::Text>("vitalBack/vitalLabel");
    myVitalValue = listNode->child<engine::Text>("vitalBack/myVitalValue");
    localText(vitalLabel);
    localFontTTF(myVitalValue);
    placeRight(vitalLabel, myVitalValue);

    auto* log = listNode->child<engine::ListView>("statusBack/statusListView");
    // The layout's own text line is handed to the log as its pattern, so its font is set before
    // the binding.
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
    // Paired with uncoverCurrentTab in onExit.
    MainScene::coverCurrentTab();
    // Where the room under the lobby's head is too short for a row of rivals and the shortest log, as on a short
    // tablet, the list area is raised by the rest while the lobby stands, as the fights raise it, rather than the
    // log run over the tab bar.
    const float shortBy = channelScreen::leastShare(containerSize.height) - listHeight();
    // If the least share were 400 and the list only 360 high, the area would be raised by 40.
    // Without a main scene nothing is raised and the field stays 0, which onExit reads as nothing
    // to give back.
    if (shortBy > 0 && MainScene::layer) {
        raised = shortBy;
        MainScene::layer->setListNodeHeight(raised);
        // The dim still reaches the foot of the screen, over the tab bar.
        if (modalBack)
            modalBack->setContentSize({modalBack->getContentSize().width, modalBack->getContentSize().height + raised});
        // Both have to run again after the raise: resizeScrollView adds raised to the height it
        // shares out, and the slider is then fitted to the resulting scroll view.
        resizeScrollView();
        resizeSlider();
    }
    engine::Node* back = listNode->child("popupBack");
    panels::fitTabArea(back);
    // The extra height goes on top of the size left by fitTabArea, so it has to be added after
    // that call. With nothing raised the size does not change.
    back->setContentSize({back->getContentSize().width, back->getContentSize().height + raised});
    // Both callbacks hold a bare this, so the channel must not call them once the lobby is gone;
    // onExit stops it for that reason.
    channel.listen(
        this, [this](const Json& packet) { jsonParse(packet); }, [this](bool lost) { onWarClose(lost); });
    dataSetMain();
    return true;
}

// Divides the height between the rows and the status log and keeps where the first row goes.
// dataSet passes that position on when it lays the rows out, so it must be current before a list
// arrives.
void BottomRealMainLayer::resizeScrollView()
{
    if (!scrollView)
        return;
    const float firstRow = channelScreen::shareWithLog(scrollView, listNode->child("statusBack"), listHeight() + raised,
                                                       containerSize.height, innerSize.width);
    containerComputedPos = {containerPos.x, firstRow};
}

void BottomRealMainLayer::resizeSlider()
{
    // The slider takes its measure from the scroll view, so this has to follow resizeScrollView.
    channelScreen::fitSliderToList(scrollView, slider);
    listSlider.placeBeside();
}

void BottomRealMainLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    schedule(
        "remainSec",
        [this](float) {
            if (layer)
                setHeart();
        },
        1.0f);
    // Starts the count at the moment of entry. Left at 0, the field would make the first tick
    // count every minute since the clock's epoch and fill the vital at once.
    lastVitalStep = wallNow();
    schedule(
        "vitalSchedule", [this](float) { vitalTick(); }, vitalSeconds);
}

// Timers and channel stop first, so no tick or packet reaches a lobby that is being taken apart.
// Then the shared opponent list is emptied, the fight and history screens that stand on this lobby
// are removed, and the main scene gets its tab and list height back.
void BottomRealMainLayer::onExit()
{
    MainBottomLayer::onExit();
    unschedule("remainSec");
    unschedule("vitalSchedule");
    channel.stop();
    LeagueLists::vPvPPlayer.clear();
    if (BottomRealInGameLayer::layer)
        BottomRealInGameLayer::layer->removeFromParent();
    if (BottomPvPHistoryLayer::layer)
        BottomPvPHistoryLayer::layer->removeFromParent();
    ANetManager::getInstance()->sioWarClose();
    MainScene::uncoverCurrentTab();
    // The height is changed by a difference, so the same amount is taken off again. Clearing
    // raised afterwards keeps a second exit from lowering the list twice.
    if (raised > 0 && MainScene::layer)
        MainScene::layer->setListNodeHeight(-raised);
    raised = 0;
}

void BottomRealMainLayer::onKeyReleased(engine::Key key)
{
    // The key is claimed through BackKey only when it is the back key; if the claim fails, the
    // press is left alone.
    if (key != engine::Key::Back || !BackKey::take())
        return;
    // A running fight takes the back key for its own question, and the lobby stays open beneath
    // it.
    if (BottomRealInGameLayer::layer) {
        BottomRealInGameLayer::layer->exitGameQuestion();
        return;
    }
    closeLobby();
}

void BottomRealMainLayer::closeLobby()
{
    if (closing)
        return;
    // Set before the channel is closed: should the close call onWarClose straight away, that
    // method sees the flag and does not remove the lobby a second time.
    closing = true;
    channel.close();
    removeFromParent();
}

void BottomRealMainLayer::setHeartInit()
{
    heartPanel.open(hearts);
}

void BottomRealMainLayer::setHeart()
{
    heartPanel.tick(hearts);
}

void BottomRealMainLayer::dataSetEnter(const Json& packet)
{
    setVital(packet["vital"].number_value());
}

// The way in for the server's figures. It caps the value at 100 and sets no floor, then stores the
// rate as a fraction, so 62.5 becomes 0.625. vitalTick goes round this method to leave that rate
// as it is.
void BottomRealMainLayer::setVital(double value)
{
    vital = std::min(fullVital, value);
    UserDataManager::getInstance()->vitalRate.set(vital / fullVital);
    showVital();
}

void BottomRealMainLayer::showVital()
{
    myVitalValue->setString(fmt::format("{:.1f}%", vital));
    AUtil::fitTextCustomSizeWidth(myVitalValue, dataMinimum);
    // The button goes by the exact value and not by the rounded text: at 99.96 the label reads
    // 100.0% and recovery can still be bought.
    recoverButton->setEnabled(vital < fullVital);
}

void BottomRealMainLayer::vitalTick()
{
    const auto [value, step] = vitalStep(vital, lastVitalStep, wallNow());
    // Stored even when the value has not changed. If the step stood still through ten minutes at
    // full, a fall to 40 would be followed by a jump to 50 on the next tick.
    lastVitalStep = step;
    if (value == vital)
        return;
    // The minutes bring the shown vital back; the fight's rate waits for the server's figure.
    vital = value;
    showVital();
}

// Fills everything that does not depend on the channel. Fonts are set before the values that are
// fitted to their width, so showRankAndRecord has to come after the font calls.
void BottomRealMainLayer::dataSetMain()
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
    // Shrunk here, ahead of the fitting in showRankAndRecord, so the fitting starts from the
    // smaller size. It subtracts from the current size, so a second call would shrink the text
    // again.
    if (DataLoader::getInstance()->language == germanLanguage)
        leagueValue->setFontSize(leagueValue->getFontSize() - germanShrink);
    UserDataManager* user = UserDataManager::getInstance();
    leagueCard::showLeader(main->child<engine::Sprite>("iconButton/icon"),
                           main->findChild<engine::ImageView>("iconEdge"));
    std::int64_t power = PowerFigures::myPower.get();
    // A power of zero or less counts as not yet worked out; it is then taken from the net manager
    // and kept for later readers.
    if (power <= 0) {
        PowerFigures::myPower.set(ANetManager::getInstance()->getGangsterPower());
        power = PowerFigures::myPower.get();
    }
    powerValue->setString(GameMaster::toStringHarfText(power));
    AUtil::fitTextCustomSizeWidth(powerValue, dataMinimum);
    placeRight(powerLabel, powerValue);
    if (const std::string country = user->getCountry(); !country.empty())
        showFlag(main->findChild<engine::ImageView>("flag"), country);
    showRankAndRecord();
    // The server pushes the first list after the entry.
    if (scrollView)
        scrollView->setVisible(false);
    // Stays disabled until dataSet has shown a list.
    reflashButton->setEnabled(false);
}

void BottomRealMainLayer::showRankAndRecord()
{
    const MainScene* scene = MainScene::layer;
    // Without a main scene the rank is 0, which rankText turns into the text for no rank, and the
    // record reads 0 and 0.
    const int rank = scene ? scene->realRank : 0;
    rankValue->setString(rankText(rank));
    AUtil::fitTextCustomSizeWidth(rankValue, dataMinimum);
    leagueValue->setString(formatText(textOf("#RankValue"), {scene ? scene->realWin : 0, scene ? scene->realLose : 0}));
    AUtil::fitTextCustomSizeWidth(leagueValue, dataMinimum);
    placeRight(leagueLabel, leagueValue);
}

// Takes its figures from MainScene, so callers must update the scene first. It also copies them
// into the shared standing before the league tab redraws.
void BottomRealMainLayer::dataReset()
{
    showRankAndRecord();
    if (const MainScene* scene = MainScene::layer) {
        LeagueStanding& card = LeagueLists::standing[static_cast<std::size_t>(leagueMode::realTime)];
        card.rank = scene->realRank;
        card.win = scene->realWin;
        card.lose = scene->realLose;
    }
    if (MainBottomPvPLayer::layer)
        MainBottomPvPLayer::layer->dataReset();
}

void BottomRealMainLayer::dataSet()
{
    // The refresh button comes back only when the rows were really shown, which ends the wait
    // begun by dataSetMain or touchReflashButton.
    if (showOpponentRows(vContainer, scrollView, containerComputedPos, LeagueLists::vPvPPlayer.of(leagueMode::realTime),
                         listSlider))
        reflashButton->setEnabled(true);
}

void BottomRealMainLayer::addStatusText(const std::string& text, engine::Color color)
{
    statusLog.add(text, color);
}

void BottomRealMainLayer::showAttackedEffect()
{
    channelScreen::showScreenEdge(effectNode, listNode, listNode->child("statusBack"));
}

// Gives null when the player is not among the shown rows, which is normal for packets about
// others, so callers test the result.
BottomRealMainLayer::Container* BottomRealMainLayer::rowOf(int uid) const
{
    return shownRowOf(vContainer, uid);
}

// Sends each packet on by its number. Answers to this player's requests and news about other
// players share the channel, so no case may assume that a request is waiting. An unknown number is
// logged and dropped.
void BottomRealMainLayer::jsonParse(const Json& packet)
{
    const int number = packet["p"].int_value();
    switch (number) {
    case channel::realTimeAttack: attackAnswered(packet); break;
    case channel::realTimeResult:
        // A result answered with reset set to 1 brings no new standing: the player is told, the
        // lobby closes and the PvP data is loaded afresh. Closing may release this object, so
        // nothing after it uses a member.
        if (packet["reset"].int_value() == 1) {
            if (MainScene::layer)
                MainScene::layer->tellMessage(textOf("#ResultError"), messageHeight);
            closeLobby();
            leagueRequests::reloadPvP();
            return;
        }
        resultHeard(packet, false);
        break;
    case channel::realTimeRecover: recoverAnswered(packet); break;
    case channel::realTimeAttacked:
        addStatusText(statusText("IO_Attacked") + " << " + nameIn(packet) + " (" +
                          plainRankText(packet["rank"].int_value()) + ")",
                      attackedColour);
        showAttackedEffect();
        break;
    case channel::realTimeAttackEnded:
        // Only a packet whose attack_uid is this player's own id goes further; for others neither
        // the standing nor the log changes.
        if (packet["attack_uid"].int64_value() != UserDataManager::getInstance()->userId.get())
            return;
        resultHeard(packet, true);
        break;
    case channel::realTimeList: {
        std::vector<stPvPPlayer> players;
        for (const Json& row : packet["list"].array_items())
            players.push_back(readOpponent(row));
        // The new list replaces the old one as a whole, and it must be stored before dataSet,
        // which reads the shared list and not the packet.
        LeagueLists::vPvPPlayer.fill(leagueMode::realTime, std::move(players));
        dataSet();
        break;
    }
    // Changes the rank labels in place and makes them blink. Rows keep their order and their
    // stored player record, and ids without a shown row are passed over.
    case channel::realTimeRanks:
        for (const Json& change : packet["list"].array_items())
            if (Container* row = rowOf(change["uid"].int_value())) {
                row->rankValue->setString(plainRankText(change["rank"].int_value()));
                channelScreen::blinkChanged(row->rankValue);
            }
        break;
    case channel::realTimeUnderAttack:
        if (Container* row = rowOf(packet["uid"].int_value()))
            channelScreen::showAttackedEffect(row->edgeEffect, channelScreen::rowEdge);
        break;
    default: engine::log("jsonParse Error {}", number); break;
    }
}

void BottomRealMainLayer::attackAnswered(const Json& packet)
{
    MainScene* scene = MainScene::layer;
    // A fight opens only if the server agreed, a list of opponents is held and there is a main
    // scene to open it on. Otherwise the loading cover is taken off, so the lobby can be used
    // again.
    if (packet["ret"].int_value() != 1 || LeagueLists::vPvPPlayer.of(leagueMode::realTime).empty() || !scene) {
        if (scene)
            scene->removeChildByTag(loadingTag);
        return;
    }
    setVital(packet["vital"].number_value());
    // Keeps the opponent's vital between 1 and 100, so the rate is at least 0.01: a reported 0
    // gives 0.01, and 250 gives 1.
    const double theirs = std::clamp(packet["vital2"].number_value(), 1.0, fullVital);
    FightFigures::vitalRate.set(theirs / fullVital);
    std::vector<int> wanted;
    for (const Json& id : packet["sube_list"].array_items())
        wanted.push_back(id.int_value());
    scene->setSubeView(wanted, packet["sube_week"].int_value());
    // The team list is shared between fights, so it is emptied before this opponent's members are
    // added.
    FightTeams::vMatchPlayer.clear();
    const UserDataManager* user = UserDataManager::getInstance();
    for (const Json& entry : packet["gster"].array_items()) {
        stMatchPlayer player = readMatchPlayer(entry);
        if (!user->isSubeGangster(player.id))
            FightTeams::vMatchPlayer.push_back(std::move(player));
    }
    MainScene::setPvpTool(valuejson::toValueMap(packet));
    // Opened only after the vital rates, the opposing team and the tools are in place, since those
    // are the shared state prepared for this fight.
    scene->pupupBottomRealIngameLayer();
    addStatusText(statusText("IO_Attack") + " >> " + nameIn(packet, "uid2") + " (" +
                      plainRankText(packet["rank"].int_value()) + ")",
                  attackColour);
}

void BottomRealMainLayer::vitalLines(const Json& packet)
{
    for (const Json& row : packet["vitalList"].array_items())
        addStatusText(statusText("IO_War_B_Vital") +
                          fmt::format(" : {} [ {:.1f}% ]", nameIn(row), row["vitalD"].number_value()),
                      plainColour);
}

// Takes in the end of a fight, whether this player attacked or was attacked. The scene's figures
// come first because dataReset reads them back.
void BottomRealMainLayer::resultHeard(const Json& packet, bool attacked)
{
    if (MainScene* scene = MainScene::layer) {
        scene->realRank = packet["rank"].int_value();
        scene->realWin = packet["win"].int_value();
        scene->realLose = packet["lose"].int_value();
    }
    const double told = packet["vital"].number_value();
    // After the player's own fight the told vital is always taken, even 0. After an attack by
    // another, a value below 1 is ignored: a vital of 80 stays 80 when 0 is told, and falls to 35
    // when 35 is told.
    if (!attacked || told >= 1)
        setVital(told);
    dataReset();
    // The lines for each member's vital go into the log before the closing line of an own attack,
    // and after it when the player was attacked.
    if (!attacked)
        vitalLines(packet);
    const auto [line, colour] = channelScreen::endedLine(packet, attacked ? " << " : " >> ");
    addStatusText(line, colour);
    if (attacked)
        vitalLines(packet);
}

void BottomRealMainLayer::recoverAnswered(const Json& packet)
{
    MainScene* scene = MainScene::layer;
    if (packet["ret"].int_value() == 0) {
        static const char* const refusals[] = {"#RecoverOver", "#SkullNeed", "#RecoverFull"};
        const int code = packet["err_code"].int_value();
        // Codes count from 1 and the table from 0, so code 2 shows "#SkullNeed". The range test
        // keeps any other code from reading past the table; such a refusal passes without a
        // message.
        if (scene && code >= 1 && code <= 3)
            scene->tellMessage(textOf(refusals[code - 1]), messageHeight);
        return;
    }
    if (scene)
        scene->dataSetSkull(packet["skull"].int64_value());
    // An accepted recovery means full, so the vital is not read from the packet.
    setVital(fullVital);
    addStatusText(statusText("IO_War_Recover") + " : 100%", plainColour);
}

// An open fight is told about a lost connection in place of the player, so only one of the two
// reports it. The lobby then removes itself, unless closeLobby is already doing so.
void BottomRealMainLayer::onWarClose(bool lost)
{
    if (lost) {
        if (BottomRealInGameLayer::layer)
            BottomRealInGameLayer::layer->setDisconnected();
        else if (MainScene::layer)
            MainScene::layer->tellMessage(textOf("#OnClose"), messageHeight);
    }
    if (!closing) {
        closing = true;
        removeFromParent();
    }
}

void BottomRealMainLayer::touchCloseButton()
{
    click();
    closeLobby();
}

void BottomRealMainLayer::touchHistoryButton()
{
    click();
    leagueRequests::openHistory(leagues::pvp);
}

void BottomRealMainLayer::touchReflashButton()
{
    click();
    // Disabled while the request is out, so that repeated taps do not send it again; dataSet
    // enables it once the new rows are shown.
    reflashButton->setEnabled(false);
    Json body;
    body["myRank"] = MainScene::layer ? MainScene::layer->realRank : 0;
    body["myPower"] = static_cast<double>(PowerFigures::myPower.get());
    ANetManager::getInstance()->emitWar(channel::realTimeList, std::string(channel::packetEvent), body);
}

void BottomRealMainLayer::touchRecoverButton()
{
    click();
    // The callback captures nothing and asks the static pointer instead, because the lobby may
    // have closed while the question was open. Only answer 0 sends the request.
    popupBottomModal(modalQuestion, recoverHeight, textOf("#RecoverQ"), {}, [](int answer) {
        if (answer != 0 || !layer)
            return;
        showLoading(true);
        Json none = Json::object();
        ANetManager::getInstance()->emitWar(channel::realTimeRecover, std::string(channel::packetEvent), none);
    });
}

void BottomRealMainLayer::fight(const stPvPPlayer& opponent)
{
    // The hearts are brought up to date before one is spent, and drawn again afterwards to show
    // the lower count.
    setHeart();
    // With no heart to spend, the refill is offered and no attack is sent. The callback checks
    // layer, since the offer can outlast the lobby.
    if (!hearts.spend()) {
        offerRefill(this, hearts, 0, {}, true, [] {
            if (layer)
                layer->setHeart();
        });
        return;
    }
    setHeart();
    // Keeps a copy, because the reference passed in belongs to a row that a later list may fill
    // with another player.
    selected = opponent;
    showLoading(false);
    Json body;
    body["uid2"] = opponent.uid;
    ANetManager::getInstance()->emitWar(channel::realTimeAttack, std::string(channel::packetEvent), body);
}

void BottomRealMainLayer::Container::setWidget(engine::Widget* row)
{
    RivalRow::setWidget(row);
    edgeEffect = row->child("edgeEffect");
    // Hidden at first; the row's edge shows only when a packet says that this player is under
    // attack.
    edgeEffect->setVisible(false);
}

void BottomRealMainLayer::Container::dataSet(const stPvPPlayer& shown)
{
    // The row keeps its own copy, and the fight button sends that one, so the opponent attacked is
    // the one the row was last filled with.
    player = shown;
    leagueCard::showOpponent(*this, player);
}

void BottomRealMainLayer::Container::touchFightButton()
{
    click();
    if (layer)
        layer->fight(player);
}
