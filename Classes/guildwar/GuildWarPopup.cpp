/*
 * Keeps the war map of one region in step with the war channel. init() binds the widgets and hands
 * the channel's packets to jsonParse(); dataSetEnter() and dataSet() fill the screen from a whole
 * answer, and the smaller packets then change holders, captives, vital or the log. Attack, join
 * and recover send a packet and leave the outcome to the handler of its answer. The sums and
 * iAmHolder are derived from `holders` and must be brought up to date before setRegionUI() sets
 * the buttons by them. An accepted attack fills the wave list in FightTeams, which emitWarEnd()
 * later reports.
 */
#include "guildwar/GuildWarPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "battle/ActionLayer.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/render/Sprite.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionHistoryPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "league/LeagueCard.h"
#include "league/LeagueRecords.h"
#include "net/ANetManager.h"
#include "net/wire/Channels.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <map>

GuildWarPopup* GuildWarPopup::layer = nullptr;

namespace {

namespace packet {
using namespace wire::channel::warPacket;
constexpr int entry = wire::channel::warEntry;
constexpr int arenaEntry = wire::channel::warSEntry;
} // namespace packet

/// Log colours that are no packet of their own: a won and a lost attack.
constexpr int wonLine = 1000;
constexpr int lostLine = 1001;
constexpr int vitalLine = 9103;

constexpr float dataMinimum = 14;
constexpr float nameMinimum = 12;
constexpr float pressedZoom = -0.05f;
constexpr float closeZoom = -0.1f;
constexpr float slotFontSize = 24;
constexpr float messageHeight = 300;
constexpr float heartQuestionHeight = 400;
constexpr float gemQuestionHeight = 350;
constexpr int indonesian = 22;
constexpr float vitalSeconds = 10;
constexpr std::int64_t secondsPerMinute = 60;
constexpr int sunday = 0;
constexpr int gaveUpType = 1;
constexpr int droppedType = 2;
constexpr int defaultLeague = 2;
constexpr int eliteLeague = 3;
constexpr double shownVitalCap = 99;
constexpr double homeVitalFactor = 2;
constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color yellow{255, 255, 0, 255};
constexpr engine::Color unlit{50, 50, 50, 255};
constexpr std::string_view noFlag = "xx";

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::int64_t now()
{
    return TimeManager::getInstance()->getUtcTime();
}

GuildSummary* guild()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

int myUid()
{
    return ANetManager::getInstance()->userId;
}

int myGuild()
{
    const GuildSummary* summary = guild();
    return summary ? summary->guid : 0;
}

const stWarRegion* regionRow(int key)
{
    // Key 0 stands for no region, so callers get a null row for it and have to test the result.
    return key == 0 ? nullptr : DataLoader::getInstance()->geWarRegion(key);
}

std::string statusText(const char* key)
{
    return DataLoader::getInstance()->getTextkeyData(key);
}

/// A name the channel carries: a built-in fighter's is a text in the player's language.
std::string shownName(const Json& row, const char* uidKey = "uid", const char* nameKey = "name")
{
    const std::string name = row[nameKey].string_value();
    // Ids up to lastBuiltIn belong to built-in fighters, whose name field is a text key; a larger
    // id is a player and the name is shown as it came.
    if (row[uidKey].int_value() <= stPvPPlayer::lastBuiltIn)
        return DataLoader::getInstance()->getLocalizedString(name, true);
    return name;
}

/// A figure truncated to 64 bits; one past their range stands at their end.
std::int64_t powerIn(const Json& row, const char* key = "power")
{
    return row[key].int64_value();
}

// Holds a vital between 1 and fullVital. A told 0 becomes 1, so a strength derived from it by
// attackVitalRate() never drops to nothing.
double heldVital(double value)
{
    return std::clamp(value, 1.0, GuildWarPopup::fullVital);
}

// Puts the waiting indicator on the main scene rather than on this popup, so it can outlast the
// map. An opacity below 0 leaves the indicator's own; 0 and above replaces it. The tag is the one
// under which loading indicators are found again.
void showLoading(int opacity, const std::string& text = {})
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->dataSet({}, text);
        if (opacity >= 0)
            indicator->setOpacity(opacity);
        scene->addChild(indicator, FullLoadingPopup::sceneZ, loadingTag);
    }
}

void removeLoading()
{
    if (MainScene::layer)
        MainScene::layer->removeLoadingPopup();
}

void tellOnScene(std::string_view key)
{
    if (MainScene::layer)
        MainScene::layer->tellMessage(textOf(key), messageHeight);
}

/// A figure as a float, held to the floats' range so that it stays a number.
float floatOf(double value)
{
    constexpr double most = std::numeric_limits<float>::max();
    // C++ does not define the conversion of a double beyond the float range, so the clamp has to
    // come before the cast: 1e300 turns into the largest float.
    return static_cast<float>(std::clamp(value, -most, most));
}

// The fallback stands in when the key is absent or holds something other than a number, so a
// figure the server leaves out keeps its neutral value instead of turning into 0.
float number(const Json& row, const char* key, float fallback)
{
    const Json& value = row[key];
    return value.is_number() ? floatOf(value.number_value()) : fallback;
}

int whole(const Json& row, const char* key, int fallback = 0)
{
    const Json& value = row[key];
    return value.is_number() ? value.int_value() : fallback;
}

} // namespace

