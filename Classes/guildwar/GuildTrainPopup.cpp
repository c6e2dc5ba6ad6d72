/*
 * Shows the entry to guild training: the league, the time left, the ranks, the supporters and a
 * menu of further screens. Opening, reloading and resetting each send a request, and the three
 * replies meet in onTrainInfoReply, which refills the shared FightTeams::vSupportTrain, stores the
 * figures and redraws through dataSet. The ladder reads rank, record and power from here through
 * `layer`, so this screen should outlive it. init must run before any drawing, since it saves the
 * text formats that the drawing fills in.
 */
#include "guildwar/GuildTrainPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainMainPopup.h"
#include "guildwar/TrainFrame.h"
#include "guildwar/TrainRecords.h"
#include "net/ANetManager.h"

GuildTrainPopup* GuildTrainPopup::layer = nullptr;
// One maker per menu button, found by an index from 0. init looks at the slots once to enable the
// buttons, so a maker has to be in place before the screen is built.
std::array<std::function<engine::Ref<engine::Node>()>, GuildTrainPopup::menuButtons> GuildTrainPopup::menuScreens;

namespace {

constexpr float closeZoom = -0.1f;
constexpr float buttonZoom = -0.05f;
constexpr float dataMinimum = 14;
constexpr float titleMinimum = 12;
constexpr float menuMinimum = 16;
// The reply's remaining time is multiplied by this before it is shown.
constexpr int secondsPerMinute = 60;
/// A name of the supporters' list stays in view on the shortest screens.
constexpr float shortestSupporters = 36;

std::vector<int> idsOf(const Json& list)
{
    std::vector<int> ids;
    for (const Json& id : list.array_items())
        ids.push_back(id.int_value());
    return ids;
}

/// Fills the supporters from a reply's "elites", after the wanted list it carries.
void readSupporters(const Json& reply)
{
    if (MainScene::layer)
        MainScene::layer->setSubeView(idsOf(reply["sube_list"]), reply["sube_week"].int_value());
    // Only appends; onTrainInfoReply empties the list beforehand, or supporters would pile up with
    // each reply.
    for (const Json& team : reply["elites"].array_items())
        FightTeams::vSupportTrain.push_back(training::readTeam(
            team["elite"], team["uid"].int_value(), team["name"].string_value(), team["power"].number_value()));
}

} // namespace

engine::Ref<GuildTrainPopup> GuildTrainPopup::create()
{
    return engine::make<GuildTrainPopup>();
}

GuildTrainPopup::GuildTrainPopup()
{
    layer = this;
    // The layout has to be loaded before init, which looks up its widgets.
    rootNode = engine::loadLayout(layoutFile);
}

GuildTrainPopup::~GuildTrainPopup()
{
    if (layer == this)
        layer = nullptr;
}

