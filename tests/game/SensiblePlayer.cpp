/*
 * Plays the game by tapping its widgets and measures the progress against game time. Each turn
 * lets the game run for a few seconds, brings the minutes and the gold up to date, clears popups
 * out of the way and then does the chores whose turn has come. The chores read the game's static
 * layers and user data to decide, and act through `press`, which refuses what is hidden, disabled
 * or out of reach. The elapsed minutes change in `keepTime` alone, so whatever is stamped with
 * them carries the time of its last call.
 */
#include "SensiblePlayer.h"

#include "app/CenterIdlePopup.h"
#include "app/MainScene.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "economy/BottomGsterAllocLayer.h"
#include "economy/MainBottomBussLayer.h"
#include "economy/MainBottomNawabariLayer.h"
#include "economy/TopMissionBookLayer.h"
#include "economy/TopOutgoingGroupInGameLayer.h"
#include "economy/TopOutgoingInGamePopup.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/base/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "gangster/BottomGsterHireLayer.h"
#include "gangster/BottomGsterRebirthPopup.h"
#include "gangster/MainBottomGsterELayer.h"
#include "items/BottomToolBuyLayer.h"
#include "items/TopMedalInfoLayer.h"
#include "items/TopPostboxPopup.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/MainSceneWait.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>

namespace balance {

namespace {

// The longest wait for the main scene, in game seconds; the wait for the network after it gets the
// same limit anew.
constexpr float startLimit = 60;
/// The first round from which the server allows a rebirth.
constexpr int firstRebirthRound = 50;
/// Gangsters a player keeps free to level before he puts any to work.
constexpr int fightersKept = 4;
/// A turf area pays without pause with a crew of three.
constexpr int crew = 3;
/// How often, in turns, the slower chores come round.
constexpr int hireTurns = 12;
// With turns of five seconds, missions come round about every two minutes, posts every five and
// the turf every twenty seconds.
constexpr int missionTurns = 24;
constexpr int postTurns = 60;
constexpr int turfTurns = 4;
/// The online half comes round every two minutes.
constexpr int onlineTurns = 24;
/// The longest fight of a campaign level, in game seconds.
constexpr float campaignFightLimit = 900;
/// How far the player drags the campaign list up to see the second campaign.
constexpr float fightListScroll = 320;

UserDataManager* user()
{
    return UserDataManager::getInstance();
}

using test::onMainScene;

std::int64_t gold()
{
    // The game holds gold in 128 bits. Clamping it to the signed 64-bit maximum keeps the
    // comparisons and subtractions here from overflowing; beyond that amount further gains do not
    // show.
    const bingint::uint128_t held = user()->getGold();
    return held > bingint::uint128_t(static_cast<std::uint64_t>(INT64_MAX)) ? INT64_MAX
                                                                            : static_cast<std::int64_t>(held);
}

/// The cheapest level-up of a gangster that is free to be levelled; 0 when none is.
std::int64_t cheapestLevelup()
{
    std::int64_t cheapest = 0;
    // Zero doubles as "nothing found yet", so the first free gangster sets the value: costs of 30,
    // 12 and 20 leave 30, 12 and 12.
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        if (gangster->part != assignment::none)
            continue;
        const std::int64_t cost = gangster->levelupCost.get();
        if (cheapest == 0 || cost < cheapest)
            cheapest = cost;
    }
    return cheapest;
}

// Counts afresh on every call, so a loop that puts gangsters to work sees the number fall as it
// goes.
int freeGangsters()
{
    return static_cast<int>(std::ranges::count_if(
        UserDataManager::mapGangsterData, [](const auto& entry) { return entry.second->part == assignment::none; }));
}

} // namespace

