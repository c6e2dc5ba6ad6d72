/*
 * Runs the guild's mission list from the layout to the reward. init binds the row widgets to the
 * ids in missionIds, onEnterFinished stacks them and asks the server for their state, and list
 * fills them from the reply. A tap on a row sends its id, and grantMission applies the claim once
 * the server confirms it. Replies arrive later, when the screen may be closed, so the callbacks
 * look it up through the static layer instead of keeping a pointer to it.
 */
#include "guild/GuildMissionPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/RewardGrant.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildLobbyPopup.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float minimumLabelSize = 12;
constexpr float minimumDataSize = 14;
constexpr float plainMessage = 300;
constexpr float amountMessage = 400;
/// The list keeps this much room under its last row.
constexpr float footRoom = 45;
/// Language 2 wraps the medal row's label.
constexpr int wrappingLanguage = 2;
// A position in rows counted from 0, not a mission id: missionIds[4] is medal, whose id is 5.
constexpr int medalRow = 4;
/// The Etc row whose gems stand in for a medal that cannot be drawn.
constexpr int medalGemsKey = 5;
/// Where a mission's medal comes from, for the drop report.
constexpr int freeMedalDrop = 6;

// Without an open mission screen the message is dropped, so a late claim can call this after its
// reward is already granted.
void tellAmount(const std::string& amount, std::string_view picture)
{
    if (GuildMissionPopup::layer)
        GuildMissionPopup::layer->popupBottomModal2(modalMessage, amountMessage, textOf("#MissionComplete"), {}, {},
                                                    amount, std::string(picture));
}

void refuse()
{
    if (GuildMissionPopup::layer)
        GuildMissionPopup::layer->popupBottomModal(modalMessage, plainMessage, textOf("#GuildModFail"), {}, {});
}

} // namespace

GuildMissionPopup* GuildMissionPopup::layer = nullptr;
engine::Node* GuildMissionPopup::vContainer = nullptr;

engine::Ref<GuildMissionPopup> GuildMissionPopup::create()
{
    return engine::make<GuildMissionPopup>();
}

