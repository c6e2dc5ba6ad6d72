/*
 * Runs the guild war's lobby: it fetches the player's war figures over HTTP, shows them with the
 * captives, and leads on to the war itself and the side screens. A reply passes through
 * onWarInfoReply, which stores the figures and fills the captive rows, and then dataSet, which
 * writes the labels from what is stored. Entering takes several steps: the enter button starts the
 * socket connection, the connect notice makes ioWarConnect send the entry, and the answer goes to
 * the map or the arena through a hook. League, home and current war region live in the main
 * scene's guild summary. HTTP callbacks reach the screen through the static `layer`, so a reply
 * that finds no screen is dropped.
 */
#include "guildwar/GuildWarReadyPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/FightTeams.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/action/Actions.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "net/ANetManager.h"
#include "net/wire/Channels.h"
#include "state/UserDataManager.h"

#include <ctime>

namespace {

constexpr float minimumDataSize = 14;
constexpr float pressedZoom = -0.05f;
constexpr float closeZoom = -0.1f;
constexpr int loadingZ = 10000;
constexpr int defaultLeague = 2;
constexpr int secondsAMinute = 60;
constexpr std::string_view connectNotice = "ioWarConnect";

void playButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// Null while there is no main scene, so callers check the result before they read the league or
// the regions.
GuildSummary* guild()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

// Key 0 stands for no region and skips the table. Callers treat a null row as nothing to show,
// mostly by writing "-".
const stWarRegion* regionRow(int key)
{
    return key == 0 ? nullptr : DataLoader::getInstance()->geWarRegion(key);
}

// Whatever is neither 1 nor 3 reads as league 2, including the 0 of a player without a league;
// this agrees with defaultLeague, which the info request sends in that case.
std::string leagueText(int league)
{
    return textOf(league == 1 ? "#League1" : league == 3 ? "#League3" : "#League2");
}

/// A rank with its format: unranked shows "-".
std::string rankText(const std::string& format, int rank)
{
    if (rank < 1)
        return formatText(AUtil::formatEnglishSt(format, 0), {"-"});
    return formatText(AUtil::formatEnglishSt(format, rank), {GameMaster::toStringCommaEx(rank)});
}

void removeMainLoading()
{
    if (MainScene::layer)
        MainScene::layer->removeLoadingPopup();
}

} // namespace

// Set by the constructor and cleared by the destructor; callbacks that outlive a screen test it
// instead of holding `this`.
GuildWarReadyPopup* GuildWarReadyPopup::layer = nullptr;
// A reference to the map in FightTeams, not a copy: clearing or filling it here changes what the
// team code sees.
std::map<std::string, int>& GuildWarReadyPopup::mapCaptive = FightTeams::mapCaptive;
// These two hooks receive the accepted entry answer, openWarMap for the map and openArena for the
// arena. Both are tested before the call, so an unset one opens nothing.
std::function<void(const Json&)> GuildWarReadyPopup::openWarMap;
std::function<void(const Json&)> GuildWarReadyPopup::openArena;
// Factories for the side screens, indexed by ScreenKind; openScreen ignores a slot that is still
// empty.
std::array<std::function<engine::Ref<engine::Node>()>, GuildWarReadyPopup::screenKinds> GuildWarReadyPopup::screens;

// Fonts are set up here once per row, because dataSet runs again on the same widget whenever the
// captive list is refilled. The pointer owns nothing: the list view keeps the node alive.
void GuildWarReadyPopup::Container::setWidget(engine::Node* node)
{
    widget = node;
    BaseLayer::localFontSystem(widget->child<engine::Text>("gsterName"));
    for (const char* name : {"enhance", "region"})
        BaseLayer::localFontTTF(widget->child<engine::Text>(name));
}