bool withinLists(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    // The centre goes through world space because each list above the node measures in its own
    // coordinates.
    const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
    // Lists may be nested, so the climb goes on to the root: one list that cuts the centre off is
    // enough to refuse. A node that no list holds counts as within. The node itself must not be
    // null.
    for (engine::Node* holder = node->getParent(); holder; holder = holder->getParent()) {
        if (!dynamic_cast<engine::ScrollView*>(holder))
            continue;
        const engine::Vec2 inList = holder->convertToNodeSpace(centre);
        const engine::Size view = holder->getContentSize();
        if (inList.x < 0 || inList.y < 0 || inList.x > view.width || inList.y > view.height)
            return false;
    }
    return true;
}

// Static, because it runs in the constructor's initializer list, before the driver it returns has
// become a member.
test::GameDriver SensiblePlayer::startGame(const Habits& chosen)
{
    if (chosen.start)
        return test::GameDriver(*chosen.start, test::GameDriver::Network::LocalServer, chosen.seed);
    return test::GameDriver({750, 1334}, test::GameDriver::Speaks::English, test::GameDriver::Network::LocalServer,
                            chosen.seed);
}

// Members are initialized in the order of their declaration: `habits` stands before `game` in the
// class, so `startGame` reads habits that are already set.
SensiblePlayer::SensiblePlayer(Habits chosen)
    : habits(chosen), game(startGame(habits)), luck(static_cast<std::uint32_t>(chosen.seed))
{
    waitForMainScene();
    // The game draws its luck from the clock it starts at: each seed starts the player's game at its own hour.
    game.passTime(std::chrono::hours(habits.seed));
    // The shifted clock matters only to a game that starts under it, hence the restart and a
    // second wait for the main scene.
    game.restart();
    waitForMainScene();
    // Taken after the second start, so the hours passed for the seed do not count as minutes
    // played.
    clockStart = engine::wallClock::milliseconds();
    note();
}

void SensiblePlayer::keepTime()
{
    // Milliseconds to minutes, without the time away: 400,000 ms on the clock with 100,000 of them
    // away make 5 minutes.
    elapsed = static_cast<double>(engine::wallClock::milliseconds() - clockStart - awayMilliseconds) / 60'000;
    const std::int64_t held = gold();
    // Only a rise counts as earned, since a fall is spending: from 100 to 130 adds 30, from 130 to
    // 80 adds nothing and makes 80 the new base.
    earned += std::max<std::int64_t>(0, held - lastGold);
    lastGold = held;
}

void SensiblePlayer::waitForMainScene()
{
    // The failure is recorded without ending the test, so the steps below still run.
    if (!game.advanceUntil(onMainScene, startLimit))
        ADD_FAILURE() << "the main scene did not come";
    game.advanceUntil([] { return user()->isEnableNet(); }, startLimit);
    clearWay();
}

int SensiblePlayer::round() const
{
    return user()->getRoundValue();
}

// The best round of the current run: `turn` sets it back to 0 after a rebirth.
std::int64_t SensiblePlayer::bestRound() const
{
    return bestSoFar;
}

int SensiblePlayer::rebirths() const
{
    return static_cast<int>(user()->getRebirth());
}

std::optional<double> SensiblePlayer::reached(int wanted, int run) const
{
    // Samples are stored in the order of time, so the first match is the earliest. The answer is
    // as fine as the notes are: a round reached between two of them shows at the next one.
    for (const Sample& sample : samples)
        if (sample.run == run && sample.round >= wanted)
            return sample.minutes;
    return std::nullopt;
}

double SensiblePlayer::runStart(int run) const
{
    // A run that has not begun yet answers with the present minute. The list starts with one
    // entry, so run 0 begins at minute 0.
    return run < static_cast<int>(runStarts.size()) ? runStarts[static_cast<std::size_t>(run)] : elapsed;
}

void SensiblePlayer::play(double minutes)
{
    // A turn is not cut short, so play may end somewhat past the minutes asked for.
    const double until = elapsed + minutes;
    while (elapsed < until)
        turn();
}