GuildMissionPopup::GuildMissionPopup()
{
    listAsLaidOut = true;
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildMissionPopup::~GuildMissionPopup()
{
    // vContainer points into this screen's layout, so it is cleared together with layer, and only
    // while no newer screen has taken both over.
    if (layer == this) {
        layer = nullptr;
        vContainer = nullptr;
    }
}

// With a best round of 1000, a server jump of 50 at round 980 would end at 1030, so it is cut to
// 20. At round 1000 the cut leaves 0 and the result is 10; the fallback is not cut again, so it
// may pass the best round.
std::int64_t GuildMissionPopup::offeredJump(std::int64_t serversJump, std::int64_t round, std::int64_t bestRound)
{
    std::int64_t jump = serversJump;
    if (round + serversJump > bestRound)
        jump = bestRound - round;
    return jump < 1 ? fallbackJump : jump;
}

std::string GuildMissionPopup::attendanceText(std::int64_t attendances)
{
    // The + 1 gives the exact fifteenth its own text: 15 reads "15/15", and 16 is the first to
    // read "15+/15".
    if (attendances < attendancesForTools + 1)
        return formatText("%d/15", {attendances});
    return "15+/15";
}

bool GuildMissionPopup::init()
{
    // The three nodes are used unchecked from here on, so a layout that lacks one ends init before
    // a row is bound.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    // Under the lobby raised as far as the name plate, the list gives way to fit above the tab bar.
    fitListAboveTabBar(scrollNode->child("panelBack"), containerSize.height);
    localText(scrollNode->child("titleBack"), "title");
    vContainer = container;
    content = scrollView;
    for (int index = 0; index < rowCount; ++index) {
        // The first row is the container itself; the others are found by name, so index 1 is
        // "container2" and index 6 is "container7".
        engine::Widget* widget = index == 0
                                     ? static_cast<engine::Widget*>(container)
                                     : scrollView->child<engine::Widget>("container" + std::to_string(index + 1));
        rows[static_cast<std::size_t>(index)].setWidget(widget, missionIds[static_cast<std::size_t>(index)]);
    }
    Container& jumps = row(jump);
    auto* calc = jumps.widget->child<engine::Text>("calc");
    auto* accum = jumps.widget->child<engine::Text>("accum");
    localText(calc);
    localText(accum);
    // The localized texts double as formats. They have to be read before list writes the filled-in
    // numbers over them.
    calcFormat = calc->getString();
    accumFormat = accum->getString();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Container& each = rows[index];
        localFitWidthText(each.name, minimumLabelSize);
        if (static_cast<int>(index) == medalRow && DataLoader::getInstance()->language == wrappingLanguage)
            localFitHeightText(each.rewardLabel, minimumLabelSize);
        else
            localFitWidthText(each.rewardLabel, minimumLabelSize);
        localFitHeightText(each.desc, minimumLabelSize);
        localFitWidthText(each.rewardValue, minimumLabelSize);
        if (each.count)
            localFontTTF(each.count);
    }
    guildrows::bindClose(this, scrollNode);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

// The alias 1 is turned into attend and finds position 0. An unknown id makes the search end at
// position 7, which the min cuts to 6, so the reference is valid but names the jump row; callers
// with ids from outside must check them first.
GuildMissionPopup::Container& GuildMissionPopup::row(int id)
{
    const auto at = std::find(missionIds.begin(), missionIds.end(), id == attendAlias ? attend : id);
    return rows[static_cast<std::size_t>(std::min<std::ptrdiff_t>(at - missionIds.begin(), rowCount - 1))];
}

void GuildMissionPopup::dataSet(int count)
{
    const float rowHeight = containerSize.height;
    ListLayout layout = guildrows::layoutFor(container, rowHeight, 10);
    // The extra room has to be in the padding before fit works out the list from it.
    layout.padding += footRoom;
    const float firstY = layout.fit(*scrollView, count, rowHeight, containerPos.y);
    // The second bound keeps a count above rowCount from reading past the end of rows.
    for (int index = 0; index < count && index < rowCount; ++index) {
        engine::Node* widget = rows[static_cast<std::size_t>(index)].widget;
        widget->setVisible(true);
        widget->setPosition(containerPos.x, layout.rowY(firstY, index, rowHeight));
    }
    scrollView->jumpToTop();
}

void GuildMissionPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    dataSet(rowCount);
    // The rows stay hidden until list runs, so the layout's own texts are not shown as if they
    // were the server's state.
    content->setVisible(false);
    requestWithIndicator(listNode, listRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        if (layer)
            layer->list(ok, reply);
    });
}

void GuildMissionPopup::list(bool ok, const engine::ValueMap& reply)
{
    UserDataManager* user = UserDataManager::getInstance();
    if (ok)
        for (const engine::Value& item : engine::valueAt(reply, "list").asValueVector()) {
            if (!item.isMap())
                continue;
            const engine::ValueMap& mission = item.asValueMap();
            const int id = intOf(mission, "id");
            const bool enable = intOf(mission, "enable") == 1;
            const bool done = intOf(mission, "complete") == 1;
            // Without this check row() would hand an unknown id the jump row, and that row would
            // be overwritten.
            if (std::find(missionIds.begin(), missionIds.end(), id) == missionIds.end() && id != attendAlias)
                continue;
            Container& shown = row(id);
            // The tool row leaves the loop body early because its button depends on the attendance
            // count as well as on the server's flag.
            if (id == tools) {
                showAttendances(int64Of(mission, "guild_attend_sum"), enable);
                continue;
            }
            if (id == fame)
                shown.rewardValue->setString(GameMaster::toStringCommaEx(int64Of(mission, "value")));
            if (id == jump) {
                // jumpR keeps the offer after the cut, not the server's raw number: it is the
                // value shown on the button, sent with the claim and added to the round.
                jumpR.set(offeredJump(int64Of(mission, "jumpR"), user->getRoundValue(), user->getRoundMax()));
                guildJumpSum.set(int64Of(mission, "guild_jump_sum"));
                jumpBase.set(int64Of(mission, "jumpBase"));
                jumpX.set(int64Of(mission, "jumpX"));
                auto* accum = shown.widget->child<engine::Text>("accum");
                auto* calc = shown.widget->child<engine::Text>("calc");
                accum->setString(formatText(accumFormat, {guildJumpSum.get()}));
                calc->setString(formatText(calcFormat, {jumpBase.get(), jumpX.get()}));
                localFitWidthText(accum, minimumDataSize);
                localFitWidthText(calc, minimumDataSize);
                shown.rewardValue->setString(GameMaster::toStringCommaEx(jumpR.get()));
            }
            shown.rewardButton->setEnabled(enable);
            // A closed mission that is not done yet keeps its normal label; only one that is both
            // closed and complete is marked.
            if (!enable && done)
                markComplete(shown);
        }
    // The rows appear after a failed request too, then with the texts and buttons as init left
    // them.
    content->setVisible(true);
}