// `region` is where the gangster is held; 0 or a key without a row shows "-". A gangster without a
// table row gets an empty name.
void GuildWarReadyPopup::Container::dataSet(const stGangsterData& gangster, int region)
{
    auto* name = widget->child<engine::Text>("gsterName");
    name->setString(gangster.row ? gangster.row->name : std::string());
    AUtil::fitTextCustomSizeHeight(name, minimumDataSize);
    widget->child<engine::Text>("enhance")->setString("+" + std::to_string(gangster.enhance.get()));
    auto* place = widget->child<engine::Text>("region");
    const stWarRegion* row = regionRow(region);
    place->setString(row ? row->name : "-");
    AUtil::fitTextCustomSizeWidth(place, minimumDataSize);
    if (gangster.row && !gangster.row->portraitSuper.empty())
        widget->child<engine::ImageView>("icon")->loadTexture(gangster.row->portraitSuper);
    // onWarInfoReply hides the whole list before refilling it, so a row must show itself again
    // once it has data.
    widget->setVisible(true);
}

engine::Ref<GuildWarReadyPopup> GuildWarReadyPopup::create()
{
    return engine::make<GuildWarReadyPopup>();
}

// The layout is loaded here because init() looks its widgets up by name. From here on `layer` is
// set, so replies and war packets can find the screen.
GuildWarReadyPopup::GuildWarReadyPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
    ANetManager::getInstance()->setWarListener(this);
}

GuildWarReadyPopup::~GuildWarReadyPopup()
{
    // A newer screen may already have taken `layer` over before this one is destroyed; clearing it
    // without the test would cut the new screen off from its replies.
    if (layer == this)
        layer = nullptr;
    ANetManager::getInstance()->setWarListener(nullptr);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Looks up the widgets, localises them and binds the buttons. It writes no figures; those come
// with the first info reply. It fails if the base layer fails or the layout gave no scroll node.
bool GuildWarReadyPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    fitAboveTabBar(scrollNode->findChild("panelBack"));
    // This is the node that onEnterFinished hides until the first reply is in.
    content = scrollNode;
    localText(scrollNode->child("titleBack"), "title");
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] {
        playButton();
        removeFromParent();
    });

    engine::Node* main = scrollNode->child("mainPanel");
    engine::Node* title = main->child("titlePlace");
    leagueNoLabel = title->child<engine::Text>("leagueNo");
    remainLabel = title->child<engine::Text>("remain");
    engine::Node* info = main->child("info");
    regionValue = info->child<engine::Text>("regionValue");
    guildValue = info->child<engine::Text>("guildValue");
    userRankLabel = info->child<engine::Text>("userRank");
    guildRankLabel = info->child<engine::Text>("guildRank");
    enterButton = info->child<engine::Button>("enterButton");

    engine::Node* home = scrollNode->child("homePanel");
    homeValue = home->child("homeBack")->child<engine::Text>("homeValue");
    localText(home->child("homeBack"), "homeLabel");

    engine::Node* league = scrollNode->child("leaguePanel");
    leagueValue = league->child("leagueBack")->child<engine::Text>("leagueValue");
    localText(league->child("leagueBack"), "leagueLabel");
    moveButton = league->child<engine::Button>("moveButton");
    localFitWidthText(moveButton, "moveLabel", minimumDataSize);
    // Buttons count from 0 and leagues from 1: n = 0 is "league1Button", and its tap passes 0,
    // which moveLeague sends as league 1. They stay hidden until the move button shows them.
    for (int n = 0; n < leagueButtons; ++n) {
        engine::Button* button = league->child<engine::Button>("league" + std::to_string(n + 1) + "Button");
        button->setUserData(n);
        button->setVisible(false);
        button->onTap([this, n] { touchLeagueButton(n); });
        localFitWidthText(button, "label", minimumDataSize);
        leagueButton[static_cast<std::size_t>(n)] = button;
    }

    engine::Node* etc = scrollNode->child("etcPanel");
    engine::Node* etcBack = etc->child("etcBack");
    listView = etcBack->child("listView");
    // The template does two jobs: it is the first captive row, rows[0], and the source that
    // onWarInfoReply clones when more rows are needed.
    templateRow = listView->child("container");
    templateRow->setTag(0);
    templateRow->setVisible(false);
    rows.push_back(std::make_unique<Container>());
    rows.back()->setWidget(templateRow);
    captiveLabel = etcBack->child<engine::Text>("captiveLabel");
    noCaptive = localText(etcBack, "noCaptive");
    noCaptive->setVisible(false);

    // The label texts are kept as the formats and prefixes that the figures fill.
    for (auto [label, format] :
         {std::pair{leagueNoLabel, &leagueNoFormat}, std::pair{remainLabel, &remainFormat},
          std::pair{regionValue, &regionFormat}, std::pair{userRankLabel, &userRankFormat},
          std::pair{guildRankLabel, &guildRankFormat}, std::pair{captiveLabel, &captiveFormat}}) {
        // The text must be read after localisation and before dataSet() first writes a figure over
        // it, or the format would be lost.
        localText(label);
        *format = label->getString();
    }
    for (engine::Text* label : {guildValue, homeValue, leagueValue})
        localFontTTF(label);
    localFitWidthText(scrollNode->child("tip"), "label1", minimumDataSize);

    const std::pair<engine::Button*, std::function<void()>> buttons[] = {
        {enterButton, [this] { touchEnterButton(); }},
        {moveButton, [this] { touchMoveButton(); }},
        {home->child<engine::Button>("homeButton"), [this] { touchHomeButton(); }},
        {etc->child<engine::Button>("shopButton"), [this] { touchShopButton(); }},
        {etc->child<engine::Button>("rewardButton"), [this] { touchRewardButton(); }},
        {scrollNode->child("infoBack")->child<engine::Button>("rankButton"), [this] { touchRankButton(); }},
        {scrollNode->child("infoBack")->child<engine::Button>("legendButton"), [this] { touchLegendButton(); }},
        {scrollNode->child("infoBack")->child<engine::Button>("regionButton"), [this] { touchRegionButton(); }},
        {scrollNode->child("infoBack")->child<engine::Button>("homeHistoryButton"),
         [this] { touchHomeHistoryButton(); }},
    };
    // One pass gives these buttons the same press zoom, handler and label fitting. The label is
    // optional here: the move button's is named "moveLabel" and was fitted above.
    for (const auto& [button, handler] : buttons) {
        button->setZoomScale(pressedZoom);
        button->onTap(handler);
        if (auto* label = button->findChild<engine::Text>("label"))
            localFitWidthText(label, minimumDataSize);
    }

    // The handler captures `this`, so the observer must be gone before the object is; onExit
    // removes it, and the destructor drops whatever is still registered.
    engine::NotificationCenter::getInstance()->addObserver(this, connectNotice,
                                                           [this](const std::any&) { ioWarConnect(); });
    return true;
}