// Breaks the game's UTC clock down in the device's own time zone, so the weekday that vitalTick()
// watches turns at the player's midnight. In tm_wday Sunday is 0.
std::tm GuildWarPopup::getWeekDay()
{
    const auto when = static_cast<std::time_t>(now());
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

// The map is built on the first call and kept. Packet numbers and the two line colours share it as
// keys; a key without an entry gives white, so a new kind of line is readable before it gets a
// colour.
engine::Color GuildWarPopup::WAR_C(int key)
{
    static const std::map<int, engine::Color> colours{
        {packet::attackStarted, {255, 78, 78, 255}},
        {wonLine, {144, 238, 144, 255}},
        {lostLine, {255, 192, 203, 255}},
        {vitalLine, {255, 255, 255, 255}},
        {packet::freed, {255, 162, 255, 255}},
        {packet::captured, {156, 156, 255, 255}},
        {packet::conquered, {255, 255, 0, 255}},
        {packet::joined, {255, 126, 0, 255}},
    };
    const auto found = colours.find(key);
    return found == colours.end() ? white : found->second;
}

engine::Ref<GuildWarPopup> GuildWarPopup::create()
{
    return engine::make<GuildWarPopup>();
}

GuildWarPopup::GuildWarPopup() : hearts(HeartMode::War, heartRules::wars)
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildWarPopup::~GuildWarPopup()
{
    if (layer == this)
        layer = nullptr;
    // onExit() removes the observers too, but a popup that was initialised and never entered the
    // scene gets no onExit(), and its callback would then outlive it.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Turns one defender of the attack's answer into a wave for the battle. The gangsters kept here
// are the ones the defender fights with, and their number is also the total that warEndBody()
// reports.
stWarWave GuildWarPopup::setWarWaveElement(const Json& defender)
{
    stWarWave wave;
    wave.uid = defender["uid"].int_value();
    wave.guid = defender["guid"].int_value();
    wave.name = shownName(defender);
    wave.home = defender["home"].int_value();
    wave.vital = heldVital(defender["vital"].number_value());
    stFightFigures& f = wave.figures;
    // Each entry gives the key, the field and the value used when the number is absent: 1 for most
    // factors, 2 for tcd and 0 for the rest. The first tuple fixes the type for the whole list, so
    // it can take float fields only; the whole numbers are read separately below.
    for (auto [key, field, fallback] : {
             std::tuple{"ta", &f.ta, 1.0f}, {"th", &f.th, 1.0f},         {"ts", &f.ts, 1.0f},
             {"tct", &f.tct, 1.0f},         {"tcd", &f.tcd, 2.0f},       {"spd", &f.spd, 1.0f},
             {"sad", &f.sad, 1.0f},         {"lad", &f.lad, 1.0f},       {"shd", &f.shd, 1.0f},
             {"lhd", &f.lhd, 1.0f},         {"ssd", &f.ssd, 1.0f},       {"lsd", &f.lsd, 1.0f},
             {"tctd", &f.tctd, 0.0f},       {"spdd", &f.spdd, 0.0f},     {"cdd", &f.cdd, 1.0f},
             {"ad", &f.ad, 0.0f},           {"add", &f.add, 0.0f},       {"rd", &f.rd, 0.0f},
             {"bup", &f.bup, 0.0f},         {"fd", &f.fd, 0.0f},         {"lr", &f.lr, 0.0f},
             {"knock", &f.knock, 0.0f},     {"knockR", &f.knockR, 0.0f},
         })
        *field = number(defender, key, fallback);
    f.tcp = whole(defender, "tcp");
    f.tcpd = whole(defender, "tcpd");
    f.acp = whole(defender["ext1"], "acp");
    f.acd = number(defender["ext1"], "acd", 0);
    const UserDataManager* user = UserDataManager::getInstance();
    for (const Json& gangster : defender["gster"].array_items()) {
        // A gangster marked as captured, or one that isSubeGangster() names, stays out of the wave
        // and so out of its total as well.
        if (gangster["cap"].int_value() == 1)
            continue;
        stMatchPlayer player = readMatchPlayer(gangster);
        if (user->isSubeGangster(player.id))
            continue;
        wave.gster.push_back(std::move(player));
    }
    return wave;
}

// Reads one holder's row. A row without a vital counts as full, unlike a defender's in
// setWarWaveElement(), where a missing one is held up to 1. The main gangster is read when the
// caller asks for it and the object is there with content; otherwise its fields keep their
// defaults.
stConqureInfo GuildWarPopup::readHolder(const Json& row, bool withMain)
{
    stConqureInfo holder;
    holder.region = row["region"].int_value();
    holder.guid = row["guid"].int_value();
    holder.gname = row["gname"].string_value();
    holder.uid = row["uid"].int_value();
    holder.name = shownName(row);
    holder.power = powerIn(row);
    holder.vital = row["vital"].is_number() ? heldVital(row["vital"].number_value()) : fullVital;
    holder.country = row["country"].string_value();
    const Json& main = row["main"];
    if (withMain && main.is_object() && !main.object_items().empty()) {
        holder.mainId = main["id"].int_value();
        holder.mainR = main["r"].int_value();
    }
    return holder;
}

// The share of the full vital, doubled when the attack is on the attacker's home: half of
// fullVital gives 0.5 elsewhere and 0.5 * 2 = 1 at home.
double GuildWarPopup::attackVitalRate(double value, bool atHome)
{
    return heldVital(value) / fullVital * (atHome ? homeVitalFactor : 1);
}

const stWarWave* GuildWarPopup::getWarWave(int step)
{
    return FightTeams::getWarWave(step);
}

// Builds the result packet out of the shared wave list and the attacker's own count. Deaths are
// held to the number of fighters, and in the list the lowered figure is written back: 7 deaths
// told for a wave of 5 become 5. The attacker's total is at least 1, so a count of 0 is sent as 1.
Json GuildWarPopup::warEndBody(int result, int death, int total, bool gaveUp, const stGangsterData* atStake)
{
    Json::array list;
    for (stWarWave& wave : FightTeams::vWarWave) {
        const int gangsters = static_cast<int>(wave.gster.size());
        wave.death = std::min(wave.death, gangsters);
        list.push_back(
            Json::object{{"uid", wave.uid}, {"name", wave.name}, {"death", wave.death}, {"total", gangsters}});
    }
    const int fighters = std::max(total, 1);
    Json body;
    body["ret"] = result == 1 ? 1 : 0;
    body["list"] = Json(std::move(list));
    body["death"] = std::min(death, fighters);
    body["total"] = fighters;
    // A gangster is put at stake after a loss with more than captiveFighters fighters, and then
    // only if the battle had a leader. Its id is sent as 0 when no data row is attached.
    if (result != 1 && fighters > captiveFighters && atStake)
        body["captive"] = Json::object{
            {"key", atStake->uidText}, {"e", atStake->enhance.get()}, {"id", atStake->row ? atStake->row->id : 0}};
    body["type"] = gaveUp ? 1 : 0;
    body["v2"] = 1;
    return body;
}

void GuildWarPopup::emitWarEnd(int result, int death, int total, bool gaveUp)
{
    showLoading(-1);
    const ActionLayer* battle = ActionLayer::layer;
    Json body = warEndBody(result, death, total, gaveUp, battle ? battle->warLeader : nullptr);
    // The lobby's fame is raised at once by attackFame, whether the attack was won or lost; giving
    // up earns nothing.
    if (!gaveUp && GuildLobbyPopup::layer)
        if (const GuildSummary* summary = guild())
            GuildLobbyPopup::layer->dataSetFame(summary->fame.get() + GuildWarReadyPopup::attackFame);
    ANetManager::getInstance()->emitWar(packet::result, "packet", body);
}

void GuildWarPopup::Container::setWidget(engine::Node* row)
{
    widget = row;
    for (const char* name : {"name", "gname"})
        BaseLayer::localFontSystem(widget->child<engine::Text>(name));
}

// An unknown gangster, or one without a portrait, leaves the picture that the row had before. The
// row is made visible last, since the template starts out hidden.
void GuildWarPopup::Container::dataSet(const stCaptive& captive)
{
    if (const stGangster* row = DataLoader::getInstance()->getGangsterData(captive.id);
        row && !row->portraitSuper.empty())
        widget->child<engine::ImageView>("icon")->loadTexture(row->portraitSuper);
    widget->child<engine::Text>("enhance")->setString("+" + std::to_string(captive.e));
    for (auto [name, text] : {std::pair{"name", &captive.name}, std::pair{"gname", &captive.gname}}) {
        auto* label = widget->child<engine::Text>(name);
        label->setString(*text);
        AUtil::fitTextCustomSizeWidth(label, dataMinimum);
    }
    widget->setVisible(true);
}

// Binds the layout's widgets, wires the buttons and starts listening to the channel. The region's
// content is not known yet: it arrives with the entry's answer in dataSetEnter().
bool GuildWarPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    fitAboveTabBar(scrollNode->findChild("panelBack"));
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    heartPanel.bind(scrollNode->child("heartBack"));

    engine::Node* body = scrollNode->child("container");
    engine::Node* place = body->child("region");
    homeButton = place->child<engine::Button>("homeButton");
    regionIcon = place->child<engine::ImageView>("regionIcon");
    regionName = place->child<engine::Text>("regionName");
    stateLabel = place->child("stateLabel");
    engine::Node* conqure = body->child("conqureBack");
    holderGuild = conqure->child<engine::Text>("gname");
    for (int n = 0; n < mostHolders; ++n) {
        auto* name = conqure->child<engine::Text>("name" + std::to_string(n + 1));
        slotNames[static_cast<std::size_t>(n)] = name;
        slotFlags[static_cast<std::size_t>(n)] = name->child<engine::ImageView>("flag");
        localFontSystem(name);
    }
    engine::Node* detail = body->child("detailBack");
    conqureTime = detail->child<engine::Text>("timeLabel/conqureTime");
    conqurePower = detail->child<engine::Text>("powerLabel/conqurePower");
    conqureVital = detail->child<engine::Text>("vitalLabel/conqureVital");
    for (const char* label : {"timeLabel", "powerLabel", "vitalLabel"})
        localFitWidthText(detail->child<engine::Text>(label), nameMinimum);
    engine::Node* captiveBack = body->child("captiveBack");
    captiveList = captiveBack->child("listView");
    captiveTemplate = captiveList->child("container");
    captiveTemplate->setTag(0);
    captiveTemplate->setVisible(false);
    // The template is itself the first row, hidden until a captive needs it. rows.front()
    // therefore stays tied to captiveTemplate for the popup's whole life, and clearing the list
    // must keep it.
    rows.push_back(std::make_unique<Container>());
    rows.back()->setWidget(captiveTemplate);
    captiveLabel = captiveBack->child<engine::Text>("captiveLabel");
    noCaptive = localText(captiveBack, "noCaptive");
    auto* log = body->child<engine::ListView>("statusBack/statusListView");
    auto* line = log->child<engine::Text>("container");
    localFontSystem(line);
    statusLog.bind(log, line, logLines, logFollowTop);
    statusLog.showWhenEmpty(localText(body->child("statusBack"), "noLog"));

    engine::Node* mine = scrollNode->child("myInfoBack");
    myName = mine->child<engine::Text>("myName");
    myPower = mine->child<engine::Text>("myPower");
    engine::Node* vitalLabel = mine->child("myVitalLabel");
    vitalBar = vitalLabel->child<engine::LoadingBar>("barBack/bar");
    myVitalValue = vitalLabel->child<engine::Text>("myVitalValue");
    myVitalCount = vitalLabel->child<engine::Text>("myVitalCount");
    localFitWidthText(static_cast<engine::Text*>(vitalLabel), nameMinimum);
    myGsterIcon = mine->child<engine::ImageView>("myGsterIcon");
    myCaptive = mine->child<engine::Text>("myCaptive");
    if (DataLoader::getInstance()->language == indonesian) {
        myCaptive->setPositionX(20);
        myCaptive->setContentSize({330, 29});
    }
    recoverButton = mine->child<engine::Button>("itemBack/recoverButton");
    attackButton = mine->child<engine::Button>("attackButton");
    joinButton = mine->child<engine::Button>("joinButton");

    // These labels hold a localized caption to which a figure is appended at each update. The
    // caption is saved before anything is written, or the figures would pile up behind each other.
    for (auto [label, prefix] : {std::pair{myPower, &myPowerPrefix}, std::pair{myCaptive, &myCaptivePrefix},
                                 std::pair{captiveLabel, &captivePrefix}}) {
        localText(label);
        *prefix = label->getString();
    }
    localFitWidthText(stateLabel, "label", nameMinimum);
    localFitWidthText(conqure->child<engine::Text>("guildLabel"), nameMinimum);
    localFitWidthText(scrollNode->child<engine::Text>("titleBack/title"), nameMinimum);

    engine::Node* info = scrollNode->child("infoBack");
    const std::pair<engine::Button*, void (GuildWarPopup::*)()> buttons[] = {
        {homeButton, &GuildWarPopup::touchHomeButton},
        {recoverButton, &GuildWarPopup::touchRecoverButton},
        {attackButton, &GuildWarPopup::touchAttackButton},
        {joinButton, &GuildWarPopup::touchJoinButton},
        {info->child<engine::Button>("legendButton"), &GuildWarPopup::touchLegendButton},
        {info->child<engine::Button>("historyButton"), &GuildWarPopup::touchHistoryButton},
        {info->child<engine::Button>("regionButton"), &GuildWarPopup::touchRegionButton},
        {info->child<engine::Button>("rankButton"), &GuildWarPopup::touchRankButton},
    };
    for (const auto& [button, handler] : buttons) {
        button->setZoomScale(pressedZoom);
        // The handler is copied under its own name because C++17 does not let a lambda capture a
        // structured binding directly; the copy also has to outlive the local table.
        button->onTap([this, handler = handler] { (this->*handler)(); });
        if (auto* label = button->findChild<engine::Text>("label"))
            localFitWidthText(label, nameMinimum);
    }

    // Packets from the live channel are parsed with replay false, so they may start effects and
    // further requests. Old messages inside an answer go through the same parser from dataSet()
    // with replay true.
    channel.listen(
        this, [this](const Json& packet) { jsonParse(packet, false); }, [this](bool lost) { onWarClose(lost); });
    // One reconnect is tried, behind the waiting indicator; a packet heard proves the channel back.
    channel.reconnectWith(
        [] {
            ANetManager::getInstance()->warReconnecting = true;
            showLoading(-1, textOf("#ConnectWar"));
            ANetManager::getInstance()->connectWarSocketIO();
        },
        1);
    engine::NotificationCenter::getInstance()->addObserver(this, "onWarError",
                                                           [this](const std::any&) { onWarError(); });

    if (modalBack)
        modalBack->setVisible(true);
    effectNode = listNode->child("effectNode");
    effectNode->setZOrder(20000);
    effectNode->setVisible(false);

    const GuildSummary* summary = guild();
    // A missing guild summary and a league of 0 both fall back to defaultLeague. The league
    // decides which regional figures apply and which broadcasts jsonParse() lets through, so it is
    // set before any packet is handled.
    league = summary && summary->league.get() != 0 ? summary->league.get() : defaultLeague;
    weekDay = getWeekDay().tm_wday;
    dataSetMain();
    return true;
}

// Starts two timers: one refreshes the hearts every second, the other looks every ten seconds
// whether a whole minute has passed for the vital. tickTime is set before the second starts, as
// vitalTick() measures from it.
void GuildWarPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    schedule(
        "remainSec",
        [this](float) {
            if (layer)
                setHeart();
        },
        1.0f);
    tickTime = now();
    schedule(
        "vitalSchedule", [this](float) { vitalTick(); }, vitalSeconds);
}