// Binds the widgets, saves the text formats, sets up the menu and then fits the frame to the room
// available. It gives up before binding anything if the base fails or there is no scroll node.
bool GuildTrainPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    engine::Node* body = scrollNode->child("container");
    auto* icon = body->child<engine::Button>("main/icon");
    icon->setZoomScale(0);
    icon->onTap([this] { touchRewardButton(); });
    engine::Node* title = body->child("main/titlePlace");
    localFitWidthText(title, "title", titleMinimum);
    league = localText(title, "league");
    remainText = localText(title, "remain");
    engine::Node* info = body->child("info");
    guildValue = info->child<engine::Text>("guildValue");
    guildRankText = localText(info, "guildRank");
    userRankText = localText(info, "userRank");
    // The labels' texts hold placeholders that the first redraw overwrites. These copies let each
    // later redraw start from the untouched format.
    leagueFormat = league->getString();
    remainFormat = remainText->getString();
    guildRankFormat = guildRankText->getString();
    userRankFormat = userRankText->getString();
    for (engine::Text* text : {league, remainText, guildRankText, userRankText})
        localFontTTF(text);
    localFontSystem(guildValue);
    auto* enter = info->child<engine::Button>("enterButton");
    enter->setZoomScale(buttonZoom);
    enter->onTap([this] { touchEnterButton(); });
    localFitWidthText(enter, "label", titleMinimum);

    engine::Node* menu = body->child("menu");
    // Widget names count from 1 and indices from 0: "button1" opens menuScreens[0].
    for (int n = 1; n <= menuButtons; ++n) {
        auto* button = menu->child<engine::Button>("button" + std::to_string(n));
        button->setUserData(n - 1);
        button->setZoomScale(buttonZoom);
        button->onTap([this, index = n - 1] { touchMenuButton(index); });
        // A button whose slot holds no maker is disabled.
        button->setEnabled(static_cast<bool>(menuScreens[static_cast<std::size_t>(n - 1)]));
        // The rules button's label is fitted by height, the others by width.
        if (n == rulesButton + 1)
            localFitHeightText(button, "label", menuMinimum);
        else
            localFitWidthText(button, "label", menuMinimum);
    }
    engine::Node* listBack = body->child("list/listBack");
    localFitWidthText(listBack, "label", titleMinimum);
    count = listBack->child<engine::Text>("count");
    listView = listBack->child<engine::ListView>("listView");
    noSupporter = localFitWidthText(listBack, "noSupporter", titleMinimum);
    // The list's own text serves as the pattern that dataSet clones when it needs more lines.
    supporterTemplate = listView->child<engine::Text>("container");
    localFontSystem(supporterTemplate);
    engine::Node* tip = body->child("tip/tipBack");
    localFitWidthText(tip, "label1", titleMinimum);
    localText(tip, "label2");
    localFitHeightText(tip, "label3", titleMinimum);
    if (modalBack)
        modalBack->setVisible(true);
    // The lobby raised the list area to fit its own panel; the entry hangs from the list line as it lies below the
    // battle, and gives the lobby its lift back as it leaves.
    if (GuildLobbyPopup::layer && MainScene::layer) {
        // Remembered so that onExit can give back exactly this amount: a lift of 40 is applied as
        // -40 here and as 40 on leaving.
        lowered = GuildLobbyPopup::layer->extraLift();
        MainScene::layer->setListNodeHeight(-lowered);
    }
    engine::Node* supporters = body->child("list");
    trainFrame::fitRoom(scrollNode, scrollNode->child("panelBack"), {supporters, listBack, listView},
                        shortestSupporters);
    return true;
}

// Keeps the frame hidden behind an indicator until the entry reply is in. That reply shows the
// frame whether it succeeded or not, so a failure does not leave the screen blank.
void GuildTrainPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    scrollNode->setVisible(false);
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    ANetManager::getInstance()->postHttpTrainInfo(
        [](int, bool ok, const Json& reply) { onTrainInfoReply(Reply::entry, ok, reply); });
}

void GuildTrainPopup::onExit()
{
    MainBottomLayer::onExit();
    // Nothing to give back if init did not lower the area.
    if (lowered != 0 && MainScene::layer)
        MainScene::layer->setListNodeHeight(lowered);
    // Zeroed so that a second exit cannot raise the area twice.
    lowered = 0;
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
}

// Called by the ladder as it closes. It sends the first of the stored training totals along and
// handles the reply as a reload, which leaves the player's own rank and record alone.
void GuildTrainPopup::httpPostReload()
{
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    ANetManager* net = ANetManager::getInstance();
    Json body;
    body["gsterTotal"] = net->trainTotals[0];
    net->postHttpRequest(reloadRequest, body,
                         [](int, bool ok, const Json& reply) { onTrainInfoReply(Reply::reload, ok, reply); });
}

// Adds no indicator of its own; the reply clears one from the main scene's modal node.
void GuildTrainPopup::httpPostReset()
{
    ANetManager::getInstance()->postHttpTrainInfo(
        [](int, bool ok, const Json& reply) { onTrainInfoReply(Reply::reset, ok, reply); });
}

// Static and free of any captured screen, because the entry may close while a request is out. It
// takes the indicator away, empties the supporters, reads a good reply and redraws.
void GuildTrainPopup::onTrainInfoReply(Reply variant, bool ok, const Json& reply)
{
    // Done before the check of `layer`, so this indicator goes even if the entry has closed
    // meanwhile.
    if (variant == Reply::reset && MainScene::layer)
        MainScene::layer->getModalNode()->removeChildByTag(loadingTag);
    if (!layer)
        return;
    if (variant != Reply::reset)
        layer->listNode->removeChildByTag(loadingTag);
    // Also emptied on failure: the redraw then shows no supporters, while the ranks and the time
    // keep their last values.
    FightTeams::vSupportTrain.clear();
    if (ok && reply["ret"].int_value() == 1)
        layer->readReply(variant, reply);
    if (variant == Reply::entry)
        layer->scrollNode->setVisible(true);
    layer->dataSet();
}