// The content stays hidden until the info request is answered, so no unfilled labels show. The
// callback runs after a failed reply too, which leaves the player a screen with the enter button
// disabled rather than a blank one.
void GuildWarReadyPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    content->setVisible(false);
    httpPostWarInfo([] {
        if (layer)
            layer->content->setVisible(true);
    });
}

// Without this, a socket connecting after the screen left the stage would still send an entry from
// here.
void GuildWarReadyPopup::onExit()
{
    MainBottomLayer::onExit();
    engine::NotificationCenter::getInstance()->removeObserver(this, connectNotice);
}

// A home key that the region table doesn't know counts as no home, just like 0.
bool GuildWarReadyPopup::hasHome() const
{
    const GuildSummary* summary = guild();
    return summary && regionRow(summary->warHomeRegion) != nullptr;
}

void GuildWarReadyPopup::message(std::string_view key, float height)
{
    popupBottomModal(modalMessage, height, textOf(key), {}, {});
}

// Asks for the figures of the player's league, or of league 2 if there is none yet. `done` may be
// empty; otherwise it runs after the reply has been applied, whether or not the request succeeded.
void GuildWarReadyPopup::httpPostWarInfo(std::function<void()> done)
{
    const GuildSummary* summary = guild();
    const int league = summary && summary->league.get() != 0 ? summary->league.get() : defaultLeague;
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, loadingZ, loadingTag);
    sendRequest(infoRequest, {{"league", engine::Value(league)}},
                [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                    // The screen may have been closed while the request was under way. The
                    // indicator is removed through the same tag it was added with, before the
                    // reply is handled.
                    if (!layer)
                        return;
                    layer->listNode->removeChildByTag(loadingTag);
                    layer->onWarInfoReply(ok, reply);
                    if (done)
                        done();
                });
}