void GuildWarPopup::onExit()
{
    MainBottomLayer::onExit();
    unschedule("remainSec");
    unschedule("vitalSchedule");
    // The channel is detached from this popup before the socket may be closed, so a closing event
    // does not come back into a map that is leaving. closeWarOnExit decides whether the connection
    // itself ends with the map.
    channel.stop();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (closeWarOnExit)
        ANetManager::getInstance()->sioWarClose();
}

void GuildWarPopup::onKeyReleased(engine::Key key)
{
    // BackKey::take() lets one screen answer a press. During a fight the press goes to the give-up
    // question, and when that returns true the map stays open; otherwise the key works like the
    // close button.
    if (key != engine::Key::Back || !BackKey::take())
        return;
    if (MainScene::warFight.giveUpQuestion && MainScene::warFight.giveUpQuestion())
        return;
    touchCloseButton();
}

void GuildWarPopup::dataSetMain()
{
    setHeartInit();
}

void GuildWarPopup::setHeartInit()
{
    heartPanel.open(hearts);
}

void GuildWarPopup::setHeart()
{
    heartPanel.tick(hearts);
}

void GuildWarPopup::message(std::string_view key)
{
    popupBottomModal(modalMessage, messageHeight, textOf(key), {}, {});
}

void GuildWarPopup::send(int number, Json body)
{
    ANetManager::getInstance()->emitWar(number, "packet", body);
}