bool SensiblePlayer::press(engine::Node* node)
{
    // A node can be visible itself and still be hidden by a parent, so the whole chain is checked.
    // A null node skips the loop and is refused right after it.
    for (const engine::Node* shown = node; shown; shown = shown->getParent())
        if (!shown->isVisible())
            return false;
    if (!node || !withinLists(node))
        return false;
    // Nodes that are not widgets have no enabled state and pass this check.
    if (auto* button = dynamic_cast<engine::Widget*>(node); button && !button->isEnabled())
        return false;
    if (game.press(node))
        return true;
    // Only a tap that was due to succeed and did not is kept as missed; the refusals above are
    // ordinary and leave no trace.
    missed.push_back(fmt::format("{} at minute {:.1f}", node->getName(), elapsed));
    return false;
}

bool SensiblePlayer::press(std::string_view name)
{
    return press(game.find(name));
}

void SensiblePlayer::clearWay()
{
    // What may stand in the way, in the order a player deals with it: the earnings of an absence; a won medal, and its
    // offer of a second one for an advertisement, which he declines; a message; a question nobody asked, such as an
    // offer to pay for more hearts, which he declines too. Each is looked for only when its turn comes, since a tap
    // can take the others away.
    const std::array<std::function<engine::Node*()>, 5> answers{
        [this] { return CenterIdlePopup::layer ? game.find("okButton", CenterIdlePopup::layer) : nullptr; },
        [this] {
            return TopMedalAdsInfoLayer::layer ? game.find("closeButton", TopMedalAdsInfoLayer::layer) : nullptr;
        },
        [this] { return TopMedalInfoLayer::layer ? game.find("closeButton", TopMedalInfoLayer::layer) : nullptr; },
        [this] { return game.find("okButton"); },
        [this] { return game.find("popup/closeButton"); },
    };
    // Each try taps at most one answer, because `none_of` stops at the first press that succeeds.
    // Closing one popup may uncover another, hence the repeats; the cap keeps a popup that stays
    // from holding the player for good.
    for (int tries = 0; tries < 4; ++tries) {
        if (std::ranges::none_of(answers, [this](const auto& answer) { return press(answer()); }))
            return;
        game.advance(settle);
    }
}

void SensiblePlayer::note()
{
    int levels = 0;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        levels += gangster->getLevel();
    const int count = static_cast<int>(UserDataManager::mapGangsterData.size());
    // A player who does not level his gang skips `considerRebirth`, so the best round has to be
    // raised here as well.
    bestSoFar = std::max<std::int64_t>(bestSoFar, round());
    // The values follow the order of the fields in `Sample`. The mean level is rounded down, so
    // levels 3, 4 and 4 give 3, and an empty gang gives 0 instead of a division by zero.
    samples.push_back({elapsed, rebirths(), round(), bestSoFar, count, count ? levels / count : 0, earned});
}

void SensiblePlayer::turn()
{
    // Read before the game runs on, so that a rebirth anywhere in this turn is noticed at its end.
    const int rebirthsBefore = rebirths();
    game.advance(turnSeconds);
    ++turns;
    if (!onMainScene())
        waitForMainScene();
    // Comes before the chores, so that they judge by the current minute and the gold that came in
    // is counted before they spend it.
    keepTime();
    clearWay();
    // Set once, when the gold in hand first covers the cheapest level-up.
    if (!purchaseAt && cheapestLevelup() > 0 && gold() >= cheapestLevelup())
        purchaseAt = elapsed;
    if (habits.levels) {
        // The turf goes before the gang, since it asks for a multiple of its price in hand, which
        // levelling the gang would already have spent.
        if (turns % turfTurns == 0)
            levelTurf();
        levelGang();
    }
    // Marks go to new gangsters and tools first; what is left makes the gang stronger.
    if (turns % hireTurns == 0) {
        // Hiring comes before staffing, so that a new gangster already counts among the free ones.
        hire();
        staff();
        buyTools();
        if (habits.levels)
            enhanceGang();
    }
    if (turns % missionTurns == 0)
        claimMissions();
    if (turns % postTurns == 0)
        claimPosts();
    if (habits.online && rebirths() > 0 && turns % onlineTurns == 0)
        playOnline();
    if (habits.levels)
        considerRebirth();
    // A new run has begun: its best round and its stall clock start over, or the last run's record
    // would hide the progress of this one.
    if (rebirths() != rebirthsBefore) {
        runStarts.push_back(elapsed);
        bestSoFar = 0;
        bestSince = elapsed;
    }
    // Takes the turn's spending out of the next comparison. If 80 of 100 gold was spent and 30
    // comes in by the next turn, the base of 20 yields 30 earned; a base of 100 would yield 0.
    lastGold = gold();
    if (turns % 6 == 0)
        note();
}