// A failed reply keeps the earlier figures, redraws them and blocks entering. A good one replaces
// the figures and rebuilds the captive list.
void GuildWarReadyPopup::onWarInfoReply(bool ok, const engine::ValueMap& reply)
{
    if (!ok) {
        enterButton->setEnabled(false);
        dataSet();
        return;
    }
    // A good answer after a failed one makes the war enterable again.
    enterButton->setEnabled(true);
    rank = intOf(reply, "rank");
    win = intOf(reply, "win");
    lose = intOf(reply, "lose");
    userRank = intOf(reply, "userRank");
    guildRank = intOf(reply, "guildRank");
    leagueNo = intOf(reply, "leagueNo");
    // The reply counts the season's rest in minutes and the field holds seconds: 90 becomes 5400.
    seasonRemainSec = intOf(reply, "remain") * secondsAMinute;
    region = intOf(reply, "region");
    // Reads a figure as a double, since power is kept in 64 bits and vital has a fraction; a
    // missing key gives 0.
    const auto number = [&reply](std::string_view key) {
        const auto found = reply.find(std::string(key));
        return found == reply.end() ? 0.0 : found->second.asDouble();
    };
    power = static_cast<std::int64_t>(number("power"));
    powerE = static_cast<std::int64_t>(number("powerE"));
    uploadPower = intOf(reply, "uploadPower");
    // Vital is held to at least 1, so a reply with 0 or without the key still gives 1.
    vital = std::max(1.0, number("vital"));
    vitalCount = intOf(reply, "vitalCount");
    if (GuildSummary* summary = guild()) {
        summary->warHomeRegion = intOf(reply, "home");
        // The current war region starts out as the home. ioWarConnect sends this field when it
        // rejoins after a lost connection.
        summary->warRegion = summary->warHomeRegion;
    }
    infoTime = static_cast<std::int64_t>(std::time(nullptr));

    // Rows are reused between replies: they are hidden here and shown again one by one, so a
    // shorter list leaves no old captives standing.
    mapCaptive.clear();
    for (const auto& row : rows)
        row->widget->setVisible(false);
    int shown = 0;
    const auto captive = reply.find("captive");
    if (captive != reply.end() && captive->second.isVector())
        for (const engine::Value& item : captive->second.asValueVector()) {
            if (!item.isMap())
                continue;
            const std::string key = textIn(item.asValueMap(), "key");
            const auto owned = UserDataManager::mapGangsterData.find(key);
            // Skips captives that the player's own gangster data doesn't hold, and repeated keys,
            // of which the first keeps its region. The lookup also guarantees that `owned->second`
            // below is there to read.
            if (owned == UserDataManager::mapGangsterData.end() || mapCaptive.count(key) > 0)
                continue;
            const int held = intOf(item.asValueMap(), "region");
            mapCaptive.emplace(key, held);
            // A row is cloned when the existing ones run out, so `shown` is always a valid index
            // afterwards. The first captive takes the template; the third, with `shown` at 2, sits
            // two row heights below it. The list view holds the clone after the local reference
            // ends.
            if (static_cast<std::size_t>(shown) == rows.size()) {
                engine::Ref<engine::Node> copy = engine::clone(templateRow);
                copy->setTag(shown);
                copy->setPosition(templateRow->getPosition() -
                                  engine::Vec2(0, static_cast<float>(shown) * templateRow->getContentSize().height));
                listView->addChild(copy);
                rows.push_back(std::make_unique<Container>());
                rows.back()->setWidget(copy.get());
            }
            rows[static_cast<std::size_t>(shown)]->dataSet(*owned->second, held);
            ++shown;
        }
    // Counts the rows really shown, not the entries of the reply: five entries with one repeated
    // and one not owned give "(3)".
    captiveLabel->setString(captiveFormat + "(" + std::to_string(shown) + ")");
    noCaptive->setVisible(shown == 0);
    dataSet();
}