// Handles the answer to entering the war: first what belongs to the player, then the region
// through dataSet(). myRegion has to be known by then, because dataSet() replays the old messages
// and ends in setRegionUI(), and both compare with it.
void GuildWarPopup::dataSetEnter(const Json& answer)
{
    if (MainScene* scene = MainScene::layer) {
        std::vector<int> wanted;
        for (const Json& id : answer["sube_list"].array_items())
            wanted.push_back(id.int_value());
        scene->setSubeView(wanted, answer["sube_week"].int_value());
    }
    myRegion = answer["region"].int_value();
    vital = answer["vital"].number_value();
    vitalTime = now();
    vitalCount = answer["vitalCount"].int_value();
    leagueCard::showNickName(myName);
    leagueCard::showLeader(myGsterIcon->findChild<engine::Sprite>("icon"), myGsterIcon);
    if (vital > fullVital)
        vital = fullVital;
    showMyVital();
    // Recovering needs a vital below full and a try left. applyRecoverRule() repeats this test
    // whenever the vital or the count changes later.
    recoverButton->setEnabled(vital < fullVital && vitalCount < mostRecovers);
    const GuildWarReadyPopup* lobby = GuildWarReadyPopup::layer;
    // The power shown comes from the ready popup, with a separate figure for the elite league;
    // while that popup is not open it is shown as 0.
    const std::int64_t power = lobby ? (league == eliteLeague ? lobby->powerE : lobby->power) : 0;
    myPower->setString(myPowerPrefix + GameMaster::toStringShortText(power));
    AUtil::fitTextCustomSizeWidth(myPower, dataMinimum);
    showMyCaptives();
    dataSet(answer);
}

// Redraws the whole region from one answer, on entering and after a change of region. Holders are
// summed before the power text and the buttons are set, since both read the sums.
void GuildWarPopup::dataSet(const Json& data)
{
    const GuildSummary* summary = guild();
    // The region is taken from the guild summary and not from the answer, which is why moveTo()
    // writes warRegion before the answer can arrive.
    region = regionRow(summary ? summary->warRegion : 0);
    // The places come from the region's row for the league, held to the slots the layout has.
    // Without a region there are 0, so resetSlots() hides every slot and joining stays shut.
    maxHolders = region ? std::clamp(league == eliteLeague ? region->ownMaxE.get() : region->ownMax.get(), 0,
                                     static_cast<int>(mostHolders))
                        : 0;
    if (region && !region->icon.empty())
        regionIcon->loadTexture(region->icon);
    regionName->setString(region ? region->name : "-");
    AUtil::fitTextCustomSizeWidth(regionName, nameMinimum);
    holderGuild->setFontSize(slotFontSize);
    holderGuid = data["guid"].int_value();
    holderGuild->setString(holderGuid != 0 ? data["gname"].string_value() : "-");
    AUtil::fitTextCustomSizeWidth(holderGuild, dataMinimum);

    resetSlots();
    holders.clear();
    for (const Json& row : data["conqure"].array_items()) {
        if (holders.size() == mostHolders)
            break;
        holders.push_back(readHolder(row, true));
        showSlot(holders.size() - 1, holders.back());
    }
    sumHolders();

    conqureMin = data["min"].int_value();
    // A duration of 0 means that it is not known and shows as question marks; vitalTick() does not
    // count it on either.
    conqureTime->setString(conqureMin == 0 ? "???" : GameMaster::toStringTimeLeft(conqureMin));
    AUtil::fitTextCustomSizeWidth(conqureTime, dataMinimum);
    showPowerText();

    clearCaptiveRows();
    for (const Json& row : data["captive"].array_items()) {
        stCaptive captive;
        captive.key = row["key"].string_value();
        // A captive whose key is already listed is skipped, so one gangster cannot take two rows
        // or count twice in the label.
        if (std::any_of(captives.begin(), captives.end(), [&](const stCaptive& c) { return c.key == captive.key; }))
            continue;
        captive.id = row["id"].int_value();
        captive.e = row["e"].int_value();
        captive.name = row["name"].string_value();
        captive.gname = row["gname"].string_value();
        addCaptiveRow(captive);
    }
    showCaptiveLabel();

    // Earlier messages run through the normal handlers in their given order to rebuild the log,
    // with replay set so that the war handlers write their line and then stop short of effects and
    // requests.
    statusLog.clear();
    for (const Json& earlier : data["message"].array_items())
        jsonParse(earlier, true);
    if (engine::ListView* log = statusLog.view())
        log->jumpToBottom();
    setRegionUI();
}

// Blanks the slots before holders are written, so a shorter list leaves no old name behind. With
// maxHolders at 3, slots 0 to 2 show and the others are hidden; maxHolders therefore has to be set
// first. The font size is put back so that fitting the next name starts from the full size.
void GuildWarPopup::resetSlots()
{
    for (std::size_t n = 0; n < mostHolders; ++n) {
        engine::Text* name = slotNames[n];
        name->setVisible(static_cast<int>(n) < maxHolders);
        name->setString("-");
        name->setTextColor(white);
        name->setFontSize(slotFontSize);
        showFlag(slotFlags[n], noFlag);
    }
}

void GuildWarPopup::showSlot(std::size_t slot, const stConqureInfo& holder)
{
    if (slot >= mostHolders)
        return;
    engine::Text* name = slotNames[slot];
    name->setString(holder.name);
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
    name->setTextColor(holder.uid == myUid() ? yellow : white);
    // A holder without a country keeps the flag that the slot already has, which after
    // resetSlots() is the blank one.
    if (!holder.country.empty())
        showFlag(slotFlags[slot], holder.country);
}

// Adds up powers and vitals in one pass and notes whether `uid` is among the holders. It touches
// no member, so sumHolders() is the place where the result enters the popup.
GuildWarPopup::HolderSums GuildWarPopup::sumOf(const std::vector<stConqureInfo>& holders, int uid)
{
    HolderSums sums;
    for (const stConqureInfo& holder : holders) {
        // Powers past the 64 bits' range stand at its end.
        if (__builtin_add_overflow(sums.power, holder.power, &sums.power))
            sums.power =
                holder.power < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
        // The sum is cut to a whole number after every holder and not at the end: 50.6 and 50.6
        // give 50, then 100.6 cut to 100, where cutting once would give 101.
        sums.vital = static_cast<int>(sums.vital + holder.vital);
        if (holder.uid == uid)
            sums.holds = true;
    }
    return sums;
}

void GuildWarPopup::sumHolders()
{
    const HolderSums sums = sumOf(holders, myUid());
    powerSum = sums.power;
    vitalSum = sums.vital;
    iAmHolder = sums.holds;
}

void GuildWarPopup::showPowerText()
{
    conqurePower->setString(powerSum <= 0 ? "???" : GameMaster::toStringShortText(powerSum));
    AUtil::fitTextCustomSizeWidth(conqurePower, dataMinimum);
}