void GuildTrainPopup::readReply(Reply variant, const Json& reply)
{
    readSupporters(reply);
    // A reload keeps the values of these three fields; entry and reset replace them.
    if (variant != Reply::reload) {
        userRank = reply["userRank"].int_value();
        win = reply["win"].int_value();
        lose = reply["lose"].int_value();
    }
    guildRank = reply["guildRank"].int_value();
    leagueNo = reply["leagueNo"].int_value();
    // Minutes become seconds in 64 bits: 90 from the server is kept as 5400.
    remain = reply["remain"].int64_value() * secondsPerMinute;
    power = training::wholeFigure(reply["power"]);
}

// A rank below 1 is shown as "-". The suffix is worked out on the format before the placeholder is
// filled, and it gets the real rank only when `ordinal` is set; otherwise, or without a rank, it
// gets 0.
void GuildTrainPopup::showRank(engine::Text* text, const std::string& format, int rank, bool ordinal)
{
    const std::string shown = rank < 1 ? std::string("-") : GameMaster::toStringCommaEx(std::int64_t{rank});
    const std::string withSuffix =
        ordinal ? AUtil::formatEnglishSt(format, rank < 1 ? 0 : rank) : AUtil::formatEnglishSt(format, 0);
    text->setString(formatText(withSuffix, {shown}));
}

// Redraws only the league, the time and the two ranks, from the figures already held. It passes 0
// for each suffix, where dataSet passes the real number, and leaves the supporters as they are.
void GuildTrainPopup::dataReset()
{
    league->setString(formatText(AUtil::formatEnglishSt(leagueFormat, 0), {leagueNo}));
    remainText->setString(formatText(remainFormat, {AUtil::toStringDHM(remain)}));
    showRank(guildRankText, guildRankFormat, guildRank, false);
    showRank(userRankText, userRankFormat, userRank, false);
}

void GuildTrainPopup::dataSet()
{
    league->setString(formatText(AUtil::formatEnglishSt(leagueFormat, leagueNo), {leagueNo}));
    AUtil::fitTextCustomSizeWidth(league, dataMinimum);
    remainText->setString(formatText(remainFormat, {AUtil::toStringDHM(remain)}));
    showRank(guildRankText, guildRankFormat, guildRank, true);
    showRank(userRankText, userRankFormat, userRank, true);
    const GuildSummary* guild = MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
    const int supporters = static_cast<int>(FightTeams::vSupportTrain.size());
    // The maximum is one less than the guild's: 4 supporters in a guild of 30 read "4/29". Without
    // a main scene the second number is 0.
    count->setString(formatText("%d/%d", {supporters, guild ? guild->info.maxCount - 1 : 0}));
    noSupporter->setVisible(supporters == 0);
    guildValue->setString(guild ? guild->info.gname : std::string());

    // Lines are reused and not removed, so they are first hidden: going from 5 supporters to 3
    // leaves the last two out of sight.
    for (std::size_t i = 0; i < listView->getItemCount(); ++i)
        listView->getItem(i)->setVisible(false);
    for (std::size_t i = 0; i < FightTeams::vSupportTrain.size(); ++i) {
        const stMatchTrain& team = FightTeams::vSupportTrain[i];
        // Null past the end of the list, which is the sign to clone another line.
        auto* item = dynamic_cast<engine::Text*>(i < listView->getItemCount() ? listView->getItem(i) : nullptr);
        if (!item) {
            auto copy = engine::clone(supporterTemplate);
            copy->setTag(static_cast<int>(i));
            item = copy.get();
            listView->pushBackItem(copy.get());
        }
        item->setString(training::shownName(team.name, team.id));
        item->setVisible(true);
    }
    // Refreshed after the lines have been added, shown and hidden, so the layout follows the final
    // state.
    listView->refresh();
    // Fitted only now that their strings are set; the league was fitted above.
    for (engine::Text* text : {guildValue, remainText, guildRankText, userRankText})
        AUtil::fitTextCustomSizeWidth(text, dataMinimum);
}

void GuildTrainPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void GuildTrainPopup::touchEnterButton()
{
    playButton();
    // The ladder hides this screen's frame once it has entered and shows it again on exit, so
    // nothing is hidden here.
    listNode->addChild(GuildTrainMainPopup::create(), screenZ);
}

void GuildTrainPopup::touchRewardButton()
{
    // The reward icon shares the rules button's screen. The tap sound is played there, so it is
    // not played here as well.
    touchMenuButton(rulesButton);
}

void GuildTrainPopup::touchMenuButton(int index)
{
    playButton();
    // Checked before the index is used on the array.
    if (index < 0 || index >= menuButtons)
        return;
    // An empty slot or a maker that returns null opens nothing.
    if (const auto& make = menuScreens[static_cast<std::size_t>(index)])
        if (engine::Ref<engine::Node> made = make())
            listNode->addChild(made, screenZ);
}