void GuildMissionPopup::showAttendances(std::int64_t attendances, bool enable)
{
    Container& toolRow = row(tools);
    toolRow.count->setString(attendanceText(attendances));
    // Both conditions must hold: with the server's flag set, 14 attendances still leave the button
    // off and 15 turn it on.
    toolRow.rewardButton->setEnabled(enable && attendances >= attendancesForTools);
}

void GuildMissionPopup::markComplete(Container& shown)
{
    shown.rewardLabel->setString(textOf("#MissionComplete"));
    localFitWidthText(shown.rewardLabel, minimumDataSize);
}

void GuildMissionPopup::onExit()
{
    MainBottomLayer::onExit();
    if (reloadGuild && GuildLobbyPopup::layer)
        GuildLobbyPopup::reloadGuildInfo({});
}

/// What a confirmed claim brings; it reaches the player's state and save while the main scene lives, and the
/// screen only when it is still open.
static void grantMission(int id, std::int64_t offered, const engine::ValueMap& reply)
{
    // May be null here, as the reply can come after the screen has closed. MainScene::layer is
    // used unchecked below because the claim callback has tested it already.
    GuildMissionPopup* screen = GuildMissionPopup::layer;
    UserDataManager* user = UserDataManager::getInstance();
    switch (id) {
    case GuildMissionPopup::tools: {
        reward::grant(reward::ToolSlots, 1, {});
        // Not a table id: one tool drawn at random.
        const reward::Granted won = reward::grant(reward::Tool, 1, {});
        reward::showAllAtOnce(won, MainScene::layer->getPopupNode(), MainBottomLayer::questionZ);
        // The claim uses the attendances up, so the row goes back to "0/15" without a new list
        // request.
        if (screen)
            screen->row(GuildMissionPopup::tools).count->setString(GuildMissionPopup::attendanceText(0));
        break;
    }
    case GuildMissionPopup::medal:
        // A null medal turns the reward into gems: buyGem of the Etc row, or 0 when that row is
        // not found.
        if (stMedalData* medal = GameMaster::genMedalFree()) {
            MainScene::layer->httpPostMedalDropInfo(medal, freeMedalDrop, false, {});
        } else {
            const stEtc* row = DataLoader::getInstance()->getEtcData(medalGemsKey);
            const std::int64_t gems = row ? row->buyGem.get() : 0;
            reward::grant(reward::Gem, gems, {});
            tellAmount(GameMaster::toStringCommaEx(gems), "money_gem.png");
        }
        break;
    case GuildMissionPopup::fame: {
        const std::int64_t total = int64Of(reply, "fame");
        // A total of 0 or less is not taken over, so the known fame stays. The message below reads
        // the gain from its own field, fameValue.
        if (total > 0) {
            if (GuildLobbyPopup::layer)
                GuildLobbyPopup::layer->dataSetFame(total);
            else
                MainScene::layer->guildSummary.fame.set(total);
        }
        tellAmount(GameMaster::toStringCommaEx(int64Of(reply, "fameValue")), "money_fame.png");
        break;
    }
    case GuildMissionPopup::jump:
        // The round is read now, not when the claim was sent, so rounds played in between are
        // kept: 985 plus an offer of 20 gives 1005. The sum is made in 64 bits and cut to
        // INT32_MAX before it is narrowed to int.
        user->setRoundValue(static_cast<int>(std::min<std::int64_t>(user->getRoundValue() + offered, INT32_MAX)));
        user->saveUserInfo(true, true, true);
        tellAmount(GameMaster::toStringCommaEx(offered), "icon_jump.png");
        break;
    // Attendance and the missions 2 and 3 end here. The reply itself names the gems and the skull,
    // and both are granted before the screen is looked at, so closing it early costs the player
    // nothing.
    default: {
        if (const std::int64_t gems = int64Of(reply, "gem"); gems > 0)
            reward::grant(reward::Gem, gems, {});
        if (int64Of(reply, "skull") >= 1)
            reward::grant(reward::Skull, 0, reply);
        if (screen) {
            screen->popupBottomModal(modalMessage, plainMessage, textOf("#MissionComplete"), {}, {});
            if (id == GuildMissionPopup::attend) {
                // An attendance counts toward the tool mission, so that row is updated from the
                // same reply; the fifteenth one enables its button at once.
                const std::int64_t attendances = int64Of(reply, "guild_attend_sum");
                GuildMissionPopup::Container& toolRow = screen->row(GuildMissionPopup::tools);
                toolRow.count->setString(GuildMissionPopup::attendanceText(attendances));
                toolRow.rewardButton->setEnabled(attendances >= GuildMissionPopup::attendancesForTools);
            }
        } else if (GuildLobbyPopup::layer) {
            // The screen that would have asked for the guild as it closed is gone already.
            GuildLobbyPopup::reloadGuildInfo({});
        }
        break;
    }
    }
}