// The mean is a whole-number division, so a sum of 199 over 2 holders shows 99%. An empty list
// counts as one holder, which avoids dividing by zero and shows the sum as it stands.
void GuildWarPopup::showHolderAverage()
{
    const int count = std::max(1, static_cast<int>(holders.size()));
    conqureVital->setString(std::to_string(vitalSum / count) + "%");
}

void GuildWarPopup::showMyVital()
{
    myVitalValue->setString(fmt::format("{:.1f}%", vital));
    myVitalCount->setString(fmt::format("({}/{})", vitalCount, mostRecovers));
    vitalBar->setPercent(static_cast<float>(vital));
}

void GuildWarPopup::applyRecoverRule()
{
    recoverButton->setEnabled(vital < fullVital && vitalCount < mostRecovers);
}

// Counts all of the player's captured gangsters, whichever region holds them, not those in the
// list of the region shown.
void GuildWarPopup::showMyCaptives()
{
    myCaptive->setString(myCaptivePrefix + std::to_string(FightTeams::mapCaptive.size()));
    AUtil::fitTextCustomSizeWidth(myCaptive, dataMinimum);
}

void GuildWarPopup::showCaptiveLabel()
{
    captiveLabel->setString(captivePrefix + fmt::format(" {}/{}", captives.size(), mostCaptivesShown));
}

// Takes the cloned rows off the scene before their Containers are destroyed. The template stays
// behind as the hidden first row, ready for addCaptiveRow() to use again.
void GuildWarPopup::clearCaptiveRows()
{
    for (const auto& row : rows)
        if (row->widget != captiveTemplate)
            row->widget->removeFromParent();
    rows.resize(1);
    captiveTemplate->setVisible(false);
    captives.clear();
    noCaptive->setVisible(true);
}

void GuildWarPopup::addCaptiveRow(const stCaptive& captive)
{
    const std::size_t index = captives.size();
    Container* row = nullptr;
    // The first captive goes into the template itself. Later ones get a clone placed below it by
    // their index: with rows 40 high, the third captive has index 2 and hangs 80 lower.
    if (index == 0 && !captiveTemplate->isVisible()) {
        row = rows.front().get();
    } else {
        engine::Ref<engine::Node> copy = engine::clone(captiveTemplate);
        copy->setTag(static_cast<int>(index));
        copy->setPosition(captiveTemplate->getPosition() -
                          engine::Vec2(0, static_cast<float>(index) * captiveTemplate->getContentSize().height));
        captiveList->addChild(copy);
        rows.push_back(std::make_unique<Container>());
        rows.back()->setWidget(copy.get());
        row = rows.back().get();
    }
    row->dataSet(captive);
    captives.push_back(captive);
    noCaptive->setVisible(false);
    if (auto* list = dynamic_cast<engine::ScrollView*>(captiveList)) {
        // With rows 40 high and an inner height of 120, the fourth captive needs 160, and every
        // row including the template goes up by 40. As clones are placed relative to the template,
        // the next one still lands in line.
        const float height = static_cast<float>(captives.size()) * captiveTemplate->getContentSize().height;
        const engine::Size inner = list->getInnerContainerSize();
        if (height > inner.height) {
            // The rows hang from the top: a taller inner area moves them all down by what it grew.
            const float grown = height - inner.height;
            list->setInnerContainerSize({inner.width, height});
            for (const auto& each : rows)
                each->widget->setPositionY(each->widget->getPositionY() + grown);
        }
    }
}

// Sets the buttons and the average vital from the current state, and has to be called after any
// change of holders, region or guild. The average is shown to a holder alone, everyone else sees
// question marks. The home button is off while the map already shows the home.
void GuildWarPopup::setRegionUI()
{
    const GuildSummary* summary = guild();
    homeButton->setEnabled(!summary || summary->warHomeRegion != summary->warRegion);
    if (iAmHolder) {
        showHolderAverage();
        stateLabel->setVisible(true);
    } else {
        stateLabel->setVisible(false);
        conqureVital->setString("???");
    }
    // A region held by another guild, or by none, can be attacked. One held by the player's own
    // guild can be joined instead, if a place is free and the player holds no region yet.
    if (holderGuid != myGuild()) {
        attackButton->setEnabled(true);
        joinButton->setEnabled(false);
    } else {
        attackButton->setEnabled(false);
        joinButton->setEnabled(static_cast<int>(holders.size()) < maxHolders && myRegion == 0 && !iAmHolder);
    }
}

// Advances the clocks between packets. The timer fires every ten seconds, but nothing happens
// until a whole minute has passed since tickTime: at 59 seconds it returns, at 60 it adds 1
// minute. After a longer pause the minutes are added together, so 180 seconds count as 3.
void GuildWarPopup::vitalTick()
{
    const std::int64_t at = now();
    const std::int64_t minutes = (at - tickTime) / secondsPerMinute;
    if (minutes < 1)
        return;
    const std::tm today = getWeekDay();
    // When the week turns to Sunday the holders are asked for again, from the first minute past
    // the hour on. Storing Sunday in weekDay makes the request go out once; a map opened on a
    // Sunday does not send it.
    if (today.tm_wday != weekDay && today.tm_wday == sunday && today.tm_min > 0) {
        send(packet::holders);
        weekDay = sunday;
    }
    if (conqureMin > 0) {
        conqureMin += static_cast<int>(minutes);
        conqureTime->setString(GameMaster::toStringTimeLeft(conqureMin));
        AUtil::fitTextCustomSizeWidth(conqureTime, dataMinimum);
    }
    if (vital < fullVital) {
        // The vital grows by 1 for each minute up to fullVital; the server's figures replace this
        // estimate whenever an answer brings them.
        vital = std::min(vital + static_cast<double>(minutes), fullVital);
        showMyVital();
        applyRecoverRule();
    }
    tickTime = at;
}

void GuildWarPopup::addStatusText(const std::string& text, engine::Color color)
{
    statusLog.add(text, color);
}

void GuildWarPopup::showAttackedEffect()
{
    channelScreen::showAttackedEffect(effectNode, channelScreen::screenEdge);
}

// A heart is spent before the request goes out, and the fight itself starts in attackAnswered().
// Without a heart the refill is offered, and its callback looks `layer` up again because the map
// may have closed by then.
void GuildWarPopup::touchAttackButton()
{
    click();
    if (hearts.spend()) {
        heartPanel.show(hearts.count());
        showLoading(-1);
        send(packet::attack, Json::object{{"league", league}, {"region", region ? region->key : 0}});
        return;
    }
    offerRefill(this, hearts, 0, {}, true, [] {
        if (layer)
            layer->setHeart();
    });
}

// Checks guild, free place and the player's own region before sending. The three messages are the
// same ones that joinRefused() shows for the server's codes 1 to 3, for the case that the standing
// changed in between.
void GuildWarPopup::touchJoinButton()
{
    click();
    if (holderGuid != myGuild()) {
        message("#JoinError1");
        return;
    }
    if (static_cast<int>(holders.size()) >= maxHolders) {
        message("#JoinError2");
        return;
    }
    if (myRegion != 0) {
        message("#JoinError3");
        return;
    }
    showLoading(-1);
    send(packet::join, Json::object{{"v2", 1}});
}

void GuildWarPopup::touchRecoverButton()
{
    click();
    popupBottomModal(modalQuestion, messageHeight, textOf("#RecoverQ"), {}, [](int answer) {
        // Answer 0 is the yes of the question. Nothing is changed here: the price and the new
        // vital come with the server's answer in recoverAnswered().
        if (answer != 0 || !layer)
            return;
        showLoading(0);
        layer->send(packet::recover);
    });
}

