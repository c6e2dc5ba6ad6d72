/*
 * Plays the guild and league half of the game, again by taps. A visit names the player and joins a
 * guild when that is still to do, then goes through the modes one by one. Each mode checks its
 * hearts, opens its lobby, picks an opponent, starts the fight through `startFight` and records
 * the outcome through `noteFight`. Whatever happens on the way, a mode ends in `backToTheStreet`,
 * which closes the screens left open and updates the clock, so the next mode starts from the main
 * scene.
 */
#include "SensiblePlayer.h"

#include "GuildSteps.h"
#include "WarSteps.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/kit/HeartStock.h"
#include "app/kit/RivalRow.h"
#include "battle/ActionLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "guild/GuildListPopup.h"
#include "guild/GuildLobbyPopup.h"
#include "guildwar/GuildTrainInGamePopup.h"
#include "guildwar/GuildTrainMainPopup.h"
#include "guildwar/GuildTrainPopup.h"
#include "guildwar/GuildWarInGameLayer.h"
#include "guildwar/GuildWarPopup.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/GuildWarRegionPopup.h"
#include "guildwar/GuildWarResultFullPopup.h"
#include "league/BottomDefMainLayer.h"
#include "league/BottomDefResultPopup.h"
#include "league/BottomGroupInGameLayer.h"
#include "league/BottomPvPInGameLayer.h"
#include "league/BottomPvPMainLayer.h"
#include "league/DefenceScore.h"
#include "league/LeagueDescriptor.h"
#include "league/MainBottomPvPLayer.h"
#include "social/RenamePopup.h"
#include "state/UserDataManager.h"
#include "tests/driver/Naming.h"

#include <algorithm>

namespace balance {

namespace {

/// The longest fight of a league or of training, and of the defence, in game seconds.
constexpr float fightLimit = 300;
constexpr float defenceLimit = 900;
/// A war's attack meets its holders one after another.
constexpr float warFightLimit = 600;
/// An open built-in guild of the new players' strength.
constexpr std::string_view builtInGuild = "Harbor Rats";
/// Where on screen, above the tab bar, a league card's buttons are in reach.
constexpr float cardsMiddle = 450;
/// A refill of hearts is bought only from gems that pay it this many times over.
constexpr std::int64_t refillSpare = 3;

UserDataManager* user()
{
    return UserDataManager::getInstance();
}

bool inGuild()
{
    // Without a main scene the answer is no; a guild shows as a positive id in the scene's
    // summary.
    return MainScene::layer && MainScene::layer->guildSummary.guid > 0;
}

// Null when the league tab shows no card for the mode.
engine::Node* card(int mode)
{
    for (MainBottomPvPLayer::Container* shown : MainBottomPvPLayer::vContainer)
        if (shown->mode == mode)
            return shown->widget;
    return nullptr;
}

HeartStock stockOf(const LeagueDescriptor& league)
{
    // Each pool counts its hearts by its own rules: training and the guild war have theirs, and
    // the other modes share those of the leagues.
    if (league.mode == leagues::training.mode)
        return HeartStock(league.hearts, heartRules::training);
    if (league.mode == leagues::guildWar.mode)
        return HeartStock(league.hearts, heartRules::wars);
    return HeartStock(league.hearts, heartRules::leagues);
}

std::size_t index(Mode mode)
{
    return static_cast<std::size_t>(mode);
}

} // namespace

void SensiblePlayer::playOnline()
{
    // Tried again on each visit until a guild has taken the player.
    if (!played.joined)
        nameAndJoin();
    fightLeague(leagues::pvp, Mode::PvP);
    fightLeague(leagues::elite, Mode::Elite);
    fightLeague(leagues::group, Mode::Group);
    fightDefence();
    // Asked after `nameAndJoin`, so a player who joined a moment ago trains and goes to war on the
    // same visit.
    if (inGuild()) {
        fightTraining();
        fightWar();
    }
    keepTime();
}

void SensiblePlayer::nameAndJoin()
{
    // The same button leads a guild member to the lobby, as `openGuildLobby` expects, and a player
    // without a guild to the list awaited below.
    if (!press("eventButton"))
        return;
    game.advance(settle);
    // The name is asked for before the list comes, so it has to be settled first.
    if (CommonRenamePopup::layer) {
        test::nameThroughThePopup(game, "Sensible" + std::to_string(habits.seed), replyLimit);
        if (!played.named)
            played.named = elapsed;
    }
    if (game.advanceUntil([] { return GuildListPopup::layer != nullptr; }, replyLimit)) {
        game.advance(openSettle);
        guildsteps::joinBySearch(game, std::string(builtInGuild));
    }
    // The guild summary decides, not the taps: if the join did not come through, the field stays
    // empty and the next visit tries again.
    if (inGuild())
        played.joined = elapsed;
    backToTheStreet();
}

bool SensiblePlayer::canFight(const LeagueDescriptor& league) const
{
    HeartStock stock = stockOf(league);
    // With no heart left, a refill priced at 20 gems asks for 60 in hand.
    return stock.open().hearts > 0 || user()->getGem() >= refillSpare * stock.refillPrice(HeartStock::gemRefillBase());
}

std::size_t SensiblePlayer::pick(std::size_t count)
{
    // Both ends of the distribution are included, hence the minus one; `count` must be at least 1,
    // or it would wrap around. The generator is seeded from the habits, so the same seed draws the
    // same sequence.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(luck);
}

std::size_t SensiblePlayer::nextRival(Mode mode, std::size_t count) const
{
    // Only fights that were noted count, so one that never began leaves the player at the same
    // place. With seed 3, two fights behind him and five rivals, (2 + 3) % 5 gives place 0, and
    // place 1 after that. `count` must not be 0.
    const auto fought = std::ranges::count_if(played.fights, [mode](const Fight& fight) { return fight.mode == mode; });
    return (static_cast<std::size_t>(fought) + static_cast<std::size_t>(habits.seed)) % count;
}

void SensiblePlayer::reach(engine::Node* node)
{
    // Every drag moves the node, so its centre is measured anew on each try; four tries bound the
    // effort when a list will not move far enough.
    for (int tries = 0; tries < 4 && !withinLists(node); ++tries) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 centre = node->convertToWorldSpace({size.width / 2, size.height / 2});
        for (engine::Node* holder = node->getParent(); holder; holder = holder->getParent()) {
            auto* list = dynamic_cast<engine::ScrollView*>(holder);
            if (!list)
                continue;
            const engine::Vec2 inList = list->convertToNodeSpace(centre);
            const engine::Size view = list->getContentSize();
            // Only height matters here: a list that already shows the node's height is left alone,
            // and the search goes on to the list around it.
            if (inList.y >= 0 && inList.y <= view.height)
                continue;
            // Drags by what is missing to the middle of the view: in a view 600 high, a centre at
            // -100 asks for a drag of 400, to end at 300.
            game.drag(list, {0, view.height / 2 - inList.y}, 0.5f);
            game.advance(1);
            // Moving this list also shifts the node within the lists around it, so those wait for
            // a fresh measurement.
            break;
        }
    }
}