bool SensiblePlayer::buy(engine::Node* button)
{
    if (!press(button))
        return false;
    game.advance(settle);
    // Not every price button need ask: with no question on screen this press is refused and the
    // purchase still counts as tapped.
    if (press("yesButton"))
        game.advance(settle);
    clearWay();
    return true;
}

void SensiblePlayer::close(engine::Node* screen)
{
    // The search stays under the given screen, because other screens have a button of the same
    // name. A null screen is allowed and costs only the short wait.
    if (screen)
        press(game.find("closeButton", screen));
    game.advance(settle);
}

void SensiblePlayer::openTab(int tab)
{
    // Staying on the open tab saves a tap. The number must be an index into `tabNames`, since it
    // picks the button's name below.
    if (!MainScene::layer || MainScene::layer->getCurrentTab() == tab)
        return;
    if (press(MainScene::tabNames[static_cast<std::size_t>(tab)]))
        game.advance(settle);
}

void SensiblePlayer::openQuickEntry(std::string_view entry)
{
    if (!press("quickButton"))
        return;
    game.advance(settle);
    press(entry);
    game.advance(settle);
}

void SensiblePlayer::levelGang()
{
    // With nothing to level or too little gold the player stays off the menu.
    const std::int64_t cost = cheapestLevelup();
    if (cost == 0 || gold() < cost)
        return;
    openTab(MainScene::tabRoster);
    openQuickEntry("quick2");
}

void SensiblePlayer::enhanceGang()
{
    if (user()->getMarkValue() <= 0)
        return;
    openTab(MainScene::tabRoster);
    openQuickEntry("quick3");
    if (press("yesButton"))
        game.advance(settle);
}

void SensiblePlayer::levelTurf()
{
    // An empty map has no first area to read below.
    if (UserDataManager::mapAreaData.empty())
        return;
    // Only the first area is weighed. A level-up that costs 100 waits until 400 gold is in hand,
    // so that price is at most a quarter of it.
    const stAreaData& area = UserDataManager::mapAreaData.begin()->second;
    // The turf pays while its crew works; a player levels it with a share of the gold only.
    if (area.gsters.empty() || gold() < 4 * area.levelupCost.get())
        return;
    openTab(MainScene::tabTurf);
    openQuickEntry("quick2");
}

void SensiblePlayer::hire()
{
    if (static_cast<int>(UserDataManager::mapGangsterData.size()) >= user()->gsterSlot.get())
        return;
    openTab(MainScene::tabRoster);
    if (!press("hireButton"))
        return;
    game.advance(openSettle);
    if (!BottomGsterHireLayer::layer)
        return;
    for (const auto& offer : BottomGsterHireLayer::vContainer) {
        // Passes over empty and hidden offers and those that cost gems.
        if (!offer->gangster || !offer->widget->isVisible() || offer->payWithGems)
            continue;
        const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(offer->gangster->startRarity);
        // A free hire needs no price; any other offer is skipped when its rarity has no price
        // entry or the marks do not cover it.
        if (!offer->freeHire && (!price || price->buyMarkPrice.get() > user()->getMarkValue()))
            continue;
        // A visit ends with the first offer whose button takes the touch; further hires wait for
        // the next visit.
        if (buy(offer->hireButton))
            break;
    }
    close(BottomGsterHireLayer::layer);
}