void GuildWarPopup::touchHomeButton()
{
    click();
    GuildSummary* summary = guild();
    if (!summary)
        return;
    if (summary->warHomeRegion == summary->warRegion)
        return;
    moveTo(summary->warRegion, summary->warHomeRegion);
}

// Switches the map to another region. Leaving or entering the arena means entering anew with the
// player's war power, through packet::entry or packet::arenaEntry; between two ordinary regions
// changeRegion is enough. `current` is tested first, so leaving the arena takes the ordinary
// entry.
void GuildWarPopup::moveTo(int current, int to, bool indicator)
{
    GuildSummary* summary = guild();
    if (!summary)
        return;
    if (indicator)
        showLoading(-1);
    // Written ahead of the answer, because dataSet() looks the region up from it when the answer
    // arrives.
    summary->warRegion = to;
    ANetManager& net = *ANetManager::getInstance();
    if (current == GuildWarReadyPopup::arenaRegion)
        net.emiteWarEnter(PowerFigures::myWarPower.get(), to, league, packet::entry);
    else if (to == GuildWarReadyPopup::arenaRegion)
        net.emiteWarEnter(PowerFigures::myWarPower.get(), to, league, packet::arenaEntry);
    else
        send(packet::changeRegion, Json::object{{"league", league}, {"region", to}});
}

void GuildWarPopup::touchRegionButton()
{
    click();
    if (const auto& make = GuildWarReadyPopup::screens[GuildWarReadyPopup::regionScreen])
        if (engine::Ref<engine::Node> made = make())
            listNode->addChild(made, screenZ);
}

void GuildWarPopup::touchHistoryButton()
{
    click();
    // The log of the region shown, not the home's that the lobby opens.
    if (!region)
        return;
    if (engine::Ref<GuildWarRegionHistoryPopup> log = GuildWarRegionHistoryPopup::create()) {
        log->region = region;
        listNode->addChild(log, screenZ);
    }
}

void GuildWarPopup::touchLegendButton()
{
    click();
    if (const auto& make = GuildWarReadyPopup::screens[GuildWarReadyPopup::legendScreen])
        if (engine::Ref<engine::Node> made = make())
            listNode->addChild(made, screenZ);
}

void GuildWarPopup::touchRankButton()
{
    click();
    if (const auto& make = GuildWarReadyPopup::screens[GuildWarReadyPopup::rankScreen])
        if (engine::Ref<engine::Node> made = make())
            listNode->addChild(made, screenZ);
}

// Closes the channel, takes the map down and then has the ready popup load its figures again. The
// reference held in onWarClose() ends with that call, so the lines after it must not use members.
void GuildWarPopup::touchCloseButton()
{
    click();
    if (closing)
        return;
    channel.close();
    onWarClose(false);
    if (GuildWarReadyPopup::layer)
        GuildWarReadyPopup::layer->httpPostWarInfo({});
}

// Ends the map once, whichever of the closing paths comes first: `closing` turns later calls away.
// With `lost` false it leaves quietly; with `lost` true the player is told, either by a running
// fight or by a message on the main scene.
void GuildWarPopup::onWarClose(bool lost)
{
    if (closing)
        return;
    if (lost) {
        removeLoading();
        // A fight under way tells the player itself and ends without a report.
        if (!MainScene::warFight.disconnected || !MainScene::warFight.disconnected())
            tellOnScene("#OnClose");
        // The map gives up: the next Enter enters afresh instead of re-joining.
        ANetManager::getInstance()->warReconnecting = false;
    }
    closing = true;
    const engine::Ref<engine::Node> keep(this);
    removeFromParent();
}

// Handles an error event of the war connection. The message is shown if a reconnect was under way,
// whose indicator is then removed as well; otherwise the map closes without a word.
void GuildWarPopup::onWarError()
{
    if (closing)
        return;
    ANetManager& net = *ANetManager::getInstance();
    if (net.warReconnecting) {
        removeLoading();
        tellOnScene("#OnClose");
        net.warReconnecting = false;
    }
    channel.stop();
    closing = true;
    const engine::Ref<engine::Node> keep(this);
    removeFromParent();
}

// Sends a packet to its handler by its number. `replay` reaches the handlers that write log lines,
// so that old messages do not trigger requests or effects again.
void GuildWarPopup::jsonParse(const Json& packet, bool replay)
{
    const int number = packet["p"].int_value();
    // Within this span of numbers a packet naming another league is dropped: one from league 3
    // does not reach a map of league 2. A league below 1 passes. The test relies on the numbering,
    // so a new number inside the span is filtered too.
    if (number >= packet::power && number <= packet::restored) {
        const int from = packet["league"].int_value();
        if (from >= 1 && from != league)
            return;
    }
    switch (number) {
    case packet::changeRegion:
        GuildWarRegionPopup::moveAnswered(true);
        dataSet(packet);
        break;
    case packet::recover: recoverAnswered(packet); break;
    case packet::join: joinRefused(packet); break;
    case packet::attack: attackAnswered(packet); break;
    case packet::result: resultAnswered(packet); break;
    case packet::holders: holdersAnswered(packet); break;
    case packet::vital: vitalAnswered(packet); break;
    case packet::power: powerChanged(packet); break;
    case packet::attackStarted: attackStarted(packet, replay); break;
    case packet::attackEnded: attackEnded(packet, replay); break;
    case packet::freed: captivesFreed(packet, replay); break;
    case packet::captured: captiveTaken(packet, replay); break;
    case packet::conquered: regionConquered(packet, replay); break;
    case packet::joined: holderJoined(packet, replay); break;
    case packet::restored: holderRecovered(packet); break;
    default: break;
    }
}

// On success the skulls, the count of recoveries and the full vital are taken over, and the button
// goes off because nothing is left to recover. A refusal with code 1 to 3 picks its text by code -
// 1, so 2 shows "#SkullNeed"; other codes show nothing.
void GuildWarPopup::recoverAnswered(const Json& packet)
{
    if (packet["ret"].int_value() == 0) {
        static const char* const refusals[] = {"#RecoverOver", "#SkullNeed", "#RecoverFull"};
        const int code = packet["err_code"].int_value();
        if (code >= 1 && code <= 3)
            tellOnScene(refusals[code - 1]);
        return;
    }
    if (MainScene::layer)
        MainScene::layer->dataSetSkull(powerIn(packet, "skull"));
    vitalCount = packet["vitalCount"].int_value();
    vital = fullVital;
    vitalTime = now();
    showMyVital();
    recoverButton->setEnabled(false);
    if (!iAmHolder)
        return;
    bool found = false;
    // A player who holds the region also appears in the holders' list, so that entry is filled as
    // well; otherwise the average would still include the old vital.
    for (stConqureInfo& holder : holders)
        if (holder.uid == myUid()) {
            holder.vital = fullVital;
            found = true;
        }
    sumHolders();
    if (found) {
        showHolderAverage();
        addStatusText(statusText("IO_War_Recover") + " : " + shownName(packet), WAR_C(packet::recover));
    }
}

// This answer matters for its refusals alone. An accepted join is announced by the joined packet,
// which holderJoined() handles.
void GuildWarPopup::joinRefused(const Json& packet)
{
    static const char* const refusals[] = {"#JoinError1", "#JoinError2", "#JoinError3"};
    const int code = packet["err_code"].int_value();
    if (code >= 1 && code <= 3)
        message(refusals[code - 1]);
}