bool SensiblePlayer::enterLeague(const LeagueDescriptor& league)
{
    openTab(MainScene::tabLeague);
    if (!game.advanceUntil([] { return MainBottomPvPLayer::layer && MainBottomPvPLayer::layer->isVisible(); },
                           replyLimit))
        return false;
    game.advance(openSettle);
    engine::Node* shown = card(league.mode);
    if (!shown)
        return false;
    engine::Node* enter = shown->child("descPlace/enterButton");
    // A button at height 200 lies 250 below the mark, so the list is dragged up by 250; one at or
    // above the mark needs no drag.
    if (const float below = cardsMiddle - enter->convertToWorldSpace({}).y; below > 0) {
        game.drag(card(leagues::pvp.mode), {0, below}, 0.5f);
        game.advance(1);
    }
    if (!press(enter))
        return false;
    // The defence has a lobby of its own and no rivals to wait for. The other modes are ready only
    // when their list of rivals has been filled too, since the caller picks a place in it.
    const bool defence = league.mode == leagues::defence.mode;
    const auto standing = [&league, defence] {
        if (defence)
            return BottomDefMainLayer::layer && BottomDefMainLayer::layer->isRunning();
        return BottomPvPMainLayer::of(league) && BottomPvPMainLayer::of(league)->isRunning() &&
               !LeagueLists::vPvPPlayer.of(league.mode).empty();
    };
    // A league the gang cannot enter yet says so, and the lobby never comes.
    if (!game.advanceUntil([&standing] { return standing() || BottomModalPopupLayer::layer; }, replyLimit) ||
        !standing()) {
        // Takes away the message that came instead of the lobby, or it would lie over whatever is
        // tapped next.
        clearWay();
        return false;
    }
    game.advance(openSettle);
    return true;
}