// Redraws from the stored fields alone, so it serves a failed reply as well as a good one. Fitting
// comes last because it depends on the final texts.
void GuildWarReadyPopup::dataSet()
{
    const GuildSummary* summary = guild();
    dateSetHome();
    leagueValue->setString(leagueText(summary ? summary->league.get() : 0));
    leagueNoLabel->setString(formatText(AUtil::formatEnglishSt(leagueNoFormat, leagueNo), {leagueNo}));
    remainLabel->setString(formatText(remainFormat, {AUtil::toStringDHM(seasonRemainSec)}));
    guildRankLabel->setString(rankText(guildRankFormat, guildRank));
    userRankLabel->setString(rankText(userRankFormat, userRank));
    guildValue->setString(summary ? summary->info.gname : std::string());
    for (engine::Text* label : {leagueValue, leagueNoLabel, remainLabel, guildRankLabel, userRankLabel, guildValue})
        AUtil::fitTextCustomSizeWidth(label, minimumDataSize);
}

// The region line has three cases, tried in order: a region the player holds shows its name; else
// a home in the arena shows the arena rank; else "-". A held region therefore wins over an arena
// home, and an arena rank below 1 shows "-" inside the rank text.
void GuildWarReadyPopup::dateSetHome()
{
    const GuildSummary* summary = guild();
    const stWarRegion* home = summary ? regionRow(summary->warHomeRegion) : nullptr;
    homeValue->setString(home ? home->name : "-");
    if (const stWarRegion* held = regionRow(region))
        regionValue->setString(regionFormat + held->name);
    else if (home && home->key == arenaRegion)
        regionValue->setString(
            formatText(textOf("#SilmidoRank"), {rank < 1 ? std::string("-") : GameMaster::toStringCommaEx(rank)}));
    else
        regionValue->setString(regionFormat + "-");
    AUtil::fitTextCustomSizeWidth(homeValue, minimumDataSize);
    AUtil::fitTextCustomSizeWidth(regionValue, minimumDataSize);
}

// Puts up the waiting indicator and starts connecting; the entry itself is not sent until the
// connect notice reaches ioWarConnect. The indicator hangs on the main scene, so it doesn't go
// away with this screen.
void GuildWarReadyPopup::touchEnterButton()
{
    playButton();
    if (!hasHome()) {
        message("#FirstHome");
        return;
    }
    if (MainScene::layer)
        if (auto loading = FullLoadingPopup::create()) {
            loading->dataSet({}, textOf("#ConnectWar"));
            MainScene::layer->addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
        }
    ANetManager::getInstance()->connectWarSocketIO();
}

// Runs at the connect notice and sends one of two packets. After a lost connection it rejoins the
// region the player was last in; otherwise it makes a fresh entry at the home region.
void GuildWarReadyPopup::ioWarConnect()
{
    ANetManager& net = *ANetManager::getInstance();
    GuildSummary* summary = guild();
    if (!summary)
        return;
    if (net.warReconnecting) {
        Json rejoin = Json::object{{"league", summary->league.get()},
                                   {"region", summary->warRegion},
                                   {"uid", UserDataManager::getInstance()->userId.get()}};
        net.emitWar(wire::channel::warRejoin, std::string(wire::channel::packetEvent), rejoin);
        // The flag covers one reconnect. Left set, it would turn the next ordinary entry into a
        // rejoin.
        net.warReconnecting = false;
        return;
    }
    // When the last reply asked for an upload, this entry goes out with power 0. The stored
    // figures take the player's own values after the send, so the order matters: set earlier, they
    // would replace the 0 in the packet. Clearing uploadPower lets the next entry send the real
    // power.
    const bool upload = uploadPower != 0;
    if (upload)
        power = 0;
    // A home in the arena has its own entry packet; other regions share the ordinary one.
    const int packet = summary->warHomeRegion == arenaRegion ? wire::channel::warSEntry : wire::channel::warEntry;
    net.emiteWarEnter(power, summary->warHomeRegion, summary->league.get(), packet);
    if (upload) {
        uploadPower = 0;
        power = PowerFigures::myWarPower.get();
        powerE = PowerFigures::myWarElitePower.get();
    }
}

