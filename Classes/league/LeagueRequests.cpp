/*
 * Sends the league requests, stores what the replies bring in LeagueLists, and then opens or
 * redraws the screens that read those lists. entered brings in the standings, enter compares the
 * local fight count with the server's, and openLobby fetches what the lobby shows. fetchFight
 * starts a fight, and reportEnd or reportDefenceEnd raises the count and reports the result. The
 * callbacks look up the scene and the lobby again when a reply comes, as either may have closed. A
 * league descriptor is held by address across that wait and must outlive it.
 */
#include "league/LeagueRequests.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "league/BottomDefMainLayer.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPHistoryLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomPvPLegendLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/BottomPvPRankLayer.h"
#include "league/BottomPvPRuleRewardLayer.h"
#include "league/DefenceScore.h"
#include "league/MainBottomPvPLayer.h"
#include "net/ValueJson.h"
#include "state/UserDataManager.h"

#include <limits>

namespace leagueRequests {

namespace {

// Bounds the index into pvpMedalDropProbSum as well as the weights read, so it must not exceed
// that array's size.
constexpr int medalGrades = 6;
constexpr int secondsPerMinute = 60;
constexpr float messageHeight = 350;
constexpr float countCheckHeight = 400;
// Compared with the number of gangster records held: 49 are turned away, 50 get in.
constexpr int groupLeastGangsters = 50;
/// Every league asks for and reports its fight against the opponent the lobby keeps.
constexpr int fromLobby = 0;

// Returns a reference into the reply, or to the static empty map when the key holds no map.
// Callers can read fields without testing for the member first, but must not keep the reference
// longer than the reply lives.
const engine::ValueMap& memberOf(const engine::ValueMap& reply, std::string_view key)
{
    static const engine::ValueMap none;
    const engine::Value& value = engine::valueAt(reply, key);
    return value.isMap() ? value.asValueMap() : none;
}

// A value that is no list gives no ids; order and duplicates stay as they were sent.
std::vector<int> idsOf(const engine::Value& list)
{
    std::vector<int> ids;
    if (list.isVector())
        for (const engine::Value& id : list.asValueVector())
            ids.push_back(id.asInt());
    return ids;
}

/// One league's standing from its member of the reply; a server count of 0 sets the local count to 0.
void readStanding(const engine::ValueMap& member, int mode, std::string_view countingKey,
                  const LeagueDescriptor* league)
{
    LeagueStanding& standing = LeagueLists::standing[static_cast<std::size_t>(mode)];
    standing.rank = intOf(member, "rank");
    standing.win = intOf(member, "win");
    standing.lose = intOf(member, "lose");
    // The reply counts in minutes and the standing in seconds, so 90 becomes 5400.
    standing.remain = intOf(member, "remain") * secondsPerMinute;
    standing.leagueNo = intOf(member, "leagueNo");
    standing.counting = intOf(member, countingKey);
    // Without this a local count of 20 would outlive a server count of 0, and the next fight would
    // be reported as 21 instead of 1. Defence comes without a descriptor, so its count is set
    // through UserDataManager.
    if (standing.counting == 0) {
        if (league)
            league->setLocalCounting(0);
        else
            UserDataManager::getInstance()->setDefCounting(0);
    }
}

// The shared tag lets a callback take the indicator down without holding a pointer to it. Only the
// modal node is searched: the full-screen popup of fetchFight hangs on the scene and is removed
// there.
void removeIndicator()
{
    if (MainScene::layer)
        MainScene::layer->getModalNode()->removeChildByTag(loadingTag);
}

// When create gives nothing, the caller's request still goes out, just without an indicator. The
// fight reports pass reportZ as `z`, the order among the modal node's children.
void addIndicator(int z = 0)
{
    if (!MainScene::layer)
        return;
    if (auto indicator = BottomLoadingPopup::create())
        MainScene::layer->getModalNode()->addChild(indicator, z, loadingTag);
}

/// The refusals that keep a player out: true when one was told.
bool refused(const engine::ValueMap& reply)
{
    // The scene is not tested here; the caller must have done so. The flags are read in turn and
    // the first one set ends the check, so a banned player is told of the ban alone even while the
    // server is closed.
    MainScene* scene = MainScene::layer;
    if (intOf(reply, "ban") == 1) {
        scene->tellMessage(textOf("#BlockUser"));
        return true;
    }
    if (intOf(reply, "close") == 1) {
        scene->tellMessage(textOf("#ServerClosed"));
        return true;
    }
    if (intOf(reply, "version_c") == 1) {
        scene->askForcedQuit(textOf("#UpdateRequireQ"), false);
        return true;
    }
    return false;
}

// Callers must have tested MainScene::layer. Odds and standings are stored before the tab is reset
// and shown, so whatever it reads from them comes from this reply.
void openTab(const engine::ValueMap& reply)
{
    applyMedalOdds(reply);
    applyStanding(reply);
    if (MainBottomPvPLayer::layer)
        MainBottomPvPLayer::layer->dataReset();
    MainScene::layer->touchBottomMenuHandler(MainScene::tabLeague);
}

// A plain function, so that it can be passed as the `then` of requestOpponents, which takes a
// function pointer.
void hostLobby(const LeagueDescriptor& league)
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomPvPMainLayer::create(league), true);
}