bool SensiblePlayer::startFight(engine::Node* button, const LeagueDescriptor& league,
                                const std::function<bool()>& fighting)
{
    // Read before the tap, because the tap itself may change the hearts.
    HeartStock stock = stockOf(league);
    const bool outOfHearts = stock.open().hearts == 0;
    if (!press(button))
        return false;
    game.advance(settle);
    if (outOfHearts) {
        // The pool asks to be refilled first: yes, for gems.
        const int gems = user()->getGem();
        // Without the question there is nothing to confirm, so the attempt ends before anything is
        // counted as a refill.
        if (!press("yesButton")) {
            clearWay();
            return false;
        }
        game.advance(settle);
        ++played.refills;
        // The price is taken from the purse itself: 500 gems before and 480 after add 20.
        played.gemsOnHearts += gems - user()->getGem();
        // The first tap only brought up the question, so the fight needs a second one.
        if (!press(button))
            return false;
    }
    // A war's fight stands once the channel answers, which the game's clock does not wait for.
    if (!warsteps::playUntil(game, fighting, replyLimit)) {
        clearWay();
        return false;
    }
    // Counted once the fight stands, so a failed start costs no heart in the record.
    ++played.heartsSpent;
    return true;
}

void SensiblePlayer::noteFight(Fight fight, int gemsBefore)
{
    // The minute is that of the last `keepTime`, which on this path ran before the mode was
    // entered, not the moment of the decision.
    fight.minute = elapsed;
    played.fights.push_back(fight);
    // Callers read `gemsBefore` after the fight has begun, so a refill bought for it is not set
    // against the winnings. A loss of gems counts as 0.
    played.gemsEarned += std::max(0, user()->getGem() - gemsBefore);
}

void SensiblePlayer::fightLeague(const LeagueDescriptor& league, Mode mode)
{
    // Hearts come first, so a mode that cannot be fought costs no trip to its lobby.
    if (!canFight(league) || !enterLeague(league)) {
        backToTheStreet();
        return;
    }
    if (!played.opened[index(mode)])
        played.opened[index(mode)] = elapsed;
    // The rivals' data and the rows on screen are separate lists; the shorter one bounds the
    // place, so that it is valid in both.
    const std::size_t count =
        std::min(LeagueLists::vPvPPlayer.of(league.mode).size(), BottomPvPMainLayer::vContainer.size());
    const std::size_t place = nextRival(mode, count);
    BottomPvPMainLayer::Container& row = *BottomPvPMainLayer::vContainer.at(place);
    const std::int64_t power = row.player.power;
    engine::Node* fight = row.fightButton;
    reach(fight);
    // Kept as the base from which the decision and the win are told afterwards.
    const LeagueStanding before = league.standing();
    const bool group = mode == Mode::Group;
    const auto fighting = [group] {
        // A group fight has its own layer, whose presence is enough; the others must also report
        // that they are ready.
        return group ? BottomGroupInGameLayer::layer != nullptr
                     : BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady();
    };
    if (startFight(fight, league, fighting)) {
        const int gems = user()->getGem();
        const auto decided = [&league, &before] {
            // Wins and losses are added up, so either outcome ends the wait: 7 wins and 4 losses
            // make 11, and the fight is decided at 12.
            return league.standing().win + league.standing().lose > before.win + before.lose;
        };
        if (game.advanceUntil(decided, fightLimit))
            noteFight({.mode = mode, .won = league.standing().win > before.win, .place = place, .power = power}, gems);
        else
            ADD_FAILURE() << "a fight of mode " << index(mode) << " was never decided";
        game.advance(1);
        clearWay();
        // The fight's layer has to be gone before the lobby beneath it can be closed.
        game.advanceUntil([] { return !BottomPvPInGameLayer::layer && !BottomGroupInGameLayer::layer; }, replyLimit);
    }
    backToTheStreet();
}