// Prepares the fight from the server's answer and opens the overlay last, since
// GuildWarInGameLayer::dataSet() reads the finished wave list. When the attack is refused, or
// there is no main scene, the indicator is removed and the map stays as it was.
void GuildWarPopup::attackAnswered(const Json& packet)
{
    MainScene* scene = MainScene::layer;
    if (packet["ret"].int_value() == 0 || !scene) {
        removeLoading();
        const int code = packet["err_code"].int_value();
        if (code == 1)
            tellOnScene("#WarAlady");
        else if (code == 2)
            tellOnScene("#WarError1");
        return;
    }
    std::vector<int> wanted;
    for (const Json& id : packet["sube_list"].array_items())
        wanted.push_back(id.int_value());
    // Comes before the waves are built, whose gangsters are filtered through isSubeGangster().
    scene->setSubeView(wanted, packet["sube_week"].int_value());
    FightTeams::guidWar = packet["guid"].int_value();
    FightTeams::gnameWar = packet["gname"].string_value();
    vital = std::min(packet["vital"].number_value(), fullVital);
    vitalTime = now();
    const bool atHome = region && packet["home"].int_value() == region->key;
    UserDataManager::getInstance()->vitalRate.set(attackVitalRate(vital, atHome));
    // The waves of an earlier fight and the step within them have to go first, or the new
    // defenders would be queued behind old ones. At most mostWaves defenders are taken, in the
    // order in which they came.
    FightTeams::vWarWave.clear();
    FightTeams::waveStep = 0;
    for (const Json& defender : packet["conqure"].array_items()) {
        if (FightTeams::vWarWave.size() == mostWaves)
            break;
        FightTeams::vWarWave.push_back(setWarWaveElement(defender));
    }
    scene->pupupBottomWarIngameLayer(region);
}

// An accepted result goes on to the result screen. A rejected one ends the map: `closing` is set
// before the channel stops so that a closing event cannot run the shutdown a second time, and the
// ready popup then loads its figures afresh.
void GuildWarPopup::resultAnswered(const Json& packet)
{
    MainScene* scene = MainScene::layer;
    if (packet["ret"].int_value() == 1) {
        if (scene)
            scene->popupWarResult(packet);
        return;
    }
    tellOnScene("#ResultError");
    closing = true;
    channel.stop();
    const engine::Ref<engine::Node> keep(this);
    removeFromParent();
    if (GuildWarReadyPopup::layer)
        GuildWarReadyPopup::layer->httpPostWarInfo({});
}

void GuildWarPopup::holdersAnswered(const Json& packet)
{
    holders.clear();
    for (const Json& row : packet["conqure"].array_items()) {
        if (holders.size() == mostHolders)
            break;
        holders.push_back(readHolder(row, false));
        const stConqureInfo& holder = holders.back();
        showSlot(holders.size() - 1, holder);
        // The player's own row doubles as news of the player's vital, so it is taken over together
        // with the count of recoveries, and the recover button follows.
        if (holder.uid == myUid()) {
            vital = holder.vital;
            vitalCount = packet["vitalCount"].int_value();
            vitalTime = now();
            showMyVital();
            applyRecoverRule();
        }
    }
    sumHolders();
    showPowerText();
    setRegionUI();
}

void GuildWarPopup::vitalAnswered(const Json& packet)
{
    vital = packet["vital"].number_value();
    vitalCount = packet["vitalCount"].int_value();
    vitalTime = now();
    showMyVital();
    applyRecoverRule();
}

// The player concerned is named by "uidx" here, not by "uid". The total is summed again from the
// list instead of being adjusted, so a repeated packet does no harm.
void GuildWarPopup::powerChanged(const Json& packet)
{
    for (stConqureInfo& holder : holders)
        if (holder.uid == packet["uidx"].int_value())
            holder.power = powerIn(packet);
    sumHolders();
    showPowerText();
}

// Decides whether an attack belongs in this log: it does when it strikes the player's region or
// the one shown, or when the attacker holds the one shown. With 3 shown and the player in 5, an
// attack on 5 counts and one on 7 by a holder of 9 does not. `who` is filled on true alone.
bool GuildWarPopup::attackConcerns(const Json& packet, std::string& who) const
{
    const int attacked = packet["region"].int_value();
    const int from = packet["conqure_region"].int_value();
    const int shown = region ? region->key : 0;
    if (attacked != myRegion && attacked != shown && from != shown)
        return false;
    who = shownName(packet);
    if (const stWarRegion* held = regionRow(from))
        who += " [" + held->name + " " + textOf("#Conqurer") + "]";
    return true;
}

void GuildWarPopup::attackStarted(const Json& packet, bool replay)
{
    std::string who;
    if (!attackConcerns(packet, who))
        return;
    const int attacked = packet["region"].int_value();
    std::string line = statusText("IO_War_B_Attack") + " : " + who;
    if (const stWarRegion* target = regionRow(attacked))
        line += " >> " + target->name;
    addStatusText(line, WAR_C(packet::attackStarted));
    // The flash is for a live attack on the region the player holds; one on another region on the
    // map just leaves its line in the log.
    if (!replay && attacked != 0 && attacked == myRegion)
        showAttackedEffect();
}

void GuildWarPopup::attackEnded(const Json& packet, bool replay)
{
    std::string who;
    if (!attackConcerns(packet, who))
        return;
    const int attacked = packet["region"].int_value();
    const int attacker = packet["uid"].int_value();
    const bool won = packet["succ"].int_value() == 1;
    // A won attack does not have to take the region: "succ" tells of the fight and "conqure" of
    // the region, and the line names both outcomes.
    const bool conquered = packet["conqure"].int_value() != 0;
    if (won) {
        addStatusText(statusText("IO_War_B_Attack_S") + " : " + who + " - " +
                          textOf(conquered ? "#ConqureSucc" : "#ConqureFail"),
                      WAR_C(wonLine));
    } else {
        std::string line = statusText("IO_War_B_Attack_F") + " : " + who;
        const int type = packet["type"].int_value();
        if (type == gaveUpType)
            line += " - " + textOf("#GiveUp");
        else if (type == droppedType)
            line += " - " + textOf("#Connection");
        addStatusText(line, WAR_C(lostLine));
    }
    for (const Json& row : packet["vitalList"].array_items())
        addStatusText(vitalLossLine(row), WAR_C(vitalLine));
    if (replay)
        return;
    const bool mine = attacker == myUid();
    // Decides what to ask for again. After a conquest the winner's vital is simply full, and a
    // holder, or a player whose region was struck, asks for the own vital. After any other end the
    // attacker asks for the own vital, a holder of the region shown for the whole list, and a
    // player struck elsewhere again for the vital.
    if (won && conquered) {
        if (mine) {
            vital = fullVital;
            vitalTime = now();
            showMyVital();
            recoverButton->setEnabled(false);
        } else if (iAmHolder || (attacked != 0 && attacked == myRegion)) {
            send(packet::vital);
        }
        return;
    }
    if (mine)
        send(packet::vital);
    else if (iAmHolder)
        send(packet::holders);
    else if (attacked != 0 && attacked == myRegion)
        send(packet::vital);
}