/// The defence standing that the lobby and fight-end answers carry.
void readDefenceStanding(const engine::ValueMap& reply)
{
    // Only the rank and the kills are replaced; remaining time, season number and count keep what
    // applyStanding last stored.
    LeagueStanding& standing = leagues::defence.standing();
    standing.rank = intOf(reply, "rank");
    standing.kill = intOf(reply, "kill");
    // Page 1 is replaced whole, so rows do not pile up when the lobby is opened again or another
    // run ends.
    LeagueLists::vDefRank[1] = readDefRanks(reply);
}

/// The defence lobby opens on the top of the ranking, with the player's rank and best kills.
void openDefenceLobby()
{
    if (!MainScene::layer)
        return;
    // The lobby opens after a failed reply too, with the standing and the page left as they were.
    requestWithIndicator(MainScene::layer->getModalNode(), leagues::defence.request(LeagueDescriptor::lobby), {},
                         [](int, bool ok, const engine::ValueMap& reply) {
                             if (ok)
                                 readDefenceStanding(reply);
                             if (MainScene::layer)
                                 MainScene::layer->hostScreen(BottomDefMainLayer::create(), true);
                         });
}

} // namespace

// Stores running sums in place of the single weights: 50, 30 and 20 are kept as 50, 80 and 100,
// with a total of 100. A reply without the list leaves the earlier odds in force, and weights past
// the sixth are ignored.
void applyMedalOdds(const engine::ValueMap& reply)
{
    const engine::Value& odds = engine::valueAt(reply, "pvp_prob_set");
    if (!odds.isVector())
        return;
    const engine::ValueVector& weights = odds.asValueVector();
    int sum = 0;
    for (std::size_t grade = 0; grade < weights.size() && grade < medalGrades; ++grade) {
        // A negative weight counts as 0, which keeps the sums from falling: 50, -10, 20 gives 50,
        // 50, 70.
        sum += std::max(weights[grade].asInt(), 0);
        GameMaster::pvpMedalDropProbSum[grade].set(sum);
    }
    // Weights that add up to nothing give no medal at all.
    GameMaster::pvpMedalDropProbtotal.set(sum);
}

// Works without a scene as well: only the sube view is skipped then, while the standings and the
// user's rank are still stored.
void applyStanding(const engine::ValueMap& reply)
{
    if (MainScene::layer)
        MainScene::layer->setSubeView(idsOf(engine::valueAt(reply, "sube_list")), intOf(reply, "sube_week"));
    readStanding(memberOf(reply, "pvp"), leagueMode::pvp, "pvpCounting", &leagues::pvp);
    readStanding(memberOf(reply, "def"), leagueMode::defence, "defCounting", nullptr);
    readStanding(memberOf(reply, "elite"), leagueMode::elite, "eliteCounting", &leagues::elite);
    readStanding(memberOf(reply, "group"), leagueMode::group, "groupCounting", &leagues::group);
    // The real-time war has no member of its own in the reply. Its copy, like the user's rank,
    // must be taken after the "pvp" member has been read, or it would carry the earlier figures.
    const LeagueStanding& pvp = leagues::pvp.standing();
    LeagueLists::standing[leagueMode::realTime] = pvp;
    UserDataManager* user = UserDataManager::getInstance();
    user->setRank(pvp.rank);
    user->setRankWin(pvp.win);
    user->setRankLose(pvp.lose);
    LeagueLists::eventRP = intOf(reply, "eventRP");
}

