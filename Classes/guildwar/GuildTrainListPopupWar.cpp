/*
 * Runs the war's two lists, the season ranking and the legends, inside the popup shared with the
 * training lists. A tap on a tab or league button changes mode or league first; httpPostWar then
 * asks with both, and onWarReply stores the rows, fills the player's line and hands over to the
 * common dataSet, which calls dataSetWar for each row. The player's line belongs to the ranking
 * alone, so code that touches its labels is bound to that kind. The guild's rank is shared with
 * GuildWarReadyPopup, read from it and written back when the guild's own row turns up.
 */
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildTrainListPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/TrainRecords.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

// The guild war's standings: the players' and the guilds' tabs, a button for each league, and the player's line over
// the ranking.

namespace {

constexpr float labelMinimum = 12;
constexpr float nameMinimum = 14;
constexpr float buttonZoom = -0.05f;
/// How long the player's line stands over the players' ranking of the player's own league, in seconds.
constexpr float ownLineSeconds = 2;
constexpr int eliteLeague = 3;
constexpr int defaultLeague = 2;

/// The league a guild fights in: 1 and 3 as they are, any other the league of a guild without one.
int fightingLeague(int league)
{
    return league == 1 || league == eliteLeague ? league : defaultLeague;
}

int guildLeague()
{
    // Without a main scene the league is 2, the same as for a guild that has none.
    return MainScene::layer ? fightingLeague(MainScene::layer->guildSummary.league.get()) : defaultLeague;
}

void showName(engine::Text* label, const std::string& text)
{
    label->setString(text);
    AUtil::fitTextCustomSizeWidth(label, nameMinimum);
}

void setTab(engine::Button* button, bool active)
{
    button->loadTextureNormal(std::string(active ? GuildTrainListPopup::activeTab : GuildTrainListPopup::idleTab));
}

} // namespace