void SensiblePlayer::fightDefence()
{
    if (!canFight(leagues::defence) || !enterLeague(leagues::defence)) {
        backToTheStreet();
        return;
    }
    if (!played.opened[index(Mode::Defence)])
        played.opened[index(Mode::Defence)] = elapsed;
    const auto fighting = [] { return BottomPvPInGameLayer::layer && BottomPvPInGameLayer::layer->isReady(); };
    if (startFight(game.find("main/backPanel/tryButton"), leagues::defence, fighting)) {
        const int gems = user()->getGem();
        // The gang holds the street until it falls; a player who has waited long enough stops the fight.
        if (!game.advanceUntil([] { return BottomDefResultPopup::layer != nullptr; }, defenceLimit)) {
            // Giving up takes two taps, the close button and the yes to its question; after that
            // either the result or the end of the fight's layer will do.
            press(game.find("closeButton", BottomPvPInGameLayer::layer));
            game.advance(settle);
            press("yesButton");
            game.advanceUntil([] { return BottomDefResultPopup::layer || !BottomPvPInGameLayer::layer; }, replyLimit);
        }
        // Read before the result is confirmed, while the battle still stands; without a battle
        // layer the kills count as 0.
        const int kills = ActionLayer::layer ? ActionLayer::layer->defenceKills : 0;
        if (BottomDefResultPopup::layer) {
            game.advance(1);
            press("popup/okButton");
        }
        game.advanceUntil([] { return !BottomPvPInGameLayer::layer; }, replyLimit);
        // The defence has no rival to beat, so it counts as won when the kills exceed the
        // `mostGivenUp` mark.
        noteFight({.mode = Mode::Defence, .won = kills > defenceScore::mostGivenUp, .kills = kills}, gems);
    }
    backToTheStreet();
}