// A reply to profileRequest already holds the odds and standings, so the tab opens at once. After
// another request those figures are still to come: a reloadRequest follows, and its answer opens
// the tab.
void entered(int request, bool ok, const engine::ValueMap& reply)
{
    // The order of the tests matters: refused uses the scene without testing it, and a failed
    // reply must not reach it.
    if (!MainScene::layer || !ok || refused(reply))
        return;
    if (request == profileRequest) {
        openTab(reply);
        return;
    }
    // Set here ahead of the second answer; applyStanding sets it again from that one.
    LeagueLists::eventRP = intOf(reply, "eventRP");
    engine::ValueMap body;
    // The profile goes up only when the server asks for it and a builder is set. Otherwise the
    // body is just the number of gangster records held.
    if (intOf(reply, "uploadPower") == 1 && MainScene::leagueProfileBody)
        body = MainScene::leagueProfileBody();
    else
        body["gster_cnt"] = static_cast<int>(UserDataManager::mapGangsterData.size());
    requestWithIndicator(MainScene::layer->getModalNode(), reloadRequest, std::move(body),
                         [](int, bool done, const engine::ValueMap& answer) {
                             if (MainScene::layer && done)
                                 openTab(answer);
                         });
}

// Expects an indicator to be up already, as reportEnd leaves it, and takes it down after success
// and failure alike. Unlike openTab it applies no medal odds and does not switch to the league
// tab, so the player stays on the present screen.
void reloadPvP()
{
    engine::ValueMap body = MainScene::leagueProfileBody ? MainScene::leagueProfileBody() : engine::ValueMap{};
    sendRequest(reloadRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (ok) {
            applyStanding(reply);
            if (MainBottomPvPLayer::layer)
                MainBottomPvPLayer::layer->dataReset();
        }
        removeIndicator();
    });
}

// The price grows with the square of the gap: a base of 5 and a gap of 3 give 5 * 3 * 3 = 45. A
// base or gap of 0 or less costs nothing.
std::int64_t catchUpPrice(std::int64_t base, std::int64_t behind)
{
    if (base <= 0 || behind <= 0)
        return 0;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Dividing first avoids signed overflow, which is undefined. The left test proves that behind
    // * behind fits before the right one multiplies it, so the two cannot change places. A price
    // that would not fit is held at the largest value.
    if (behind > most / behind || base > most / (behind * behind))
        return most;
    return base * behind * behind;
}

// Opens the lobby directly when the local count has reached the server's. A lower one, such as 9
// against 12, first asks the player to pay for the gap of 3. `league` is kept by address until the
// question is answered.
void enter(MainBottomLayer* host, const LeagueDescriptor& league)
{
    if (league.mode == leagueMode::group &&
        UserDataManager::mapGangsterData.size() < static_cast<std::size_t>(groupLeastGangsters)) {
        host->popupBottomModal(modalMessage, messageHeight, textOf("#GroupNoEnter"), {}, {});
        return;
    }
    const int local = league.localCounting();
    const int server = league.standing().counting;
    if (local >= server) {
        openLobby(league);
        return;
    }
    const std::int64_t price = catchUpPrice(HeartStock::gemRefillBase(), server - local);
    const LeagueDescriptor* chosen = &league;
    // The host may be gone by the time the player answers; the weak reference then lets the shop
    // question be dropped instead of being shown on a dead layer.
    engine::Weak<MainBottomLayer> weakHost(host);
    host->popupBottomModal2(
        modalQuestion, countCheckHeight, textOf("#PvPLoadCheck"),
        [chosen, price, weakHost, server](int answer) {
            if (answer != answerYes)
                return;
            UserDataManager* user = UserDataManager::getInstance();
            // The gems are counted at the answer, since their number may have changed while the
            // question stood. With too few, nothing is spent, the local count stays and the lobby
            // does not open.
            if (user->getGem() < price) {
                if (MainBottomLayer* live = weakHost.get())
                    live->popupBottomModal(modalQuestion, messageHeight, textOf("#GemNeed"), textOf("#GoShop"),
                                           [](int shop) {
                                               if (shop == answerYes && MainScene::layer)
                                                   MainScene::layer->moveShopMenu();
                                           });
                return;
            }
            // Takes the server count as it was when the question opened, the one the price was
            // worked out from. With the gap closed, the next enter does not charge for it again.
            chosen->setLocalCounting(server);
            user->addGem(static_cast<int>(-price), true, true);
            if (MainScene::layer)
                MainScene::layer->dataSetGem();
            openLobby(*chosen);
        },
        textOf("#PvPLoadCheckDesc"), std::to_string(price), "money_gem.png");
}