void GuildWarPopup::captivesFreed(const Json& packet, bool replay)
{
    addStatusText(statusText("IO_War_B_CaptiveOut"), WAR_C(packet::freed));
    if (replay)
        return;
    bool removed = false;
    for (const Json& cap : packet["cap"].array_items()) {
        if (cap["uid"].int_value() != myUid())
            continue;
        // The erase has to stand before `removed`: with the order turned round, the first hit
        // would short-circuit the rest and later gangsters of the player would stay captive.
        removed = FightTeams::mapCaptive.erase(cap["key"].string_value()) > 0 || removed;
    }
    clearCaptiveRows();
    if (removed) {
        // The stored war power is reset once the player's set of captured gangsters has changed,
        // as captiveTaken() does for a new one.
        PowerFigures::myWarPower.set(0);
        showMyCaptives();
    }
}

stCaptive GuildWarPopup::readCaptive(const Json& packet)
{
    stCaptive captive;
    captive.key = packet["key"].string_value();
    captive.uid = packet["uid"].int_value();
    captive.guid = packet["guid"].int_value();
    captive.id = packet["id"].int_value();
    captive.e = packet["e"].int_value();
    captive.name = shownName(packet);
    captive.gname = packet["gname"].string_value();
    return captive;
}

double GuildWarPopup::shownVitalLoss(double told)
{
    return std::min(static_cast<double>(floatOf(told)), shownVitalCap);
}

std::string GuildWarPopup::vitalLossLine(const Json& row)
{
    return statusText("IO_War_B_Vital") +
           fmt::format(" : {} [ {:.1f}% ]", shownName(row, "uidx"), shownVitalLoss(row["vitalD"].number_value()));
}

void GuildWarPopup::captiveTaken(const Json& packet, bool replay)
{
    const stCaptive captive = readCaptive(packet);
    // A captive already listed under the same owner and key is passed over entirely, without a
    // second line in the log.
    if (std::any_of(captives.begin(), captives.end(),
                    [&](const stCaptive& c) { return c.uid == captive.uid && c.key == captive.key; }))
        return;
    const stGangster* row = DataLoader::getInstance()->getGangsterData(captive.id);
    addStatusText(statusText("IO_War_B_CaptiveIn") +
                      fmt::format(" : {} [ {} (+{}) ]", captive.name, row ? row->name : std::string(), captive.e),
                  WAR_C(packet::captured));
    if (replay)
        return;
    // If the captive is one of the player's own gangsters, the region shown is noted as its
    // holder. try_emplace keeps an entry that already exists, and regionConquered() uses the noted
    // region to set the gangster free.
    if (captive.uid == myUid() && UserDataManager::mapGangsterData.count(captive.key) > 0) {
        FightTeams::mapCaptive.try_emplace(captive.key, region ? region->key : 0);
        PowerFigures::myWarPower.set(0);
        showMyCaptives();
    }
    addCaptiveRow(captive);
    showCaptiveLabel();
}

// Some effects of a conquest apply wherever it happened: the log line, the freeing of captives
// held there and the loss of the player's own place. The rest of the method redraws the map and is
// reserved for the region shown.
void GuildWarPopup::regionConquered(const Json& packet, bool replay)
{
    const int conquered = packet["region"].int_value();
    stConqureInfo holder = readHolder(packet, false);
    holder.region = conquered;
    holder.vital = fullVital;
    std::string line = statusText("IO_War_B_Conqure") + " : " + holder.name;
    if (const stWarRegion* row = regionRow(conquered))
        line += " [ " + row->name + " ] ";
    addStatusText(line, WAR_C(packet::conquered));
    if (replay)
        return;
    const int shown = region ? region->key : 0;
    // The gangsters that region held go free: they are known by the region that holds each.
    bool freedMine = false;
    for (auto it = FightTeams::mapCaptive.begin(); it != FightTeams::mapCaptive.end();)
        if (it->second == conquered) {
            // Erasing invalidates the iterator, so the loop goes on from the one that erase()
            // returns and steps forward by itself only when nothing was removed.
            it = FightTeams::mapCaptive.erase(it);
            freedMine = true;
        } else {
            ++it;
        }
    if (freedMine && conquered != shown)
        showMyCaptives();
    // The player's place is given up first, even if the player is the conqueror; it is set again
    // below once the new holder turns out to be the player.
    if (myRegion == conquered)
        myRegion = 0;
    if (conquered != shown || conquered == 0)
        return;
    // The conqueror starts as the sole holder, so the sums are written directly from that one
    // entry. They have to be right before setRegionUI() runs, which shows the average and picks
    // the buttons by iAmHolder and holderGuid.
    holders = {holder};
    holderGuid = holder.guid;
    vitalSum = static_cast<int>(fullVital);
    powerSum = holder.power;
    iAmHolder = holder.uid == myUid();
    if (iAmHolder)
        myRegion = conquered;
    holderGuild->setFontSize(slotFontSize);
    holderGuild->setString(packet["gname"].string_value());
    AUtil::fitTextCustomSizeWidth(holderGuild, dataMinimum);
    resetSlots();
    showSlot(0, holder);
    conqureMin = 0;
    conqureTime->setString(GameMaster::toStringTimeLeft(0));
    AUtil::fitTextCustomSizeWidth(conqureTime, dataMinimum);
    conqurePower->setString(GameMaster::toStringShortText(holder.power));
    AUtil::fitTextCustomSizeWidth(conqurePower, dataMinimum);
    clearCaptiveRows();
    captiveLabel->setString(captivePrefix);
    if (freedMine)
        showMyCaptives();
    setRegionUI();
}

// When the player or a guild mate joins, the complete list is requested, and the join button stays
// off until holdersAnswered() sets the buttons again. For a holder of another guild the packet's
// own row is enough and is appended without asking.
void GuildWarPopup::holderJoined(const Json& packet, bool replay)
{
    addStatusText(statusText("IO_War_B_Support") + " : " + shownName(packet), WAR_C(packet::joined));
    if (replay)
        return;
    const int uid = packet["uid"].int_value();
    if (uid == myUid()) {
        send(packet::holders);
        joinButton->setEnabled(false);
        // The joined packet for the player stands for a place in the region shown, so the map
        // treats it as the player's region from here on, ahead of the list that was asked for.
        myRegion = region ? region->key : 0;
        return;
    }
    if (packet["guid"].int_value() == myGuild()) {
        send(packet::holders);
        joinButton->setEnabled(false);
        return;
    }
    holders.push_back(readHolder(packet, false));
    // The list must not outgrow the slots, so a holder too many is cut from the end again.
    if (holders.size() > mostHolders)
        holders.resize(mostHolders);
    for (std::size_t n = 0; n < holders.size(); ++n)
        showSlot(n, holders[n]);
    sumHolders();
    showPowerText();
    setRegionUI();
}

// Matters only to a fellow holder: the average vital is shown to holders alone, so a recovery in
// another region or guild is ignored. The average and the log line follow if the one who recovered
// is in the list.
void GuildWarPopup::holderRecovered(const Json& packet)
{
    if (!region || packet["region"].int_value() != region->key || packet["guid"].int_value() != myGuild() || !iAmHolder)
        return;
    bool found = false;
    for (stConqureInfo& holder : holders)
        if (holder.uid == packet["uid"].int_value()) {
            holder.vital = fullVital;
            found = true;
        }
    sumHolders();
    if (!found)
        return;
    showHolderAverage();
    addStatusText(statusText("IO_War_Recover") + " : " + shownName(packet), WAR_C(packet::recover));
}