namespace {

/// A refused entry leaves the player where the screen still shown stands: the map's region, else the home.
void restoreShownRegion()
{
    GuildSummary* summary = guild();
    if (!summary)
        return;
    const GuildWarPopup* map = GuildWarPopup::layer;
    // A rejoin sends warRegion, so it must not keep the target of a move that was refused.
    summary->warRegion = map && map->getRegion() ? map->getRegion()->key : summary->warHomeRegion;
}

} // namespace

// Any `ret` other than 1 is a refusal. The region list is told of either outcome. On success the
// answer is stored before the hook runs, so lastEntry is already current when the map opens.
void GuildWarReadyPopup::ioWarEnter(const Json& answer)
{
    if (answer["ret"].int_value() != 1) {
        // A refused entry leaves the player where the shown screen stands: the map's region, or the one a move
        // from the region list left.
        restoreShownRegion();
        GuildWarRegionPopup::moveAnswered(false);
        message("#GuildModFail");
        return;
    }
    GuildWarRegionPopup::moveAnswered(true);
    lastEntry = answer;
    if (openWarMap)
        openWarMap(answer);
}

void GuildWarReadyPopup::ioWarSEnter(const Json& answer)
{
    // A refusal gets no further packet, so the waiting indicator must not stay over the message.
    if (answer["ret"].int_value() != 1) {
        removeMainLoading();
        restoreShownRegion();
        GuildWarRegionPopup::moveAnswered(false);
        message("#GuildModFail");
        return;
    }
    // The order follows the map's entry, except that the waiting indicator is taken down here
    // before the arena opens.
    GuildWarRegionPopup::moveAnswered(true);
    lastEntry = answer;
    removeMainLoading();
    if (openArena)
        openArena(answer);
}

void GuildWarReadyPopup::showLeagueButtons(bool shown)
{
    for (engine::Button* button : leagueButton)
        button->setVisible(shown);
}

// Toggles the three league choices. A second tap closes them; otherwise they close by themselves
// after leagueChoiceSeconds.
void GuildWarReadyPopup::touchMoveButton()
{
    playButton();
    const GuildSummary* summary = guild();
    if (!hasHome() || !summary) {
        message("#FirstHome");
        return;
    }
    for (engine::Button* button : leagueButton)
        button->setEnabled(true);
    const int league = summary->league.get();
    // The player's own league can't be chosen, and league 2 is also closed unless enableLeague is
    // 1. In league 3 with enableLeague 0, just the first button stays enabled. Both rules are
    // applied afresh on each tap, which is why the buttons are enabled first.
    leagueButton[league == 1 ? 0 : league == 3 ? 2 : 1]->setEnabled(false);
    if (summary->enableLeague.get() != 1)
        leagueButton[1]->setEnabled(false);
    if (leagueButton[0]->isVisible()) {
        showLeagueButtons(false);
        // Cancels the pending timer; otherwise it would hide the buttons too early if they were
        // opened again before it ran out.
        moveButton->stopAllActions();
        return;
    }
    showLeagueButtons(true);
    moveButton->runAction(engine::act::after(leagueChoiceSeconds, [this] { showLeagueButtons(false); }));
}