namespace {
/// Asks for the league's opponents, keeps them when the answer comes, and then does `then`.
void requestOpponents(const LeagueDescriptor& league, void (*then)(const LeagueDescriptor&))
{
    if (!MainScene::layer)
        return;
    const LeagueDescriptor* chosen = &league;
    // `then` runs after a failed reply as well. The list is marked with its league, so reading it
    // through `of` gives this league's earlier opponents or none.
    requestWithIndicator(MainScene::layer->getModalNode(), league.request(LeagueDescriptor::lobby), {},
                         [chosen, then](int, bool ok, const engine::ValueMap& reply) {
                             if (ok)
                                 LeagueLists::vPvPPlayer.fill(chosen->mode, readPvPPlayers(reply));
                             then(*chosen);
                         });
}
} // namespace

// Defence has no opponents to choose from, so its lobby is opened on a ranking page instead of an
// opponent list.
void openLobby(const LeagueDescriptor& league)
{
    if (league.mode == leagueMode::defence)
        openDefenceLobby();
    else
        requestOpponents(league, hostLobby);
}

// Redraws the lobby in place rather than opening a new one. It is looked up when the answer comes;
// when there is none, the rows are simply kept.
void refreshOpponents(const LeagueDescriptor& league)
{
    requestOpponents(league, [](const LeagueDescriptor& chosen) {
        if (BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(chosen))
            lobby->dataSet();
    });
}

// Fetches the champions or, with `mine`, the player's own seasons. The screen opens after a failed
// reply too, with the lists untouched.
void openLegends(const LeagueDescriptor& league, bool mine)
{
    if (!MainScene::layer)
        return;
    const LeagueDescriptor* chosen = &league;
    const int request = league.request(mine ? LeagueDescriptor::myLegends : LeagueDescriptor::legends);
    requestWithIndicator(MainScene::layer->getModalNode(), request, {},
                         [chosen, mine](int, bool ok, const engine::ValueMap& reply) {
                             // Defence rows carry kills where the other leagues carry wins and
                             // losses, so they go into lists of their own. The others share theirs
                             // and must be filled with the mode.
                             const bool defence = chosen->mode == leagueMode::defence;
                             if (ok && defence && mine)
                                 LeagueLists::vMyDefLegend = readMyDefLegends(reply);
                             else if (ok && defence)
                                 LeagueLists::vDefLegend = readDefLegends(reply);
                             else if (ok && mine)
                                 LeagueLists::vMyPvPLegend.fill(chosen->mode, readMyPvPLegends(reply));
                             else if (ok)
                                 LeagueLists::vPvPLegend.fill(chosen->mode, readPvPLegends(reply));
                             if (MainScene::layer)
                                 MainScene::layer->hostScreen(
                                     BottomPvPLegendLayer::create(*chosen, mine ? BottomPvPLegendLayer::mine
                                                                                : BottomPvPLegendLayer::champions),
                                     true);
                         });
}

// Asks for page 1, the top ranks, on each opening and replaces the rows held, whereas rankPage
// asks only for a page that has none.
void openRanking(const LeagueDescriptor& league)
{
    if (!MainScene::layer)
        return;
    const LeagueDescriptor* chosen = &league;
    requestWithIndicator(MainScene::layer->getModalNode(), league.request(LeagueDescriptor::ranking), {{"top", 1}},
                         [chosen](int, bool ok, const engine::ValueMap& reply) {
                             if (ok && chosen->mode == leagueMode::defence)
                                 LeagueLists::vDefRank[1] = readDefRanks(reply);
                             else if (ok)
                                 LeagueLists::vPvPRank[1].fill(chosen->mode, readPvPRanks(reply));
                             if (MainScene::layer)
                                 MainScene::layer->hostScreen(BottomPvPRankLayer::create(*chosen), true);
                         });
}