void SensiblePlayer::staff()
{
    // The turf's crews, then the free business tables, as long as enough stay free to level.
    if (!UserDataManager::mapAreaData.empty() && freeGangsters() > fightersKept + crew) {
        // More than 4 + 3 free means at least eight, so a crew of three leaves five.
        openTab(MainScene::tabTurf);
        openQuickEntry("quick3");
    }
    if (freeGangsters() > fightersKept) {
        openTab(MainScene::tabBusiness);
        if (MainBottomBussLayer::layer)
            for (const auto& row : MainBottomBussLayer::vContainer)
                for (auto& table : row->tables) {
                    // The free gangsters are counted again at each table, since every one put to
                    // work lowers the number; at four the remaining tables are passed over.
                    if (freeGangsters() <= fightersKept || table.state != MainBottomBussLayer::Container::Table::free ||
                        !press(table.hireButton))
                        continue;
                    game.advance(settle);
                    if (BottomBussAllocLayer::layer)
                        press(game.find("iconButton", BottomBussAllocLayer::layer));
                    game.advance(settle);
                }
    }
    openTab(MainScene::tabRoster);
}

void SensiblePlayer::buyTools()
{
    openTab(MainScene::tabTools);
    if (!press("buyButton"))
        return;
    game.advance(openSettle);
    if (!BottomToolBuyLayer::layer)
        return;
    for (const auto& offer : BottomToolBuyLayer::vContainer) {
        if (!offer->tool || !offer->widget->isVisible())
            continue;
        // A tool may cost up to half of what is held in its currency: one for 50 marks needs 100
        // in hand.
        const bool affordable =
            offer->inGems ? offer->price <= user()->getGem() / 2 : offer->price <= user()->getMarkValue() / 2;
        if (affordable && buy(offer->buyButton))
            break;
    }
    close(BottomToolBuyLayer::layer);
    openTab(MainScene::tabRoster);
}

void SensiblePlayer::claimMissions()
{
    if (!press("topButton4"))
        return;
    game.advanceUntil([] { return TopMissionBookLayer::layer && TopMissionBookLayer::layer->isRunning(); }, 5);
    game.advance(openSettle);
    for (const auto& row : TopMissionBookLayer::containers) {
        if (!row->rewardButton || !row->rewardButton->isEnabled())
            continue;
        // The row's `running` flag falls when the claim is done; going on earlier would tap the
        // next row in the middle of a claim.
        if (press(row->rewardButton))
            game.advanceUntil([&row] { return !row->running; }, replyLimit);
        // A popup left by this reward would take the taps meant for the next row.
        clearWay();
    }
    close(TopMissionBookLayer::layer);
    game.advanceUntil([] { return TopMissionBookLayer::layer == nullptr; }, 5);
}

void SensiblePlayer::claimPosts()
{
    if (!press("topButton2"))
        return;
    game.advanceUntil([] { return TopPostboxPopup::layer != nullptr; }, replyLimit);
    game.advance(1);
    if (!TopPostboxPopup::layer)
        return;
    for (auto& row : TopPostboxPopup::layer->rows()) {
        if (press(row.rewardButton))
            game.advance(1);
        clearWay();
    }
    close(TopPostboxPopup::layer);
}

void SensiblePlayer::considerRebirth()
{
    // A new best round restarts the stall clock.
    if (round() > bestSoFar) {
        bestSoFar = round();
        bestSince = elapsed;
    }
    // Both the best and the present round must have reached 50. With the best round last raised at
    // minute 20 and a stall of 3 minutes, the player goes on until minute 23.
    if (bestSoFar < firstRebirthRound || round() < firstRebirthRound ||
        elapsed - bestSince < habits.rebirthAfterStallMinutes)
        return;
    openTab(MainScene::tabRoster);
    if (!press("rebirthButton"))
        return;
    game.advance(settle);
    if (press("execButton")) {
        game.advance(settle);
        press("yesButton");
        game.advanceUntil([] { return BottomGsterRebirthPopup::layer == nullptr; }, replyLimit);
    }
    close(BottomGsterRebirthPopup::layer);
    waitForMainScene();
}