bool GuildTrainListPopup::initWar()
{
    localFitWidthText(scrollNode->child("titleBack"), "title", labelMinimum);
    engine::Node* topMenu = scrollNode->child("topMenu");
    menuPlayers = topMenu->child<engine::Button>("menu1");
    menuGuilds = topMenu->child<engine::Button>("menu2");
    menuPlayers->onTap([this] { touchIndivButton(); });
    menuGuilds->onTap([this] { touchGuildButton(); });
    for (int n = 0; n < warLeagues; ++n) {
        // The league buttons follow the two tabs in the layout, so menu3, menu4 and menu5 stand
        // for leagues 1, 2 and 3.
        engine::Button* button = topMenu->child<engine::Button>("menu" + std::to_string(n + 3));
        button->setUserData(n + 1);
        button->onTap([this, n] { touchLeagueButton(n + 1); });
        leagueButtons[static_cast<std::size_t>(n)] = button;
    }
    for (engine::Button* button : {menuPlayers, menuGuilds, leagueButtons[0], leagueButtons[1], leagueButtons[2]}) {
        button->setZoomScale(buttonZoom);
        localFitWidthText(button, "label", labelMinimum);
    }
    if (list.kind == TrainListDescriptor::warLegend) {
        if (auto* panel = menuPlayers->findChild("leaguePanel")) {
            panel->setVisible(false);
            if (auto* label = panel->findChild<engine::Text>("leagueLabel"))
                localFontTTF(label);
        }
        localFontTTF(container->child<engine::Text>("rank"));
    } else {
        // These pointers are set for the ranking only and stay null for the legends. The panel
        // starts hidden, and the request or its reply decides when it shows.
        infoPanel = topMenu->child("infoPanel");
        infoPanel->setVisible(false);
        myName = infoPanel->child<engine::Text>("myName");
        myRank = infoPanel->child<engine::Text>("myRank");
        myValue = infoPanel->child<engine::Text>("myValue");
        localFontSystem(myName);
        localFontTTF(myRank);
        localFontTTF(myValue);
        localText(infoPanel->child<engine::Text>("myLabel"));
        // The tip about the ranking is kept for the first opening alone.
        if (auto* tip = listNode->findChild("titlePanel")) {
            tip->setVisible(false);
            localFitHeightText(tip, "label", labelMinimum);
        }
        UserDataManager* user = UserDataManager::getInstance();
        // The settings are saved only when the flag is still 0, so later openings do not write the
        // file again.
        if (user->getIsShow4() == 0) {
            user->setIsShow4(1);
            user->saveSettingFile(true);
        }
    }
    // The league has to be known before the buttons are marked, and before onEnterFinished sends
    // the first request with it.
    league = guildLeague();
    showLeagueButtons();
    if (engine::Node* heads = scrollNode->findChild("headPanel"))
        for (int n = 1; n <= 4; ++n)
            if (auto* head = heads->findChild<engine::Text>("label" + std::to_string(n)))
                localFitWidthText(head, labelMinimum);
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

bool GuildTrainListPopup::isOwnRow(const stTrainListRow& row) const
{
    // In the war's lists the kind does not tell guild rows from player rows; the tab does.
    return isOwnListRow(list.kind == TrainListDescriptor::guildRank || (list.war() && mode == guilds), row);
}

void GuildTrainListPopup::showLeagueButtons()
{
    for (int n = 0; n < warLeagues; ++n) {
        engine::Button* button = leagueButtons[static_cast<std::size_t>(n)];
        // The guilds' tab hides the league buttons, but the chosen league is kept and still sent,
        // and it is marked again on the way back to the players.
        button->setVisible(mode == players);
        setTab(button, n + 1 == league);
    }
}

void GuildTrainListPopup::httpPostWar(std::function<void()> done)
{
    // This is true for the ranking alone. The legends' guild tab keeps its list's request and
    // differs only in the type it sends.
    const bool guildList = list.kind == TrainListDescriptor::warRank && mode == guilds;
    if (list.kind == TrainListDescriptor::warRank) {
        // A timer from the last players' reply may still be waiting to hide the panel. Left
        // running, it would take the line away from the guilds' tab, where it should stay.
        infoPanel->stopAllActions();
        if (guildList) {
            showName(myName, MainScene::layer ? MainScene::layer->guildSummary.info.gname : std::string());
            infoPanel->setVisible(true);
        } else {
            showName(myName, UserDataManager::getInstance()->getNickName());
        }
        // The reply writes a figure only when it is above 0, so the dashes must be back in place
        // first; otherwise the figures of the previous tab or league would remain.
        myRank->setString("-");
        myValue->setString("-");
    }
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    const int request = guildList ? trainLists::warGuildRankRequest : list.request;
    Json body{Json::object()};
    // Both branches give the tab's number, 0 for players and 1 for guilds.
    body["type"] = guildList ? static_cast<int>(guilds) : mode;
    body["league"] = league;
    // The tab is remembered as it was at sending, since the player can change it before the reply
    // comes.
    const int asked = mode;
    ANetManager::getInstance()->postHttpRequest(request, body,
                                                [asked, done = std::move(done)](int, bool ok, const Json& reply) {
                                                    if (!layer)
                                                        return;
                                                    // The indicator goes before the reply is judged, so
                                                    // a failure or an answer for the other tab does not
                                                    // leave it standing.
                                                    layer->listNode->removeChildByTag(loadingTag);
                                                    // An answer for a tab the player has left since is not this tab's.
                                                    if (!ok || reply["ret"].int_value() != 1 || asked != layer->mode)
                                                        return;
                                                    // The rows are laid out first and done runs after
                                                    // them, so at the first opening the frame appears
                                                    // already filled.
                                                    layer->onWarReply(asked, reply);
                                                    if (done)
                                                        done();
                                                });
}

void GuildTrainListPopup::onWarReply(int asked, const Json& reply)
{
    const bool guildList = asked == guilds;
    // Only the ranking's guild rows name their guild in "_id". The legends' guild rows carry it in
    // the plain members and must be read without the id test, which could drop them.
    rows = trainListRows(reply, list.kind == TrainListDescriptor::warRank && guildList);
    if (list.kind == TrainListDescriptor::warLegend && guildList)
        for (stTrainListRow& row : rows) {
            // A row on this tab stands for a guild, so the player's id and name that came with it
            // are cleared.
            row.uid = 0;
            row.name.clear();
        }
    if (list.kind == TrainListDescriptor::warRank) {
        if (guildList) {
            // This is the last rank known to the other popup, if it is open. It must be written
            // before dataSet below, since the guild's own row, when listed, replaces it with the
            // newer rank.
            if (GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->guildRank > 0)
                myRank->setString(std::to_string(GuildWarReadyPopup::layer->guildRank));
            if (const std::int64_t value = reply["guildValue"].int64_value(); value > 0)
                myValue->setString(GameMaster::toStringCommaEx(value));
        } else {
            if (const int rank = reply["userRank"].int_value(); rank > 0)
                myRank->setString(std::to_string(rank));
            if (const std::int64_t value = reply["userValue"].int64_value(); value > 0)
                myValue->setString(GameMaster::toStringCommaEx(value));
            // The player's line flashes over the player's own league and stays away from the others.
            infoPanel->stopAllActions();
            // Both sides use the same mapping, so a guild without a league sees its line over
            // league 2.
            infoPanel->setVisible(league == guildLeague());
            if (infoPanel->isVisible())
                infoPanel->runAction(
                    engine::act::after(ownLineSeconds, [panel = infoPanel] { panel->setVisible(false); }));
        }
    }
    dataSet();
}

void GuildTrainListPopup::touchIndivButton()
{
    playButton();
    // A tap on the tab already shown sends no request.
    if (mode != guilds)
        return;
    setTab(menuPlayers, true);
    setTab(menuGuilds, false);
    // The mode must change before the two calls below: one shows the buttons by it, the other
    // sends it and remembers it for checking the reply.
    mode = players;
    showLeagueButtons();
    // No callback is needed here, because the frame was made visible after the first good reply.
    httpPostWar({});
}

void GuildTrainListPopup::touchGuildButton()
{
    playButton();
    if (mode == guilds)
        return;
    setTab(menuGuilds, true);
    setTab(menuPlayers, false);
    mode = guilds;
    showLeagueButtons();
    httpPostWar({});
}

void GuildTrainListPopup::touchLeagueButton(int chosen)
{
    playButton();
    if (chosen == league)
        return;
    // The league is taken over at once, so the mark moves and the request carries the new choice
    // without waiting for an answer.
    league = chosen;
    showLeagueButtons();
    httpPostWar({});
}

void GuildTrainListPopup::Container::dataSetWar(const TrainListDescriptor& list, const stTrainListRow& shown,
                                                bool guildRows)
{
    // The tab decides what is compared: the guild id for guild rows, the user id for player rows.
    const bool own = isOwnListRow(guildRows, shown);
    widget->setColor(own ? ownRow : otherRow);
    if (list.kind == TrainListDescriptor::warLegend)
        rank->setString(formatText(AUtil::formatEnglishSt(leagueFormat, shown.leaqueNo), {shown.leaqueNo}));
    else
        rank->setString(std::to_string(shown.rank));
    value->setString(GameMaster::toStringCommaEx(shown.value));
    // Rows are reused when the tab changes, so visibility and place are set for both cases. A
    // guild row hides the player's name and moves the guild's into its place; a player row puts it
    // back where the layout had it.
    name->setVisible(!guildRows);
    gname->setPositionX(guildRows ? nameX : gnameX);
    showName(gname, shown.gname);
    if (!guildRows)
        showName(name, training::shownName(shown.name, shown.uid));
    // Only the ranking's guild rows take the guild's country; the legends use the plain one on
    // both tabs.
    const std::string& country =
        list.kind == TrainListDescriptor::warRank && guildRows ? shown.countryG : shown.country;
    if (flag) {
        // A guild of the ranking without a country shows no flag; the legends keep the one they had.
        if (!country.empty())
            showFlag(flag, country);
        // Set on each fill, so a flag hidden for a guild without a country comes back when the row
        // next holds a player.
        if (list.kind == TrainListDescriptor::warRank)
            flag->setVisible(!guildRows || !country.empty());
    }
    // The listed rank replaces the one shown from GuildWarReadyPopup and is stored there too: with
    // 12 known and the guild now listed at 9, both become 9. The kind is tested because the
    // legends have no such label.
    if (own && guildRows && list.kind == TrainListDescriptor::warRank && layer) {
        layer->myRank->setString(std::to_string(shown.rank));
        if (GuildWarReadyPopup::layer)
            GuildWarReadyPopup::layer->guildRank = shown.rank;
    }
}