// Shows a page on the open ranking screen and fetches it only when no rows are held for this
// league. `index` addresses two-element arrays without a check, so it must be 0 or 1.
void rankPage(const LeagueDescriptor& league, int index)
{
    const auto page = static_cast<std::size_t>(index);
    const LeagueDescriptor* chosen = &league;
    // The screen's league is compared by address, so a late reply for one league does not draw on
    // another's screen. A copy of a descriptor would not match here.
    const auto show = [chosen, index] {
        if (BottomPvPRankLayer::layer && &BottomPvPRankLayer::layer->getLeague() == chosen)
            BottomPvPRankLayer::layer->dataSetRank(index);
    };
    const bool defence = league.mode == leagueMode::defence;
    const bool held =
        defence ? !LeagueLists::vDefRank[page].empty() : !LeagueLists::vPvPRank[page].of(league.mode).empty();
    if (held || !MainScene::layer) {
        show();
        return;
    }
    requestWithIndicator(MainScene::layer->getModalNode(), league.request(LeagueDescriptor::ranking), {{"top", index}},
                         [chosen, page, show, defence](int, bool ok, const engine::ValueMap& reply) {
                             if (ok && defence) {
                                 for (stDefRank& row : readDefRanks(reply))
                                     LeagueLists::vDefRank[page].push_back(std::move(row));
                             } else if (ok) {
                                 // Another league's rows are never kept beside this league's.
                                 std::vector<stPvPRank> rows = LeagueLists::vPvPRank[page].of(chosen->mode);
                                 for (stPvPRank& row : readPvPRanks(reply))
                                     rows.push_back(std::move(row));
                                 LeagueLists::vPvPRank[page].fill(chosen->mode, std::move(rows));
                             }
                             show();
                         });
}

namespace {

/// A page of a game-wide ranking: kept once fetched, shown on the ranking screen whichever league it serves.
template <class Row, class Read>
void gamePage(int request, std::array<std::vector<Row>, 2>& lists, int& minutes, int index, Read read,
              void (BottomPvPRankLayer::*show)(int))
{
    const auto page = static_cast<std::size_t>(index);
    // With the screen closed nothing is drawn, but fetched rows are still kept, and the next call
    // for the page needs no request.
    const auto redraw = [index, show] {
        if (BottomPvPRankLayer::layer)
            (BottomPvPRankLayer::layer->*show)(index);
    };
    // An empty page is asked for again on each call. For a page with rows nothing is sent, so
    // `minutes` keeps the value of the last reply.
    if (!lists[page].empty() || !MainScene::layer) {
        redraw();
        return;
    }
    // `lists` and `minutes` are captured by reference and must live until the reply comes; the
    // static members of LeagueLists that roundPage and markPage pass do.
    requestWithIndicator(MainScene::layer->getModalNode(), request, {{"top", index}},
                         [&lists, &minutes, page, read, redraw](int, bool ok, const engine::ValueMap& reply) {
                             if (ok) {
                                 for (Row& row : read(reply))
                                     lists[page].push_back(std::move(row));
                                 minutes = intOf(reply, "min");
                             }
                             redraw();
                         });
}

} // namespace

// The list, the minutes, the reader and the redraw method must belong together. A reader of
// another row type would not compile, but the minutes or the method of the mark ranking would be
// accepted without complaint.
void roundPage(int index)
{
    gamePage(roundRankingRequest, LeagueLists::vRankRound, LeagueLists::roundMin, index, readRankRounds,
             &BottomPvPRankLayer::dataSetRound);
}

void markPage(int index)
{
    gamePage(markRankingRequest, LeagueLists::vRankMark, LeagueLists::markMin, index, readRankMarks,
             &BottomPvPRankLayer::dataSetMark);
}

// Unlike the legends and the ranking, the history needs its league's lobby to be there when the
// reply comes. Without it the rows are stored and no layer is added.
void openHistory(const LeagueDescriptor& league)
{
    if (!MainScene::layer)
        return;
    const LeagueDescriptor* chosen = &league;
    requestWithIndicator(MainScene::layer->getModalNode(), league.request(LeagueDescriptor::history), {},
                         [chosen](int, bool ok, const engine::ValueMap& reply) {
                             if (ok)
                                 LeagueLists::vPvPHistory.fill(chosen->mode, readPvPHistory(reply));
                             // Over the lobby, which stays beneath it.
                             if (MainScene::layer && BottomPvPMainLayer::of(*chosen))
                                 MainScene::layer->getPopupNode()->addChild(BottomPvPHistoryLayer::create(*chosen),
                                                                            MainScene::popupZ + 1);
                         });
}