Return SensiblePlayer::stayAway(std::chrono::hours time)
{
    Return paid;
    keepTime();
    // The first sample no older than ten minutes is the base: at minute 42 that is the first from
    // minute 32 on, and 900 earned now against 650 then gives 250. Without such a sample the field
    // stays 0.
    for (const Sample& sample : samples)
        if (sample.minutes >= elapsed - 10) {
            paid.goldOfTenMinutes = earned - sample.earned;
            break;
        }
    const std::int64_t goldBefore = gold();
    const std::int64_t marksBefore = user()->getMarkValue();
    const int roundBefore = round();
    game.background();
    game.passTime(time);
    game.foreground();
    game.advanceUntil([] { return CenterIdlePopup::layer != nullptr; }, replyLimit);
    // The differences are read while the popup still stands and before any chore can spend, so
    // they hold what the return has credited by then.
    paid.gold = gold() - goldBefore;
    paid.marks = user()->getMarkValue() - marksBefore;
    paid.rounds = round() - roundBefore;
    clearWay();
    // Must come before `keepTime`, or the hours away would count as minutes played. The gold of
    // the absence does go into the earned total.
    awayMilliseconds += std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
    keepTime();
    lastGold = gold();
    note();
    return paid;
}

bool SensiblePlayer::fightCampaign(int campaign, int level)
{
    if (user()->getHeartOutgoingCount() <= 0 || !press("outgoingButton"))
        return false;
    game.advance(settle);
    // The game may ask for a name before the first fight; the button has to be tapped again once
    // that is settled.
    if (CommonRenamePopup::layer) {
        if (auto* field = dynamic_cast<engine::TextField*>(game.find("input")); field && press(field)) {
            game.type("Sensible" + std::to_string(habits.seed));
            press("checkButton");
            game.advanceUntil([] { return CommonRenamePopup::layer->isNameApproved(); }, replyLimit);
            press("okButton");
            press("renameButton");
            game.advanceUntil([] { return CommonRenamePopup::layer == nullptr; }, replyLimit);
            if (!played.named)
                played.named = elapsed;
        }
        if (!press("outgoingButton"))
            return false;
    }
    if (!game.advanceUntil([] { return TopOutgoingPopup::layer && TopOutgoingPopup::layer->isRunning(); }, 5))
        return false;
    game.advance(1);
    stOutgoing& row = DataLoader::getInstance()->outgoingData.at(static_cast<std::size_t>(campaign));
    const std::string key = TopOutgoingPopup::openLevelKey(row);
    const auto opened = [&key] {
        return engine::valueAt(*UserDataManager::getInstance()->outgoingDictionary, key).asInt();
    };
    // Read before the fight, so that a rise afterwards can be told.
    const int before = opened();
    const auto& rows = TopOutgoingPopup::vContainer;
    // Two other entries stand before the levels in `buttons`, so level 0 is at index 2 and level 3
    // at index 5. A campaign without a row gives null, and no fight is tried.
    engine::Node* fight =
        static_cast<std::size_t>(campaign) < rows.size()
            ? rows[static_cast<std::size_t>(campaign)]->buttons.at(static_cast<std::size_t>(level) + 2)
            : nullptr;
    // The second campaign stands below the first: the player scrolls to it.
    if (fight && !withinLists(fight)) {
        game.drag("scrollView", {0, fightListScroll}, 0.5f);
        game.advance(1);
    }
    if (fight && press(fight)) {
        // A campaign fight runs in one of two layers. The wait is first for either to appear, then
        // for both to be gone.
        const auto fighting = [] { return TopOutgoingInGamePopup::layer || TopOutgoingGroupInGameLayer::layer; };
        if (game.advanceUntil(fighting, replyLimit))
            game.advanceUntil([&fighting] { return !fighting(); }, campaignFightLimit);
    }
    game.advance(1);
    clearWay();
    close(TopOutgoingPopup::layer);
    keepTime();
    return opened() > before || opened() > level;
}

} // namespace balance