void SensiblePlayer::fightTraining()
{
    if (!canFight(leagues::training) || !openGuildLobby()) {
        backToTheStreet();
        return;
    }
    // The popup can exist before its content is shown, so the wait is for the visible content.
    if (!press("button13") ||
        !game.advanceUntil(
            [] { return GuildTrainPopup::layer && GuildTrainPopup::layer->getScrollNode()->isVisible(); },
            replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    // The opponents arrive after the popup itself; without them there would be no place to pick
    // from.
    if (!press("enterButton") ||
        !game.advanceUntil([] { return GuildTrainMainPopup::layer && !GuildTrainMainPopup::opponents.empty(); },
                           replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    if (!played.opened[index(Mode::Training)])
        played.opened[index(Mode::Training)] = elapsed;
    // Bounded by the shorter of data and rows, as in `fightLeague`.
    const std::size_t count = std::min(GuildTrainMainPopup::opponents.size(), GuildTrainMainPopup::vContainer.size());
    const std::size_t place = nextRival(Mode::Training, count);
    GuildTrainMainPopup::Container& row = *GuildTrainMainPopup::vContainer.at(place);
    const std::int64_t power = row.player.power;
    reach(row.fightButton);
    // Training keeps its tally in the popup rather than in a league standing, so the base is read
    // from there, total and wins apart.
    const int before = GuildTrainPopup::layer->win + GuildTrainPopup::layer->lose;
    const int winsBefore = GuildTrainPopup::layer->win;
    const auto fighting = [] { return GuildTrainInGamePopup::layer && GuildTrainInGamePopup::layer->isReady(); };
    if (startFight(row.fightButton, leagues::training, fighting)) {
        const int gems = user()->getGem();
        const auto decided = [before] {
            // The popup is checked at each look, since the condition runs while the game goes on
            // and the layer may be null.
            return GuildTrainPopup::layer && GuildTrainPopup::layer->win + GuildTrainPopup::layer->lose > before;
        };
        if (game.advanceUntil(decided, fightLimit))
            noteFight({.mode = Mode::Training,
                       .won = GuildTrainPopup::layer->win > winsBefore,
                       .place = place,
                       .power = power},
                      gems);
        else
            ADD_FAILURE() << "a training fight was never decided";
        game.advance(1);
        clearWay();
        game.advanceUntil([] { return !GuildTrainInGamePopup::layer; }, replyLimit);
    }
    backToTheStreet();
}

bool SensiblePlayer::openGuildLobby()
{
    // Meant for guild members: for others the lobby does not come, and the wait ends in false.
    if (!press("eventButton") ||
        !game.advanceUntil([] { return GuildLobbyPopup::layer && GuildLobbyPopup::layer->isRunning(); }, replyLimit))
        return false;
    game.advance(openSettle);
    return true;
}

void SensiblePlayer::fightWar()
{
    if (!canFight(leagues::guildWar) || !openGuildLobby()) {
        backToTheStreet();
        return;
    }
    const auto lobbyStands = [] {
        return GuildWarReadyPopup::layer && GuildWarReadyPopup::layer->getScrollNode()->isVisible();
    };
    if (!press("button9") || !game.advanceUntil(lobbyStands, replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    const auto mapStands = [] {
        // The map also has to be free of the loading cover, which hangs on the main scene and not
        // on the map.
        return GuildWarPopup::layer && GuildWarPopup::layer->isRunning() &&
               !MainScene::layer->getChildByTag(loadingTag);
    };
    // From here on the waits use `warsteps::playUntil`, because the war's answers come over a
    // channel that does not follow the game's clock.
    if (!press(game.find("enterButton", GuildWarReadyPopup::layer)) ||
        !warsteps::playUntil(game, mapStands, replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    if (!played.opened[index(Mode::War)])
        played.opened[index(Mode::War)] = elapsed;

    // Over to a region that another guild holds, by the map's region list.
    const auto listStands = [] {
        return GuildWarRegionPopup::layer && GuildWarRegionPopup::layer->getScrollNode()->isVisible();
    };
    if (!press(game.find("regionButton", GuildWarPopup::layer)) || !warsteps::playUntil(game, listStands, replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    const int own = MainScene::layer->guildSummary.guid;
    // Plain pointers to rows that the region list owns, so they are of use only as long as that
    // list stands.
    std::vector<GuildWarRegionPopup::Container*> held;
    // Leaves the regions worth attacking: not the arena, not the player's own guild's, with
    // holders to fight and a row on show.
    for (const auto& row : GuildWarRegionPopup::layer->getRows())
        if (row->region && row->region->key != GuildWarReadyPopup::arenaRegion && row->guid != own &&
            !row->holders.empty() && row->widget->isVisible())
            held.push_back(row.get());
    if (held.empty()) {
        backToTheStreet();
        return;
    }
    GuildWarRegionPopup::Container& chosen = *held[pick(held.size())];
    reach(chosen.widget);
    // Copied, because `arrived` still compares the name after the tap, when the list and its rows
    // may be gone.
    const std::string name = chosen.region->name;
    const auto arrived = [this, &name] {
        // The map has changed over when it shows the chosen name, the loading cover is off and the
        // holders are there; the name alone could come before the rest.
        return GuildWarPopup::layer && game.text("regionName", GuildWarPopup::layer) == name &&
               !MainScene::layer->getChildByTag(loadingTag) && !GuildWarPopup::layer->getHolders().empty();
    };
    if (!press(chosen.widget) || !warsteps::playUntil(game, arrived, replyLimit)) {
        backToTheStreet();
        return;
    }
    game.advance(openSettle);
    engine::Button* attack = GuildWarPopup::layer->getAttackButton();
    // A short fight may already be over at the first look, so the result screen counts as a fight
    // that began.
    const auto fighting = [] { return GuildWarInGameLayer::layer || GuildWarResultFullPopup::layer; };
    // A disabled button means no attack now; the check comes first, so no refill is bought for it.
    if (attack->isEnabled() && startFight(attack, leagues::guildWar, fighting)) {
        const int gems = user()->getGem();
        if (warsteps::playUntil(
                game, [] { return GuildWarResultFullPopup::layer != nullptr; }, warFightLimit)) {
            game.advance(1);
            // The outcome is read from the result's title, compared with the game's own text for
            // success. This has to happen before the screen is closed.
            const bool won = game.text("title", GuildWarResultFullPopup::layer) == guildsteps::text("#Succ");
            noteFight({.mode = Mode::War, .won = won}, gems);
            press(game.find("closeButton", GuildWarResultFullPopup::layer));
        } else {
            ADD_FAILURE() << "a war fight was never decided";
        }
        // The war switches the battle's mode; the player waits for the ordinary rounds to come
        // back before he leaves the map.
        warsteps::playUntil(
            game, [] { return ActionLayer::gameMode == battleMode::rounds; }, replyLimit);
    }
    backToTheStreet();
}

void SensiblePlayer::backToTheStreet()
{
    // The screens the online half opens, the innermost first.
    const std::array<std::function<engine::Node*()>, 10> screens{
        [] { return GuildWarResultFullPopup::layer; }, [] { return GuildWarRegionPopup::layer; },
        [] { return GuildWarPopup::layer; },           [] { return GuildWarReadyPopup::layer; },
        [] { return GuildTrainMainPopup::layer; },     [] { return GuildTrainPopup::layer; },
        [] { return GuildLobbyPopup::layer; },         [] { return GuildListPopup::layer; },
        [] { return BottomDefMainLayer::layer; },      [] { return BottomPvPMainLayer::layer; },
    };
    for (const auto& screen : screens)
        for (int tries = 0; tries < 2 && screen(); ++tries) {
            close(screen());
            game.advance(settle);
        }
    clearWay();
    openTab(MainScene::tabRoster);
    // Gives the next mode a current minute for its records.
    keepTime();
}

} // namespace balance