// Asks for the opponent's team and starts the fight once it is in. `opponentUid` and `rev` only go
// to the server: the fight layer takes its opponent from the lobby's selection at the time of the
// reply.
void fetchFight(const LeagueDescriptor& league, int opponentUid, int rev)
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    // This popup is added to the scene itself, so the callback takes it down from the scene and
    // not through removeIndicator.
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        scene->addChildBase(indicator, FullLoadingPopup::sceneZ);
    }
    engine::ValueMap body{{"uid2", opponentUid}, {"rev", rev}};
    // The count is sent as it stands, without the coming fight; reportEnd adds that one when it is
    // over.
    if (league.fetchSendsCounting)
        body["counting"] = league.localCounting();
    const LeagueDescriptor* chosen = &league;
    sendRequest(league.request(LeagueDescriptor::fight), std::move(body),
                [chosen](int, bool ok, const engine::ValueMap& reply) {
                    MainScene* host = MainScene::layer;
                    if (!ok || !host)
                        return;
                    // Cleared before the reply is judged, so a refused fight leaves no team behind
                    // from the one before.
                    FightTeams::vMatchPlayer.clear();
                    // A reply whose lobby has closed meanwhile starts no fight.
                    BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(*chosen);
                    if (intOf(reply, "ret") != 1 || !lobby) {
                        host->removeChildByTag(loadingTag);
                        return;
                    }
                    host->setSubeView(idsOf(engine::valueAt(reply, "sube_list")), intOf(reply, "sube_week"));
                    const UserDataManager* user = UserDataManager::getInstance();
                    const Json team = valuejson::toJson(engine::valueAt(reply, "gster"));
                    for (const Json& entry : team.array_items()) {
                        stMatchPlayer player = readMatchPlayer(entry);
                        // Members for whom isSubeGangster holds are left out, so a reply with a
                        // full team can still end with an empty one. The test for an empty team
                        // must therefore follow this loop.
                        if (!user->isSubeGangster(player.id))
                            FightTeams::vMatchPlayer.push_back(std::move(player));
                    }
                    MainScene::setPvpTool(reply);
                    if (FightTeams::vMatchPlayer.empty()) {
                        host->removeChildByTag(loadingTag);
                        return;
                    }
                    // Over the lobby, which it hides while the fight runs; the group fight covers the whole screen.
                    if (chosen->mode == leagueMode::group)
                        host->getBottomLNode()->addChild(BottomGroupInGameLayer::create(*chosen, lobby->getSelected()),
                                                         MainScene::popupZ, MainScene::popupTag);
                    else
                        host->getPopupNode()->addChild(BottomPvPInGameLayer::create(*chosen, lobby->getSelected()),
                                                       MainScene::popupZ + 1, MainScene::popupTag);
                    // Counts towards the quest when the fight starts, whatever its result. A
                    // league whose fightQuest is 0 or less advances none.
                    if (chosen->fightQuest > 0)
                        UserDataManager::getInstance()->setQuestInfo(chosen->fightQuest, 1, true, true);
                });
}

// Raises the local count before sending, so the fight counts on the device even when the reply
// fails: a count of 7 is stored and sent as 8. The answer brings new opponents along with the
// standing.
void reportEnd(const LeagueDescriptor& league, int result, int opponentUid)
{
    addIndicator(reportZ);
    const int counting = league.localCounting() + 1;
    league.setLocalCounting(counting);
    engine::ValueMap body{
        {"ret", result}, {"uid2", opponentUid}, {std::string(league.countingKey), counting}, {"v3", 1}};
    const LeagueDescriptor* chosen = &league;
    sendRequest(league.request(LeagueDescriptor::result), std::move(body),
                [chosen](int, bool ok, const engine::ValueMap& reply) {
                    if (ok) {
                        LeagueLists::vPvPPlayer.fill(chosen->mode, readPvPPlayers(reply));
                        LeagueStanding& standing = chosen->standing();
                        standing.rank = intOf(reply, "rank");
                        standing.win = intOf(reply, "win");
                        standing.lose = intOf(reply, "lose");
                        // The real-time standing is a copy and not a reference, so it has to be
                        // renewed whenever the PvP one changes.
                        if (chosen->mode == leagueMode::pvp)
                            LeagueLists::standing[leagueMode::realTime] = standing;
                    }
                    // The lobby is redrawn after a failed reply too, from the opponents and
                    // standing already held.
                    if (BottomPvPMainLayer* lobby = BottomPvPMainLayer::of(*chosen)) {
                        const bool reset = intOf(reply, "reset") == 1;
                        if (reset)
                            lobby->disableRefresh();
                        lobby->dataSet();
                        lobby->dataReset();
                        if (reset) {
                            // The indicator stays until the new season's standing is in.
                            reloadPvP();
                            return;
                        }
                    }
                    removeIndicator();
                });
}