void GuildMissionPopup::Container::setWidget(engine::Widget* row, int missionId)
{
    widget = row;
    id = missionId;
    rewardButton = row->child<engine::Button>("rewardButton");
    rewardValue = rewardButton->child<engine::Text>("rewardValue");
    rewardLabel = rewardButton->child<engine::Text>("rewardLabel");
    name = row->child<engine::Text>("name");
    desc = row->child<engine::Text>("desc");
    // Looked up with findChild because a row may come without this text; init tests it for null
    // before setting the font.
    count = row->findChild<engine::Text>("count");
    // The handler keeps the address of this Container, so a bound row must not be copied or moved.
    // The elements of the screen's rows array stay in place as long as the screen lives.
    rewardButton->onTap([this] {
        playButton();
        touchMissionButton();
    });
}

void GuildMissionPopup::Container::touchMissionButton()
{
    GuildMissionPopup* screen = layer;
    if (!screen)
        return;
    engine::ValueMap body{{"id", id}};
    // The jump is kept with the request: a late reply still knows what it was asked for.
    const std::int64_t offered = screen->jumpR.get();
    if (id == jump) {
        body["r"] = UserDataManager::getInstance()->getRoundValue();
        body["jumpR"] = offered;
    }
    // Switched off before the request leaves, so a second tap cannot send the same claim again
    // while the first is pending.
    rewardButton->setEnabled(false);
    // The id is copied into the callback because the row, a part of the screen, may be gone when
    // the reply comes.
    requestWithIndicator(screen->listNode, claimRequest, std::move(body),
                         [id = id, offered](int, bool ok, const engine::ValueMap& reply) {
                             if (!ok || !MainScene::layer)
                                 return;
                             // A jump also needs the server to echo the offer: if 20 was asked for
                             // and the reply says 30, the claim counts as refused and nothing is
                             // granted.
                             if (intOf(reply, "ret") != 1 || (id == jump && int64Of(reply, "jumpR") != offered)) {
                                 refuse();
                                 return;
                             }
                             if (GuildMissionPopup* open = layer) {
                                 open->markComplete(open->row(id));
                                 // This leaves attendance and the missions 2 and 3. If the screen
                                 // is already closed there is no flag to set, and grantMission
                                 // asks for the guild itself.
                                 if (id != tools && id != medal && id != fame && id != jump)
                                     open->reloadGuild = true;
                             }
                             grantMission(id, offered, reply);
                         });
}