// Asks before moving: a player who already has a league sees the price in skulls, one without a
// league sees the free offer. Answer 0 is the consent, and nothing is sent until it comes.
void GuildWarReadyPopup::touchLeagueButton(int index)
{
    playButton();
    const GuildSummary* summary = guild();
    if (!summary || (summary->enableLeague.get() != 1 && index == 1))
        return;
    showLeagueButtons(false);
    const auto onAnswer = [index](int answer) {
        if (answer == 0 && layer)
            layer->moveLeague(index);
    };
    if (summary->league.get() != 0)
        popupBottomModal(modalQuestion, messageHeight, textOf("#LeagueMoveQ"), {}, onAnswer,
                         std::to_string(leagueMoveSkulls), "money_skull.png");
    else
        popupBottomModal(modalQuestion, messageHeight, textOf("#LeagueMoveQ"), textOf("#OneFree"), onAnswer);
}

void GuildWarReadyPopup::moveLeague(int index)
{
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, loadingZ, loadingTag);
    // The index counts from 0 and the request from 1: the third button, index 2, asks for league
    // 3.
    sendRequest(leagueMoveRequest, {{"league", engine::Value(index + 1)}},
                [](int, bool ok, const engine::ValueMap& reply) {
                    if (!layer)
                        return;
                    layer->listNode->removeChildByTag(loadingTag);
                    layer->onLeagueMoveReply(ok, reply);
                });
}

// A request that failed changes nothing and shows no message. A refusal by the server picks its
// message from err_code.
void GuildWarReadyPopup::onLeagueMoveReply(bool ok, const engine::ValueMap& reply)
{
    if (!ok)
        return;
    GuildSummary* summary = guild();
    if (intOf(reply, "ret") == 1 && summary) {
        // The league comes from the reply, not from the button tapped. It must be stored before
        // httpPostWarInfo below, which reads it to ask for the new league's figures; the label is
        // updated at once, ahead of that reply.
        summary->league.set(intOf(reply, "league"));
        const auto skull = reply.find("skull");
        if (skull != reply.end() && MainScene::layer)
            MainScene::layer->dataSetSkull(static_cast<std::int64_t>(skull->second.asDouble()));
        leagueValue->setString(leagueText(summary->league.get()));
        AUtil::fitTextCustomSizeWidth(leagueValue, minimumDataSize);
        httpPostWarInfo({});
        return;
    }
    switch (intOf(reply, "err_code")) {
    case 1:
        message("#LeagueMove_3Month");
        // Also closes league 2 from now on: touchMoveButton and touchLeagueButton both read this
        // field.
        if (summary)
            summary->enableLeague.set(0);
        break;
    case 2: message("#SkullNeed"); break;
    case 3: message("#NoGuild", shortMessageHeight); break;
    case 4: message("#Conquring", shortMessageHeight); break;
    default: message("#GuildModFail"); break;
    }
}

// Opens nothing if the kind has no factory or the factory returns null. The list node keeps the
// new screen alive once the local reference ends.
void GuildWarReadyPopup::openScreen(ScreenKind kind)
{
    const auto& make = screens[static_cast<std::size_t>(kind)];
    if (!make)
        return;
    if (engine::Ref<engine::Node> made = make())
        listNode->addChild(made, screenZ);
}

// Opens without a home, unlike entering, moving league and the home history, which answer with
// "#FirstHome".
void GuildWarReadyPopup::touchHomeButton()
{
    playButton();
    openScreen(homeScreen);
}

void GuildWarReadyPopup::touchShopButton()
{
    playButton();
    openScreen(shopScreen);
}

void GuildWarReadyPopup::touchRewardButton()
{
    playButton();
    openScreen(rulesScreen);
}

void GuildWarReadyPopup::touchRankButton()
{
    playButton();
    openScreen(rankScreen);
}

void GuildWarReadyPopup::touchLegendButton()
{
    playButton();
    openScreen(legendScreen);
}

void GuildWarReadyPopup::touchRegionButton()
{
    playButton();
    openScreen(conquestScreen);
}

void GuildWarReadyPopup::touchHomeHistoryButton()
{
    playButton();
    if (!hasHome()) {
        message("#FirstHome");
        return;
    }
    openScreen(historyScreen);
}