// Sends no request of its own, so the screen is put up at once.
void openRules(const LeagueDescriptor& league)
{
    if (MainScene::layer)
        MainScene::layer->hostScreen(BottomPvPRuleRewardLayer::create(league), true);
}

// Fetches the page on each call and replaces the rows, where rankPage keeps a page once it has
// some. Index 1 is the top of the ranking and index 0 the ranks around the player; only the reply
// to index 0 renews the player's rank.
void defenceLobbyPage(int index)
{
    if (!MainScene::layer)
        return;
    addIndicator();
    const auto page = static_cast<std::size_t>(index);
    sendRequest(leagues::defence.request(LeagueDescriptor::ranking), {{"top", index}},
                [page, index](int, bool ok, const engine::ValueMap& reply) {
                    BottomDefMainLayer* lobby = BottomDefMainLayer::layer;
                    // The ranks around the player are the lobby's alone: without it they are not kept.
                    if (!lobby && index == 0) {
                        removeIndicator();
                        return;
                    }
                    if (ok) {
                        LeagueLists::vDefRank[page] = readDefRanks(reply);
                        if (index == 0) {
                            leagues::defence.standing().rank = intOf(reply, "rank");
                            // `lobby` cannot be null here: the test above has already returned for
                            // index 0 without a lobby.
                            lobby->dataReset();
                        }
                    }
                    // Page 1 may arrive with the lobby closed. Its rows are kept, as rankPage
                    // reads the same list, and only the drawing is skipped.
                    if (BottomDefMainLayer::layer)
                        BottomDefMainLayer::layer->dataSetRank(index);
                    removeIndicator();
                });
}

// No team is fetched for a defence fight: the layer is created at once with an empty opponent,
// while the full-screen indicator is up.
void startDefenceFight()
{
    MainScene* scene = MainScene::layer;
    if (!scene)
        return;
    if (auto indicator = FullLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        scene->addChildBase(indicator, FullLoadingPopup::sceneZ);
    }
    scene->getPopupNode()->addChild(BottomPvPInGameLayer::create(leagues::defence, {}), MainScene::popupZ + 1,
                                    MainScene::popupTag);
}

// Reports the progress of a run without waiting for it: no indicator is shown and the reply is
// ignored, so a failed report changes nothing on the device. The rate sent as "reborn" is the same
// one the marks were worked out with.
void reportDefenceRun(int kills)
{
    const double rate = UserDataManager::rebornToolBuffRate;
    const bool doubled = UserDataManager::getInstance()->eventToken2X == 1;
    sendRequest(leagues::defence.request(LeagueDescriptor::running),
                {{"killDef", kills}, {"markDef", defenceScore::runningMarks(kills, rate, doubled)}, {"reborn", rate}},
                [](int, bool, const engine::ValueMap&) {});
}

// Ends a defence run the way reportEnd ends the other fights: the local count goes up first and is
// sent with the result, so a count of 4 is stored and reported as 5 even if the reply fails.
void reportDefenceEnd(int kills, std::int64_t marks)
{
    addIndicator(reportZ);
    const int counting = leagues::defence.localCounting() + 1;
    leagues::defence.setLocalCounting(counting);
    UserDataManager* user = UserDataManager::getInstance();
    // The marks travel as a double, which holds whole numbers exactly up to 2^53; larger ones are
    // rounded to the nearest value it can hold.
    engine::ValueMap body{{"kill", kills},
                          {"name", user->getNickName()},
                          {std::string(leagues::defence.countingKey), counting},
                          {"mark", static_cast<double>(marks)}};
    sendRequest(leagues::defence.request(LeagueDescriptor::result), std::move(body),
                [](int, bool ok, const engine::ValueMap& reply) {
                    if (ok)
                        readDefenceStanding(reply);
                    if (BottomDefMainLayer* lobby = BottomDefMainLayer::layer) {
                        // Page 1 is drawn because readDefenceStanding has just refilled it. After
                        // a failed reply the same two calls redraw the rows and standing already
                        // held.
                        lobby->dataReset();
                        lobby->dataSetRank(1);
                    }
                    removeIndicator();
                });
}

} // namespace leagueRequests
